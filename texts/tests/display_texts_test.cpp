// The display texts themselves: bounded writes, the destination separator
// and the way back to the defaults.
#include "texts/display_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/settings_values.h"

namespace texts {
namespace {

class DisplayTextsTest : public ::testing::Test {
  protected:
    void TearDown() override { ResetDisplayTexts(); }
};

TEST_F(DisplayTextsTest, WritesAreCutToTheCapacityButThePortKeepsAWholeDevicePath) {
    TaskDistanceText.Set(L"123456789012");
    EXPECT_EQ(TaskDistanceText.Get(), L"123456789");
    TaskStatText[0].Format(L"v%03.1f", 123456789012345678.0);
    EXPECT_EQ(TaskStatText[0].Get().size(), 19U);
    const std::wstring path = L"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial-if00-port0";
    GpsPortNameText.Set(path);
    EXPECT_EQ(GpsPortNameText.Get(), path);
}

TEST_F(DisplayTextsTest, TheSeparatorReplacesOnlyTheThirdLetterAndResetBringsTheDefaultsBack) {
    SetDestinationSeparator(L'>');
    EXPECT_EQ(DestinationPrefixText.Get(), L"To> ");
    WindText.Set(L"changed");
    ResetDisplayTexts();
    for (const DisplayText* text : AllDisplayTexts())
        EXPECT_EQ(text->Get(), text->DefaultText()) << std::wstring(text->Name());
}

TEST_F(DisplayTextsTest, TheContestDistanceResetsToNoughtInTheChosenUnit) {
    const core::UnitSettings before = core::g_units.Get();
    for (const auto& [unit, text] : {std::pair{0, L"D: 0M "}, {1, L"D: 0N "}, {2, L"D: 0km"}}) {
        core::UnitSettings units = before;
        units.dist = unit;
        core::g_units.Set(units);
        OlcDistanceText.Set(L"D: 123km");
        ResetOlcDistanceText();
        EXPECT_EQ(OlcDistanceText.Get(), text);
    }
    core::g_units.Set(before);
}

}  // namespace
}  // namespace texts
