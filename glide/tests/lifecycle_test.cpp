// Glide's start-up of the display texts (defaults, prefixes from the string
// table) and the modem-line event labels.
#include "glide/lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/settings_values.h"
#include "glide/modem_event_labels.h"
#include "gps/port_modem_lines.h"
#include "platform/settings_store.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

namespace glide {
namespace {

// Stands in for the string table with three words; any other id gives an empty string. The test
// expects the prefixes to be built from their leading letters, so "Towards" gives "To: ",
// "Arrived" gives "Ar: " and "Glide" gives "G:".
std::wstring Words(unsigned id) {
    switch (id) {
        case 2512:
            return L"Towards";
        case 2513:
            return L"Arrived";
        case 2136:
            return L"Glide";
        default:
            return L"";
    }
}

// Gives only a one-letter word for 2512, so the prefixes shrink: "To" and "Destination" become
// just "Z", "Arrived" comes out empty and "Glide" keeps only its colon.
std::wstring OneLetterWords(unsigned id) {
    return id == 2512 ? L"Z" : L"";
}

class DisplayTextsTest : public ::testing::Test {
  protected:
    texts::DisplayTexts texts_;
};

TEST_F(DisplayTextsTest, StartUpShowsEveryDefaultAndThePrefixesFromTheStringTable) {
    // Changed before start-up so that the loop below proves start-up restores its default.
    texts_.WindText.Set(L"changed");
    InitDisplayTexts(texts_, {}, services::StringTable(Words));
    for (const texts::DisplayText* text : std::as_const(texts_).All()) {
        // These two prefixes are the ones expected to differ from their defaults once the string
        // table is applied.
        if (text == &texts_.GlidePrefixText || text == &texts_.ArrivedPrefixText) continue;
        EXPECT_EQ(text->Get(), text->DefaultText()) << std::wstring(text->Name());
    }
    EXPECT_EQ(texts_.ToPrefixText.Get(), L"To: ");
    EXPECT_EQ(texts_.ArrivedPrefixText.Get(), L"Ar: ");
    EXPECT_EQ(texts_.DestinationPrefixText.Get(), L"To: ");
    EXPECT_EQ(texts_.GlidePrefixText.Get(), L"G:");
    EXPECT_EQ(texts_.OlcDistanceText.Get(), L"D: 0M ");
    // Pins the count and order of All(): FlightTimeText first, GpsPortNameText at index 36.
    EXPECT_EQ(std::as_const(texts_).All().size(), 41U);
    EXPECT_EQ(std::as_const(texts_).All().front(), &texts_.FlightTimeText);
    EXPECT_EQ(std::as_const(texts_).All()[36], &texts_.GpsPortNameText);
}

TEST_F(DisplayTextsTest, MissingOrShortWordsCutThePrefixes) {
    InitDisplayTexts(texts_, {}, services::StringTable(OneLetterWords));
    EXPECT_EQ(texts_.ToPrefixText.Get(), L"Z");
    EXPECT_EQ(texts_.DestinationPrefixText.Get(), L"Z");
    EXPECT_EQ(texts_.ArrivedPrefixText.Get(), L"");
    EXPECT_EQ(texts_.GlidePrefixText.Get(), L":");
}

struct EventCase {
    int index;
    const char* on;
    const char* off;
};

TEST(ModemEventLabelsTest, StoredIndicesMeanWhatTheEventsPageWrites) {
    // Maps each stored index to its expected high and low label. Indices -1, 0, 1 and 8 give no
    // label, and only 3 and 4 have a low-state label.
    const EventCase cases[] = {{-1, "", ""},       {0, "", ""},        {1, "", ""},
                               {2, "PEV", ""},     {3, "EON", "EOF"},  {4, "EUP", "EDN"},
                               {5, "STA", ""},     {6, "FIN", ""},     {7, "ONT", ""},
                               {8, "", ""}};
    for (const EventCase& c : cases) {
        const gps::ModemEventTexts texts = ModemEventTextsFor({c.index, 0, 0, c.index});
        EXPECT_EQ(texts.high[0], c.on) << c.index;
        EXPECT_EQ(texts.low[0], c.off) << c.index;
        EXPECT_EQ(texts.high[3], c.on) << c.index;
        EXPECT_EQ(texts.high[1], "") << c.index;
    }
}

TEST(ModemEventLabelsTest, StartUpInstallsTheStoredLabelsAndInversion) {
    platform::SettingsStore store{std::filesystem::path{}};
    store.WriteInt("Options\\Events", "CTSevent", 5);
    store.WriteInt("Options\\Events", "RLSDevent", 3);
    store.WriteInt("Options\\Events", "InvertEvents", 1);
    gps::PortReaderServices services;
    LoadModemEventLabels(store, services);
    const gps::ModemEventTexts texts = services.EventTexts();
    EXPECT_EQ(texts.high[0], "STA");
    EXPECT_EQ(texts.high[3], "EON");
    EXPECT_EQ(texts.low[3], "EOF");
    EXPECT_EQ(texts.high[1], "");
    EXPECT_EQ(services.InvertEvents(), 1);
}

}  // namespace
}  // namespace glide
