/*
 * Writes traced outlines as plotter text, and reads or checks such text for the outline
 * conversion. WriteOutline does the writing for both WritePltOutlines forms, with a skip counter
 * carried from outline to outline. Reading splits the text into lines and parses each with
 * ReadPlotMove, whose numbers come from ScanNumber. ReadPlotMoves keeps the lines that parse,
 * while CheckPltText stops at the first line that is not blank, "LT;" or a move within range.
 */
#include "tools/quorlin/plt_outlines.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/numbers.h"

namespace quorlin {
namespace {

// At most this many straight-run points are dropped in a row; the next one is written even if it
// is straight.
constexpr int kMaxSkipped = 40;
constexpr std::size_t kPltPieceBytes = 64 * 1024;

// "PU"/"PD", the point and the line end, appended in place.
void Move(std::string& text, const char* pen, PixelPoint p) {
    char number[16];
    text.append(pen, 2);
    text.append(number, std::to_chars(number, number + sizeof number, p.x).ptr);
    text += ' ';
    text.append(number, std::to_chars(number, number + sizeof number, p.y).ptr);
    text += ";\r\n";
}

// True when p lies on a horizontal or vertical line through both neighbours, so leaving it out
// draws the same shape.
bool StraightRun(PixelPoint before, PixelPoint p, PixelPoint after) {
    return (p.x == before.x && p.x == after.x) || (p.y == before.y && p.y == after.y);
}

// Appends one outline; `skipped` runs on from the outline before.
void WriteOutline(std::string& text, const PixelOutline& outline, int& skipped) {
    const std::vector<PixelPoint>& p = outline.points;
    if (p.size() < 2) return;
    text += "LT;\r\n";
    Move(text, "PU", p.front());
    const std::size_t last = p.size() - 1;
    for (std::size_t k = 1; k < last; ++k) {
        // Once skipped reaches 40, a straight point is written and resets the count; a count left
        // over from the previous outline applies here too.
        if (StraightRun(p[k - 1], p[k], p[k + 1]) && skipped < kMaxSkipped) {
            ++skipped;
        } else {
            Move(text, "PD", p[k]);
            skipped = 0;
        }
    }
    // An open outline always ends on its last point.
    if (outline.open) {
        Move(text, "PD", p[last]);
        return;
    }
    // A ring's last point is left out when it lies straight between its neighbour and the first
    // point, since the closing move draws through it; the 40-point limit does not apply to it.
    if (!StraightRun(p[last - 1], p[last], p.front())) Move(text, "PD", p[last]);
    Move(text, "PD", p.front());
}

}  // namespace

std::string WritePltOutlines(const std::vector<PixelOutline>& outlines) {
    std::string text;
    int skipped = 0;
    for (const PixelOutline& outline : outlines)
        WriteOutline(text, outline, skipped);
    return text;
}

bool WritePltOutlines(const std::vector<PixelOutline>& outlines,
                      const std::function<bool(std::string_view)>& sink) {
    std::string piece;
    // The reserve beyond the piece size leaves room for the outline that pushes it past; a single
    // larger outline still grows it.
    piece.reserve(kPltPieceBytes + 4096);
    int skipped = 0;
    for (const PixelOutline& outline : outlines) {
        WriteOutline(piece, outline, skipped);
        // Pieces are cut only between outlines, so a piece can exceed 64 KB by one outline.
        if (piece.size() >= kPltPieceBytes) {
            if (!sink(piece)) return false;
            piece.clear();
        }
    }
    // No outlines, or no remainder, means the sink is not called again and the result is true.
    return piece.empty() || sink(piece);
}

namespace {

// A number as "%lf" reads it. The whole corner numbers the tracer writes
// are read digit by digit; anything else goes to the full scanner.
std::optional<platform::Scanned<double>> ScanNumber(std::string_view text) {
    constexpr std::size_t kExactDigits = 15;  // whole numbers a double holds exactly
    std::size_t i = 0;
    double value = 0.0;
    while (i < text.size() && i < kExactDigits && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    // Whole only if some digits were read and no fraction, exponent or sixteenth digit follows.
    // "123 45;" gives 123 in 3 characters, while "12.5" or a 16-digit number goes to ScanDouble.
    const bool whole =
        i > 0 && (i == text.size() || (text[i] != '.' && text[i] != 'e' && text[i] != 'E' &&
                                       (text[i] < '0' || text[i] > '9')));
    if (whole) return platform::Scanned<double>{value, i};
    return platform::ScanDouble(text);
}

// The move of one line (ending after its LF, if it has one).
std::optional<PlotMove> ReadPlotMove(std::string_view line) {
    // Example: "PD12 34;\r\n" reads x 12, skips the single space after it, and reads y 34.
    if (line.size() <= 2 || line[0] != 'P' || (line[1] != 'U' && line[1] != 'D'))
        return std::nullopt;
    const auto x = ScanNumber(line.substr(2));
    // At least one character must follow x; it is the separator skipped unread.
    if (!x || 2 + x->length >= line.size()) return std::nullopt;
    const auto y = ScanNumber(line.substr(2 + x->length + 1));
    if (!y) return std::nullopt;
    return PlotMove{line[1] == 'D', x->value, y->value};
}

}  // namespace

std::vector<PlotMove> ReadPlotMoves(std::string_view text) {
    std::vector<PlotMove> moves;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A line keeps its LF; a last line without an LF is taken whole.
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        if (const std::optional<PlotMove> move = ReadPlotMove(line)) moves.push_back(*move);
    }
    return moves;
}

namespace {

constexpr double kLargestCoordinate = 65535.0;

// isfinite rejects infinities and NaN.
bool IsCoordinate(double v) { return std::isfinite(v) && v >= 0.0 && v <= kLargestCoordinate; }

}  // namespace

PltCheck CheckPltText(std::string_view text) {
    using Verdict = PltCheck::Verdict;
    std::size_t number = 0, moves = 0;
    PlotMove start, last;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        // Every line, the last included, must end with LF; text that ends without one is reported
        // as cut short at that line.
        if (end == std::string_view::npos) {
            return {Verdict::kCutShort, platform::FormatC("It ends in the middle of line %zu: it is cut short.", number)};
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Both CR LF and bare LF line ends are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line == "LT;") continue;
        const std::optional<PlotMove> read = ReadPlotMove(line);
        if (!read) {
            return {Verdict::kUnusable, platform::FormatC("Line %zu is not a plotter move: it is no outline file.", number)};
        }
        const PlotMove& m = *read;
        if (!IsCoordinate(m.x) || !IsCoordinate(m.y)) {
            return {Verdict::kUnusable,
                    platform::FormatC("Line %zu moves to (%g, %g), outside the picture's 0 to 65535.", number, m.x, m.y)};
        }
        // start is the pen-up move of the latest outline and last is the latest move, so only the
        // final outline is checked for closing.
        if (!m.penDown) start = m;
        last = m;
        ++moves;
    }
    if (moves == 0) return {Verdict::kUnusable, "It holds no plotter move: it is no outline file."};
    // A final outline that is still open, or that ends on a pen-up, is reported as cut short.
    if (!last.penDown || last.x != start.x || last.y != start.y) {
        return {Verdict::kCutShort, "Its last outline does not come back to its start: the file is cut short."};
    }
    return {};
}

}  // namespace quorlin
