// The FLARM options' values, and the baud command on a pseudo-terminal
// playing the GPS port the FLARM unit hangs on.

#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "platform/message_box.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "recorder/flarm_options.h"
#include "testing/pseudo_terminal.h"

namespace recorder {
namespace {

using namespace std::chrono_literals;

// 0x35 has bits 0x1, 0x4, 0x10 and 0x20; only the low four are shown as the four sound flags.
TEST(FlarmOptionsTest, TheObjectsBitsAndValuesGoBothWays) {
    CFLARMobject object{};
    object.sounds = 0x35;  // bits 0x1, 0x4 and two the page does not show
    object.showTcas = 1;
    const FlarmOptionValues shown = FlarmOptionValues::From(object);
    EXPECT_EQ(shown.sounds, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(shown.showTcas);
    EXPECT_FALSE(shown.climb);

    platform::SettingsStore store("");
    // Setting flags 2 and 4 gives 0x2 | 0x8 = 0xA. The hidden bits 0x30 are kept, so sounds
    // becomes 0x3A.
    const FlarmOptionValues set{{false, true, false, true}, false, true};
    set.Apply(object, store);
    EXPECT_EQ(object.sounds, 0x3A);
    EXPECT_EQ(object.showTcas, 0);
    EXPECT_EQ(object.climb, 1);
    // Apply also writes all three values to the settings store.
    EXPECT_EQ(store.GetInt("Settings", "FLARMsounds", 0), 0x3AU);
    EXPECT_EQ(store.GetInt("Settings", "FLARMshowTCAS", 9), 0U);
    EXPECT_EQ(store.GetInt("Settings", "FLARMclimb", 9), 1U);
}

// Each rate maps to the index of its item. Rates with no item, such as 14400 and 0, map to item 0.
TEST(FlarmOptionsTest, TheItemShownForThePortsRate) {
    const std::vector<std::wstring> items(kFlarmBaudItems.begin(), kFlarmBaudItems.end());
    struct Case {
        std::uint32_t rate;
        int item;
    } const cases[] = {{19200, 2}, {4800, 0}, {115200, 6}, {14400, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FlarmBaudItemFor(items, c.rate), c.item) << c.rate;
    // The second item is written in full-width digits and still matches 9600.
    const std::vector<std::wstring> fullWidth{L"4800", L"\uff19\uff16\uff10\uff10"};
    EXPECT_EQ(FlarmBaudItemFor(fullWidth, 9600), 1);
    // An item whose text is no rate, or is zero, yields no rate.
    EXPECT_EQ(FlarmBaudItemRate(L"(reserved)"), std::nullopt);
    EXPECT_EQ(FlarmBaudItemRate(L"0"), std::nullopt);
}

// The pseudo-terminal stands in for the GPS port, which is opened with the shared settings'
// default of 4800 baud.
class FlarmBaudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Valid());
        ASSERT_TRUE(port_.OpenGpsPort(platform::FromUtf8(pty_.Path()), portSettings_.Get()));
    }
    void TearDown() override { port_.CloseGpsPort(); }

    // Reads the output speed set on the terminal through the master side, so the test sees what
    // the port's baud change did to the line.
    speed_t PortSpeed() const {
        termios t{};
        ::tcgetattr(pty_.Master(), &t);
        return ::cfgetospeed(&t);
    }

    platform::ScopedRecordingSink boxes_;
    platform::ScopedRecordingUiPost posts_;
    test_support::PseudoTerminal pty_;
    platform::SettingsStore store_{""};
    core::SharedValue<gps::SerialPortSettings> portSettings_;  // 4800 baud
    gps::GpsPort port_;
};

TEST_F(FlarmBaudTest, TheCommandReachesTheUnitAndThePortFollows) {
    // Item 2 with text 19200: the 17-byte command carries the item index, and then the line speed,
    // the port, the shared settings and the stored string all move to 19200.
    ASSERT_TRUE(SetFlarmBaud(2, L"19200", port_, portSettings_, store_, 50));
    EXPECT_EQ(pty_.Receive(17), "$PFLAC,S,BAUD,2\r\n");
    EXPECT_EQ(PortSpeed(), static_cast<speed_t>(B19200));
    EXPECT_EQ(port_.Settings().baudRate, 19200U);
    EXPECT_EQ(portSettings_.Get().baudRate, 19200U);
    EXPECT_EQ(port_.BaudText(), L"19200");
    EXPECT_EQ(store_.GetString("NMEA", "Baud_RateStr", std::string_view()), "19200");
}

TEST_F(FlarmBaudTest, AnItemThatIsNoRateSendsNothing) {
    // A reserved item returns false. Nothing arrives within 200 ms, the line stays at 4800 and no
    // baud string is stored.
    EXPECT_FALSE(SetFlarmBaud(3, L"(reserved)", port_, portSettings_, store_, 50));
    EXPECT_EQ(pty_.Receive(1, 200ms), "");
    EXPECT_EQ(PortSpeed(), static_cast<speed_t>(B4800));
    EXPECT_FALSE(store_.Get("NMEA", "Baud_RateStr"));

    // With the port closed, the command fails and the shared settings keep 4800.
    port_.CloseGpsPort();
    EXPECT_FALSE(SetFlarmBaud(2, L"19200", port_, portSettings_, store_, 50));
    EXPECT_EQ(portSettings_.Get().baudRate, 4800U);
}

}  // namespace
}  // namespace recorder
