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
    DisplayTexts texts_;
};

TEST_F(DisplayTextsTest, WritesAreCutToTheCapacityButThePortKeepsAWholeDevicePath) {
    // The capacity counts the terminating zero, so a capacity of 10 keeps 9 characters.
    texts_.TaskDistanceText.Set(L"123456789012");
    EXPECT_EQ(texts_.TaskDistanceText.Get(), L"123456789");
    // The huge value prints far more than 19 characters; the capacity of 20 keeps 19 of them.
    texts_.TaskStatText[0].Format(L"v%03.1f", 123456789012345678.0);
    EXPECT_EQ(texts_.TaskStatText[0].Get().size(), 19U);
    const std::wstring path = L"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial-if00-port0";
    // The path is longer than the text's capacity of 24, yet it must come back whole.
    texts_.GpsPortNameText.Set(path);
    EXPECT_EQ(texts_.GpsPortNameText.Get(), path);
}

TEST_F(DisplayTextsTest, TheSeparatorReplacesOnlyTheThirdLetterAndResetBringsTheDefaultsBack) {
    texts_.SetDestinationSeparator(L'>');
    EXPECT_EQ(texts_.DestinationPrefixText.Get(), L"To> ");
    texts_.WindText.Set(L"changed");
    // Reset must undo both the separator and the change to WindText; each text is then compared
    // with its default.
    texts_.Reset();
    // as_const selects the const overload of All().
    for (const DisplayText* text : std::as_const(texts_).All())
        EXPECT_EQ(text->Get(), text->DefaultText()) << std::wstring(text->Name());
}

TEST_F(DisplayTextsTest, TheContestDistanceResetsToNoughtInTheChosenUnit) {
    // Each unit starts from another text, so the reset is seen to write. The speed and altitude
    // units differ to show that only the distance unit counts.
    for (const auto& [unit, text] : {std::pair{0, L"D: 0M "}, {1, L"D: 0N "}, {2, L"D: 0km"}}) {
        texts_.OlcDistanceText.Set(L"D: 123km");
        texts_.ResetOlcDistanceText({.dist = unit, .speed = 2, .alt = 1});
        EXPECT_EQ(texts_.OlcDistanceText.Get(), text);
    }
}

}  // namespace
}  // namespace texts
