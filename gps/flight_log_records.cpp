#include "gps/flight_log_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings_values.h"
#include "core/units.h"
#include "core/utm.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "gps/nmea_parser_state.h"
#include "platform/numbers.h"
#include "services/flight_log.h"
#include "services/igc_records.h"

namespace gps {
namespace {

// What arrived since the last logged line.
namespace change_bit {
constexpr std::uint32_t kPosition = 0x1;
constexpr std::uint32_t kCourse = 0x2;
constexpr std::uint32_t kAltitude = 0x4;
constexpr std::uint32_t kHeading = 0x100;
constexpr std::uint32_t kAirspeed = 0x200;
}  // namespace change_bit

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// Beyond any value a sentence may carry; text-log numbers are held to it.
constexpr double kLargestValue = 1e6;

}  // namespace

// The writer's types, named outside the anonymous namespace because the
// writer's state holds them.
namespace fix_line {

// On which side of its epoch's position a receiver sends the barometric
// altitude, which carries no time of its own.
enum class PressureOrder {
    kUnknown,              // no barometric altitude yet
    kFirstBeforePosition,  // the first came before any position: the next one tells
    kBeforePosition,
    kAfterPosition,
};

// What the writer keeps from one sentence to the next; the port reader's
// thread only.
struct WriterState {
    std::uint32_t changes = 0;
    bool positionSeen = false;
    std::int32_t intervalCounter = -2;
    core::UtmPosition utm{0.0, 0.0, 0};
    PressureOrder pressureOrder = PressureOrder::kUnknown;
};

// Everything a fix line is written from, taken when the line fell due, so
// that a line held for its altitude can be written on any thread.
struct LineInputs {
    GpsFixRecord fix;
    std::uint32_t changes = 0;
    float hdop = 1.0F;
    bool pressureKnown = false;
    core::UtmPosition utmPosition{0.0, 0.0, 0};
    double navTimeHours = 0.0;
    LoggedWind wind;
    core::LogSettings log;  // as when the line fell due
    bool utm = false;       // a text log's position as UTM
};

// A due line whose altitudes are still to come: the receiver sent the
// epoch's position before its GGA, or before its barometric altitude.
// Under LogFileLock.
struct HeldLine {
    LineInputs inputs;
    bool gpsAltitudeToCome = false;
    bool pressureToCome = false;
};

}  // namespace fix_line

struct FixLineWriter::State {
    fix_line::WriterState writer;
    std::optional<fix_line::HeldLine> held;  // under LogFileLock
};

namespace {

using fix_line::HeldLine;
using fix_line::LineInputs;
using fix_line::PressureOrder;
using fix_line::WriterState;

// NaN as 0; beyond the limits, the limit.
double Bounded(double value, double low, double high) {
    return std::isnan(value) ? 0.0 : std::clamp(value, low, high);
}
double Bounded(double value) {
    return Bounded(value, -kLargestValue, kLargestValue);
}

// One line of the log, assembled from pieces in a fixed buffer. Each piece
// is cut at its own limit, and the whole line always leaves room for its
// CR LF.
class LogLine {
  public:
    static constexpr std::size_t kCapacity = 256;
    static constexpr std::size_t kMainLimit = 80;
    static constexpr std::size_t kPieceLimit = 40;
    static constexpr std::size_t kAirspeedLimit = 60;

    void Append(std::string_view piece, std::size_t limit) {
        const std::size_t room = kCapacity - 2 - length_;
        const std::size_t length = std::min({piece.size(), limit, room});
        std::copy_n(piece.begin(), length, data_.begin() + static_cast<std::ptrdiff_t>(length_));
        length_ += length;
    }

    std::string_view Finish() {
        data_[length_++] = '\r';
        data_[length_++] = '\n';
        return {data_.data(), length_};
    }

  private:
    std::array<char, kCapacity> data_{};
    std::size_t length_ = 0;
};

double GnssAltitudeFeet(const LineInputs& in) {
    return static_cast<double>(in.fix.gpsAltitude) + in.log.geoidSeparation;
}

void WriteSatelliteRecord(services::FlightLog& log, const GpsFixRecord& fix,
                          SatelliteList& satellites) {
    if (log.TakeSatelliteRecordRequest() && !satellites.Text().empty()) satellites.changed = true;
    if (!satellites.changed) return;
    log.WriteLine(services::IgcFRecord(fix.hours, fix.minutes, fix.seconds, satellites.Text()));
    satellites.changed = false;
}

std::string IgcFixLine(services::FlightLog& log, const LineInputs& in) {
    const GpsFixRecord& fix = in.fix;
    const double gnss = GnssAltitudeFeet(in) / core::kFeetPerMetre;
    return services::IgcBRecord({
        .hours = static_cast<double>(fix.hours),
        .minutes = static_cast<double>(fix.minutes),
        .seconds = fix.seconds,
        .latDegrees = fix.latDegrees,
        .latMinutes = fix.latMinutes,
        .latLetter = fix.latLetter,
        .lonDegrees = fix.lonDegrees,
        .lonMinutes = fix.lonMinutes,
        .lonLetter = fix.lonLetter,
        .pressureMetres = in.pressureKnown ? fix.pressureAltitude / core::kFeetPerMetre : gnss,
        .gnssMetres = gnss,
        .fxa = static_cast<double>(in.hdop) * std::max(1.0F, in.log.fxa),
        .engineNoise = log.EngineNoiseReading(),
    });
}

void AppendTextPosition(LogLine& line, const LineInputs& in) {
    const GpsFixRecord& fix = in.fix;
    if (in.utm) {
        const core::UtmPosition& utm = in.utmPosition;
        line.Append(
            platform::FormatC("PUM, %07.5f, %8.0f, %d, %7.0f", Bounded(in.navTimeHours),
                              Bounded(utm.northing, -1e8, 1e8), utm.zone,
                              Bounded(utm.easting, -1e8, 1e8)),
            LogLine::kMainLimit);
        return;
    }
    const double timeOfDay = Bounded(fix.hours + fix.minutes / 60.0 + fix.seconds / 3600.0);
    line.Append(platform::FormatC("POS, %07.5f, %08.6f, %08.6f", timeOfDay,
                                  Bounded(fix.latitude * kDegreesPerRadian),
                                  Bounded(fix.longitude * kDegreesPerRadian)),
                LogLine::kMainLimit);
}

// Altitudes in feet; with the speed-and-track columns, empty fields keep
// the column count.
void AppendTextAltitude(LogLine& line, const LineInputs& in) {
    const bool speedTrack = in.log.speedTrack != 0;
    const GpsFixRecord& fix = in.fix;
    if ((in.changes & change_bit::kAltitude) == 0) {
        if (speedTrack) line.Append(",,", LogLine::kPieceLimit);
        return;
    }
    const bool valid = fix.gpsAltitudeValid != 0;
    const double gps = Bounded(GnssAltitudeFeet(in));
    const double pressure = Bounded(fix.pressureAltitude);
    std::string piece;
    if (in.pressureKnown) {
        piece = valid ? platform::FormatC(", %03.0f, %03.0f", gps, pressure)
                      : platform::FormatC(", , %03.0f", pressure);
    } else if (valid) {
        piece =
            speedTrack ? platform::FormatC(", %03.0f,", gps) : platform::FormatC(", %03.0f", gps);
    } else if (speedTrack) {
        piece = ", ,";
    }
    line.Append(piece, LogLine::kPieceLimit);
}

void AppendTextSpeedTrack(LogLine& line, const LineInputs& in) {
    const GpsFixRecord& fix = in.fix;
    const std::uint32_t changes = in.changes;
    const bool heading = (changes & change_bit::kHeading) != 0;
    const bool airspeed = (changes & change_bit::kAirspeed) != 0;
    if ((changes & change_bit::kCourse) != 0) {
        line.Append(platform::FormatC(", %03.1f, %03.1f, %03.1f", Bounded(fix.groundSpeed),
                                      Bounded(fix.trueCourse), Bounded(fix.magneticCourse)),
                    LogLine::kPieceLimit);
    } else if (heading || airspeed) {
        line.Append(",,,", LogLine::kPieceLimit);
    }
    if (heading) {
        line.Append(platform::FormatC(", %03.1f", Bounded(fix.magneticHeading)),
                    LogLine::kPieceLimit);
    } else if (airspeed) {
        line.Append(",", LogLine::kPieceLimit);
    }
    if (!airspeed) return;
    const LoggedWind& wind = in.wind;
    const double tas = Bounded(fix.trueAirspeed);
    line.Append(wind.valid ? platform::FormatC(", %03.1f, %03.1f, %03.1f", tas, Bounded(wind.speed),
                                               Bounded(wind.directionDegrees))
                           : platform::FormatC(", %03.1f", tas),
                LogLine::kAirspeedLimit);
}

// Writes the line; under LogFileLock. Reads no state of the port reader.
void WriteFixLine(services::FlightLog& log, const LineInputs& in) {
    if (in.log.Igc()) {
        log.WriteLine(IgcFixLine(log, in));
        return;
    }
    LogLine line;
    AppendTextPosition(line, in);
    AppendTextAltitude(line, in);
    if (in.log.speedTrack != 0) AppendTextSpeedTrack(line, in);
    log.WriteLine(line.Finish());
}

LineInputs TakeLineInputs(const WriterState& writer, LoggedWindSource wind, const GpsFixRecord& fix,
                          const NmeaParserState& parser, const NavSnapshot& published,
                          const core::LogSettings& log, bool utm) {
    // Only a text log's airspeed columns show the wind.
    const bool windShown = !log.Igc() && (writer.changes & change_bit::kAirspeed) != 0;
    const LoggedWindSource source = windShown ? wind : nullptr;
    return {.fix = fix,
            .changes = writer.changes,
            .hdop = parser.hdop,
            .pressureKnown = parser.pressureSource != 0,
            .utmPosition = writer.utm,
            .navTimeHours = published.fixTimeHours,
            .wind = source != nullptr ? source() : LoggedWind{},
            .log = log,
            .utm = utm};
}

bool SameSecond(double aHours, double bHours) {
    return std::abs(aHours - bHours) * 3600.0 < 0.5;
}

double FixHourOfDay(const GpsFixRecord& fix) {
    return fix.hours + fix.minutes / 60.0 + fix.seconds / 3600.0;
}

// The receiver sends GGA altitudes, and this epoch's has not come yet: the
// position sentence came first. Without any GGA altitude (a receiver of
// RMC alone, a pressure instrument, a binary frame) nothing waits.
bool GpsAltitudeStillToCome(const GpsFixRecord& fix, const NmeaParserState& parser) {
    return parser.ggaAltitudeSeen == 1 && !SameSecond(fix.gpsAltitudeTime, FixHourOfDay(fix));
}

// a is a later time of day than b (by less than 12 hours: past midnight
// too).
bool LaterSecond(double aHours, double bHours) {
    return std::remainder(aHours - bHours, 24.0) * 3600.0 >= 0.5;
}

// Learns the receiver's order from where its first barometric altitude
// falls: after a position of the same epoch (or between the epoch's GGA and
// its position), or before any position, where the first position tells
// whether the altitude was of its own epoch or of one whose position came
// before the stream was joined (its GGA is older than that position).
void LearnPressureOrder(WriterState& writer, const GpsFixRecord& fix,
                        const NmeaParserState& parser) {
    const bool pressure = (fix.valueMask & value_bit::kPressureAltitude) != 0;
    const bool position = (fix.valueMask & value_bit::kPosition) != 0;
    const bool gga = parser.ggaAltitudeSeen == 1;
    const double positionTime = FixHourOfDay(fix);
    PressureOrder& order = writer.pressureOrder;
    if (order == PressureOrder::kUnknown && pressure && !position) {
        if (!writer.positionSeen) {
            order = PressureOrder::kFirstBeforePosition;
        } else {
            order = gga && LaterSecond(fix.gpsAltitudeTime, positionTime)
                        ? PressureOrder::kBeforePosition
                        : PressureOrder::kAfterPosition;
        }
    } else if (order == PressureOrder::kFirstBeforePosition && position) {
        order = gga && LaterSecond(positionTime, fix.gpsAltitudeTime)
                    ? PressureOrder::kAfterPosition
                    : PressureOrder::kBeforePosition;
    }
}

// Barometric altitudes come after their epoch's position, and the sentence
// that made the line due brought none: the line waits for the next one.
// Sent before the position, the epoch's value is the one known already.
bool PressureStillToCome(const WriterState& writer, const GpsFixRecord& fix,
                         const NmeaParserState& parser) {
    return parser.pressureSource != 0 && (fix.valueMask & value_bit::kPressureAltitude) == 0 &&
           writer.pressureOrder == PressureOrder::kAfterPosition;
}

// A held line takes its epoch's GGA altitude and, when it waits for one,
// the first barometric altitude after its position, and is written once it
// has what it waits for; or, with what was known, as soon as another
// epoch's position or GPS altitude comes.
void SettleHeldLine(std::optional<HeldLine>& heldLine, services::FlightLog& log,
                    const GpsFixRecord& fix, const NmeaParserState& parser) {
    if (!heldLine) return;
    HeldLine& held = *heldLine;
    LineInputs& line = held.inputs;
    const bool gpsAltitude = (fix.sourceMask & source_bit::kGpsAltitude) != 0;
    const bool ownGpsAltitude =
        gpsAltitude && SameSecond(fix.gpsAltitudeTime, FixHourOfDay(line.fix));
    const bool otherEpoch =
        !ownGpsAltitude && (gpsAltitude || (fix.valueMask & value_bit::kPosition) != 0);
    if (!otherEpoch) {
        if (ownGpsAltitude) {
            line.fix.gpsAltitude = fix.gpsAltitude;
            line.fix.gpsAltitudeValid = fix.gpsAltitudeValid;
            line.hdop = parser.hdop;
            line.changes |= change_bit::kAltitude;
            held.gpsAltitudeToCome = false;
        }
        if (held.pressureToCome && (fix.valueMask & value_bit::kPressureAltitude) != 0) {
            line.fix.pressureAltitude = fix.pressureAltitude;
            line.pressureKnown = true;
            // Standing in for a GPS altitude no receiver gives.
            if (!gpsAltitude && (fix.valueMask & value_bit::kGpsAltitude) != 0) {
                line.fix.gpsAltitude = fix.gpsAltitude;
                line.fix.gpsAltitudeValid = fix.gpsAltitudeValid;
            }
            line.changes |= change_bit::kAltitude;
            held.pressureToCome = false;
        }
        if (held.gpsAltitudeToCome || held.pressureToCome) return;
    }
    WriteFixLine(log, line);
    heldLine.reset();
}

// The placeholder date header of an IGC log becomes the GPS date once the
// receiver knows it; the digest then covers the corrected header.
void CompleteDateHeader(services::FlightLog& flightLog, const GpsDate& date,
                        const core::LogSettings& log) {
    if (!log.Igc() || flightLog.DateHeaderOffset() < 0 || !date.known) return;
    if (!flightLog.OverwriteAt(flightLog.DateHeaderOffset(),
                               services::IgcDateHeader(date.day, date.month, date.year))) {
        return;
    }
    flightLog.SetDateHeaderOffset(-1);
    flightLog.RebuildIgcDigest();
}

// `utm`: the projection of a text log's UTM position, null when the log
// keeps latitude and longitude.
void CollectChanges(WriterState& writer, const GpsFixRecord& fix, const core::UtmParameters* utm) {
    std::uint32_t& changes = writer.changes;
    if ((fix.sourceMask & (source_bit::kRmcCourse | source_bit::kVtg)) != 0)
        changes |= change_bit::kCourse;
    if ((fix.valueMask & value_bit::kPosition) != 0) {
        changes |= change_bit::kPosition;
        writer.positionSeen = true;
        if (utm != nullptr)
            writer.utm =
                core::LatLonToUTM(*utm, fix.latitude, fix.longitude, core::AngleUnit::kRadians);
    }
    if ((fix.valueMask & (value_bit::kGpsAltitude | value_bit::kPressureAltitude)) != 0)
        changes |= change_bit::kAltitude;
    if ((fix.sourceMask & source_bit::kHeading) != 0) changes |= change_bit::kHeading;
    if ((fix.sourceMask & source_bit::kAirspeed) != 0) changes |= change_bit::kAirspeed;
}

// Without any receiver altitude, the pressure altitude stands in for the
// GPS altitude, corrected by the automatic QNH calibration once it has a
// value (a correction still at the no-value marker is no correction).
void SubstitutePressureAltitude(GpsFixRecord& fix, NmeaParserState& state, float correction) {
    if ((fix.valueMask & value_bit::kPressureAltitude) == 0 || state.pressureSource == 0 ||
        state.ggaAltitudeSeen > 0 || state.rmzAltitudeSeen) {
        return;
    }
    const float altitude = fix.pressureAltitude - (correction > -9000.0F ? correction : 0.0F);
    fix.gpsAltitude = altitude;
    fix.gpsAltitudeValid = -1;
    fix.valueMask |= value_bit::kGpsAltitude;
    state.glideGpsAltitude = altitude;
}

bool LineDue(WriterState& writer, const services::FlightLog& flightLog,
             const core::LogSettings& log, bool inTurnpointZone) {
    if (!flightLog.IsOpen()) return false;
    if ((writer.changes & static_cast<std::uint32_t>(log.dataOn)) == 0) return false;
    if (log.interval <= 0 || !writer.positionSeen) return false;
    const int interval = inTurnpointZone ? 1 : log.interval;
    // Reached or passed: lowering the interval never stops the logging.
    if (++writer.intervalCounter < interval) return false;
    writer.intervalCounter = 0;
    writer.changes &= ~change_bit::kPosition;
    return true;
}

}  // namespace

FixLineWriter::FixLineWriter(services::FlightLog& log, LoggedWindSource wind)
    : log_(log), wind_(wind), state_(std::make_unique<State>()) {
    log_.AttachHeldLineWriter(this);
}

FixLineWriter::~FixLineWriter() {
    log_.DetachHeldLineWriter(this);
}

void FixLineWriter::WriteFixRecords(FixInput& input, const NavSnapshot& published,
                                    const core::LogSettings& log,
                                    const core::PositionSettings& position, bool inTurnpointZone) {
    services::FlightLog& flightLog = log_;
    WriterState& writer = state_->writer;
    GpsFixRecord& fix = input.PendingFix;
    NmeaParserState& parser = input.parser;
    const GpsDate& date = parser.date;
    flightLog.SetReceiverDate(
        date.known ? static_cast<std::uint32_t>(std::clamp(date.day, 0, 255)) |
                         static_cast<std::uint32_t>(std::clamp(date.month, 0, 255)) << 8 |
                         static_cast<std::uint32_t>(std::clamp(date.year, 0, 65535)) << 16
                   : 0U);
    const bool utm = position.useUtm != 0;
    LearnPressureOrder(writer, fix, parser);
    CollectChanges(writer, fix, utm ? &position.utm : nullptr);
    SubstitutePressureAltitude(fix, parser, published.autoQnhCorrection);
    {
        const platform::CriticalSectionLock lock(flightLog.FileLock());
        SettleHeldLine(state_->held, flightLog, fix, parser);
        if (LineDue(writer, flightLog, log, inTurnpointZone)) {
            if (log.Igc()) WriteSatelliteRecord(flightLog, fix, parser.satellites);
            const LineInputs inputs =
                TakeLineInputs(writer, wind_, fix, parser, published, log, utm);
            writer.changes = 0;
            const HeldLine held{inputs, GpsAltitudeStillToCome(fix, parser),
                                PressureStillToCome(writer, fix, parser)};
            if (held.gpsAltitudeToCome || held.pressureToCome) {
                state_->held = held;
            } else {
                WriteFixLine(flightLog, inputs);
            }
            CompleteDateHeader(flightLog, date, log);
        }
    }
    writer.changes &= ~static_cast<std::uint32_t>(log.dataOn);
}

void FixLineWriter::WriteHeldLine(services::FlightLog& log) {
    const platform::CriticalSectionLock lock(log.FileLock());
    std::optional<HeldLine>& held = state_->held;
    if (!held) return;
    WriteFixLine(log, held->inputs);
    held.reset();
}

void FixLineWriter::Reset() {
    WriteHeldLine(log_);
    state_->writer = WriterState{};
    log_.SetReceiverDate(0);
}

}  // namespace gps
