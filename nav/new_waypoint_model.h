#pragma once
// What the new-waypoint dialog does without its window: the fields as the
// pilot typed them, the checks, the questions, and what OK writes (a
// waypoint appended to the waypoint file and listed, the start-up position,
// or a point appended to the map file).
//
// Units: the altitude in the user's altitude unit (feet, or metres
// converted with 3.2808), angles as degrees, minutes and seconds. The model
// shows no box: its questions and refusals are boxes (texts from the string
// table) it returns for the dialog to show. UI thread; the list is changed
// under the store's list lock (waypoint_edit.h).

#include <optional>
#include <string>
#include <string_view>

#include "core/waypoint_record.h"
#include "nav/map_point_file.h"
#include "nav/waypoint_file.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/new_waypoint_dialog.h"
#include "services/string_table.h"

namespace nav {

struct WaypointStore;

// Controls a refusal focuses.
using xrc::new_waypoint_dialog::kAltitudeEdit;
using xrc::new_waypoint_dialog::kLatitudeDegreesEdit;
using xrc::new_waypoint_dialog::kLongitudeDegreesEdit;
using xrc::new_waypoint_dialog::kNameEdit;

struct NewWaypointFields {
    int northSouth = 0;  // 0 north, 1 south
    int eastWest = 1;    // 0 east, 1 west
    double latDegrees = 0.0, latMinutes = 0.0, latSeconds = 0.0;
    double lonDegrees = 0.0, lonMinutes = 0.0, lonSeconds = 0.0;
    float altitude = -1.0F;  // the altitude unit; -1 none (waypoint mode)
    std::wstring name;       // waypoint mode: may carry ", <map values>"
    std::wstring comment;    // may carry "#i<image>" and "#s<sound>" lines
    int marker = 0;
    int pen = 0;      // map-point mode, -16..16
    int mapCode = 1;  // map-point mode
};

// The name field of waypoint mode: the name up to the first comma (ASCII or
// full-width), at most 19 characters, and the map values after it, read as
// "%f%c%f%*c%f%*c%f%*c%f" into code, separator, first pair, second pair
// ('^' as separator sets the altitude-display flag).
struct NameAndExtension {
    std::wstring name;
    core::MapExtension extension{};
};
NameAndExtension ParseNameField(std::wstring_view text);
// The map values as the name field shows them when editing.
std::wstring ExtensionText(const core::MapExtension& extension);

// The comment field: the comment without its "#i"/"#s" lines (and without
// a '\' that ended it before them), and the names those lines give.
struct CommentAndAttachments {
    std::wstring comment;
    std::wstring image;
    std::wstring sound;
};
CommentAndAttachments ParseCommentField(std::wstring_view text);

// A map-point record line (CR LF ended); the comment line, when there is a
// comment, follows it with an empty line. lat and lon in degrees, longitude
// positive west.
std::wstring FormatMapPointLines(double latDeg, double lonWestDeg, int code, int pen,
                                 std::wstring_view name, std::wstring_view comment);

// Degrees as the dialog's three fields, rounded to a tenth of a second:
// whole degrees, whole minutes, seconds.
struct DmsFields {
    double degrees, minutes, seconds;
};
DmsFields SplitDegrees(double degrees);

// The typed position in degrees (longitude positive west): exactly 90 deg
// of latitude becomes 89.99999999 and 180 of longitude 179.99999999, so
// neither lands on the singular pole or the date line. Values beyond are
// left for the checks to refuse.
struct EnteredPosition {
    double latitude;
    double lonWest;
};
EnteredPosition EnteredDegrees(const NewWaypointFields& fields);

// The next map code of the spin: codes -7..symbols, never 0, -8, -9, -10.
int StepMapCode(int code, int step, int symbols);

// What the map-point dialog shows for a map code: the pen value and its
// colour for the line codes (-3..-1), the symbol picture for the symbol
// codes (1 and above).
struct MapCodeControls {
    bool pen = false;
    bool symbol = false;
    bool operator==(const MapCodeControls&) const = default;
};
MapCodeControls ControlsForMapCode(int code);

// The name field's pattern for the area codes, for the pilot to fill in:
// arcs (-4, -6) take a radius and two angles, zone limits (-7) an upper
// and a lower limit. Empty for the other codes.
inline constexpr std::wstring_view kArcsPreset = L"@r,A1,A2M";
inline constexpr std::wstring_view kZoneLimitsPreset = L";Max,Min";
std::wstring_view PresetNameForMapCode(int code);

enum class NewWaypointOutcome {
    kRefused,          // stays open; focus says where
    kInitialPosition,  // the start-up position was stored
    kAdded,            // appended to the waypoint file and listed
    kMapPoint,         // appended to the map file
    kNothingWritten,   // closes, nothing to write
};

struct NewWaypointResult {
    NewWaypointOutcome outcome = NewWaypointOutcome::kRefused;
    int focus = 0;   // the control a refusal focuses (0: none)
    int index = -1;  // the new entry of the waypoint list
    std::optional<platform::MessageBoxRequest> box = std::nullopt;  // why a refusal refused
};

class NewWaypointModel {
  public:
    // The questions' and refusals' texts come from `strings`.
    NewWaypointModel(bool metres, bool mapPointMode, services::StringTable strings);

    NewWaypointFields fields;
    // The waypoint list entry being edited (-1: a new waypoint).
    int editIndex = -1;
    // An existing map record is being edited (map-point mode).
    bool editingMapRecord = false;

    bool MapPointMode() const { return mapPointMode_; }
    bool Metres() const { return metres_; }
    // The altitude range of the field.
    float AltitudeMinimum() const { return metres_ ? -100.0F : -300.0F; }
    float AltitudeMaximum() const { return metres_ ? 12000.0F : 36000.0F; }

    // Fills the fields from a record of the list (editing, or a waypoint
    // picked for a map point): position, altitude, name (with the map
    // values when given), comment and marker.
    void FillFrom(const core::WaypointRecord& record, const core::MapExtension* extension);
    // Starts the fields at a position (the glider's): hemispheres and
    // degrees, and in waypoint mode its altitude (-1 when not known). The
    // name, comment and map code stay.
    void StartAt(const core::WaypointRecord& position);

    // Map-point mode: the code becomes `code`; a name the pilot has not
    // written (empty, or a pattern) becomes the new code's pattern. True
    // when the name changed.
    bool SetMapCode(int code);

    // Part of reading the altitude field: an altitude of -1000 or less asks
    // whether the position is the start-up position (the question, Yes/No,
    // or nothing to ask). ConfirmAltitude then takes the answer (`yes`:
    // Yes was answered): true when the field stands (confirmed, or not such
    // an altitude); false refuses the field.
    [[nodiscard]] std::optional<platform::MessageBoxRequest> StartupPositionQuestion() const;
    bool ConfirmAltitude(bool yes);

    // OK, once the fields were read. First the question Accept depends on:
    // a waypoint without an altitude asks whether to enter one (Yes goes
    // back to the altitude field, and Accept is not called). Then Accept
    // checks and writes (a map point into `mapFile`, the map's file, null
    // when none is installed); a refusal carries its box.
    [[nodiscard]] std::optional<platform::MessageBoxRequest> NoAltitudeQuestion() const;
    [[nodiscard]] NewWaypointResult Accept(WaypointStore& waypoints, platform::SettingsStore& store,
                                           MapPointFile* mapFile);

  private:
    void FillPosition(const core::WaypointRecord& record);
    float AltitudeField(const core::WaypointRecord& record) const;
    std::optional<NewWaypointResult> CheckPosition(double& latitude, double& lonWest) const;
    bool NothingToWrite() const;
    NewWaypointResult AcceptMapPoint(double latitude, double lonWest, MapPointFile* map);
    NewWaypointResult AcceptWaypoint(WaypointStore& waypoints, double latitude, double lonWest);

    bool metres_;
    bool mapPointMode_;
    services::StringTable strings_;
    bool initialPosition_ = false;
};

}  // namespace nav
