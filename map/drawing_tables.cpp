/*
 * Builds the map's drawing tables once. It fills the built-in symbol slots and the marker,
 * wind-arrow and single icons from an icon source. Where their list files exist, it replaces the
 * default user symbols, track colours and cursor images. Each list file is found from the
 * documents folder, read whole and parsed together with the folder it lies in. A file that is
 * missing or unreadable leaves its table at the default.
 */
#include "map/drawing_tables.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace map {
namespace {

// A list file's text, or nothing when it is not found or cannot be read.
std::optional<std::string> ListFileText(const std::filesystem::path& documents,
                                        std::string_view name, std::filesystem::path& folder) {
    const std::optional<std::filesystem::path> file = mapdata::FindListFile(documents, name);
    if (!file) return std::nullopt;
    std::string text;
    // List files are short; a huge one is not a list file.
    if (platform::ReadWholeFile(*file, text, 1 << 20)) return std::nullopt;
    // Set only after a good read, so each loader gets its own file's folder even though `folder`
    // is shared across the three list files.
    folder = file->parent_path();
    return text;
}

std::vector<mapdata::MapSymbolImages::User> UserImages(
    const std::vector<mapdata::UserSymbol>& symbols) {
    std::vector<mapdata::MapSymbolImages::User> users;
    users.reserve(symbols.size());
    // Each user symbol keeps its transparent colour as a red, green and blue triple beside its
    // image.
    for (const mapdata::UserSymbol& symbol : symbols)
        users.push_back({symbol.bitmap.ToImage(),
                         {symbol.transparent.red, symbol.transparent.green,
                          symbol.transparent.blue}});
    return users;
}

void LoadSymbolTables(MapDrawingTables& tables, const std::filesystem::path& documents) {
    std::filesystem::path folder;
    if (const auto text = ListFileText(documents, mapdata::kSymbolListFileName, folder))
        tables.symbols.users = UserImages(mapdata::LoadUserSymbols(*text, folder));
    if (const auto text = ListFileText(documents, mapdata::kTrackColourFileName, folder))
        tables.trackColours = mapdata::ReadTrackColours(*text);
    if (const auto text = ListFileText(documents, mapdata::kCursorListFileName, folder)) {
        mapdata::CursorImages cursors = mapdata::LoadCursorImages(*text, folder);
        tables.cursorImages = std::move(cursors.images);
        tables.cursorAngleStep = cursors.angleStep;
    }
}

}  // namespace

std::unique_ptr<const MapDrawingTables> CreateMapGdiResources(
    const IconSource& icons, const std::filesystem::path& documents) {
    auto tables = std::make_unique<MapDrawingTables>();
    auto& slots = tables->symbols.icons;
    // Slot i holds the icon of the i-th built-in id.
    for (std::size_t i = 0; i < mapdata::kBuiltInSymbolIconIds.size(); ++i)
        slots[i] = icons(static_cast<unsigned>(mapdata::kBuiltInSymbolIconIds[i]));
    LoadSymbolTables(*tables, documents);

    constexpr int kFirstMarkerSlot = mapdata::kLastBuiltInSymbol + 1;
    // Clamps the marker count so that kFirstMarkerSlot + markers is at most the array's last
    // index.
    const int markers = std::min(tables->symbols.markerIcons,
                                 static_cast<int>(slots.size()) - 1 - kFirstMarkerSlot);
    tables->symbols.markerIcons = markers;
    slots[kFirstMarkerSlot] = icons(kDefaultMarkerIconId);
    // Marker k takes icon kFirstMarkerIconId + k - 1, so marker 1 gets icon 180 and marker 2 gets
    // 181.
    for (int k = 1; k <= markers; ++k)
        slots[static_cast<std::size_t>(kFirstMarkerSlot + k)] =
            icons(kFirstMarkerIconId + static_cast<unsigned>(k - 1));

    for (int k = 0; k < kWindArrows; ++k) {
        tables->savedWindArrows[k] = icons(kFirstWindArrowIconId + static_cast<unsigned>(k));
        // The drawn arrows start as Clone()s of the saved ones.
        tables->windArrows[k] = tables->savedWindArrows[k].Clone();
    }
    tables->singleIcon = icons(kSingleIconId);
    return tables;
}

}  // namespace map
