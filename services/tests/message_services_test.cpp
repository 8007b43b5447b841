/*
 * Checks the message box requests the message services build: boxes whose texts come from a
 * StringTable, and boxes carrying the system's text for errno. It also checks that building a box
 * shows nothing, and that the dialog stubs agree.
 */
#include "services/message_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/message_box.h"
#include "platform/sys_error.h"
#include "services/string_table.h"

namespace services {
namespace {

// Each id gives "string N", so a test can see which id ended up in which field.
const StringTable kFakeStrings([](unsigned id) { return L"string " + std::to_wstring(id); });

TEST(StringTableTest, AnEmptyTableGivesEmptyTextsAndACopyAsksTheSameLookup) {
    EXPECT_EQ(StringTable().Text(2511), L"");
    const StringTable copy = kFakeStrings;
    EXPECT_EQ(copy.Text(2511), L"string 2511");
    EXPECT_EQ(kFakeStrings.Text(2511), L"string 2511");
}

TEST(MessageServicesTest, BoxFromIdsTakesBothTextsFromTheStringTable) {
    // The first id gives the caption and the second the text.
    EXPECT_EQ(BoxFromIds(kFakeStrings, 2537, 2538),
              (platform::MessageBoxRequest{
                  L"string 2538", L"string 2537",
                  platform::mb::kIconHand | platform::mb::kTaskModal | platform::mb::kTopmost}));
}

TEST(MessageServicesTest, LastErrorBoxCarriesTheSystemText) {
    // The recording sink stays empty, showing that building a box never shows it.
    const platform::ScopedRecordingSink boxes;
    errno = ENOENT;
    EXPECT_EQ(LastErrorBox(L"Log file"),
              (platform::MessageBoxRequest{platform::SystemErrorText(ENOENT), L"Log file",
                                           platform::mb::kIconHand | platform::mb::kTopmost}));
    EXPECT_FALSE(platform::SystemErrorText(ENOENT).empty());
    // For an errno with no system text, the text still contains the number.
    errno = 98765;
    const std::wstring unknown = LastErrorBox(L"").text;
    EXPECT_NE(unknown.find(L"98765"), std::wstring::npos) << unknown;
    EXPECT_TRUE(boxes->Boxes().empty());
}

TEST(MessageServicesTest, StubsAgree) {
    InitDialogStub(nullptr);
    EXPECT_EQ(CanCloseStub(nullptr), 1);
}

}  // namespace
}  // namespace services
