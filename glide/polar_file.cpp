/*
 * Reads a polar file, fits sink as a quadratic in speed by weighted least squares and writes a fit
 * report back into the file. ParsePolarFile turns the bytes into header options and points in
 * knots, and BuildNormalEquations forms the 3 by 3 system. GaussJordanSolve solves that system in
 * place, leaving the coefficients in rhs, and FitPolarContents rejects unusable results. FitPolar
 * adopts a fit into the record unscaled and writes FormatPolarReport at the offset after the
 * points. Once the file is open, any failure clears the record's valid flag.
 */
#include "glide/polar_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "glide/speed_to_fly.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"

namespace glide {
namespace {

constexpr int kCoefficients = kPolarOrder / 2 + 1;
// Polar files are a few hundred bytes; anything beyond this is not one.
constexpr std::size_t kMaxPolarFileSize = 16 * 1024 * 1024;

// Reads the file's bytes one line (or field) at a time.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Position() const { return pos_; }

    // Bytes up to the first of the stop characters (or the end); the stop
    // character is consumed and returned (0 at the end).
    std::pair<std::string_view, char> ReadUntil(std::string_view stops) {
        // Example: ReadUntil(",\n") over "2,5\n" returns "2" and ',' and leaves the position at
        // "5".
        const std::size_t end = bytes_.find_first_of(stops, pos_);
        if (end == std::string_view::npos) {
            const std::string_view field = bytes_.substr(pos_);
            pos_ = bytes_.size();
            return {field, '\0'};
        }
        const std::string_view field = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return {field, bytes_[end]};
    }

    std::string_view ReadLine() { return ReadUntil("\n").first; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The fields of line 2: each up to ',' or LF, the fourth to the end of the
// line.
std::vector<std::string_view> ReadHeaderFields(ByteReader& reader) {
    // The loop yields at least one field even at the end of the bytes, so fields[0] always exists.
    // After three fields, the fourth runs to the line's end and keeps any commas. Example:
    // "1,3,40,2" gives four fields and "1" gives one.
    std::vector<std::string_view> fields;
    while (true) {
        const bool last = fields.size() == 3;
        const auto [field, stop] = reader.ReadUntil(last ? "\n" : ",\n");
        fields.push_back(field);
        if (last || stop != ',') return fields;
    }
}

// "%f%*c%f": a number, exactly one character, a number.
std::optional<PolarPoint> ParsePoint(std::string_view line) {
    const auto speed = platform::ScanFloat(line);
    // The one character after the speed is skipped whatever it is, so "60,0.7" gives (60, 0.7). A
    // speed with nothing after it fails the line.
    if (!speed || speed->length >= line.size()) return std::nullopt;
    const auto sink = platform::ScanFloat(line.substr(speed->length + 1));
    if (!sink) return std::nullopt;
    return PolarPoint{speed->value, sink->value};
}

float IntegerPower(float value, int exponent) {
    float result = 1.0F;
    for (int i = 0; i < exponent; ++i)
        result *= value;
    return result;
}

bool AllFinite(const NormalEquations& equations) {
    for (int i = 0; i < kCoefficients; ++i) {
        if (!std::isfinite(equations.rhs[i])) return false;
        for (int j = 0; j < kCoefficients; ++j) {
            if (!std::isfinite(equations.matrix[i][j])) return false;
        }
    }
    return true;
}

platform::MessageBoxRequest SingularMatrix(const wchar_t* text) {
    return {text, L"", platform::mb::kTopmost};
}

}  // namespace

std::optional<PolarFileContents> ParsePolarFile(std::string_view bytes) {
    ByteReader reader(bytes);
    reader.ReadLine();  // the title

    PolarFileContents contents;
    const std::vector<std::string_view> fields = ReadHeaderFields(reader);
    const auto weight = platform::ScanInt(fields[0]);
    if (!weight) return std::nullopt;
    // A first field that is not an integer fails the whole parse, and an exponent outside 0..2
    // becomes 1.
    contents.weightExponent = weight->value >= 0 && weight->value <= 2 ? weight->value : 1;

    float floor = 5.0F;
    float minimumSpeed = 0.0F;
    if (fields.size() >= 2) {
        const auto value = platform::ScanFloat(fields[1]);
        if (!value) return std::nullopt;
        floor = value->value;
    }
    if (fields.size() >= 3) {
        const auto value = platform::ScanFloat(fields[2]);
        if (!value) return std::nullopt;
        minimumSpeed = value->value;
    }
    // The unit set is read only when there are four fields, and an invalid one becomes 0. Both
    // speeds are divided into knots before the clamps below.
    if (fields.size() == 4) {
        const auto unitSet = platform::ScanInt(fields[3]);
        contents.unitSet =
            unitSet && unitSet->value >= 0 && unitSet->value <= 2 ? unitSet->value : 0;
        floor /= kPolarUnits[contents.unitSet].speedDivisor;
        minimumSpeed /= kPolarUnits[contents.unitSet].speedDivisor;
    }
    // With exactly three fields the given floor stands even below 5; with two or four it is raised
    // to 5. Example: "1,3" gives 5, while "1,3,40" gives 3 and a minimum speed of 40. Fewer than
    // three fields leave minimumSpeed unset, so the held value is used in the fit.
    if (fields.size() != 3 && floor < 5.0F) floor = 5.0F;
    contents.minimumSpeedFloor = floor;
    if (fields.size() >= 3) contents.minimumSpeed = minimumSpeed < floor ? floor : minimumSpeed;

    const PolarUnits units = kPolarUnits[contents.unitSet];
    // Points run until the end or the first line that does not parse as one. Each is divided into
    // knots and sink units by the file's unit set.
    contents.pointsEndAtEnd = true;
    while (!reader.AtEnd()) {
        const auto point = ParsePoint(reader.ReadLine());
        if (!point) {
            contents.pointsEndAtEnd = false;
            break;
        }
        contents.points.push_back(
            {point->speed / units.speedDivisor, point->sink / units.sinkDivisor});
    }
    // The failing line is already consumed, so one more line is skipped, and the report offset is
    // the position after it.
    if (!contents.pointsEndAtEnd) reader.ReadLine();
    contents.reportOffset = reader.Position();
    return contents;
}

// Each point adds with weight w = 1 / sink^k: rhs[i] gets w s v^i and matrix[i][j] gets w v^(i+j).
// Example: with k = 1, a point (60, 0.7) weighs about 1.43. A sink of 0 with k above 0 makes an
// infinite weight, which AllFinite catches.
NormalEquations BuildNormalEquations(const std::vector<PolarPoint>& points, int weightExponent) {
    NormalEquations equations;
    for (const PolarPoint& point : points) {
        const float weight = 1.0F / IntegerPower(point.sink, weightExponent);
        for (int i = 0; i < kCoefficients; ++i) {
            equations.rhs[i] += point.sink * IntegerPower(point.speed, i) * weight;
            for (int j = 0; j < kCoefficients; ++j) {
                equations.matrix[i][j] += IntegerPower(point.speed, i + j) * weight;
            }
        }
    }
    return equations;
}

// Gauss-Jordan elimination with full pivoting. Each round takes the largest element among rows and
// columns not yet pivoted, swaps its row onto the diagonal of its column, scales that row to 1
// there and clears the column from every other row. A column chosen twice, or a zero pivot,
// returns the singular box with the equations half reduced.
std::optional<platform::MessageBoxRequest> GaussJordanSolve(NormalEquations& equations) {
    auto& a = equations.matrix;
    auto& b = equations.rhs;
    constexpr int n = kCoefficients;
    std::array<int, n> pivotCount{};
    std::array<int, n> pivotRow{};
    std::array<int, n> pivotColumn{};
    for (int round = 0; round < n; ++round) {
        float biggest = 0.0F;
        int row = -1;
        int column = -1;
        for (int j = 0; j < n; ++j) {
            if (pivotCount[j] == 1) continue;
            for (int k = 0; k < n; ++k) {
                if (pivotCount[k] == 0) {
                    // At least as large: a later element of equal size wins.
                    if (std::fabs(a[j][k]) >= biggest) {
                        biggest = std::fabs(a[j][k]);
                        row = j;
                        column = k;
                    }
                } else if (pivotCount[k] > 1) {
                    return SingularMatrix(L"GAUSSJ: Singular Matrix-1");
                }
            }
        }
        // No element compared at all: only non-numbers were left.
        if (column < 0) return SingularMatrix(L"GAUSSJ: Singular Matrix-2");
        ++pivotCount[column];
        if (row != column) {
            std::swap(a[row], a[column]);
            std::swap(b[row], b[column]);
        }
        pivotRow[round] = row;
        pivotColumn[round] = column;
        if (a[column][column] == 0.0F) return SingularMatrix(L"GAUSSJ: Singular Matrix-2");
        const float inverse = 1.0F / a[column][column];
        a[column][column] = 1.0F;
        for (int l = 0; l < n; ++l)
            a[column][l] *= inverse;
        b[column] *= inverse;
        for (int other = 0; other < n; ++other) {
            if (other == column) continue;
            const float factor = a[other][column];
            a[other][column] = 0.0F;
            for (int l = 0; l < n; ++l)
                a[other][l] -= a[column][l] * factor;
            b[other] -= b[column] * factor;
        }
    }
    // Only the matrix, which now holds the inverse, has its columns put back, last swap first; rhs
    // already holds the solution in order.
    for (int round = n - 1; round >= 0; --round) {
        if (pivotRow[round] == pivotColumn[round]) continue;
        for (int k = 0; k < n; ++k)
            std::swap(a[k][pivotRow[round]], a[k][pivotColumn[round]]);
    }
    return std::nullopt;
}

GlidePolar PolarFit::AsPolar() const {
    GlidePolar polar;
    polar.a = a;
    polar.b = b;
    polar.c = c;
    polar.valid = true;
    polar.minimumSpeedFloor = minimumSpeedFloor;
    polar.minimumSpeed = minimumSpeed;
    polar.minimumSpeedSink = minimumSpeedSink;
    polar.bestGlideSpeed = bestGlideSpeed;
    return polar;
}

PolarFitResult FitPolarContents(const PolarFileContents& contents, float heldMinimumSpeed) {
    // Four points or fewer make no fit and no box.
    if (contents.points.size() <= 4) return {};
    NormalEquations equations = BuildNormalEquations(contents.points, contents.weightExponent);
    // Infinite weights (a sink of 0 weighted by a power of it) make no polar.
    if (!AllFinite(equations)) return {};
    if (auto singular = GaussJordanSolve(equations)) return {std::nullopt, std::move(singular)};

    PolarFit fit;
    fit.a = equations.rhs[0];
    fit.b = equations.rhs[1];
    fit.c = equations.rhs[2];
    fit.minimumSpeedFloor = contents.minimumSpeedFloor;
    fit.minimumSpeed = contents.minimumSpeed.value_or(heldMinimumSpeed);
    // Worked example: a = 4, b = -0.1 and c = 0.001 give a sink of 1.5 at 50 knots and a
    // best-glide speed of sqrt(4000), about 63.2.
    fit.minimumSpeedSink = fit.AsPolar().Sink(fit.minimumSpeed);
    fit.bestGlideSpeed = std::sqrt(fit.a / fit.c);
    // c must be positive: at or below 0 the quadratic has no minimum, and a / c below 0 makes the
    // best-glide speed a non-number.
    const bool usable = std::isfinite(fit.a) && std::isfinite(fit.b) && std::isfinite(fit.c) &&
                        fit.c > 0.0F && std::isfinite(fit.bestGlideSpeed) &&
                        std::isfinite(fit.minimumSpeedSink);
    if (!usable) return {};
    return {fit, std::nullopt};
}

std::string FormatPolarReport(const PolarFit& fit, int unitSet) {
    const PolarUnits units = kPolarUnits[unitSet];
    const GlidePolar polar = fit.AsPolar();
    std::string out = "\r\n\r\nV polar fit ";
    out += platform::FormatC("%d calculated coefficients-high order first\r\n", kCoefficients);
    const std::array<float, 3> coefficients{fit.a, fit.b, fit.c};
    for (int i = kCoefficients - 1; i >= 0; --i) {
        // Coefficient i goes back to file units as the coefficient times the sink divisor over the
        // speed divisor to the power i, highest order first.
        const float inFileUnits =
            coefficients[i] * units.sinkDivisor / IntegerPower(units.speedDivisor, i);
        out += platform::FormatC("%.3E\r\n", static_cast<double>(inFileUnits));
    }
    out += "calculated coefficients-end\r\nFit Results:\r\n";
    out += "speed   sink   L/D\r\n";
    // The table runs from 40 to 140 knots in steps of 5, shown in the file's units with the glide
    // ratio v / sink.
    for (float v = 40.0F; v < 145.0F; v += 5.0F) {
        const float sink = polar.Sink(v);
        out += platform::FormatC(
            "%5.1f, %5.2f, %5.1f\r\n", static_cast<double>(v * units.speedDivisor),
            static_cast<double>(sink * units.sinkDivisor), static_cast<double>(v / sink));
    }
    out += unitSet == 2 ? "\r\n       spdToFly[km/h]\r\n" : "\r\n       spdToFly[kts]\r\n";
    out += "sink  wind=0 wind=10 wind=20 wind=-15\r\n";
    // MacCready values run from 0 to 14.5 in steps of 0.5 and are passed negated to
    // WindSpeedToFly.
    for (float m = 0.0F; m < 15.0F; m += 0.5F) {
        out += platform::FormatC("%5.1f", static_cast<double>(m * units.sinkDivisor));
        // Head winds 0, 10 and 20 kt; the step past 20 becomes -15, the last.
        for (const float headWind : {0.0F, 10.0F, 20.0F, -15.0F}) {
            const float speed = WindSpeedToFly(polar, -m, 0.0F, headWind);
            out += platform::FormatC("  %5.1f", static_cast<double>(speed * units.speedDivisor));
        }
        out += "\r\n";
    }
    out += "end results\r\n";
    return out;
}

namespace {

std::optional<std::string> ReadAll(int fd) {
    struct stat info {};
    // Only regular files up to 16 MiB are read; a negative size becomes huge in the unsigned cast
    // and is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxPolarFileSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // pread continues from the running offset until the size is met. An early end of file shortens
    // the string, and a read error gives nothing.
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

void WriteAt(int fd, std::string_view bytes, std::size_t offset) {
    while (!bytes.empty()) {
        // Writes at absolute offsets and retries partial writes. The file is not truncated, so
        // older bytes beyond the report remain.
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (put <= 0) return;  // the fit stands; only its report is incomplete
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<std::size_t>(put);
    }
}

void ClearPolarValid(PolarRecord& polar) {
    polar.Change([](PolarSettings& settings) { settings.inUse.valid = false; });
}

// The fit becomes the polar in use, unscaled.
void AdoptFit(PolarRecord& record, const PolarFit& fit) {
    // Base and in-use values are set together, so the polar in use is the unscaled fit until
    // ScalePolar applies W and B. usePolar and glideRatio are kept.
    record.Change([&fit](PolarSettings& settings) {
        settings.a0 = fit.a;
        settings.b0 = fit.b;
        settings.c0 = fit.c;
        settings.minimumSpeedBase = fit.minimumSpeed;
        settings.minimumSpeedSinkBase = fit.minimumSpeedSink;
        settings.bestGlideSpeedBase = fit.bestGlideSpeed;
        GlidePolar& polar = settings.inUse;
        polar.a = fit.a;
        polar.b = fit.b;
        polar.c = fit.c;
        polar.valid = true;
        polar.minimumSpeedFloor = fit.minimumSpeedFloor;
        polar.minimumSpeed = fit.minimumSpeed;
        polar.minimumSpeedSink = fit.minimumSpeedSink;
        polar.bestGlideSpeed = fit.bestGlideSpeed;
    });
}

}  // namespace

PolarFitResult FitPolar(PolarRecord& polar, const std::wstring& path) {
    // An empty path clears the valid flag without opening anything.
    if (path.empty()) {
        ClearPolarValid(polar);
        return {};
    }
    // The file is opened for reading and writing because the report goes back into it. If it
    // cannot be opened, the result is empty and the valid flag is left as it was.
    const platform::UniqueFd file = platform::OpenRegularFile(platform::ToUtf8(path), O_RDWR);
    if (file.Get() < 0) return {};

    const auto bytes = ReadAll(file.Get());
    const auto contents = bytes ? ParsePolarFile(*bytes) : std::nullopt;
    PolarFitResult result;
    // The held base minimum speed is used when the header gives none.
    if (contents) result = FitPolarContents(*contents, polar.Settings().minimumSpeedBase);
    if (!result.fit) {
        ClearPolarValid(polar);
        return result;
    }
    AdoptFit(polar, *result.fit);
    // The report is written only after the fit is adopted, and contents is set here because a fit
    // can only come from it.
    WriteAt(file.Get(), FormatPolarReport(*result.fit, contents->unitSet), contents->reportOffset);
    return result;
}

}  // namespace glide
