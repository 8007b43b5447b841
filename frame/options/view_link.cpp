/*
 * Backs the options pages' ViewLink with values kept in memory. Values reads the map view's keys
 * from the settings store on first use and caches them, and SetValues replaces that cache. The map
 * timer, margin, redraw, outline recompute and most font hooks do nothing here. CreateViewFonts
 * passes on to the free function of that name. The glide-mode indicator, display texts and glide
 * state are members owned by the link.
 */
#include "frame/options/view_link.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <utility>

#include "frame/position_view.h"
#include "platform/numbers.h"

namespace frame {
namespace {

constexpr char kMaps[] = "Options\\Maps";

// A missing key reads as an empty string, which the scan rejects, so missing text and unparsable
// text both give the fallback.
float ReadFloat(const platform::SettingsStore& store, const char* name, float fallback) {
    const std::string text = store.GetString(kMaps, name, std::string_view());
    const auto scanned = platform::ScanFloat(text);
    return scanned ? scanned->value : fallback;
}

}  // namespace

// Changes only the weight of the control's current font, keeping its face and size.
void SetNotesWeight(wxTextCtrl& notes, bool bold) {
    wxFont font = notes.GetFont();
    font.SetNumericWeight(bold ? 600 : 400);
    notes.SetFont(font);
}

// Each key falls back to its field's default. All keys except ShowGOTOline are read from the maps
// section. orientation and trackUp are not read, so they keep their defaults.
MapViewValues MapViewValues::FromStore(const platform::SettingsStore& store) {
    MapViewValues v;
    v.dotSize = store.GetSignedInt(kMaps, "DotSize", v.dotSize);
    v.dotSpacing = store.GetSignedInt(kMaps, "DotSpacing", v.dotSpacing);
    v.cursorBlinkMs = store.GetSignedInt(kMaps, "CursorBlinkTime", v.cursorBlinkMs);
    v.zoomFactor = ReadFloat(store, "ZoomFactor", v.zoomFactor);
    v.marginFraction = ReadFloat(store, "MapMargin", v.marginFraction);
    v.zoomedTrackLength = store.GetSignedInt(kMaps, "ZoomedTrackCacheLength", v.zoomedTrackLength);
    v.zoomedRadiusMetres = ReadFloat(store, "ZoomedMapRadius", v.zoomedRadiusMetres);
    v.showLiftInThermalMode =
        store.GetSignedInt(kMaps, "ShowLiftInThermalMode", v.showLiftInThermalMode);
    v.drawLinesInThermalMode =
        store.GetSignedInt(kMaps, "DrawLinesInThermalMode", v.drawLinesInThermalMode);
    v.showGotoLine = store.GetSignedInt("Settings", "ShowGOTOline", v.showGotoLine);
    v.allowGotoWithTask = store.GetSignedInt(kMaps, "allowGOTOwithTask", v.allowGotoWithTask);
    v.showReachableOutline =
        store.GetSignedInt(kMaps, "ShowReachableOutline", v.showReachableOutline);
    return v;
}

MapViewValues ViewLink::Values() {
    // The store is read only once, and later writes to the store are not picked up by the cache.
    if (!loaded_) {
        values_ = MapViewValues::FromStore(store_);
        loaded_ = true;
    }
    return values_;
}

void ViewLink::SetValues(const MapViewValues& values) {
    values_ = values;
    // This marks the cache as loaded, so a later Values call does not overwrite these values from
    // the store.
    loaded_ = true;
}

void ViewLink::StartMapTimer(int) {}

void ViewLink::SetMapMargin(float) {}

void ViewLink::InvalidateMap() {}

int ViewLink::GlideModeIndicator() {
    return glideModeIndicator_;
}

void ViewLink::SetGlideModeIndicator(int image) {
    glideModeIndicator_ = image;
}

bool ViewLink::OutlineShown() {
    return Values().showReachableOutline != 0;
}

void ViewLink::SetOutlineShown(bool shown) {
    // The cache is loaded first; otherwise a later first call to Values would read the store over
    // this flag.
    Values();
    values_.showReachableOutline = shown ? 1 : 0;
}

void ViewLink::RequestOutlineRecompute() {}

void ViewLink::CreateMapFont() {}

void ViewLink::CreateViewFonts(int baseSize, std::wstring_view family) {
    frame::CreateViewFonts(baseSize, family);
}

void ViewLink::SetNotesFont(bool /*bold*/) {}

void ViewLink::SetListFontFace(const std::wstring&) {}

std::shared_ptr<const gps::NavSnapshot> ViewLink::PublishedFix() {
    // Returns a new default snapshot on each call.
    return std::make_shared<const gps::NavSnapshot>();
}

texts::DisplayTexts& ViewLink::Texts() {
    return texts_;
}

glide::GlideState& ViewLink::Glide() {
    return glide_;
}

}  // namespace frame
