#include "tools/quorlin/ascii_grid.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "platform/regular_file.h"
#include "tools/quorlin/file_error_text.h"
#include "tools/quorlin/file_window.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/input_checks.h"
#include "tools/quorlin/positioned_io.h"

namespace quorlin {
namespace {

constexpr std::size_t kMaxToken = 1024;
constexpr char kHeaderError[] = "Error Reading Data file header";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// About how many bytes of the file are read at a time.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct DataSearch {
    enum class Result { kFound, kNone, kMore } result = Result::kNone;
    std::size_t offset = 0;
};

// Where the first line that begins (after blanks) with an optionally signed
// digit starts in `text`, the file's first bytes (`whole` when they are all
// of it); kNone when the file has no such line or a header line before it
// is too long, kMore when the answer lies beyond `text`.
DataSearch FindDataStart(std::string_view text, bool whole) {
    using Result = DataSearch::Result;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos) {
            if (!whole) return {Result::kMore};
            end = text.size();
        }
        std::size_t i = position;
        while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f'))
            ++i;
        if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
        if (i < end && IsDigit(text[i])) return {Result::kFound, position};
        // Data lines may be long; a header line may not.
        if (end - position > kMaxToken) return {Result::kNone};
        position = end + 1;
        if (position >= text.size() && !whole) return {Result::kMore};
        if (position < text.size() && (text[position] == '\r' || text[position] == '\n'))
            ++position;
    }
    return {whole ? Result::kNone : Result::kMore};
}

// The offset of the first line of values in the file `fd` of `size` bytes,
// reading no more of its head than the search needs; nothing when it has
// none (or a read failed: `error` then tells why).
std::optional<std::uint64_t> DataStart(int fd, std::uint64_t size, std::error_code& error) {
    std::string head;
    for (std::uint64_t want = kPieceBytes;; want *= 2) {
        head.resize(static_cast<std::size_t>(std::min(want, size)));
        if (!ReadAt(fd, head.data(), head.size(), 0)) {
            error = LastIoError();
            return std::nullopt;
        }
        const DataSearch found = FindDataStart(head, head.size() == size);
        if (found.result == DataSearch::Result::kFound) return found.offset;
        if (found.result == DataSearch::Result::kNone) return std::nullopt;
    }
}

enum class ValueRead { kValue, kEnd, kBad };

bool IsSeparator(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == '\t';
}

// Reads the next value as "%d" reads its token: kEnd at the end of the
// data, kBad for an over-long token or one that is no number.
ValueRead NextValue(FileWindow& text, std::int32_t& value) {
    for (;;) {
        const std::string_view ahead = text.Ahead(1);
        if (ahead.empty()) return ValueRead::kEnd;
        std::size_t at = 0;
        while (at < ahead.size() && ahead[at] != '-' && !IsDigit(ahead[at]))
            ++at;
        text.Skip(at);
        if (at < ahead.size()) break;
    }
    const std::string_view token = text.Ahead(kMaxToken + 1);
    std::size_t end = 0;
    while (end < token.size() && !IsSeparator(token[end]))
        ++end;
    if (end > kMaxToken) return ValueRead::kBad;
    text.Skip(end);
    std::size_t i = 0;
    const bool negative = token[i] == '-';
    if (negative) ++i;
    if (i >= end || !IsDigit(token[i])) return ValueRead::kBad;
    std::int64_t magnitude = 0;
    for (; i < end && IsDigit(token[i]); ++i) {
        if (magnitude <= 2147483648LL) magnitude = magnitude * 10 + (token[i] - '0');
    }
    if (negative)
        value = magnitude >= 2147483648LL ? INT32_MIN : static_cast<std::int32_t>(-magnitude);
    else
        value = magnitude >= 2147483647LL ? INT32_MAX : static_cast<std::int32_t>(magnitude);
    return ValueRead::kValue;
}

std::string NoValue(const char* key) {
    return platform::FormatC("Its header gives no \"%s\" value.", key);
}

// What keeps the header from placing the grid on the globe; empty when
// nothing does. `dataBytes` is what follows the header.
std::string HeaderProblem(const ElevationGridHeader& g, std::size_t dataBytes) {
    if (g.columns == 0) return NoValue("ncols");
    if (g.rows == 0) return NoValue("nrows");
    if (!g.xGiven) return NoValue("xllcorner");
    if (!g.yGiven) return NoValue("yllcorner");
    if (!g.cellSizeGiven) return NoValue("cellsize");
    if (!(g.cellWidth > 0.0) || !(g.cellHeight > 0.0) || !std::isfinite(g.cellWidth) ||
        !std::isfinite(g.cellHeight)) {
        return "Its cell size is not a number above 0.";
    }
    if (std::string problem = GridPlacementProblem(g); !problem.empty()) return problem;
    // Every value takes a digit and a separator, the last one a digit.
    const std::uint64_t values = static_cast<std::uint64_t>(g.rows) * g.columns;
    if (values * 2 - 1 > dataBytes) {
        return platform::FormatC(
            "Its header claims %u rows of %u values, more than the %llu bytes after it hold.",
            g.rows, g.columns, static_cast<unsigned long long>(dataBytes));
    }
    return {};
}

// What the values held besides themselves.
struct ValueSummary {
    HeaderValues range;         // the lowest and highest of those not missing
    std::uint64_t clamped = 0;  // heights held at a 16-bit limit
};

// Copies the header's rows x columns values from `position` on into
// `writer`: heights beyond 16 bits held at the nearest limit, never wrapped,
// and the missing value replaced when the job asks. Nothing, with the
// progress line cleared and the reason shown, when the data ends early or
// holds a bad value, or once the user cancelled.
std::optional<ValueSummary> CopyValues(const AsciiGridJob& job, FileWindow& text,
                                       GridWriter& writer, QuorlinUi& ui) {
    const ElevationGridHeader& g = job.grid;
    std::int16_t lowest = g.missing, highest = g.missing;
    bool counted = false;
    std::uint64_t clamped = 0;
    for (std::uint32_t row = 0; row < g.rows; ++row) {
        if (row % 10 == 0)
            ui.Progress(platform::FormatC("Row %d out of %d", static_cast<int>(row),
                                          static_cast<int>(g.rows)));
        ui.Pump();
        if (ui.Cancelled()) {
            ui.Progress("");
            return std::nullopt;
        }
        for (std::uint32_t column = 0; column < g.columns; ++column) {
            std::int32_t value = 0;
            if (const ValueRead read = NextValue(text, value); read != ValueRead::kValue) {
                ui.Progress("");
                if (text.Error()) {
                    ui.Message(FileErrorText("Error opening Data file", job.input, text.Error()),
                               Icon::kStop);
                    return std::nullopt;
                }
                const unsigned long long index =
                    static_cast<unsigned long long>(row) * g.columns + column;
                const std::string problem =
                    read == ValueRead::kEnd
                        ? platform::FormatC(
                              "It ends after %llu of the %llu values its header claims.", index,
                              static_cast<unsigned long long>(g.rows) * g.columns)
                        : platform::FormatC(
                              "Value %llu is not a whole number or is longer than %zu characters.",
                              index + 1, kMaxToken);
                ui.Message(InputProblemText(kHeaderError, job.input, problem), Icon::kStop);
                return std::nullopt;
            }
            if (value > INT16_MAX || value < INT16_MIN) ++clamped;
            const auto sample =
                static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
            if (sample != g.missing) {
                if (!counted) {
                    lowest = highest = sample;
                    counted = true;
                } else if (sample > highest) {
                    highest = sample;
                } else if (sample < lowest) {
                    lowest = sample;
                }
                writer.Put(sample);
            } else {
                writer.Put(job.replaceMissing ? job.replacement : sample);
            }
        }
    }
    ui.Progress("");
    return ValueSummary{{lowest, highest, g.missing}, clamped};
}

}  // namespace

bool ConvertAsciiGrid(const AsciiGridJob& job, QuorlinUi& ui) {
    const ElevationGridHeader& g = job.grid;
    const auto openError = [&](const std::error_code& error) {
        ui.Message(FileErrorText("Error opening Data file", job.input, error), Icon::kStop);
        return false;
    };
    // The text is read as it is converted, never held whole.
    const platform::UniqueFd fd = platform::OpenRegularFile(job.input, O_RDONLY);
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) return openError(LastIoError());
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxReadBytes) return openError(std::make_error_code(std::errc::file_too_large));
    std::error_code readError;
    const std::optional<std::uint64_t> position = DataStart(fd.Get(), size, readError);
    if (readError) return openError(readError);
    if (!position) {
        ui.Message(
            InputProblemText(
                kHeaderError, job.input,
                "It holds no line of values, or a header line is longer than 1,024 characters."),
            Icon::kStop);
        return false;
    }
    if (const std::string problem = HeaderProblem(g, static_cast<std::size_t>(size - *position));
        !problem.empty()) {
        ui.Message(InputProblemText(kHeaderError, job.input, problem), Icon::kStop);
        return false;
    }
    GridWriter writer(job.output);
    if (!writer.Opened()) {
        ui.Message(FileErrorText("Error opening Output file", job.output, writer.Error()), Icon::kStop);
        return false;
    }
    FileWindow text(fd.Get(), *position, kPieceBytes);
    const std::optional<ValueSummary> values = CopyValues(job, text, writer, ui);
    if (!values) return false;  // the writer removes its temporary file
    if (const std::error_code error = writer.Commit(g, values->range)) {
        ui.Message(FileErrorText("Error opening Output file", job.output, error), Icon::kStop);
        return false;
    }
    if (values->clamped > 0) {
        ui.Message(
            InputProblemText(
                "", job.input,
                platform::FormatC("%llu heights lay beyond -32768 to 32767 m and were written "
                                  "as the nearest of those limits.",
                                  static_cast<unsigned long long>(values->clamped))),
            Icon::kInformation);
    }
    return true;
}

}  // namespace quorlin
