// The drawing tables and the symbol, track colour and cursor list readers.
#include "mapdata/map_symbols.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace mapdata {

namespace {

// The lines of a text, each with whether it ended with CR or LF.
struct Line {
    std::string text;
    // False only for a final piece with no CR or LF after it. ParseSymbolList drops such a cut-off
    // last entry.
    bool ended = false;
};

// The line starting at `at`, up to the next CR or LF (consumed).
Line NextLine(std::string_view text, std::size_t& at) {
    Line line;
    // For a CR LF pair the line ends at the CR and the LF becomes the start of the next line.
    // ParseSymbolList skips it before each entry.
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
        line.text = std::string(text.substr(at));
        at = text.size();
        return line;
    }
    line.text = std::string(text.substr(at, end - at));
    line.ended = true;
    at = end + 1;
    return line;
}

Rgb TopLeftColour(const CDib& dib) {
    const platform::Image image = dib.ToImage();
    if (image.Empty()) return {};
    const std::uint32_t argb = image.Pixel(0, 0);
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb)};
}

// An empty name, or a file under base/name that fails to load, gives nullopt.
std::optional<CDib> LoadBitmap(const std::filesystem::path& base, const std::string& name) {
    CDib dib;
    if (name.empty() || !dib.LoadQuietly(platform::ResolveDataFilePath((base / name).string())))
        return std::nullopt;
    return dib;
}

}  // namespace

// Entries 0..15 use thinWidth, 16..31 width 1 with the third field true, and 32..47 wideWidth,
// each band over the 16 palette colours. Entry 48 is the inverse of palette entry 8 at twice
// wideWidth: wideWidth 3 gives width 6.
std::array<MapPen, 49> MakeMapPenTable(int thinWidth, int wideWidth) {
    std::array<MapPen, 49> pens{};
    for (std::size_t i = 0; i < 16; ++i) {
        pens[i] = {kMapPalette[i], thinWidth, false};
        pens[16 + i] = {kMapPalette[i], 1, true};
        pens[32 + i] = {kMapPalette[i], wideWidth, false};
    }
    const Rgb green = kMapPalette[8];
    pens[48] = {{static_cast<std::uint8_t>(255 - green.red),
                 static_cast<std::uint8_t>(255 - green.green),
                 static_cast<std::uint8_t>(255 - green.blue)},
                2 * wideWidth,
                false};
    return pens;
}

std::optional<std::filesystem::path> FindListFile(const std::filesystem::path& documents,
                                                  std::string_view name) {
    const std::filesystem::path folders[] = {documents / kProgramDocumentsSubfolder, documents,
                                             "/", "."};
    // The folders are tried in order with a case-insensitive name match. The first match that
    // opens as a regular file is returned.
    for (const auto& folder : folders) {
        const std::filesystem::path found = platform::FindCaseInsensitive(folder, name);
        if (found.empty()) continue;
        // Readable, and a pipe or device under the name is never waited for.
        if (platform::OpenRegularFile(found, O_RDONLY)) return found;
    }
    return std::nullopt;
}

std::vector<SymbolListEntry> ParseSymbolList(std::string_view text) {
    std::vector<SymbolListEntry> entries;
    std::size_t at = 0;
    const Line first = NextLine(text, at);
    int count = 0;
    // The first line holds the entry count. If no number is there, the result is an empty list.
    if (std::sscanf(first.text.c_str(), "%d", &count) != 1) return entries;
    for (int i = 0; i < count; ++i) {
        // Blank lines and leading spaces or tabs before each entry are skipped, and so is the LF
        // of a CR LF pair.
        at = text.find_first_not_of("\r\n \t", at);
        if (at == std::string_view::npos) break;
        const Line line = NextLine(text, at);
        if (!line.ended) break;
        SymbolListEntry entry;
        char name[256] = {};
        int colour = 1;
        // A number, one separator character, then a name up to whitespace: "3,arrow.bmp" gives
        // colour 3 and file "arrow.bmp". Any other line becomes the file name as a whole, and
        // colourIndex keeps its default.
        if (std::sscanf(line.text.c_str(), "%d%*c%255s", &colour, name) == 2) {
            entry.colourIndex = colour;
            entry.file = name;
        } else {
            entry.file = line.text;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<UserSymbol> LoadUserSymbols(std::string_view text, const std::filesystem::path& base) {
    std::vector<UserSymbol> symbols;
    for (const SymbolListEntry& entry : ParseSymbolList(text)) {
        // Entries whose bitmap fails to load are skipped and do not count toward kMaxUserSymbols.
        if (static_cast<int>(symbols.size()) >= kMaxUserSymbols) break;
        std::optional<CDib> bitmap = LoadBitmap(base, entry.file);
        if (!bitmap) continue;
        const auto palette = PaletteColour(entry.colourIndex);
        // A colour index that names a palette entry wins. Otherwise the bitmap's top-left pixel is
        // used.
        const Rgb transparent = palette ? *palette : TopLeftColour(*bitmap);
        symbols.push_back({std::move(*bitmap), transparent});
    }
    return symbols;
}

std::array<Rgb, kTrackColourCount> ReadTrackColours(std::string_view text,
                                                    std::array<Rgb, kTrackColourCount> colours) {
    // The first line is a header and is skipped.
    std::size_t at = text.find('\n');
    at = at == std::string_view::npos ? text.size() : at + 1;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Values missing from a line, or from a missing line, are inherited from the previous
        // colour. Entry 0 inherits the default passed in. So a header plus a single "10,20,30"
        // line makes every colour (10,20,30).
        Rgb previous = i == 0 ? colours[0] : colours[i - 1];
        int rgb[3] = {previous.red, previous.green, previous.blue};
        if (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
            const std::string line(text.substr(at, stop - at));
            at = stop;
            std::sscanf(line.c_str(), "%d%*c%d%*c%d", &rgb[0], &rgb[1], &rgb[2]);
        }
        // Only the low 8 bits are kept: 256 gives 0 and -1 gives 255.
        colours[i] = {static_cast<std::uint8_t>(rgb[0] & 255),
                      static_cast<std::uint8_t>(rgb[1] & 255),
                      static_cast<std::uint8_t>(rgb[2] & 255)};
    }
    return colours;
}

CursorImages LoadCursorImages(std::string_view text, const std::filesystem::path& base) {
    CursorImages cursors;
    std::size_t at = 0;
    const std::size_t firstEnd = text.find('\n');
    // The first line must start with the fixed marker and end with a line feed. The second line
    // must give kCursorImageSize and also end with one.
    if (text.substr(0, 7) != "KOR_VAN" || firstEnd == std::string_view::npos) return cursors;
    at = firstEnd + 1;
    const std::size_t secondEnd = text.find('\n', at);
    const std::string second(text.substr(at, secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - at));
    int size = 0;
    if (std::sscanf(second.c_str(), "%d", &size) != 1 || size != kCursorImageSize ||
        secondEnd == std::string_view::npos)
        return cursors;
    at = secondEnd + 1;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // The list ends at the first bitmap that fails to load, or at a last line without a line
        // feed.
        if (end == std::string_view::npos) break;
        std::string name(text.substr(at, end - at));
        at = end + 1;
        // Removing CR makes CR LF files give clean names.
        std::erase(name, '\r');
        std::optional<CDib> bitmap = LoadBitmap(base, name);
        if (!bitmap) break;
        const Rgb transparent = TopLeftColour(*bitmap);
        cursors.images.push_back({std::move(*bitmap), transparent});
    }
    // Set only for more than 8 images: 12 images give 30 degrees per image. Otherwise the default
    // step stays.
    if (cursors.images.size() > 8)
        cursors.angleStep = 360.0F / static_cast<float>(cursors.images.size());
    return cursors;
}

SymbolChoice ResolveSymbol(int number, int userSymbols, int markerIcons) {
    // The number of marker icons is capped at 24, so icons 16..40 cover the negative numbers.
    markerIcons = std::min(markerIcons, 40 - 16);
    if (number < 0) {
        // -10 maps to icon 16, -11 to icon 17, and so on. With markerIcons 5, -12 gives k 2, which
        // is icon 18. Any k outside 0..markerIcons, such as for -5, falls back to icon 16.
        int k = -number - 10;
        if (k > markerIcons || k < 0) k = 0;
        return {SymbolChoice::Kind::kIcon, 16 + k};
    }
    if (number <= kLastBuiltInSymbol) return {SymbolChoice::Kind::kIcon, number};
    // The userSymbols numbers after the built-ins map to user indices from 0. Anything beyond them
    // gives icon 0.
    if (number <= kLastBuiltInSymbol + userSymbols)
        return {SymbolChoice::Kind::kUser, number - kLastBuiltInSymbol - 1};
    return {SymbolChoice::Kind::kIcon, 0};
}

}  // namespace mapdata
