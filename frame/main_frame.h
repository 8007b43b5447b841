#pragma once
// The main window: menu bar, toolbar and a fixed splitter holding the
// moving map and the position page. Its close stops the program's workers
// in order before the window goes, writes the settings saved meanwhile to
// the disk at once, and from then on runs no command (a posted one
// included).
//
// Workers reach it through window messages to platform::kMainFrameWindow;
// everything else here belongs to the user-interface thread.

#include <wx/frame.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/flight_log_commands.h"
#include "frame/frame_objects.h"
#include "frame/frame_settings.h"
#include "frame/map_command_dialogs_wx.h"
#include "frame/map_command_target.h"
#include "frame/nav_display_layout.h"
#include "frame/settings_values.h"
#include "gps/gps_port.h"
#include "platform/gui/ui_bridge.h"
#include "platform/window_messages.h"
#include "recorder/recorder_objects.h"
#include "services/flarm_library.h"

class wxMenu;
class wxTextCtrl;

namespace map {
class CGPSmapView;
class MapDocument;
}  // namespace map

namespace frame {

class CGPSposView;

class CStaticSplitter;
class FrameCommands;
class ViewLink;
class ColorEdit;
class ProgramFrameTasks;
class WxFrameServices;

// The screen the window is laid out for.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

using platform::WM_APP_RAISEFRAME;

// Makes the map pane as a child of `parent`, placed at `position` with
// `size`; start-up hands the one over the program's map and fix path.
using MapPaneMaker =
    std::function<map::CGPSmapView*(wxWindow* parent, const wxPoint& position, const wxSize& size)>;

// The command the frame inserts into its first menu: simplify the map's
// lines again.
inline constexpr int kCommandResimplifyMap = 32820;

class CMainFrame : public wxFrame {
  public:
    // Reads the start-up values (MainFrameSettings, the IGC header texts)
    // and loads the elevation model; a model that cannot be loaded is
    // reported and the program goes on without terrain.
    // `store`, the settings store the frame, its dialogs and its pages read
    // and write, `settings`, `objects`, the GPS port, `recorder`,
    // `mapDocument`, the map `makeMapPane` shows, and `flarm`, the FLARM
    // library (null: none), outlive the window.
    CMainFrame(platform::SettingsStore& store, const FrameSettings& settings, FrameObjects objects,
               MapPaneMaker makeMapPane, gps::GpsPort& port, recorder::RecorderObjects& recorder,
               map::MapDocument& mapDocument, const services::FlarmLibrary* flarm = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates the window for `screen`: sized to it, with the menu bar, the
    // toolbar and the splitter with both panes from the resource bundle.
    // False when the window cannot be made.
    bool LoadFrame(ScreenSize screen);

    // The sub-menu at index of the menu bar; null when there is none.
    wxMenu* GetSubMenuAt(int index) const;
    // The values read when the window was created.
    const MainFrameSettings& StartSettings() const { return startSettings_; }
    // The settings store the frame's dialogs, pages and commands read and
    // write.
    platform::SettingsStore& Store() const { return store_; }
    // The program's settings, as the frame's dialogs and pages edit them.
    const FrameSettings& Settings() const { return settings_; }
    // What the frame, its windows and its commands read and change beyond
    // the settings.
    const FrameObjects& Objects() const { return objects_; }
    // The program's GPS port, as the frame's commands and dialogs use it.
    gps::GpsPort& Port() const { return port_; }
    // The program's recorder objects: the bound loggers and the replay the
    // replay commands start and stop.
    recorder::RecorderObjects& Recorder() const { return recorder_; }
    // The map the map window shows, which the map commands change.
    map::MapDocument& Document() const { return mapDocument_; }
    // Applies (0) or advances (1) the navigation display layout; the state
    // in force before is stored as "lastNavDisplaySetting".
    void RestoreNavDisplay(int fromCommand);
    // The full-map layout; the pop-up moves to the map's notes window.
    void SaveNavDisplay();
    // Command 32811: the next layout, the pop-up following it.
    void OnSwitchNavDisplay();
    // The panes' share of the client area for the layouts.
    NavDisplayArea NavArea() const;
    // The navigation display layout in force (0, 1, 2); start-up sets the
    // stored one before it switches to it.
    int NavDisplay() const { return navDisplay_; }
    void SetNavDisplay(int state) { navDisplay_ = state; }
    // The screen is portrait (the dialogs take their portrait templates).
    bool Portrait() const { return portrait_; }
    // Before and after every modal dialog; nothing to do on the desktop.
    void EnableInputPanel(bool /*show*/, int /*flag*/) {}

    // With an FAI logger bound in `loggers`, `port` open and a logger of
    // type 4: switches the logger back to NMEA output (about 5 s).
    static void SetLoggerToNmeaMode(const recorder::LoggerLibraries& loggers, gps::GpsPort& port);

    // Told when the close sequence has run, just before the window goes.
    void SetCloseListener(std::function<void()> listener) { closeListener_ = std::move(listener); }

    // The map window's side of the map commands; until one is set the
    // commands find a target that does nothing.
    void SetMapCommands(std::unique_ptr<MapCommandTarget> target);
    MapCommandTarget& MapCommands() const { return *mapCommands_; }
    // Answers the map's file dialogs instead of a person (tests); empty,
    // the dialogs are shown.
    void SetFileDialogHook(MapFileDialogHook hook) { fileDialogHook_ = std::move(hook); }
    const MapFileDialogHook& FileDialogHook() const { return fileDialogHook_; }
    // What the options pages and the glide settings dialog change beyond
    // the settings: the built-in link until start-up installs the one over
    // the map window (null: the built-in one again). UI thread.
    void SetViews(std::unique_ptr<ViewLink> link);
    ViewLink& Views() const { return *views_; }

    // The declaration's task choice and confirmation, and what the task
    // editor declares with.
    const DeclarationDialogs& Declarations() const { return declarationDialogs_; }
    const TaskDeclarationWriter& DeclarationWriter() const { return declarationWriter_; }

    wxTextCtrl* PopupText() const { return popupText_; }
    // Shows `text` in the pop-up, grown to hold its lines (never beyond its
    // pane), as content of `contentKind`; hides it again.
    void ShowPopup(const std::wstring& text, int contentKind);
    void HidePopup();
    // The commands and worker messages; null before LoadFrame.
    FrameCommands* Commands() const { return commands_.get(); }
    CStaticSplitter* Splitter() const { return splitter_; }
    // The map pane; null before the client area is made.
    map::CGPSmapView* MapView() const { return mapView_; }
    // The position page; null before the client area is made.
    CGPSposView* PositionView() const { return posView; }

    // Members the commands use.
    std::uint32_t declareState = 0;
    int declareMode = 0;
    std::array<std::uint32_t, 2> replayMenuState{};
    int keyboardMode = 0;
    int toolBarShown = 1;
    // What the pop-up shows (4: the altitude gain); it moves with the pop-up.
    int popupContentKind = 0;
    // The position page's field groups as the layout places them.
    RowOrigins rowOrigins{2, 50};
    PositionFieldRows fieldRows = FieldRowsFor({2, 50});
    int positionLayoutWord = kPageCompact;

  protected:
    // Once the close has begun, menu commands end here.
    bool TryBefore(wxEvent& event) override;

  private:
    // The splitter and its panes; publishes the panes and the orientation.
    void CreateClient(ScreenSize screen);
    void CreateBars();
    void BindCommands();
    // Binds `handle` for the events of `type` whose command is one of
    // `commands`; the others go on to the next handler.
    template <class Event>
    void BindCommandRange(const wxEventTypeTag<Event>& type, std::vector<int> commands,
                          std::function<void(int, Event&)> handle);
    void ApplyNavLayout(const NavDisplayLayout& layout);
    void InsertResimplifyItem();
    std::intptr_t OnWindowMessage(const platform::WindowMessage& message);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnDestroyWindow(wxWindowDestroyEvent& event);
    void StopWorkers();

    platform::SettingsStore& store_;
    FrameSettings settings_;
    FrameObjects objects_;
    MapPaneMaker makeMapPane_;
    gps::GpsPort& port_;
    recorder::RecorderObjects& recorder_;
    map::MapDocument& mapDocument_;
    const services::FlarmLibrary* flarm_;
    MainFrameSettings startSettings_;
    CStaticSplitter* splitter_ = nullptr;  // child
    map::CGPSmapView* mapView_ = nullptr;  // the splitter's map pane
    CGPSposView* posView = nullptr;        // the splitter's position pane
    bool portrait_ = false;
    int posViewHeight = 100;  // the position page's height, portrait
    int posViewWidth = 240;   // the position page's width, landscape
    int navDisplay_ = 0;
    wxTextCtrl* popupText_ = nullptr;  // the pane's notes window shown as pop-up
    bool closing_ = false;
    platform::gui::WindowRegistration registration_;
    std::unique_ptr<WxFrameServices> services_;
    std::unique_ptr<ProgramFrameTasks> tasks_;
    std::vector<std::unique_ptr<ColorEdit>> notes_;  // the notes windows' behaviour
    std::unique_ptr<FrameCommands> commands_;
    std::unique_ptr<MapCommandTarget> mapCommands_ = std::make_unique<MapCommandTarget>();
    MapFileDialogHook fileDialogHook_;
    std::unique_ptr<ViewLink> views_;
    std::function<void()> closeListener_;
    DeclarationDialogs declarationDialogs_;
    TaskDeclarationWriter declarationWriter_;
};

}  // namespace frame
