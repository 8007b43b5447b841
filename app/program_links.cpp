#include "app/program_links.h"

#include <wx/thread.h>
#include <wx/weakref.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "app/map_view_links.h"
#include "core/settings_values.h"
#include "core/waypoint_attachments.h"
#include "core/waypoint_course.h"
#include "fix/display_links.h"
#include "fix/position_texts.h"
#include "fix/waypoint_queue_texts.h"
#include "frame/frame_commands.h"
#include "frame/main_frame.h"
#include "frame/map_command_target.h"
#include "frame/options/view_link.h"
#include "frame/position_links.h"
#include "glide/final_glide.h"
#include "glide/heading_wind.h"
#include "glide/speed_to_fly_text.h"
#include "glide/wind_history.h"
#include "gps/nav_fix.h"
#include "map/map_point_link.h"
#include "map/map_timer_duties.h"
#include "map/map_view.h"
#include "nav/autodetect.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/map_point_file.h"
#include "nav/task_map_elements.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_map_elements.h"
#include "platform/critical_section.h"
#include "platform/gui/file_dialog.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "recorder/flight_log_file.h"
#include "recorder/replay.h"
#include "services/sound_queue.h"
#include "services/track_cache.h"
#include "texts/display_texts.h"

namespace app {
namespace {

constexpr std::uint32_t kDestinationSoundWaitMs = 3000;

// The destination changed (a list choice, a go-to, a task activated, a
// queue slot chosen): its name is shown, the queue texts start over, the
// fix-processing thread computes the new values and the destination's
// sound plays. Any thread: nothing here touches a window directly.
class ProgramDestinationListener final : public nav::DestinationListener {
  public:
    ProgramDestinationListener(fix::FixMailbox& fixThread, texts::DisplayTexts& texts,
                               nav::DestinationState& destination,
                               std::shared_ptr<map::MapViewStatus> map,
                               services::SoundQueue& sounds, const core::SharedText& soundFolder)
        : fixThread_(fixThread),
          texts_(texts),
          destination_(destination),
          map_(std::move(map)),
          sounds_(sounds),
          soundFolder_(soundFolder) {}
    void DestinationNamed(std::wstring_view name) override {
        texts_.DestinationNameText.Set(std::wstring(name));
        frame::InvalidatePositionPage();
    }
    void QueueTextsReset() override { fix::ResetWaypointQueueTexts(texts_, destination_); }
    void NewDataRequested(int reason) override { fixThread_.SignalNewGpsData(reason); }
    void PlaySound(std::wstring_view sound) override {
        map_->soundHoldOff = map::kSoundHoldOffTicks;
        sounds_.PlaySoundAsync(core::AttachmentPath(soundFolder_.Get(), sound).wstring(),
                               services::SND_FILENAME | services::SND_ASYNC, &sounds_.SoundLock(),
                               kDestinationSoundWaitMs);
    }

  private:
    fix::FixMailbox& fixThread_;
    texts::DisplayTexts& texts_;
    nav::DestinationState& destination_;
    // Its sound hold-off: the map starts no sound of its own meanwhile.
    std::shared_ptr<map::MapViewStatus> map_;
    services::SoundQueue& sounds_;
    // Where the destinations' sounds are (the settings').
    const core::SharedText& soundFolder_;
};

// Where the glider is going, once the map has had its first fix: in
// auto-detect mode along the detected points' route, else from the present
// position to the destination.
std::optional<glide::SpeedToFlyCourses> SpeedToFlyCoursesNow(const nav::TaskState& tasks,
                                                             const map::MapViewStatus& map,
                                                             const gps::NavBoard& board,
                                                             const core::EarthModel& earth) {
    if (!map.haveFix.load()) return std::nullopt;
    glide::SpeedToFlyCourses courses;
    const core::WaypointRecord fix = gps::PositionOf(*board.Current());
    {
        const platform::CriticalSectionLock lock(tasks.TaskLock);
        const nav::DetectedRoute route = nav::CurrentDetectedRoute(tasks);
        if (route.first != nullptr) {
            courses.autoDetect = true;
            courses.twoLegs = route.TwoLegs();
            core::CourseResult course;
            earth.CourseAndDistance(fix, route.Next()->QueueRecord(), &course);
            courses.course = course.trueCourseRad;
            if (route.TwoLegs()) {
                earth.CourseAndDistance(route.second->QueueRecord(), route.first->QueueRecord(),
                                        &course);
                courses.nextLegCourse = course.trueCourseRad;
            }
            return courses;
        }
    }
    if (tasks.destination.valid.load() != 0) {
        core::CourseResult course;
        earth.CourseAndDistance(fix, nav::CopyDestination(tasks.destination), &course);
        courses.course = course.trueCourseRad;
    }
    return courses;
}

// The waypoint file dialog ("Turnpoint Data"): open (a missing file is
// created by the open) or save as, starting at the present file. A dialog
// belongs to the UI thread; elsewhere the choice is cancelled.
std::optional<std::wstring> ChooseWaypointFile(frame::CMainFrame* parent, bool openMode,
                                               const std::wstring& current) {
    if (!wxIsMainThread()) return std::nullopt;
    platform::gui::FileDialogRequest dialog;
    dialog.title = nav::kWaypointDialogTitle;
    dialog.name = current;
    dialog.wildcard = openMode ? nav::kWaypointOpenFilter : nav::kWaypointSaveFilter;
    dialog.save = !openMode;
    dialog.mustExist = false;
    dialog.overwritePrompt = false;
    dialog.defaultExtension = nav::kWaypointDefaultExtension;
    frame::FrameCommands* commands = parent != nullptr ? parent->Commands() : nullptr;
    if (commands != nullptr) commands->SetModal(1);
    const auto answer = platform::gui::ShowFileDialog(parent, dialog);
    if (commands != nullptr) commands->SetModal(0);
    if (!answer) return std::nullopt;
    return platform::gui::WithDefaultExtension(answer->path, nav::kWaypointDefaultExtension).wstring();
}

// A full drawing of the map: after each replayed fix, after the flight
// log's dialogs (1 while they run, then the caller's mode).
void RedrawMap() {
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 0);
}

// A new wind shows in the map's wind disc only.
void RedrawWindIndicator() {
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0,
                                map::kWindIndicatorChanged);
}

// After each replayed fix the map is drawn anew. A replay gives fixes
// faster than a loaded machine draws the map, so one drawing waits at a
// time: its message clears the mark `waiting` as it is freed (handled or
// dropped), and the window's queue never fills with drawings that would
// hold back the pilot's taps and commands (the stop of the replay among
// them).
class ReplayRedrawMark {
  public:
    explicit ReplayRedrawMark(std::shared_ptr<std::atomic<bool>> waiting)
        : waiting_(std::move(waiting)) {}
    ReplayRedrawMark(const ReplayRedrawMark&) = delete;
    ReplayRedrawMark& operator=(const ReplayRedrawMark&) = delete;
    ~ReplayRedrawMark() { *waiting_ = false; }

  private:
    std::shared_ptr<std::atomic<bool>> waiting_;
};

void RedrawMapAfterReplayedFix(const std::shared_ptr<std::atomic<bool>>& waiting) {
    if (waiting->exchange(true)) return;
    platform::PostWindowMessage({platform::kMapViewWindow, platform::WM_APP_MAPREDRAW, 0, 0,
                                 std::make_shared<const ReplayRedrawMark>(waiting)});
}

// The replay pauses while the pilot holds the map's replay button, redraws
// the map after each fix and does not start while the map shows an object.
recorder::ReplayMapHooks ReplayHooks(const std::shared_ptr<const map::MapViewStatus>& map) {
    recorder::ReplayMapHooks hooks;
    hooks.paused = [map] { return map->replayHold.load(); };
    hooks.redraw = [waiting = std::make_shared<std::atomic<bool>>(false)] {
        RedrawMapAfterReplayedFix(waiting);
    };
    hooks.refusesReplay = [map] { return map->displayMode.load() == map::kFocusObject; };
    return hooks;
}

// A replay starts from empty navigation state, final glide, wind history
// and track (its thread shows its own placeholder texts), and leaves the
// heading method's lines and the track of the replayed flight behind (the
// trail would otherwise join two flights). The map's glide-mode button
// shows the replay while it runs.
void AddReplaySteps(recorder::Replay& replay, map::CGPSmapView* mapView, texts::DisplayTexts& texts,
                    nav::DestinationState& destination, glide::GlideState& glide,
                    fix::PassState& pass,
                    const core::SharedValue<glide::GlideSettings>& glideSettings) {
    glide::FinalGlideBoard& finalGlide = glide.finalGlide;
    glide::WindState& wind = glide.wind;
    const glide::PolarRecord& polar = glide.polar;
    replay.AddStartStep([view = wxWeakRef<map::CGPSmapView>(mapView), &texts, &destination,
                         &finalGlide, &wind, &pass, &glideSettings, &polar] {
        pass.track.Reset();
        fix::ResetPositionTexts(pass);
        fix::ResetWaypointQueueTexts(texts, destination);
        finalGlide.Reset();
        glide::ClearWindHistory(wind);
        ShowGlideModeButton(view.get(), true, glideSettings, polar);
    });
    replay.AddEndStep(
        [view = wxWeakRef<map::CGPSmapView>(mapView), &wind, &pass, &glideSettings, &polar] {
            pass.track.Reset();
            glide::ClearWindHistory(wind);
            glide::ResetHeadingWind(wind);
            ShowGlideModeButton(view.get(), false, glideSettings, polar);
        });
}

}  // namespace

void InstallProgramLinks(frame::CMainFrame* mainFrame, const ProgramSettings& settings,
                         fix::FixPath fixes, recorder::RecorderObjects& recorder) {
    recorder::Replay& replay = recorder.replay;
    map::CGPSmapView* mapView = mainFrame != nullptr ? mainFrame->MapView() : nullptr;
    // What the workers read of the map window outlives it at exit.
    const std::shared_ptr<map::MapViewStatus> mapStatus =
        mainFrame != nullptr ? mainFrame->Document().Status()
                             : std::make_shared<map::MapViewStatus>();
    InstallMapViewLinks(mainFrame, settings, fixes);
    AddReplaySteps(replay, mapView, fixes.texts, fixes.tasks.destination, fixes.glide, fixes.pass,
                   settings.glide.glide);
    fixes.tasks.destination.listener.Set(std::make_shared<ProgramDestinationListener>(
        fixes.mailbox, fixes.texts, fixes.tasks.destination, mapStatus, fixes.sounds,
        settings.core.soundFolder));
    glide::SetSpeedToFlyCourseSource(
        fixes.glide,
        [mapStatus, &tasks = fixes.tasks, &board = fixes.board, &earth = settings.core.earth] {
            return SpeedToFlyCoursesNow(tasks, *mapStatus, board, earth.Get());
        });
    fixes.nav.waypoints.fileChooser.Set([parent = wxWeakRef<frame::CMainFrame>(mainFrame)](
                                            bool openMode, const std::wstring& current) {
        return ChooseWaypointFile(parent.get(), openMode, current);
    });
    replay.SetMapHooks(ReplayHooks(mapStatus));
    recorder.logHooks.SetMapPaintMode([](int mode) {
        if (mode != 1) RedrawMap();
    });
    glide::SetWindIndicatorRedraw(fixes.glide.wind, &RedrawWindIndicator);
}

void RemoveProgramLinks(fix::PassState& pass, nav::TaskState& tasks, nav::NavObjects& nav,
                        recorder::RecorderObjects& recorder, glide::GlideState& glide) {
    glide::SetWindIndicatorRedraw(glide.wind, nullptr);
    recorder.logHooks.SetMapPaintMode(nullptr);
    recorder.replay.SetMapHooks({});
    nav.waypoints.fileChooser.Set(nullptr);
    glide::SetSpeedToFlyCourseSource(glide, nullptr);
    tasks.destination.listener.Set(nullptr);
    RemoveMapViewLinks(pass, tasks, nav);
}

std::vector<LinkState> ProgramLinkStates(const frame::CMainFrame* mainFrame,
                                         const fix::PassState& pass, const nav::TaskState& tasks,
                                         const nav::NavObjects& nav,
                                         const recorder::RecorderObjects& recorder,
                                         const glide::GlideState& glide) {
    const recorder::ReplayMapHooks hooks = recorder.replay.MapHooks();
    // The built-in links are the base classes themselves.
    const std::shared_ptr<fix::DisplayLinks> displayLinks = pass.links.Current();
    const fix::DisplayLinks& links = *displayLinks;
    const frame::MapCommandTarget noCommands;
    const frame::MapCommandTarget& mapCommands =
        mainFrame != nullptr ? mainFrame->MapCommands() : noCommands;
    // Without a frame there is no link at all, which counts as the built-in one.
    const bool viewsInstalled =
        mainFrame != nullptr && typeid(mainFrame->Views()) != typeid(frame::ViewLink);
    return {
        {"fix display links", typeid(links) != typeid(fix::DisplayLinks)},
        {"map commands", typeid(mapCommands) != typeid(frame::MapCommandTarget)},
        {"options view link", viewsInstalled},
        {"map point file", nav.mapPointFile.Get() != nullptr},
        {"task map hook", tasks.mapHook.Get() != nullptr},
        {"destination listener", tasks.destination.listener.Get() != nullptr},
        {"speed-to-fly courses", glide::SpeedToFlyCourseSourceInstalled(glide)},
        {"waypoint file chooser", static_cast<bool>(nav.waypoints.fileChooser.Get())},
        {"waypoint map hook", nav.waypoints.mapHook.Get() != nullptr},
        {"replay map hooks", hooks.paused && hooks.redraw && hooks.refusesReplay},
        {"map paint mode", recorder.logHooks.MapPaintModeInstalled()},
        {"wind indicator redraw", glide::WindIndicatorRedrawInstalled(glide.wind)},
    };
}

}  // namespace app
