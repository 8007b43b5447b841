// The per-fix lines of the flight log, written through a log the test opens.
#include "gps/flight_log_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/utm.h"
#include "gps/nav_fix.h"
#include "gps/tests/nmea_test_support.h"
#include "platform/numbers.h"
#include "platform/ui_post.h"
#include "services/flight_log.h"

namespace gps::testing {
namespace {

constexpr const char* kRmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
constexpr const char* kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

class FlightLogRecordsTest : public NmeaTest {
  protected:
    void SetUp() override {
        NmeaTest::SetUp();
        inTurnpointZone_ = false;
        logSettings_.Set({});
        log_ = std::make_unique<services::FlightLog>(logSettings_);
        writer_ = std::make_unique<FixLineWriter>(*log_);
        path_ = ::testing::TempDir() + "kv_fix_records_XXXXXX";
        const int fd = ::mkstemp(path_.data());
        ASSERT_GE(fd, 0);
        log_->Attach(platform::UniqueFd(fd));
        log_->Digest().Start(0);
    }
    // What the fix thread published: the log lines read it.
    NavBoard board_;
    // The logging settings and a new log for each case (StartOver).
    core::SharedValue<core::LogSettings> logSettings_;
    std::unique_ptr<services::FlightLog> log_;
    std::unique_ptr<FixLineWriter> writer_;  // attached to log_
    bool inTurnpointZone_ = false;

    void TearDown() override {
        writer_.reset();
        log_->Close();
        ::unlink(path_.c_str());
        NmeaTest::TearDown();
    }

    // The parser and the log writer, and the commit's clearing of the masks.
    void Log(std::string_view body) {
        ASSERT_TRUE(HandleBody(body).accepted) << body;
        StoreReceivedGeoid(input, logSettings_);  // as the pipeline does
        writer_->WriteFixRecords(input, *board_.Current(), logSettings_.Get(), position_,
                                 inTurnpointZone_);
        fix.valueMask = fix.sourceMask = 0;
    }
    // The two position fixes that are never logged.
    void WarmUp(std::string_view body = kRmc) {
        Log(body);
        Log(body);
        ASSERT_EQ(Content(), "");
    }
    void StartOver() {
        TearDown();
        SetUp();
    }
    // What one sentence added to the log.
    std::string Added(std::string_view body) {
        const std::size_t before = Content().size();
        Log(body);
        return Content().substr(before);
    }

    std::string Content() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string path_;
    core::PositionSettings position_;  // the text log's position form
};

TEST_F(FlightLogRecordsTest, IgcFixLines) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* sentence;
        const char* line;
    };
    const Case cases[] = {
        {"receiver only: the GNSS altitude in both fields; HDOP 1 before any GGA", [] {}, kRmc,
         "B1235194807038N01131000EA0000000000010\r\n"},
        {"GGA altitude + geoid, HDOP 0.9", [this] { ASSERT_TRUE(HandleBody(kGga).accepted); }, kRmc,
         "B1235194807038N01131000EA0059200592009\r\n"},
        {"pressure altitude of an instrument, committed with the position",
         [this] {
             ASSERT_TRUE(HandleBody(kGga).accepted);
             state.pressureSource = pressure_source::kInstrument;
             fix.pressureAltitude = 3280.8F;
             fix.valueMask = value_bit::kPressureAltitude;
         },
         kRmc, "B1235194807038N01131000EA0100000592009\r\n"},
        {"minutes rounding to 60 carry into the degrees", [] {},
         "GPRMC,235959,A,4759.99996,S,00759.99996,W,022.4,084.4,230394,003.1,W",
         "B2359594800000S00800000WA0000000000010\r\n"},
        {"FXA at least 1", [this] { state.hdop = 0.05F; }, kRmc,
         "B1235194807038N01131000EA0000000000001\r\n"},
        {"FXA at most 999", [this] { state.hdop = 150.0F; }, kRmc,
         "B1235194807038N01131000EA0000000000999\r\n"},
        {"FXA from its setting",
         [this] {
             state.hdop = 1.5F;
             logSettings_.Set({.fxa = 4.0F});
         },
         kRmc, "B1235194807038N01131000EA0000000000006\r\n"},
        {"engine noise level",
         [this] {
             log_->EngineNoise().running = true;
             log_->EngineNoise().value = 42;
         },
         kRmc, "B1235194807038N01131000EA0000000000010042\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        WarmUp();
        c.before();
        EXPECT_EQ(Added(c.sentence), c.line);
    }
}

TEST_F(FlightLogRecordsTest, SatelliteRecordPrecedesTheNextFixLine) {
    WarmUp();
    EXPECT_EQ(Added("GPGSA,A,3,05,7,12,,,,,,,,,,2.5,1.3,2.1"), "");
    EXPECT_EQ(Added(kRmc),
              "F123519050712\r\n"
              "B1235194807038N01131000EA0000000000010\r\n");
    EXPECT_FALSE(state.satellites.changed);
    Log("GPGSA,A,3,05,7,12,,,,,,,,,,2.5,1.3,2.1");  // unchanged: no F record
    EXPECT_EQ(Added(kRmc), "B1235194807038N01131000EA0000000000010\r\n");
}

int LinesLogged(const std::string& content) {
    return static_cast<int>(std::count(content.begin(), content.end(), '\n'));
}

TEST_F(FlightLogRecordsTest, IntervalCountsPositionFixesAndIsReachedOrPassed) {
    // Interval 1: the third position fix is the first logged.
    Log(kRmc);
    Log(kRmc);
    Log(kGga);  // no position: neither counted nor logged
    EXPECT_EQ(LinesLogged(Content()), 0);
    Log(kRmc);
    EXPECT_EQ(LinesLogged(Content()), 1);

    logSettings_.Set({.interval = 3});
    for (int i = 0; i < 6; ++i)
        Log(kRmc);
    EXPECT_EQ(LinesLogged(Content()), 3);

    // Counter at 2 of 5; lowering the interval to 2 logs at once.
    logSettings_.Set({.interval = 5});
    Log(kRmc);
    Log(kRmc);
    logSettings_.Set({.interval = 2});
    Log(kRmc);
    EXPECT_EQ(LinesLogged(Content()), 4);

    // Inside a turnpoint zone every fix.
    logSettings_.Set({.interval = 5});
    inTurnpointZone_ = true;
    Log(kRmc);
    Log(kRmc);
    EXPECT_EQ(LinesLogged(Content()), 6);

    logSettings_.Set({.interval = 0});
    Log(kRmc);
    EXPECT_EQ(LinesLogged(Content()), 6);
}

// A receiver's epoch at 12:35:<second>, its GGA at altitudeM (no geoid
// separation), and the B record that belongs to it.
std::string EpochRmc(int second) {
    return platform::FormatC("GPRMC,1235%02d,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
                             second);
}
std::string EpochGga(int second, int altitudeM) {
    return platform::FormatC("GPGGA,1235%02d,4807.038,N,01131.000,E,1,08,0.9,%d.0,M,0.0,M,,",
                             second, altitudeM);
}
std::string EpochLine(int second, int altitudeM, int pressureM = -1) {
    return platform::FormatC("B1235%02d4807038N01131000EA%05d%05d009\r\n", second,
                             pressureM < 0 ? altitudeM : pressureM, altitudeM);
}
int EpochAltitude(int second) {
    return 500 + 7 * second;
}
// The barometric altitude of an epoch in metres; PGRMZ sends it in feet.
int EpochPressure(int second) {
    return 400 + 3 * second;
}
std::string EpochRmz(int second) {
    return platform::FormatC("PGRMZ,%.1f,F", EpochPressure(second) * 3.2808);
}

// Every order a receiver may send an epoch in: the GGA after the RMC or
// before it, or the GGA alone; the barometric altitude (which carries no
// time) not at all, before the epoch's other sentences, between them or
// after them. The barometric altitude of second 6 is lost: its line keeps
// the one of 5, and the lines after it have their own again.
TEST_F(FlightLogRecordsTest, EachLineHasTheAltitudesOfItsOwnEpochInEverySentenceOrder) {
    enum class Order { kRmcFirst, kGgaFirst, kGgaOnly };
    enum class Barometric { kNone, kFirst, kBetween, kLast };
    const char* const barometricNames[] = {"none", "first", "between", "last"};
    constexpr int kLost = 6;
    for (const Barometric barometric :
         {Barometric::kNone, Barometric::kFirst, Barometric::kBetween, Barometric::kLast}) {
        for (const Order order : {Order::kRmcFirst, Order::kGgaFirst, Order::kGgaOnly}) {
            if (order == Order::kGgaOnly && barometric == Barometric::kBetween) continue;
            for (const int interval : {1, 2}) {
                SCOPED_TRACE("order " + std::to_string(static_cast<int>(order)) + ", interval " +
                             std::to_string(interval) + ", PGRMZ " +
                             barometricNames[static_cast<int>(barometric)]);
                StartOver();
                logSettings_.Set({.interval = interval});
                // A receiver of GGA alone: the position comes from the GGA.
                settings.port.nmeaCode = order == Order::kGgaOnly ? 2 : 0;
                std::string expected;
                // The counter starts at -2 and reaches the interval at the
                // position interval + 2; every interval-th after it is logged.
                for (int second = 1; second <= 9; ++second) {
                    std::vector<std::string> epoch;
                    if (order != Order::kRmcFirst)
                        epoch.push_back(EpochGga(second, EpochAltitude(second)));
                    if (order != Order::kGgaOnly) epoch.push_back(EpochRmc(second));
                    if (order == Order::kRmcFirst)
                        epoch.push_back(EpochGga(second, EpochAltitude(second)));
                    if (barometric != Barometric::kNone && second != kLost) {
                        const std::size_t at = barometric == Barometric::kFirst     ? 0
                                               : barometric == Barometric::kBetween ? 1
                                                                                    : epoch.size();
                        epoch.insert(epoch.begin() + static_cast<std::ptrdiff_t>(at),
                                     EpochRmz(second));
                    }
                    for (const std::string& sentence : epoch)
                        Log(sentence);
                    if (second >= interval + 2 && (second - interval - 2) % interval == 0) {
                        const int pressureSecond = second == kLost ? kLost - 1 : second;
                        expected += EpochLine(
                            second, EpochAltitude(second),
                            barometric != Barometric::kNone ? EpochPressure(pressureSecond) : -1);
                    }
                }
                log_->WriteHeldLine();  // the log closes
                EXPECT_EQ(Content(), expected);
            }
        }
    }
}

// The port opened in the middle of an epoch: the stream begins with the
// epoch's last sentences. Where they show which side of the position the
// barometric altitude is on (its GGA of another second than the position
// next to it), each line still has its own second's.
TEST_F(FlightLogRecordsTest, AStreamJoinedInsideAnEpochStillGivesEachLineItsOwnBarometricAltitude) {
    struct Case {
        const char* order;    // R: RMC, G: GGA, P: PGRMZ
        std::size_t dropped;  // sentences of the first epoch not received
    };
    const Case cases[] = {{"RGP", 1}, {"GPR", 1}, {"GPR", 2}, {"RPG", 1}, {"RPG", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " from its sentence " + std::to_string(c.dropped + 1));
        StartOver();
        std::string expected;
        int positions = 0;
        for (int second = 1; second <= 9; ++second) {
            const std::string_view order(c.order);
            for (std::size_t k = second == 1 ? c.dropped : 0; k < order.size(); ++k) {
                if (order[k] == 'R') ++positions;
                Log(order[k] == 'R'   ? EpochRmc(second)
                    : order[k] == 'G' ? EpochGga(second, EpochAltitude(second))
                                      : EpochRmz(second));
            }
            // The third position is the first logged.
            if (positions >= 3 && second > 1)
                expected += EpochLine(second, EpochAltitude(second), EpochPressure(second));
        }
        log_->WriteHeldLine();
        EXPECT_EQ(Content(), expected);
    }
}

// Without any GGA the barometric altitude stands in for the GPS altitude,
// and still that of the line's own epoch.
TEST_F(FlightLogRecordsTest, ALineOfPositionAndBarometricAltitudeAloneWaitsForItsAltitude) {
    state.hdop = 0.9F;
    for (int second = 1; second <= 3; ++second) {
        Log(EpochRmc(second));
        Log(EpochRmz(second));
    }
    const int metres = EpochPressure(3);
    EXPECT_EQ(Content(), EpochLine(3, metres, metres));
    // No barometric altitude for 4: its line goes with the one known before.
    Log(EpochRmc(4));
    EXPECT_EQ(Added(EpochRmc(5)), EpochLine(4, metres, metres));
}

TEST_F(FlightLogRecordsTest, ALineWaitingForItsAltitudeIsNeverLost) {
    for (int second = 1; second <= 3; ++second) {
        Log(EpochRmc(second));
        Log(EpochGga(second, EpochAltitude(second)));
    }
    ASSERT_EQ(Content(), EpochLine(3, EpochAltitude(3)));
    // The GGA of 4 is lost: its line is written with the altitude known when
    // the next epoch's position comes.
    Log(EpochRmc(4));
    EXPECT_EQ(Added(EpochRmc(5)), EpochLine(4, EpochAltitude(3)));
    // A GGA of another epoch does not complete the line of 5.
    EXPECT_EQ(Added(EpochGga(6, EpochAltitude(6))), EpochLine(5, EpochAltitude(3)));
    // The log closes before the GGA of 7 comes.
    Log(EpochRmc(7));
    const std::size_t before = Content().size();
    log_->WriteHeldLine();
    EXPECT_EQ(Content().substr(before), EpochLine(7, EpochAltitude(6)));
    log_->WriteHeldLine();
    EXPECT_EQ(Content().size(), before + EpochLine(7, 0).size());
}

// A pipeline made anew attaches its writer before the old one goes: the
// old one's leaving must not take the new one's held line from the log.
TEST_F(FlightLogRecordsTest, AWriterThatGoesLeavesTheNewerOneAttached) {
    auto newer = std::make_unique<FixLineWriter>(*log_);
    writer_.swap(newer);
    newer.reset();  // the first writer goes
    for (int second = 1; second <= 3; ++second) {
        Log(EpochRmc(second));
        Log(EpochGga(second, EpochAltitude(second)));
    }
    Log(EpochRmc(4));  // held for its GGA
    const std::size_t before = Content().size();
    log_->WriteHeldLine();
    EXPECT_EQ(Content().substr(before), EpochLine(4, EpochAltitude(3)));
}

TEST_F(FlightLogRecordsTest, TextLogLines) {
    logSettings_.Set({.format = 0});
    settings.compass.hcHdgTrue = 0;
    // 12:30:00 at 47.123456 N, 8.5 E (west positive: -8.5), no course.
    constexpr const char* kPosition = "GPRMC,123000,A,4707.40736,N,00830.00000,E,,,230394,,";
    WarmUp(kPosition);
    EXPECT_EQ(Added(kPosition), "POS, 12.50000, 47.123456, -8.500000,,\r\n");

    Log("GPGGA,123000,4707.40736,N,00830.00000,E,1,08,0.9,304.8,M,0.0,M,,");
    EXPECT_EQ(Added("GPRMC,123000,A,4707.40736,N,00830.00000,E,50.0,90.0,230394,002.0,E"),
              "POS, 12.50000, 47.123456, -8.500000, 1000,, 50.0, 90.0, 90.0\r\n");

    // A heading alone keeps the course columns empty.
    Log("HCHDG,101.5,,,,");
    EXPECT_EQ(Added(kPosition), "POS, 12.50000, 47.123456, -8.500000,,,,,, 101.5\r\n");

    logSettings_.Set({.format = 0, .speedTrack = 0});
    Log("GPGGA,123000,4707.40736,N,00830.00000,E,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(Added(kPosition), "POS, 12.50000, 47.123456, -8.500000, 1943\r\n");
}

TEST_F(FlightLogRecordsTest, TextLogInUtmHasNorthingBeforeEasting) {
    logSettings_.Set({.format = 0, .speedTrack = 0});
    position_.useUtm = 1;
    // Another ellipsoid than the built-in one: the log projects with the
    // position settings' own.
    position_.utm = core::UtmParameters(0.9996, 0.08199189, 297.0, 6378388.0);
    board_.Change([&](NavSnapshot& nav) { nav.fixTimeHours = 36.5F; });
    WarmUp();
    const std::string line = Added("GPRMC,123000,A,4700.000,N,00900.000,E,,,230394,,");
    // 47 N 9 E lies on the central meridian of zone 32.
    const core::UtmPosition utm =
        core::LatLonToUTM(position_.utm, 47.0, -9.0, core::AngleUnit::kDegrees);
    ASSERT_EQ(utm.zone, 32);
    EXPECT_EQ(line,
              platform::FormatC("PUM, 36.50000, %8.0f, 32, %7.0f\r\n", utm.northing, utm.easting));
    EXPECT_NEAR(utm.easting, 500000.0, 1.0);
}

// Values no sentence gives (a replay may): each field is held to its width.
TEST_F(FlightLogRecordsTest, AbsurdValuesStayInsideTheirFields) {
    WarmUp();
    state.pressureSource = pressure_source::kInstrument;
    state.hdop = 1e30F;
    fix.pressureAltitude = -1e30F;
    fix.gpsAltitude = 1e30F;
    fix.latMinutes = std::nan("");
    fix.valueMask = value_bit::kPosition;
    writer_->WriteFixRecords(input, *board_.Current(), logSettings_.Get(), position_,
                             inTurnpointZone_);
    log_->WriteHeldLine();  // the line waited for a barometric altitude
    EXPECT_EQ(Content(), "B1235194800000N01131000EA-999999999999\r\n");

    logSettings_.Set({.format = 0});
    fix.valueMask = value_bit::kPosition | value_bit::kGpsAltitude;
    fix.sourceMask = source_bit::kRmcCourse | source_bit::kHeading | source_bit::kAirspeed;
    fix.gpsAltitudeValid = 1;
    fix.groundSpeed = 3e38F;
    fix.magneticHeading = std::nanf("");
    fix.trueAirspeed = -3e38F;
    fix.latitude = 1e300;
    const std::size_t before = Content().size();
    writer_->WriteFixRecords(input, *board_.Current(), logSettings_.Get(), position_,
                             inTurnpointZone_);
    log_->WriteHeldLine();
    EXPECT_EQ(Content().substr(before),
              "POS, 12.58861, 1000000.000000, -11.516667, 1000000, -1000000, 1000000.0, 84.4, "
              "84.4, 0.0, -1000000.0\r\n");
}

TEST_F(FlightLogRecordsTest, PressureAltitudeStandsInWithoutAReceiverAltitude) {
    logSettings_.Set({.format = 0, .speedTrack = 0});
    WarmUp();
    // No calibration yet: the pressure altitude as it is (not 10000 ft more).
    Log("PGRMZ,2000,F");
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 2000.0F);
    EXPECT_EQ(fix.gpsAltitudeValid, -1);
    EXPECT_FLOAT_EQ(state.glideGpsAltitude, 2000.0F);
    // The next epoch: its position, then its barometric altitude.
    Log(kRmc);
    EXPECT_EQ(Added("PGRMZ,2100,F"), "POS, 12.58861, 48.117300, -11.516667, 2100, 2100\r\n");

    board_.Change([&](NavSnapshot& nav) { nav.autoQnhCorrection = 150.0F; });
    Log("PGRMZ,2000,F");
    EXPECT_FLOAT_EQ(fix.gpsAltitude, 1850.0F);

    // Once a receiver altitude came, no more.
    Log(kGga);
    Log("PGRMZ,2500,F");
    EXPECT_NEAR(fix.gpsAltitude, 1789.4F, 0.1F);
}

TEST_F(FlightLogRecordsTest, DateHeaderIsCompletedOnceAndTheDigestCoversIt) {
    ASSERT_TRUE(log_->WriteLine("AXKV000 KOR_VAN_WinCE\r\n"));
    const auto headerOffset = static_cast<std::int64_t>(Content().size());
    log_->SetDateHeaderOffset(headerOffset);
    ASSERT_TRUE(log_->WriteLine("HFDTE000000\r\n"));
    ASSERT_TRUE(log_->WriteLine("LXKV TEST\r\n"));
    Log("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,,003.1,W");  // no date
    Log(kRmc);
    Log("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,,003.1,W");
    EXPECT_EQ(log_->DateHeaderOffset(), headerOffset);  // a line, but no date yet
    Log(kRmc);
    EXPECT_EQ(log_->DateHeaderOffset(), -1);
    const std::string content = Content();
    EXPECT_EQ(content.substr(0, 36), "AXKV000 KOR_VAN_WinCE\r\nHFDTE230394\r\n");

    services::IgcDigest expected;
    expected.Start(log_->Digest().Seed());
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find('\n', start);
        expected.Fold(content.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(log_->Digest().Table(), expected.Table());

    Log(kRmc);
    EXPECT_EQ(Content().substr(0, 36), "AXKV000 KOR_VAN_WinCE\r\nHFDTE230394\r\n");
    EXPECT_EQ(log_->Digest().Slot(), expected.Slot() + 1);
}

TEST_F(FlightLogRecordsTest, AFailedWriteIsReported) {
    const int fd = ::open("/dev/full", O_RDWR);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    platform::ScopedRecordingUiPost posts;
    log_->Attach(platform::UniqueFd(fd));
    Log(kRmc);
    Log(kRmc);
    Log(kRmc);
    ASSERT_EQ(posts->Records().size(), 1U);
    EXPECT_EQ(posts->Records()[0].message, platform::WM_APP_LOGWRITEERROR);
    EXPECT_EQ(posts->Records()[0].lParam, ENOSPC);
}

}  // namespace
}  // namespace gps::testing
