/*
 * The position page: a window that paints its fields onto an off-screen platform::Canvas and
 * copies those pixels to the screen in OnPaint, with model_ holding the view modes, the layout and
 * the pointer state. A redraw is either a full Render or Draw(true), which repaints only the lines
 * whose text changed and then refreshes only the 32x16 tiles whose pixels differ from
 * shownPixels_. Pointer events and replayed keys go to the model, which returns a Gesture or
 * FieldAction; Carry turns these into calls on the glide state, the shared settings, the map link
 * or messages posted to the main frame. Window messages reach OnWindowMessage through the
 * registration made in the constructor, and any message it does not list leads to a paced repaint.
 * Mode changes flow back through SaveMode into the shared settings and the settings store.
 */
#include "frame/position_view.h"

#include <cassert>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/settings_values.h"
#include "fix/first_fix.h"
#include "fix/fix_commit.h"
#include "fix/fix_mailbox.h"
#include "frame/glide_info_values.h"
#include "frame/glide_info_window.h"
#include "frame/position_keyboard_edit.h"
#include "frame/position_links.h"
#include "frame/position_map_box.h"
#include "frame/position_spin.h"
#include "frame/settings_values.h"
#include "glide/current_wind.h"
#include "glide/final_glide.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_average.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "map/map_view.h"
#include "map/map_view_model.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "nav/team_options.h"
#include "platform/canvas.h"
#include "platform/canvas_clip.h"
#include "platform/gui/canvas_bitmap.h"
#include "platform/gui/paint_tally.h"
#include "platform/gui/wx_rect.h"
#include "platform/image_changes.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/strings_position.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace frame {
namespace {

using platform::WM_APP;
using platform::WM_USER;
using platform::gui::ToWxRect;

using xrc::main_frame::kNextWaypoint;
using xrc::main_frame::kPreviousWaypoint;
// Posted to the main frame when the next-point choice is toggled; the value is the one compared
// there, 0x20 above WM_APP.
constexpr unsigned kAutodetectUpdate = WM_APP + 0x20;
// The tiles a change of the page's pixels repaints: about a text's height,
// and a few characters wide.
constexpr platform::Size kChangeTile{32, 16};

// The fonts every page paints with; UI thread only.
PositionFonts& Fonts() {
    // Built on the first call from the default base size and family; CreateViewFonts replaces it
    // by assignment, and because Draw compares fonts with what was shown, the next Draw after a
    // replacement is a full repaint.
    static PositionFonts fonts =
        MakePositionFonts(glide::DisplayTextSettings{}.baseSize, core::kDefaultFontFamily);
    return fonts;
}

// The modes as the settings loader left them, the glide display mode as
// the fix path left it.
PositionModes StoredModes(const platform::SettingsStore& store, const FrameSettings& settings,
                          const glide::GlideState& glide) {
    // Each group is read once into a local value so the modes taken from it come from one reading.
    const glide::DisplayTextSettings display = settings.glide.displayText.Get();
    PositionModes modes;
    modes.lonLatString = display.lonLatString;
    modes.varioString = display.varioString;
    modes.altString = display.altString;
    const core::NavigationSettings navigation = settings.core.navigation.Get();
    modes.togString = navigation.togString;
    modes.showAltitudeDifference = settings.glide.glide.Get().showAltitudeDifference;
    modes.windCorrection = navigation.windCorrection;
    modes.autoSetMacCready = settings.core.circling.Get().autoSetMacCready;
    // The profile size comes straight from the store, not from a shared value, with 0 when the key
    // is missing.
    modes.demProfileSize = static_cast<int>(store.GetInt("Settings", "DEMprofileSize", 0));
    modes.glideDisplayMode = glide.displayMode.load();
    return modes;
}

// A mode changed: the running value follows and the setting is stored.
void SaveMode(platform::SettingsStore& store, const FrameSettings& settings, PageSetting setting,
              int value, fix::FixMailbox& fixThread, glide::GlideState& glide) {
    // Each case changes one field through Update, leaving the other fields of the shared value as
    // they are.
    core::SharedValue<glide::DisplayTextSettings>& display = settings.glide.displayText;
    core::SharedValue<core::NavigationSettings>& navigation = settings.core.navigation;
    switch (setting) {
        case PageSetting::kLonLatString:
            display.Update([value](auto& s) { s.lonLatString = value; });
            break;
        case PageSetting::kVarioString:
            display.Update([value](auto& s) { s.varioString = value; });
            break;
        case PageSetting::kAltString:
            display.Update([value](auto& s) { s.altString = value; });
            break;
        case PageSetting::kTogString:
            navigation.Update([value](auto& s) { s.togString = value; });
            break;
        case PageSetting::kShowAltitudeDifference:
            settings.glide.glide.Update([value](auto& s) { s.showAltitudeDifference = value; });
            break;
        case PageSetting::kWindCorrection:
            navigation.Update([value](auto& s) { s.windCorrection = value; });
            break;
        case PageSetting::kAutoSetMacCready:
            settings.core.circling.Update([value](auto& s) { s.autoSetMacCready = value; });
            break;
        // The profile size has no running value here; it is only stored below when SettingName
        // gives it a name.
        case PageSetting::kDemProfileSize: break;
        case PageSetting::kGlideDisplayMode:
            glide.displayMode = value;
            break;
    }
    // A setting with no stored name (SettingName returns null) changes only the running value.
    if (const char* name = SettingName(setting)) {
        store.WriteSignedInt("Settings", name, value);
    }
    // The fix-processing thread writes the glide and destination texts in
    // these forms: they are rebuilt at once rather than with the next fix.
    if (setting == PageSetting::kShowAltitudeDifference || setting == PageSetting::kWindCorrection ||
        setting == PageSetting::kGlideDisplayMode) {
        // For example, toggling wind correction signals the mailbox so the destination text
        // switches form without waiting for the next fix.
        fixThread.SignalNewGpsData(nav::kNewDataQueue);
    }
}

// True only for a valid destination in an in-range queue slot whose record has no marker and whose
// task point, if any, is neither the target nor the finish point; a slot with no task point is
// editable. All of it is read under TaskLock so the queue and the task pointers agree.
bool DestinationEditable(const nav::TaskState& tasks) {
    const std::scoped_lock lock(tasks.TaskLock);
    const nav::DestinationState& destination = tasks.destination;
    const int slot = destination.queue.current;
    // A current slot of -1 or kQueueSlots and above returns false before the slots array is
    // indexed.
    if (destination.valid == 0 || slot < 0 || slot >= nav::kQueueSlots) return false;
    const nav::QueueSlot& entry = destination.queue.slots[static_cast<std::size_t>(slot)];
    if (entry.record.HasMarker()) return false;
    const nav::QueueTaskPoint* point = entry.taskPoint;
    return point == nullptr ||
           (point != tasks.targetPoint.load() && point != tasks.finishPoint.load());
}

}  // namespace

// The closures keep view and board by reference, so both must outlive the returned link.
PositionMapLink FrameMapLink(map::CGPSmapView& view, const gps::NavBoard& board) {
    PositionMapLink link;
    link.showObjectOnMap = [&view, &board](const core::WaypointRecord& record) {
        std::optional<core::WaypointRecord> aircraft;
        // The aircraft's position joins the box only while the map controller has a fix; otherwise
        // the box frames the waypoint alone.
        if (view.Controller().HaveFix()) aircraft = gps::PositionOf(*board.Current());
        view.ShowObjectOnMap(WaypointBoxWithAircraft(record, aircraft));
    };
    link.resumeMovingMap = [&view] { view.ResumeMovingMap(); };
    // Thermal mode for this page means the map is in its zoomed display mode.
    link.inThermalMode = [&view] { return view.Controller().DisplayMode() == map::kZoomedMap; };
    link.windChanged = [&view] { view.Refresh(false); };
    // The page shares the map's redraw pacer, so page and map pace their drawing together.
    link.pacer = &view.Pacer();
    return link;
}

// Later Draw calls see fonts that differ from the shown ones and so repaint the whole page.
void CreateViewFonts(int baseSize, std::wstring_view family) {
    Fonts() = MakePositionFonts(baseSize, family);
}

// The model starts from the stored modes and calls SaveMode each time it changes a mode.
CGPSposView::CGPSposView(wxWindow* parent, const wxPoint& position, const wxSize& size,
                         platform::SettingsStore& store, const FrameSettings& settings,
                         PositionObjects objects)
    : wxWindow(parent, wxID_ANY, position, size, wxFULL_REPAINT_ON_RESIZE),
      store_(store),
      settings_(settings),
      objects_(objects),
      model_(StoredModes(store, settings, objects.glide),
             [this](PageSetting setting, int value) {
                 SaveMode(store_, settings_, setting, value, objects_.mailbox, objects_.glide);
             }),
      clock_([] {
          // The timestamps handed to Press and Release, in PageClock units from the steady clock,
          // so they never go backwards.
          return std::chrono::duration_cast<PageClock>(
              std::chrono::steady_clock::now().time_since_epoch());
      }),
      profileBuffer_(kProfileInitialPoints),
      pacingTimer_(this) {
    // The paint handler covers the whole client area, so wx does not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A placeholder until something else writes the ground clearance text.
    objects_.texts.GroundClearanceText.Set(L"G: ?? ");
    // Children are created before they are placed: PlaceChildren sets their sizes and needs every
    // one of them.
    CreateChildren();
    PlaceChildren();
    // The manual MacCready starts at the value in force when the page is built.
    manualMacCready_ = objects_.glide.macCready.load();
    Bind(wxEVT_PAINT, &CGPSposView::OnPaint, this);
    // The page's own pacing timer has run out: the pacer is told a drawing happens now, then only
    // changed lines are repainted.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        pacer_->Drawn(map::SteadyNow());
        RepaintIfChanged();
    });
    // Handed to the shared pacer by WaitFor; clearing waitsForDrawing_ lets RepaintPaced ask the
    // pacer again.
    drawingDue_ = std::make_shared<const map::RedrawPacer::DueHandler>([this] {
        waitsForDrawing_ = false;
        RepaintIfChanged();
    });
    Bind(wxEVT_LEFT_DOWN, &CGPSposView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CGPSposView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CGPSposView::OnLeftDoubleClick, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceChildren();
        event.Skip();
    });
    // Messages for kPosViewWindow go to OnWindowMessage; the destructor resets this first so no
    // message reaches the view while it is torn down.
    registration_ = platform::gui::WindowRegistration(
        platform::kPosViewWindow, *this,
        [this](const platform::WindowMessage& message) { return OnWindowMessage(message); });
}

CGPSposView::~CGPSposView() {
    registration_.Reset();
    // Clears the profile flag that Draw sets while the profile is shown.
    status_->showsProfile = false;
}

void CGPSposView::CreateChildren() {
    // Every child starts hidden; Draw, the gestures and the message handlers show each one in the
    // modes that use it.
    notes_ = new wxTextCtrl(this, kNotesEditId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY);
    notes_->Hide();
    glidePanel_ =
        new CGlideInfoWnd(this, wxDefaultPosition, wxDefaultSize, store_, manualMacCready_,
                          settings_.core.circling, settings_.core.navigation, settings_.core.units,
                          objects_.board, objects_.glide, objects_.texts);
    // The panel's request for its next mode goes through OnShowPanel, which asks GlideInfoModel
    // for the mode that follows.
    glidePanel_->onNextMode = [this](int mode) { OnShowPanel(mode); };
    glidePanel_->onClearPendingKeys = [this] {
        // The reset stays empty until SetPendingKeyReset is called, so the panel's request does
        // nothing before then.
        if (pendingKeyReset_) pendingKeyReset_();
    };
    altitudeEdit_ = new CKeyboardEdit(this, kAltitudeEditId);
    altitudeEdit_->Hide();
    setButton_ = new wxButton(this, kSetButtonId, settings_.strings.Text(ids::kIdsSetButton));
    setButton_->Hide();
    setButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetValueFromEdit(); });
    teamButton_ = new wxButton(this, kTeamButtonId, " ?? ");
    teamButton_->Hide();
    teamButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTeamCode(); });
    spin_ = new PositionSpin(this, kMacCreadySpinId, wxDefaultPosition, wxDefaultSize);
    // The spin's value is reset to kMacCreadySpinRest; both directions go to OnSpin.
    spin_->SetRange(0, 75);
    spin_->SetValue(kMacCreadySpinRest);
    spin_->Hide();
    spin_->Bind(wxEVT_SPIN_UP, &CGPSposView::OnSpin, this);
    spin_->Bind(wxEVT_SPIN_DOWN, &CGPSposView::OnSpin, this);
}

void CGPSposView::PlaceChildren() {
    const wxSize page = GetClientSize();
    // The model derives the layout from the page size; each child then takes its rectangle from
    // that layout.
    model_.SetPageSize({page.x, page.y});
    const PositionLayout& layout = model_.Layout();
    glidePanel_->SetSize(ToWxRect(layout.glidePanel));
    notes_->SetSize(ToWxRect(layout.notesEdit));
    teamButton_->SetSize(ToWxRect(layout.teamButton));
    altitudeEdit_->SetSize(ToWxRect(layout.altitudeEdit));
    setButton_->SetSize(ToWxRect(layout.setButton));
    spin_->SetSize(ToWxRect(layout.macCreadySpin));
}

// New row origins move every field, so the children are placed again and the whole page is
// refreshed.
void CGPSposView::SetRowOrigins(PositionRowOrigins rows, int layoutWord) {
    assert(platform::OnUiThread());
    model_.SetRowOrigins(rows);
    layoutWord_ = layoutWord;
    PlaceChildren();
    Refresh(false);
}

void CGPSposView::SetPendingKeyReset(std::function<void()> reset) {
    assert(platform::OnUiThread());
    pendingKeyReset_ = std::move(reset);
}

// The wind-correction flag here comes from the shared navigation settings, not from the model's
// modes.
GlideTextTarget CGPSposView::TextTarget() const {
    return {objects_.texts, objects_.glide, settings_.core.navigation.Get().windCorrection != 0,
            settings_.core.units.Get()};
}

PageConditions CGPSposView::Conditions() {
    // The glide panel, the thermal average and the options change these too.
    const core::CirclingSettings circling = settings_.core.circling.Get();
    // The model's copies are brought up to date on every call, so a change made elsewhere shows on
    // the next paint or gesture.
    model_.AdoptMode(PageSetting::kAutoSetMacCready, circling.autoSetMacCready);
    model_.AdoptMode(PageSetting::kWindCorrection, settings_.core.navigation.Get().windCorrection);
    // One snapshot is held for the whole call so every fix-based condition comes from the same
    // fix.
    const std::shared_ptr<const gps::NavSnapshot> fix = objects_.board.Current();
    PageConditions c;
    c.taskNavigation = settings_.tasks.navigationActive.load() != 0;
    c.taskFlown = c.taskNavigation && settings_.tasks.targetPoint.load() != nullptr;
    c.instrumentData = fix->instrumentTextShown;
    c.instrumentMacCready = fix->instrumentMacCreadyKnown;
    const fix::CommittedInstruments instruments = objects_.mailbox.Instruments();
    c.temperatureSource = instruments.delivered.temperature;
    c.instrumentWind = instruments.delivered.wind;
    c.headingData = fix->headingValid;
    c.teamCodeEnabled = settings_.nav.team.Get().enable != 0;
    c.thermalMode = mapLink_.inThermalMode && mapLink_.inThermalMode();
    c.autoMacCreadyAvailable = circling.autoMacCready != 0;
    c.validWind = glide::CurrentWind(objects_.glide.wind).valid;
    c.destinationExists = settings_.tasks.destination.valid.load() != 0;
    c.usePolar = objects_.glide.polar.InUse().usePolar;
    // The final glide keeps two MacCready values, index 1 with wind correction and 0 without; a
    // negative value means unknown. With wind correction on, macCready[1] = -1 gives
    // finalGlideMcKnown false.
    const int slot = model_.Modes().windCorrection != 0 ? 1 : 0;
    c.finalGlideMcKnown =
        objects_.glide.finalGlide.Current().macCready[static_cast<std::size_t>(slot)] >= 0.0F;
    c.autodetectPrompt = settings_.tasks.destination.PromptShown();
    c.useDemInfo = settings_.glide.glide.Get().useDemInfo != 0;
    // Terrain counts as known once the fix pass has stored any elevation other than
    // kUnknownTerrain.
    c.terrainKnown = objects_.pass.terrainElevation.load() != fix::kUnknownTerrain;
    c.doubleClickOption = settings_.frame.input.Get().doubleClick != 0;
    c.altStringCycling = settings_.glide.displayText.Get().altStringCycling != 0;
    c.destinationEditable = DestinationEditable(settings_.tasks);
    c.showQueue = settings_.frame.displayCycle.Get().inCycle;
    return c;
}

// --- Painting.

PositionTextRequest CGPSposView::TextRequest() const {
    // What TakePositionTexts needs beyond the shared texts: the modes, the edit-line choices and
    // the MacCready in display units.
    PositionTextRequest request;
    request.modes = model_.Modes();
    request.editFirstStatistic = model_.EditShowsFirstStatistic();
    request.editStartTime = model_.EditShowsStartTime();
    const core::UnitSettings units = settings_.core.units.Get();
    // The stored MacCready is scaled by the climb unit's factor, so the shown value is in the unit
    // the vario setting picks.
    request.macCreadyShown = objects_.glide.macCready.load() * texts::ClimbUnit(units.vario).factor;
    // The task distance and the time since start are only shown in the altitude edit.
    if (model_.Mode() == ViewMode::kAltitudeEdit) {
        float flown = 0.0F;
        double startHours = -1.0;
        {
            const std::scoped_lock lock(settings_.tasks.TaskLock);
            if (const nav::CTask* task = settings_.tasks.current.load())
                flown = task->distanceFlown;
            const nav::CTaskPoint* start = settings_.tasks.startPoint.load();
            const nav::CTaskPoint* target = settings_.tasks.targetPoint.load();
            // The start time is used only once the start is reached and the target is a different
            // point; otherwise startHours stays -1.
            if (start != nullptr && target != nullptr && target != start && start->IsReached()) {
                startHours = start->timeReached;
            }
        }
        const texts::DisplayUnit unit = texts::DistanceUnit(units.dist);
        request.taskDistanceLine = EditTopLine(objects_.texts.positionLabels[0].Get(),
                                               double{flown * unit.factor}, unit.name);
        // Fix and start times are both fix times: the time offset cancels.
        request.startTime =
            TimeSinceStartText(double{objects_.board.Current()->fixTimeHours}, startHours);
    }
    return request;
}

// Everything besides the texts that decides how the page looks; Draw and ShowsCurrentValues
// compare it with what was shown.
PositionPaint CGPSposView::PaintState(const PageConditions& conditions) {
    PositionPaint paint;
    paint.mode = model_.Mode();
    paint.topMode = model_.TopLineMode(conditions);
    paint.secondMode = model_.SecondLineMode(conditions);
    paint.thermalMode = conditions.thermalMode;
    // 'a' marks automatic MacCready and wins over 'B' for a MacCready from the instrument; a mark
    // of 0 means neither, which Draw needs before it shows the spin.
    if (settings_.core.circling.Get().autoSetMacCready != 0) {
        paint.macCreadyMark = L'a';
    } else if (conditions.instrumentMacCready) {
        paint.macCreadyMark = L'B';
    }
    const std::shared_ptr<const gps::NavSnapshot> fix = objects_.board.Current();
    paint.windMark = WindMark(conditions.instrumentWind, fix->circling);
    paint.destinationExists = conditions.destinationExists;
    // A fix time of zero means no fix has arrived yet.
    paint.fixReceived = fix->fixTimeHours != 0.0F;
    return paint;
}

platform::Canvas& CGPSposView::Render() {
    return Draw(false);
}

platform::Canvas& CGPSposView::Draw(bool onlyChanges) {
    assert(platform::OnUiThread());
    changesAsked_ = false;
    const wxSize size = GetClientSize();
    // A zero-sized window still gets a 1x1 canvas.
    const int width = std::max(size.x, 1);
    const int height = std::max(size.y, 1);
    // Only a change of size rebuilds the canvas; otherwise each paint draws over the previous one.
    if (!canvas_ || canvas_->Width() != width || canvas_->Height() != height) {
        canvas_ = std::make_unique<platform::Canvas>(width, height);
        // The page's labels and most of its values are the same lines from
        // one paint to the next: each is laid out once.
        canvas_->UseTextRuns(&textRuns_);
        shown_.reset();  // the new canvas holds nothing yet
    }
    // Text runs are marked for this frame before any text is drawn.
    textRuns_.BeginFrame();
    const PageConditions conditions = Conditions();
    // Cycling advances before PaintState so the paint state reflects this paint's step.
    model_.AdvanceCyclingOnPaint(conditions);
    const PositionPaint paint = PaintState(conditions);
    PositionTexts texts = TakePositionTexts(objects_.texts, TextRequest());
    // While a flown task waits on the autodetect prompt the destination number shows "+";
    // ShowsCurrentValues makes the same replacement so both compare the same texts.
    if (conditions.taskFlown && settings_.tasks.destination.autodetectNextPrompt.load() != 0) {
        texts.destinationNumber = L"+";
    }
    status_->showsProfile = model_.Mode() == ViewMode::kProfile;
    Shown now{paint, std::move(texts), model_.Layout(), Fonts()};
    // Only the changed lines while the page shows the rest as they are.
    const bool changesOnly = onlyChanges && model_.Mode() != ViewMode::kProfile && shown_ &&
                             shown_->paint == now.paint && shown_->layout == now.layout &&
                             shown_->fonts == now.fonts;
    if (changesOnly) {
        const std::vector<platform::PixelRect> lines =
            ChangedPositionLines(now.layout, shown_->texts, now.texts);
        if (!lines.empty()) {
            // The changed lines act as the clip list; the clip is reset so later drawing covers
            // the whole canvas again.
            PaintPositionFields(*canvas_, now.layout, now.paint, now.texts, now.fonts, &lines);
            canvas_->ResetClip();
        }
        // Only the part of each line inside the canvas is counted.
        for (const platform::PixelRect& r : platform::IntersectRegion(lines, canvas_->Bounds()))
            tally_.drawnPixels += static_cast<long long>(r.Width()) * r.Height();
    } else {
        PaintPositionFields(*canvas_, now.layout, now.paint, now.texts, now.fonts);
        if (model_.Mode() == ViewMode::kProfile && profile_) {
            DrawProfile(*canvas_, *profile_, profileLabel_, Fonts().profileLabel);
        }
        tally_.drawnPixels += static_cast<long long>(width) * height;
    }
    // shown_ now describes what the canvas holds, for the next comparison.
    shown_ = std::move(now);
    canvas_->Finish();

    // Children that follow the modes.
    const bool fields = model_.Mode() == ViewMode::kFields;
    const bool panelShown = glidePanel_->IsShown();
    // The team button and the spin show only in fields mode while the glide panel is hidden; the
    // spin also needs the second line in mode 1 and no MacCready mark.
    teamButton_->Show(fields && !panelShown && model_.TeamButtonWanted(conditions));
    spin_->Show(fields && !panelShown && paint.secondMode == 1 && paint.macCreadyMark == 0);
    glidePanel_->SetLineFont(Fonts().panel);
    return *canvas_;
}

// Nothing happens while a wait is pending, while the page is off screen, or when the values
// already shown are current.
void CGPSposView::RepaintPaced() {
    assert(platform::OnUiThread());
    // A drawing that waits looks for what changed when it is due.
    if (pacingTimer_.IsRunning() || waitsForDrawing_ || !IsShownOnScreen() ||
        ShowsCurrentValues()) {
        return;
    }
    // The pacer either allows drawing now, asks for a wait, or both.
    const map::RedrawPacer::Step step = pacer_->Ask(map::SteadyNow());
    if (step.waitMs) {
        // The map's timer where the page shares its pacer, else its own.
        if (pacer_->TimerShared()) {
            // With a shared timer the pacer calls drawingDue_ when the wait is over;
            // waitsForDrawing_ blocks further asks until then.
            waitsForDrawing_ = true;
            pacer_->WaitFor(*step.waitMs, drawingDue_);
        } else {
            pacingTimer_.StartOnce(static_cast<int>(*step.waitMs));
        }
    }
    // Drawing now repaints only what changed.
    if (step.drawNow) RepaintChanges();
}

void CGPSposView::RepaintIfChanged() {
    assert(platform::OnUiThread());
    if (IsShownOnScreen() && !ShowsCurrentValues()) RepaintChanges();
}

// Lines whose text changed are drawn, then only the tiles whose pixels differ from shownPixels_
// are refreshed.
void CGPSposView::RepaintChanges() {
    const platform::Canvas& canvas = Draw(true);
    const std::vector<platform::PixelRect> changed = platform::TakeChangedTiles(
        shownPixels_, canvas.Pixels(), kChangeTile.width, kChangeTile.height);
    for (const platform::PixelRect& r : changed)
        RefreshRect(ToWxRect(r), false);
    // When tiles were asked for, the OnPaint they cause copies the canvas without drawing it
    // again.
    changesAsked_ = !changed.empty();
}

void CGPSposView::Refresh(bool eraseBackground, const wxRect* rect) {
    assert(platform::OnUiThread());
    // Any other refresh clears the flag, so the OnPaint it causes renders the page in full.
    changesAsked_ = false;
    wxWindow::Refresh(eraseBackground, rect);
}

bool CGPSposView::ShowsCurrentValues() {
    // Before the first paint there is nothing shown to compare with.
    if (!shown_) return false;
    const PageConditions conditions = Conditions();
    // The cycling field steps on with every paint.
    if (conditions.altStringCycling) return false;
    // The checks go from cheap to costly: conditions, then paint state, then the whole text set.
    const PositionPaint paint = PaintState(conditions);
    if (paint != shown_->paint) return false;
    PositionTexts texts = TakePositionTexts(objects_.texts, TextRequest());
    if (conditions.taskFlown && settings_.tasks.destination.autodetectNextPrompt.load() != 0) {
        texts.destinationNumber = L"+";
    }
    return texts == shown_->texts;
}

void CGPSposView::OnPaint(wxPaintEvent& /*event*/) {
    assert(platform::OnUiThread());
    const wxRegion update = GetUpdateRegion();
    ++tally_.paints;
    tally_.shownPixels += platform::gui::RegionArea(update);
    // A paint not asked for by RepaintChanges, or one before any canvas exists, renders everything
    // first.
    if (!changesAsked_ || !canvas_) {
        Render();
        // What changed outside this paint's region is painted next.
        for (const platform::PixelRect& r : platform::TakeChangedTiles(
                 shownPixels_, canvas_->Pixels(), kChangeTile.width, kChangeTile.height)) {
            // Tiles the update region already covers are painted by this paint; others are asked
            // for again.
            if (update.Contains(ToWxRect(r)) != wxInRegion) RefreshRect(ToWxRect(r), false);
        }
    }
    changesAsked_ = false;
    const platform::Canvas& canvas = *canvas_;
    wxPaintDC dc(this);
    // The pixels are drawn directly when PaintPixels manages it; otherwise they go through
    // bitmap_.
    if (platform::gui::PaintPixels(dc, canvas.Pixels())) return;
    if (platform::gui::CopyToBitmap(canvas.Pixels(), bitmap_)) dc.DrawBitmap(bitmap_, 0, 0);
}

// --- The pointer.

void CGPSposView::OnLeftDown(wxMouseEvent& event) {
    // The press is stored with its time; Release decides which gesture it was.
    model_.Press({event.GetX(), event.GetY()}, clock_());
}

void CGPSposView::OnLeftUp(wxMouseEvent& event) {
    const platform::Point at{event.GetX(), event.GetY()};
    Carry(model_.Release(at, clock_(), Conditions()), at);
}

void CGPSposView::OnLeftDoubleClick(wxMouseEvent& event) {
    // When the model accepts the double click, the field under the pointer cycles as on a tap.
    if (model_.DoubleClick(Conditions())) CycleFieldMode(event.GetPosition());
    Refresh(false);
}

void CGPSposView::Carry(Gesture gesture, platform::Point at) {
    switch (gesture) {
        // No gesture needs no refresh.
        case Gesture::kNone: return;
        case Gesture::kEditToggled:
        case Gesture::kProfileClosed: break;
        case Gesture::kProfileSizeToggled:
        // A size toggle and a request to show the profile both go through OnProfileRequest.
        case Gesture::kShowProfile: OnProfileRequest(); break;
        case Gesture::kOpenGlidePanel: ShowSettingsPanel(1); break;
        case Gesture::kAskNextPoint: AskNextPoint(); break;
        case Gesture::kOpenAltitudeEdit: OpenAltitudeEdit(); break;
        case Gesture::kShowAttachments: ShowAttachments(); break;
        // CycleFieldMode refreshes itself, so the tap returns here.
        case Gesture::kTap: CycleFieldMode({at.x, at.y}); return;
    }
    Refresh(false);
}

void CGPSposView::CycleFieldMode(wxPoint at) {
    assert(platform::OnUiThread());
    // The model chooses the field action from the point and the conditions; every action ends in a
    // refresh.
    Carry(model_.CycleFieldMode({at.x, at.y}, Conditions()));
    Refresh(false);
}

void CGPSposView::Carry(FieldAction action) {
    switch (action) {
        case FieldAction::kNone:
        case FieldAction::kRepaint: break;
        case FieldAction::kMacCreadyUp: StepMacCready(1); break;
        case FieldAction::kMacCreadyDown: StepMacCready(-1); break;
        case FieldAction::kAskRequiredMacCready: AskRequiredMacCready(); break;
        case FieldAction::kOpenProfile: OnProfileRequest(); break;
        case FieldAction::kWindHistoryNewer: StepWindHistory(-1); break;
        case FieldAction::kWindHistoryOlder: StepWindHistory(1); break;
        case FieldAction::kAutoMacCreadyToggled:
            // The model's mode has already flipped, so its value says whether automatic MacCready
            // is now on.
            UseMacCready(TextTarget(), model_.Modes().autoSetMacCready != 0, manualMacCready_,
                         *objects_.board.Current());
            break;
        case FieldAction::kTrackTextChanged: RewriteTrackText(); break;
        case FieldAction::kTaskTextChanged: RewriteTaskText(); break;
        case FieldAction::kFlightTimeFormat:
            if (onFlightTimeFormat) onFlightTimeFormat();
            break;
        case FieldAction::kResetDrift:
            glide::ResetDriftEstimate(objects_.glide.drift, objects_.texts,
                                      objects_.board.Current()->trackDeg,
                                      settings_.core.circling.Get().initCircles);
            break;
        case FieldAction::kAdoptComputedWind: AdoptComputedWind(); break;
        case FieldAction::kWindCorrectionToggled:
            // The destination separator is '>' with wind correction and ':' without, and the
            // speed-to-fly text is rewritten in the new form.
            objects_.texts.SetDestinationSeparator(model_.Modes().windCorrection != 0 ? L'>'
                                                                                      : L':');
            glide::SpeedToFlyText(objects_.texts, objects_.glide, objects_.glide.macCready.load(),
                                  *objects_.board.Current(), TextTarget().windCorrection,
                                  settings_.core.units.Get());
            break;
        case FieldAction::kNextPointChoiceToggled:
            // Posted, so the main frame handles it after this handler returns.
            platform::PostWindowMessage(platform::kMainFrameWindow, kAutodetectUpdate, 0);
            break;
        case FieldAction::kNextWaypoint:
            platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                        kNextWaypoint);
            break;
        case FieldAction::kPreviousWaypoint:
            platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                        kPreviousWaypoint);
            break;
    }
}

// --- The glide panel.

void CGPSposView::ShowSettingsPanel(int flag) {
    assert(platform::OnUiThread());
    // The panel does not open or close during the altitude edit.
    if (model_.Mode() == ViewMode::kAltitudeEdit) return;
    // A flag of 1 opens the panel at its current mode and hides the children it would cover; any
    // other value closes it if shown.
    if (flag == 1) {
        teamButton_->Hide();
        altitudeEdit_->Hide();
        spin_->Hide();
        glidePanel_->OpenMode(glidePanel_->Mode());
        glidePanel_->Show();
        glidePanel_->Raise();
    } else if (glidePanel_->IsShown()) {
        glidePanel_->OnCloseButton();
    }
    Refresh(false);
}

void CGPSposView::OnShowPanel(int afterMode) {
    // Opens the mode that follows afterMode.
    glidePanel_->OpenMode(GlideInfoModel::ModeAfter(afterMode));
}

// --- The altitude edit.

void CGPSposView::OpenAltitudeEdit() {
    // Without a destination to edit, capture returns nothing and the page is left as it was.
    std::optional<AltitudeEditTarget> target =
        CaptureDestinationForEdit(settings_.tasks.destination);
    if (!target) return;
    if (glidePanel_->IsShown()) glidePanel_->OnCloseButton();
    editTarget_ = std::move(target);
    // The MacCready state is saved and automatic MacCready turned off during the edit;
    // OnSetValueFromEdit restores both.
    savedManualMacCready_ = manualMacCready_;
    savedAutoSetMacCready_ = settings_.core.circling.Get().autoSetMacCready;
    manualMacCready_ = objects_.glide.macCready.load();
    model_.SetMode(PageSetting::kAutoSetMacCready, 0);
    const core::WaypointRecord& record = editTarget_->copy;
    // An unknown altitude starts the edit empty.
    altitudeEdit_->SetValue(record.altitudeKnown
                                ? AltitudeEditText(record.altitude, settings_.core.units.Get().alt)
                                : std::wstring());
    // The edited point is shown on the map when the map link provides that.
    if (mapLink_.showObjectOnMap) mapLink_.showObjectOnMap(record);
    model_.OpenAltitudeEdit();
    teamButton_->Hide();
    spin_->Hide();
    altitudeEdit_->Show();
    setButton_->Show();
    Refresh(false);
}

void CGPSposView::OnShowAltitude(float feet) {
    // Outside the altitude edit the value is ignored.
    if (model_.Mode() != ViewMode::kAltitudeEdit) return;
    // A nonzero altitude unit shows metres: 3281 ft becomes about 1000.
    const double shown = settings_.core.units.Get().alt != 0 ? feet / core::kFeetPerMetre : feet;
    altitudeEdit_->SetValue(platform::FormatC(L"%.0f", shown));
}

void CGPSposView::OnSetValueFromEdit() {
    setButton_->Hide();
    // The saved MacCready state is restored before the altitude is written, whatever is in the
    // edit.
    manualMacCready_ = savedManualMacCready_;
    model_.SetMode(PageSetting::kAutoSetMacCready, savedAutoSetMacCready_);
    UseMacCready(TextTarget(), savedAutoSetMacCready_ != 0, manualMacCready_,
                 *objects_.board.Current());
    if (editTarget_) {
        TaskFileTarget file;
        bool taskLoaded = false;
        {
            const std::scoped_lock lock(settings_.tasks.TaskLock);
            // The task file path is set only while a task list is loaded; otherwise the file
            // target keeps its defaults.
            taskLoaded = !settings_.tasks.list.empty();
        }
        if (taskLoaded) {
            file.path = store_.GetString("Settings", "TaskFileName", std::wstring());
        }
        // The typed text is parsed and stored by SetEditedAltitude in the altitude unit in force.
        SetEditedAltitude(*editTarget_, altitudeEdit_->GetValue().ToStdWstring(),
                          settings_.core.units.Get().alt, file, settings_.tasks.destination,
                          settings_.tasks.list, objects_.waypoints);
    }
    // The target is cleared even when no target was held, so the next edit starts fresh.
    editTarget_.reset();
    altitudeEdit_->Hide();
    // The navigation texts follow the new altitude.
    objects_.mailbox.SignalNewGpsData(nav::kNewDataQueue);
    // The map resumes moving after showing the edited point.
    if (mapLink_.resumeMovingMap) mapLink_.resumeMovingMap();
    model_.CloseAltitudeEdit();
    // With a current task its text is rewritten for the new altitude.
    if (settings_.tasks.current.load() != nullptr) RewriteTaskText();
    Refresh(false);
}

// --- Messages.

void CGPSposView::OnHideChild(int id) {
    // Only a direct child is hidden; the page still refreshes when none matches.
    if (wxWindow* child = FindWindow(id); child != nullptr && child->GetParent() == this) {
        child->Hide();
    }
    Refresh(false);
}

void CGPSposView::OnCirclingChange(bool started, bool finishThermal) {
    // The model hears of each circling change together with the show-while-circling option.
    model_.CirclingChanged(started, settings_.glide.displayText.Get().showWhileCircling);
    // The thermal climb is committed only when circling ends and the sender asks to finish the
    // thermal.
    if (!started && finishThermal) {
        glide::CommitThermalClimb(
            objects_.texts, objects_.glide, settings_.glide.thermal.Get().averageNthermals,
            settings_.core.circling.Get().autoSetMacCready != 0, *objects_.board.Current(),
            TextTarget().windCorrection, settings_.core.units.Get());
    }
    Refresh(false);
}

void CGPSposView::OnReplayTap(int key) {
    // A replayed key goes through the same Carry as a release, at the default point.
    Carry(model_.ReplayKey(key, Conditions()), {});
}

void CGPSposView::OnTeamCode() {
    platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_APP_TEAMCODE);
}

std::intptr_t CGPSposView::OnWindowMessage(const platform::WindowMessage& message) {
    assert(platform::OnUiThread());
    switch (message.message) {
        // A wParam of 1 chooses the first argument of DrawTerrainProfile; lParam is not read.
        case WM_USER + 5:
            // The senders disagree on the unit of the track in lParam (the
            // per-fix pass sends degrees, the layout switch radians): the
            // published track is the same value, in radians.
            DrawTerrainProfile(message.wParam == 1,
                               static_cast<float>(objects_.board.Current()->trackRad));
            return 0;
        case WM_USER + 10: OnHideChild(static_cast<int>(message.wParam)); return 0;
        case WM_APP + 2: OnShowPanel(static_cast<int>(message.wParam)); return 0;
        // lParam 1 means circling started; a nonzero wParam asks to finish the thermal.
        case WM_APP + 4: OnCirclingChange(message.lParam == 1, message.wParam != 0); return 0;
        case WM_APP + 5:
            // Only a float payload is used; any other payload is ignored.
            if (const float* feet = std::any_cast<float>(&message.payload)) OnShowAltitude(*feet);
            return 0;
        case WM_APP + 6: OnProfileRequest(); return 0;
        case WM_APP + 7: OnReplayTap(static_cast<int>(message.wParam)); return 0;
        default:
            // Every message not listed acts as a nudge to repaint, through the pacer.
            RepaintPaced();
            return 0;
    }
}

}  // namespace frame
