/*
 * Reads and writes a map file made of one header line (two corner coordinates, a radius with its
 * unit letter and a scale) followed by point records, either as text or in a binary form marked by
 * a signature. ReadHeader runs ReadHeaderLine, ParseCoordinates for each corner, TakeCorners and
 * then TakeRadiusAndScale. The projection state set by SetCenter and SetRotation (centre, east and
 * north axes, rotation matrix) is shared by Project, SetBoundsAround, the header writer and
 * DrawState. Point writes go through a second file handle while busyCount_ is raised, and
 * ReadRecordAt waits for that count to fall to zero; binary appends need the recordsEnd that
 * Reopen finds.
 */
#include "mapdata/map_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <thread>

#include "core/angles.h"
#include "core/utm.h"
#include "core/waypoint_course.h"
#include "mapdata/binary_map_records.h"
#include "mapdata/map_utilities.h"
#include "platform/numbers.h"
#include "platform/utf.h"

namespace mapdata {
namespace {

using core::kRadiansPerDegree;
// The degree factor of the rotation, as the map has always used it.
constexpr double kRotationDegree = 0.017453292;
// A first field of at least this marks the UTM form of a record.
constexpr double kUtmMarker = 361.0;
// Reading options: strip the line end and trailing blanks, skip leading ones.
constexpr int kDataLineOptions = core::TextFile::kStripDelimiter |
                                 core::TextFile::kStripTrailingSpace |
                                 core::TextFile::kSkipLeadingSpace;

// Where the group of three fields that starts at pos ends: after its third
// comma, or at the end of the text.
std::size_t GroupEnd(std::wstring_view text, std::size_t pos) {
    // The returned end includes the group's third comma. For example, "47,30,0,8,15,0" from 0
    // returns 8, the index of the '8'. With fewer than three commas left it returns the text size.
    for (int commas = 0; commas < 3; ++commas) {
        const std::size_t comma = text.find(L',', pos);
        if (comma == std::wstring_view::npos) return text.size();
        pos = comma + 1;
    }
    return pos;
}

// "%lf%*c%lf%*c%lf": up to three numbers, each after one skipped character.
int ScanTriple(std::wstring_view text, std::array<double, 3>& values) {
    // Returns how many numbers were read. It stops early at the end of the text or at the first
    // field that is not a number. The character skipped between numbers may be any character, not
    // only a comma.
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size()) return i;
            ++pos;  // %*c
        }
        const auto v = platform::ScanDouble(text.substr(pos));
        if (!v) return i;
        values[static_cast<std::size_t>(i)] = v->value;
        pos += v->length;
    }
    return 3;
}

// "%lf%*c%d%*c%lf": northing, zone, easting.
bool ScanUtm(std::wstring_view text, double& northing, int& zone, double& easting) {
    const auto n = platform::ScanDouble(text);
    if (!n) return false;
    // The + 1 skips the one separator after each number. A number that ends the text makes pos
    // pass the size and fails the scan.
    std::size_t pos = n->length + 1;
    if (pos > text.size()) return false;
    const auto z = platform::ScanInt(text.substr(pos));
    if (!z) return false;
    pos += z->length + 1;
    if (pos > text.size()) return false;
    const auto e = platform::ScanDouble(text.substr(pos));
    if (!e) return false;
    northing = n->value;
    zone = z->value;
    easting = e->value;
    return true;
}

// One degree/minute/second group in degrees.
std::optional<double> ReadAngle(std::wstring_view group, bool isLongitude) {
    std::array<double, 3> v{};
    if (ScanTriple(group, v) < 3) return std::nullopt;
    double degrees = v[0];
    // Longitudes given in 0..360 are wrapped: 200 becomes -160.
    if (isLongitude && degrees > 180.0) degrees -= 360.0;
    const double fraction = (v[1] + v[2] / 60.0) / 60.0;
    // The sign of the degrees applies to the minutes and seconds too: "-47,30,0" gives -47.5, not
    // -46.5.
    double value = degrees >= 0.0 ? degrees + fraction : degrees - fraction;
    // A zero degree field cannot carry its sign as a number, so a '-' in the text of the first
    // field is checked instead: "-0,30,0" gives -0.5.
    if (degrees == 0.0) {
        const std::wstring_view field = group.substr(0, group.find(L','));
        if (field.find(L'-') != std::wstring_view::npos) value = -value;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Unit of the last character of a file is a line feed (or the file holds
// no data behind its mark).
bool EndsWithLineFeed(core::TextFile& file) {
    // An unknown length, or no data after the mark, counts as ending with a line feed, so nothing
    // is put in front of the first appended line.
    const auto length = file.GetLength();
    if (!length || *length <= file.DataStart()) return true;
    const bool wide = file.GetEncoding() == core::TextEncoding::kUtf16Le ||
                      file.GetEncoding() == core::TextEncoding::kUtf16Be;
    const std::size_t size = wide ? 2 : 1;
    if (*length < file.DataStart() + size) return true;
    std::array<unsigned char, 2> last{};
    // A failed seek or read returns false, so the caller starts its text with a fresh line break.
    if (!file.SetPosition(*length - size) || file.ReadBytes(last.data(), size) != size) return false;
    // UTF-16 line feeds are two bytes, and their order follows the encoding's byte order.
    if (!wide) return last[0] == '\n';
    return file.GetEncoding() == core::TextEncoding::kUtf16Le ? (last[0] == '\n' && last[1] == 0)
                                                              : (last[0] == 0 && last[1] == '\n');
}

// Holds the busy count raised for its whole scope, so WaitWhileBusy sees a write in progress until
// the write returns by any path. Copying is deleted because each copy would lower the count once
// more.
class BusyGuard {
  public:
    explicit BusyGuard(std::atomic<int>& count) : count_(count) { ++count_; }
    ~BusyGuard() { --count_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    std::atomic<int>& count_;
};

}  // namespace

// Parses one corner or record position from the start of text. Text with no second group returns
// the default result untouched.
ParsedCoordinates ParseCoordinates(std::wstring_view text, const core::UtmParameters& utm) {
    ParsedCoordinates out;
    const std::size_t latEnd = GroupEnd(text, 0);
    if (text.empty() || latEnd >= text.size()) return out;  // the longitude is missing
    const std::size_t lonEnd = GroupEnd(text, latEnd);
    // consumed covers both groups and their trailing commas. For "47,30,0,8,15,0,10M" it is 15, so
    // the next field starts at index 15.
    out.consumed = lonEnd;
    out.result = CoordinateResult::kNotThreeNumbers;

    const std::wstring_view latGroup = text.substr(0, latEnd);
    const std::wstring_view lonGroup = text.substr(latEnd, lonEnd - latEnd);
    const auto first = platform::ScanDouble(latGroup);
    // A first number of 361 or more cannot be a latitude in degrees. In that case the second group
    // holds northing, zone and easting, and the first group is read only for this test.
    if (first && first->value >= kUtmMarker) {
        double northing = 0.0;
        double easting = 0.0;
        int zone = 0;
        if (!ScanUtm(lonGroup, northing, zone, easting)) return out;
        const auto p = core::UTMToLatLon(utm, zone, northing, easting, core::AngleUnit::kRadians);
        if (!p || !std::isfinite(p->latitude) || !std::isfinite(p->lonWest)) return out;
        out.latitude = p->latitude;
        out.lonWest = p->lonWest;
    } else {
        const auto lat = ReadAngle(latGroup, false);
        const auto lon = ReadAngle(lonGroup, true);
        if (!lat || !lon) return out;
        // Both forms return radians, and the longitude is stored as lonWest without a sign change.
        out.latitude = *lat * kRadiansPerDegree;
        out.lonWest = *lon * kRadiansPerDegree;
    }
    out.result = CoordinateResult::kParsed;
    return out;
}

float CornerDistanceMiles(const core::EarthModel& earth, const core::WaypointRecord& corner1,
                          const core::WaypointRecord& corner2) {
    // Dividing by kKmPerMile turns the earth model's kilometres into miles, the unit that scale_
    // and cornerDistance_ use.
    return earth.CourseAndDistance(corner1, corner2) / kKmPerMile;
}

// Starts with an identity rotation, so Project works before any header sets one.
CMapFile::CMapFile() { SetRotation(0.0, true); }

ChooseResult CMapFile::ChooseMapFile(std::wstring_view path, bool mustExist,
                                     const MapFileChoice& choice) {
    std::wstring name(path);
    if (name.empty()) {
        // With no path and no chooser, or an empty choice, the call returns kCancelled and leaves
        // any file that is already open untouched.
        if (!choice.chooser) return ChooseResult::kCancelled;
        auto chosen = choice.chooser();
        if (!chosen || chosen->empty()) return ChooseResult::kCancelled;
        name = std::move(*chosen);
    }
    if (IsOpen()) Close();
    readOnly_ = false;
    const core::OpenMode mode = mustExist ? core::OpenMode::kReadWrite : core::OpenMode::kReadWriteCreate;
    if (!Open(name, mode, true)) {
        // errno is saved at once, before another call can overwrite it.
        const int error = errno;
        // Permission and read-only filesystem errors fall back to opening read-only, and later
        // writes are then refused through readOnly_.
        if (error == EACCES || error == EROFS) {
            if (!Open(name, core::OpenMode::kRead)) return ChooseResult::kOpenFailed;
            readOnly_ = true;
        } else {
            Open(name, mode);  // keeps the reason's box
            return ChooseResult::kOpenFailed;
        }
    }
    const auto length = GetLength();
    // A zero-length file gets a header only when a fix is known and the file is writable.
    // Otherwise it is closed, and also deleted when writable, so no empty map is left behind.
    if (length && *length == 0) {
        if (!choice.haveFix || readOnly_) {
            Close();
            if (!readOnly_) ::unlink(platform::ToUtf8(GetFullPath()).c_str());
            return ChooseResult::kEmptyWithoutFix;
        }
        if (!WriteDefaultHeader(choice.position, choice.mapRadius, choice.earthRadiusInUnit)) {
            Close();
            return ChooseResult::kOpenFailed;
        }
    }
    return ChooseResult::kOpened;
}

bool CMapFile::Reopen() {
    const std::wstring path = GetFullPath();
    if (IsOpen()) Close();
    // Reset first, so a binary file whose end marker is not found keeps 0, and WritePointRecord
    // refuses to append to it.
    recordsEnd = 0;
    if (!Open(path, readOnly_ ? core::OpenMode::kRead : core::OpenMode::kReadWrite)) return false;
    if (ReadHeader() != HeaderResult::kRead) return false;
    if (binary_) {
        const auto length = GetLength();
        std::array<unsigned char, 4> marker{};
        // The binary records end with four 0xFF bytes, and recordsEnd is the offset of that
        // marker, where the next record will be written.
        if (length && *length >= dataStart + 4 && SetPosition(*length - 4) &&
            ReadBytes(marker.data(), 4) == 4 &&
            marker == std::array<unsigned char, 4>{0xFF, 0xFF, 0xFF, 0xFF}) {
            recordsEnd = *length - 4;
        }
    }
    return true;
}

bool CMapFile::DetectBinarySignature() {
    std::array<unsigned char, 6> head{};
    // The signature is ';', 0xFB, two version bytes each above 0xFA, then 'K' and 'O'.
    if (!SetPosition(0) || ReadBytes(head.data(), head.size()) != head.size()) return false;
    if (head[0] != ';' || head[1] != 0xFB || head[2] <= 0xFA || head[3] <= 0xFA ||
        head[4] != 'K' || head[5] != 'O') {
        return false;
    }
    // Each version byte is a digit 0..4 counted from 0xFB, so 0xFC then 0xFD gives 1 * 5 + 2 = 7,
    // and the range is 0..24.
    version_ = (head[2] - 0xFB) * 5 + (head[3] - 0xFB);
    return true;
}

bool CMapFile::ReadHeaderLine() {
    binary_ = DetectBinarySignature();
    if (binary_) {
        // The signature line is a comment; the header line is one byte per
        // character.
        SetEncoding(core::TextEncoding::kAnsi);
        // With data start 0, the signature line is read as a ';' comment line, and the header is
        // the next data line.
        SetDataStart(0);
    } else {
        version_ = 0;
    }
    // An earlier read may have hit the end of the file, and that state is cleared before seeking
    // back.
    ClearEndOfFile();
    if (!SetPosition(DataStart())) return false;
    const auto line = ReadNextDataLine(L'\n', L';', kDataLineOptions);
    if (!line) return false;
    headerText_.assign(line->substr(0, kHeaderTextLimit));
    // Records begin right after the header line, and ReadRecordAt offsets are taken from here on.
    dataStart = GetPosition();
    return true;
}

void CMapFile::TakeCorners(const ParsedCoordinates& first, const ParsedCoordinates& second) {
    // The corners' unit vectors are needed before the distance and projection steps below.
    core::WaypointRecord corner1(first.latitude, first.lonWest, false);
    core::WaypointRecord corner2(second.latitude, second.lonWest, false);
    cornerDistance_ = CornerDistanceMiles(earth_, corner1, corner2);
    // A first scale, which TakeRadiusAndScale later replaces with the header's scale or with this
    // same distance.
    scale_ = cornerDistance_;
    core::WaypointRecord centre((first.latitude + second.latitude) / 2,
                               (first.lonWest + second.lonWest) / 2, false);
    // The centre must be set before Project, because Project measures the corners against the
    // centre's axes.
    SetCenter(centre);
    Project(corner1, corner1X_, corner1Y_);
    Project(corner2, corner2X_, corner2Y_);
}

HeaderResult CMapFile::TakeRadiusAndScale(std::wstring_view rest) {
    const auto radius = platform::ScanFloat(rest);
    if (!radius) return HeaderResult::kRefused;
    // Corners that coincide leave no map to show (and divide by zero later).
    if (!(cornerDistance_ > 0.0F) || !std::isfinite(cornerDistance_)) return HeaderResult::kRefused;
    // The unit letter follows the radius directly, and one character is skipped before the scale.
    // For "10K,4.5" the radius is 10, the letter is K and the scale is 4.5.
    std::size_t pos = radius->length;
    wchar_t letter = 0;
    float headerScale = 0.0F;
    if (pos < rest.size()) {
        letter = rest[pos];
        pos += 2;  // the letter and one skipped character
        if (pos <= rest.size()) {
            const auto scale = platform::ScanFloat(rest.substr(pos));
            if (scale) headerScale = scale->value;
        }
    }
    hasScale_ = true;
    // A missing, unreadable or non-positive header scale falls back to the corner distance.
    headerScale_ = headerScale > 0.0F ? headerScale : cornerDistance_;
    scale_ = headerScale_;
    TakeUnit(letter);
    // The radius is stored in miles: "10K" becomes 10 / kKmPerMile.
    headerRadius_ = radius->value * unitFactor_;
    return HeaderResult::kRead;
}

void CMapFile::TakeUnit(wchar_t letter) {
    // Each factor turns the header's unit into miles. A missing or unknown letter means miles with
    // a factor of 1.
    switch (letter) {
        case L'K':
        case L'k':
            unitLetter_ = L'K';
            unitFactor_ = 1.0F / kKmPerMile;
            break;
        case L'N':
        case L'n':
            unitLetter_ = L'N';
            unitFactor_ = kKmPerNm / kKmPerMile;
            break;
        default:
            unitLetter_ = L'M';
            unitFactor_ = 1.0F;
    }
}

HeaderResult CMapFile::ReadHeader() {
    if (!ReadHeaderLine()) return HeaderResult::kUnreadable;
    std::wstring text = headerText_;
    // Full-width characters are folded on a copy, so headerText_ keeps the line as it was read.
    FoldFullWidthText(text);
    const std::wstring_view view(text);
    const ParsedCoordinates first = ParseCoordinates(view, utm_);
    if (first.result != CoordinateResult::kParsed) return HeaderResult::kUnreadable;
    // The second corner is parsed from where the first one ended.
    const ParsedCoordinates second = ParseCoordinates(view.substr(first.consumed), utm_);
    if (second.result != CoordinateResult::kParsed) return HeaderResult::kUnreadable;
    TakeCorners(first, second);

    // The radius with its unit letter, then the scale, after the 12th comma.
    const std::size_t radiusAt = first.consumed + second.consumed;
    // A longitude group cut short by the end of the text makes radiusAt reach the size, and the
    // header is refused.
    if (radiusAt >= view.size() || view[radiusAt - 1] != L',') return HeaderResult::kRefused;
    return TakeRadiusAndScale(view.substr(radiusAt));
}

void CMapFile::SetCenter(const core::WaypointRecord& centre) {
    centre_ = centre;
    // c is the length of the centre's projection on the equatorial plane, so east is that
    // projection turned a quarter turn and made unit length. For centre (1,0,0), east is (0,-1)
    // and north is (0,0,1).
    const double c = std::sqrt(std::max(0.0, 1.0 - centre.z * centre.z));
    if (c > 1e-12) {
        eastX_ = centre.y / c;
        eastY_ = -centre.x / c;
    } else {  // a pole: the axes of its longitude
        eastX_ = -std::sin(centre.longitude);
        eastY_ = -std::cos(centre.longitude);
    }
    // north is the cross product of the centre and the east axis, so it is a unit vector at right
    // angles to both.
    north_ = {centre.z * eastY_, -centre.z * eastX_, c};
}

void CMapFile::ProjectExact(const core::WaypointRecord& p, double& x, double& y) const {
    // d is the cosine of the angle between p and the centre. Dividing by it projects p onto the
    // plane that touches the sphere at the centre, so the centre itself maps to (0,0).
    const double d = centre_.x * p.x + centre_.y * p.y + centre_.z * p.z;
    const double u = (eastX_ * p.x + eastY_ * p.y) / d;
    const double v = (north_.x * p.x + north_.y * p.y + north_.z * p.z) / d;
    // rotation_ is row-major: x = r00 u + r01 v and y = r10 u + r11 v.
    x = rotation_[0] * u + rotation_[1] * v;
    y = rotation_[2] * u + rotation_[3] * v;
}

void CMapFile::Project(const core::WaypointRecord& p, float& x, float& y) const {
    double dx = 0.0;
    double dy = 0.0;
    ProjectExact(p, dx, dy);
    // Narrowed to the float fields kept for the corners.
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
}

void CMapFile::SetRotation(double angle, bool inDegrees) {
    // Degrees use kRotationDegree rather than kRadiansPerDegree. For 90 degrees, c is about 0 and
    // s about 1, so (u,v) maps to (v,-u).
    rotationAngle_ = inDegrees ? angle * kRotationDegree : angle;
    const auto c = static_cast<float>(std::cos(rotationAngle_));
    const auto s = static_cast<float>(std::sin(rotationAngle_));
    rotation_[0] = c;
    rotation_[1] = s;
    rotation_[2] = -s;
    rotation_[3] = c;
}

void CMapFile::SetBoundsAround(core::WaypointRecord centre, double dx, double dy,
                               core::WaypointRecord& corner1, core::WaypointRecord& corner2,
                               bool recentre) {
    // centre is a copy, so with recentre its unit vector is first rebuilt from its latitude and
    // longitude.
    if (recentre) centre.ComputeUnitVector();
    SetCenter(centre);
    const auto corner = [&](double sign, core::WaypointRecord& out) {
        double stretch = 1.0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // dx and dy are offsets along the plane that touches the centre. A corner that lands
        // exactly on the polar axis has no longitude, so it is tried once more 5% further out.
        for (int attempt = 0; attempt < 2; ++attempt) {
            x = centre.x + sign * stretch * (dx * eastX_ + dy * north_.x);
            y = centre.y + sign * stretch * (dx * eastY_ + dy * north_.y);
            z = centre.z + sign * stretch * dy * north_.z;
            if (x != 0.0 || y != 0.0) break;
            stretch = 1.05;
        }
        const double norm = std::sqrt(x * x + y * y + z * z);
        x /= norm;
        y /= norm;
        z /= norm;
        // The clamps keep rounding just past ±1 out of asin and acos.
        out.latitude = std::asin(std::clamp(z, -1.0, 1.0));
        const double h = std::sqrt(x * x + y * y);
        double lon = h > 0.0 ? std::acos(std::clamp(x / h, -1.0, 1.0)) : 0.0;
        // The longitude sign follows y: a positive y gives a negative longitude.
        if (y > 0.0) lon = -lon;
        out.longitude = lon;
        out.ComputeUnitVector();
    };
    corner(-1.0, corner1);
    corner(1.0, corner2);
    cornerDistance_ = CornerDistanceMiles(earth_, corner1, corner2);
    scale_ = cornerDistance_;
    // With no header to read, the scale and header scale both come from the new corners.
    headerScale_ = cornerDistance_;
    hasScale_ = true;
    Project(corner1, corner1X_, corner1Y_);
    Project(corner2, corner2X_, corner2Y_);
}

// Copies the projection together with the caller's screen centre cx, cy and factor k into one
// value, so a draw can work from that copy without reading this object.
MapDrawState CMapFile::DrawState(float cx, float cy, float k) const {
    MapDrawState s;
    s.centre = {centre_.x, centre_.y, centre_.z};
    s.eastX = eastX_;
    s.eastY = eastY_;
    s.north = north_;
    s.r00 = rotation_[0];
    s.r01 = rotation_[1];
    s.r10 = rotation_[2];
    s.r11 = rotation_[3];
    s.cx = cx;
    s.cy = cy;
    s.k = k;
    s.scale = scale_;
    s.rotation = static_cast<float>(rotationAngle_);
    return s;
}

bool CMapFile::WriteDefaultHeader(const core::WaypointRecord& position, double mapRadius,
                                  double earthRadiusInUnit) {
    // Turns the radius into an angle in radians, which SetBoundsAround uses as the tangent offset
    // both east and north.
    const double angle = mapRadius / earthRadiusInUnit;
    core::WaypointRecord corner1;
    core::WaypointRecord corner2;
    SetBoundsAround(position, angle, angle, corner1, corner2, true);
    const double deg = 1.0 / kRadiansPerDegree;
    // Minutes and seconds are written as 0, the radius is always 10 with the M unit, and the scale
    // is written with two decimals. This is the layout ReadHeader reads back.
    const std::wstring line =
        platform::FormatC(L"%05.3lf,0,0,%05.3lf,0,0,%05.3lf,0,0,%05.3lf,0,0,10M,%04.2f\r\n",
                          corner1.latitude * deg, corner1.longitude * deg, corner2.latitude * deg,
                          corner2.longitude * deg, static_cast<double>(scale_));
    return WriteLine(line);
}

bool CMapFile::WritePointRecord(const core::WaypointRecord& position) {
    if (!IsOpen() || readOnly_) return false;
    if (binary_ && recordsEnd == 0) return false;  // the end marker was never found
    const BusyGuard busy(busyCount_);
    // Each write takes the next lower code, and nextPointCode_ moves only on success, so a failed
    // write uses up no code.
    const std::int32_t code = nextPointCode_ - 1;
    const bool written =
        binary_ ? AppendBinaryRecord(position, code) : AppendTextRecord(position, code);
    if (written) nextPointCode_ = code;
    return written;
}

bool CMapFile::AppendTextRecord(const core::WaypointRecord& position, std::int32_t code) {
    const double deg = 1.0 / kRadiansPerDegree;
    // Degrees are written with seven decimals and zero minutes and seconds, then the code: the
    // fields ReadRecordAt parses back.
    return AppendLines(platform::FormatC(L"%09.7lf, 0, 0,%09.7lf, 0, 0, %d\r\n",
                                         position.latitude * deg, position.longitude * deg, code));
}

bool CMapFile::AppendLines(std::wstring_view lines) {
    // A second handle appends, so the position of this object's reading handle is left where it
    // was.
    core::TextFile out;
    if (!out.Open(GetFullPath(), core::OpenMode::kReadWrite)) {
        SetErrorBox(out.TakeErrorBox());
        return false;
    }
    // The copied encoding and data start let EndsWithLineFeed and WriteLine read and write the
    // file's own character form.
    out.SetEncoding(GetEncoding());
    out.SetDataStart(DataStart());
    // A last line that has no line break gets one first, so the new record starts on its own line.
    std::wstring text = EndsWithLineFeed(out) ? L"" : L"\r\n";
    text += lines;
    return out.SeekToEnd() && out.WriteLine(text) && out.Close();
}

bool CMapFile::AppendTextLines(std::wstring_view lines) {
    // Binary maps are refused here, because text appended there would land after the end marker.
    if (!IsOpen() || readOnly_ || binary_) return false;
    const BusyGuard busy(busyCount_);
    return AppendLines(lines);
}

bool CMapFile::AppendBinaryRecord(const core::WaypointRecord& position, std::int32_t code) {
    core::TextFile out;
    if (!out.Open(GetFullPath(), core::OpenMode::kReadWrite)) {
        SetErrorBox(out.TakeErrorBox());
        return false;
    }
    // Only ever over the end marker the read found, or at the end of a map
    // that ended without one.
    const std::uint64_t end = recordsEnd;
    std::array<unsigned char, 4> marker{};
    // The record goes at the marker only when the marker is still there, or when the file ends
    // exactly at recordsEnd. Any other content there refuses the write.
    if (!out.SetPosition(end)) return false;
    const std::size_t got = out.ReadBytes(marker.data(), 4);
    const bool atMarker = got == 4 && marker == std::array<unsigned char, 4>{0xFF, 0xFF, 0xFF, 0xFF};
    if (!atMarker && !(got == 0 && out.GetLength() == end)) return false;
    BinaryWriter writer;
    writer.Word(static_cast<std::uint32_t>(ElementKind::kText));
    WriteTextRecord(writer, PointMarkerElement(position, code, {}, 0.0F, 0.0F));
    // newEnd excludes the marker written after the record, so the next append overwrites that
    // marker.
    const std::uint64_t newEnd = end + writer.Data().size();
    writer.Word(kBinaryEndMarker);
    if (!out.SetPosition(end) ||
        !out.WriteBytes(writer.Data().data(), writer.Data().size()) || !out.Close()) {
        return false;
    }
    recordsEnd = newEnd;
    return true;
}

std::optional<RecordAt> CMapFile::ReadRecordAt(std::uint64_t offset) {
    if (!IsOpen()) return std::nullopt;
    // Waits until no append is running, so the read does not see a record that is only half
    // written.
    WaitWhileBusy();
    ClearEndOfFile();
    if (!SetPosition(offset)) return std::nullopt;
    RecordAt out;
    std::wstring line;
    for (;;) {
        const auto read = ReadNextDataLine(L'\n', L';', core::TextFile::kStripDelimiter |
                                                            core::TextFile::kSkipLeadingSpace);
        if (!read) return std::nullopt;
        const wchar_t first = FoldFullWidthChar(read->front());
        // Lines that start with '*' or '?' are skipped, and the next line is read instead.
        if (first == L'*' || first == L'?') continue;
        line.assign(*read);
        break;
    }
    out.lineStart = LineStart();
    out.nextOffset = GetPosition();
    // The read options do not strip trailing blanks, so a CR left from a CRLF line end is removed
    // here.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    std::wstring folded = line;
    FoldFullWidthText(folded);
    const ParsedCoordinates c = ParseCoordinates(folded, utm_);
    if (c.result != CoordinateResult::kParsed || c.consumed >= folded.size()) return std::nullopt;
    const auto code = platform::ScanInt(std::wstring_view(folded).substr(c.consumed));
    if (!code) return std::nullopt;
    out.record = core::WaypointRecord(c.latitude, c.lonWest, false);
    out.code = code->value;
    // A code below 1 ends the record at the code, with no note.
    if (out.code < 1) return out;
    const std::size_t comma = folded.find(L',', c.consumed + code->length);
    if (comma == std::wstring::npos) return std::nullopt;
    // A backslash right after the comma that follows the code means the next line is the record's
    // note.
    if (comma + 1 < folded.size() && folded[comma + 1] == L'\\') {
        const auto noteLine = ReadLine(L'\n', core::TextFile::kStripDelimiter |
                                                  core::TextFile::kStripTrailingSpace);
        if (noteLine && !noteLine->empty()) out.note.assign(*noteLine);
        out.nextOffset = GetPosition();  // the note line belongs to the record
    }
    return out;
}

void CMapFile::CopyProjection(const CMapFile& other) {
    // Copies only what Project and DrawState read: the file handle, header text and record offsets
    // stay as they are.
    centre_ = other.centre_;
    corner1X_ = other.corner1X_;
    corner1Y_ = other.corner1Y_;
    corner2X_ = other.corner2X_;
    corner2Y_ = other.corner2Y_;
    scale_ = other.scale_;
    earth_ = other.earth_;
    utm_ = other.utm_;
    north_ = other.north_;
    eastX_ = other.eastX_;
    eastY_ = other.eastY_;
    rotation_ = other.rotation_;
    rotationAngle_ = other.rotationAngle_;
}

void CMapFile::CopyFrom(const CMapFile& other) {
    CopyProjection(other);
    unitLetter_ = other.unitLetter_;
    unitFactor_ = other.unitFactor_;
    hasScale_ = other.hasScale_;
    headerScale_ = other.headerScale_;
    headerRadius_ = other.headerRadius_;
    // An atomic cannot be copied, so its current value is loaded and stored.
    busyCount_ = other.busyCount_.load();
    nextPointCode_ = other.nextPointCode_;
}

void CMapFile::WaitWhileBusy() const {
    while (busyCount_.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

CMapTextElement PointMarkerElement(const core::WaypointRecord& position, std::int32_t code,
                                   std::wstring text, float scale1, float scale2) {
    CMapTextElement e;
    e.longitude = position.longitude;
    e.latitude = position.latitude;
    // The unit vector is narrowed to float, and the code is stored as the element's kind code.
    e.position = {static_cast<float>(position.x), static_cast<float>(position.y),
                  static_cast<float>(position.z)};
    e.kindCode = code;
    e.text = std::move(text);
    e.scale1 = scale1;
    e.scale2 = scale2;
    return e;
}

}  // namespace mapdata
