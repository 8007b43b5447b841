/*
 * Covers the team-flight options: an angle in radians splits into a sign and degree, minute and
 * second fields, and degree fields join back into degrees. A typed team code is checked into a
 * marker convention or a four-character key. Applying the options updates the shared team settings
 * and writes them to the settings store.
 */
#include "nav/team_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "nav/team_code.h"
#include "platform/settings_store.h"

namespace nav {
namespace {

TEST(TeamOptions, AnglesSplitIntoFieldsAndJoinBack) {
    // 10.5 degrees in radians; negated, it splits into negative, 10 degrees and 30 minutes (0.5 ×
    // 60), with no seconds left over.
    const double tenThirty = 10.5 * std::numbers::pi / 180.0;
    const AngleFields f = SplitAngle(-tenThirty);
    EXPECT_TRUE(f.negative);
    EXPECT_EQ(f.degrees, 10);
    EXPECT_EQ(f.minutes, 30);
    EXPECT_DOUBLE_EQ(f.seconds, 0.0);
    EXPECT_DOUBLE_EQ(JoinAngle(89, 0, 30), 89.0 + 30.0 / 3600.0);  // beyond 89: refused by the page
    const AngleFields g = SplitAngle(JoinAngle(47, 12, 59.97) * std::numbers::pi / 180.0);
    EXPECT_EQ(g.degrees, 47);
    EXPECT_EQ(g.minutes, 13);  // 59.97 s shows as the next minute
    EXPECT_NEAR(g.seconds, 0.0, 1e-9);
}

TEST(TeamOptions, TypedCodesAreMarkersOrFourDigitKeys) {
    struct Case {
        const wchar_t* typed;
        int convention;
        const wchar_t* code;
        bool refused;
    };
    // Marker words are upper-cased and keep their spacing and punctuation. Other input keeps only
    // letters and digits, upper-cased and cut to four, so "ab-c9z" gives "ABC9" under convention
    // 3. Empty or all-punctuation input is refused and falls back to "* SEEYOU  *" with convention
    // 1.
    for (const Case c : {Case{L"* seeyou  *", 1, L"* SEEYOU  *", false},
                         Case{L"* KOR_VAN *", 0, L"* KOR_VAN *", false},
                         Case{L"* WINPILOT *", 2, L"* WINPILOT *", false},
                         Case{L"ab-c9z", 3, L"ABC9", false},
                         Case{L"", 1, L"* SEEYOU  *", true},
                         Case{L"--", 1, L"* SEEYOU  *", true}}) {
        const CheckedTeamCode checked = CheckTeamCode(c.typed);
        EXPECT_EQ(checked.convention, c.convention) << c.typed;
        EXPECT_EQ(checked.code, c.code) << c.typed;
        EXPECT_EQ(checked.refused, c.refused) << c.typed;
    }
    // "x1y2z3" is upper-cased and cut to its first four characters, "X1Y2".
    EXPECT_EQ(CleanTypedTeamCode(L"x1y2z3"), L"X1Y2");
}

TEST(TeamOptions, ApplyPutsTheValuesInForceAndWritesThem) {
    platform::SettingsStore store("");
    core::SharedValue<TeamSettings> team;
    TeamOptions o = TeamOptions::FromRunning(team.Get());
    o.enable = 1;
    // An empty code is refused, so Apply stores the fallback marker as lastCode.
    o.code = L"";
    o.lonWest = -10.5 * std::numbers::pi / 180.0;
    o.wptName = L"Centre";
    o.Apply(store, team);
    const TeamSettings s = team.Get();
    EXPECT_EQ(s.encodeInfo, 1);
    EXPECT_EQ(s.lastCode, L"* SEEYOU  *");
    // -10.5 × π/180 ≈ -0.18326 rad: the lonWest option becomes centerLon.
    EXPECT_NEAR(s.centerLon, -0.18326, 1e-5);
    EXPECT_EQ(store.GetString("Settings\\teamFlight", "lastCode", std::string_view()), "* SEEYOU  *");
    EXPECT_EQ(ReadTeamSettings(store, TeamSettings{}).wptName, L"Centre");
}

}  // namespace
}  // namespace nav
