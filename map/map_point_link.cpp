/*
 * Adapts MapDocument to nav::MapPointFile. Writability, appended text and new points go straight
 * to the document, and the symbol count adds the tables' user symbols to the built-in ones.
 */
#include "map/map_point_link.h"

#include "map/drawing_tables.h"
#include "map/map_document.h"
#include "mapdata/map_symbols.h"

namespace map {
namespace {

class MapPointLink final : public nav::MapPointFile {
  public:
    MapPointLink(MapDocument& document, const MapDrawingTables* tables)
        : document_(document), tables_(tables) {}

    bool Writable() const override { return document_.MapPointsWritable(); }
    bool Append(std::wstring_view text) override { return document_.AppendMapPointLines(text); }
    int SymbolCount() const override {
        const int users = tables_ != nullptr ? static_cast<int>(tables_->symbols.users.size()) : 0;
        // Without tables, only mapdata::kLastBuiltInSymbol remains.
        return mapdata::kLastBuiltInSymbol + users;
    }
    // The pen argument is ignored; only the record and the symbol code reach the document.
    void MakeElement(const core::WaypointRecord& record, int code, int /*pen*/) override {
        document_.AddMapPoint(record, code);
    }

  private:
    MapDocument& document_;
    const MapDrawingTables* tables_;
};

}  // namespace

std::shared_ptr<nav::MapPointFile> MakeMapPointLink(MapDocument& document,
                                                    const MapDrawingTables* tables) {
    return std::make_shared<MapPointLink>(document, tables);
}

}  // namespace map
