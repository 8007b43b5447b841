#include "app/test_control.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "app/test_hooks.h"
#include "frame/main_frame.h"
#include "frame/position_view.h"
#include "map/map_buttons.h"
#include "map/map_sprite.h"
#include "map/map_view.h"
#include "map/waypoint_layer.h"
#include "nav/nav_objects.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/layout_check.h"
#include "platform/gui/paint_tally.h"
#include "platform/gui/screenshot.h"
#include "platform/numbers.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "platform/window_messages.h"
#include "texts/display_texts.h"

namespace app::test_control {
namespace {

constexpr int kPollMs = 100;

// The main window the control steers (defined with the poller below).
frame::CMainFrame* MainFrame();

// The modal dialogs running, innermost last: the hook sees every one, the
// toolkit's own file dialogs included.
class ModalDialogs final : public wxModalDialogHook {
  public:
    const std::vector<wxDialog*>& Open() const { return open_; }

  protected:
    int Enter(wxDialog* dialog) override {
        open_.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(open_, dialog); }

  private:
    std::vector<wxDialog*> open_;
};

ModalDialogs& Dialogs() {
    static ModalDialogs dialogs;
    return dialogs;
}

wxDialog* FrontDialog() {
    return Dialogs().Open().empty() ? nullptr : Dialogs().Open().back();
}

template <typename T>
T* FindChild(wxWindow& parent, const std::function<bool(T&)>& match) {
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed != nullptr && match(*typed)) return typed;
        if (T* found = FindChild(*child, match)) return found;
    }
    return nullptr;
}

// The texts of the main window's fix path; nothing without a main window.
void LogTexts() {
    const frame::CMainFrame* main = MainFrame();
    if (main == nullptr) {
        test_hooks::Record("texts listed");
        return;
    }
    const texts::DisplayTexts& shown = main->Objects().texts;
    for (const texts::DisplayText* text : shown.All()) {
        test_hooks::Record("text\t" + platform::ToUtf8(std::wstring(text->Name())) + "\t" +
                           platform::ToUtf8(text->Get()));
    }
    test_hooks::Record("texts listed");
}

// A dialog's title; the toolkit's file dialogs keep theirs as the message.
wxString TitleOf(const wxDialog& dialog) {
    if (const auto* file = dynamic_cast<const wxFileDialog*>(&dialog)) return file->GetMessage();
    return dialog.GetTitle();
}

void LogWindows() {
    for (const wxDialog* dialog : Dialogs().Open())
        test_hooks::Record("window\t" + TitleOf(*dialog).utf8_string());
    test_hooks::Record("windows listed");
}

void Choose(const std::string& name) {
    wxDialog* dialog = FrontDialog();
    wxListCtrl* list =
        dialog != nullptr ? FindChild<wxListCtrl>(*dialog, [](wxListCtrl&) { return true; }) : nullptr;
    if (list != nullptr) {
        const wxString wanted = wxString::FromUTF8(name);
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (!list->GetItemText(row).StartsWith(wanted)) continue;
            list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            test_hooks::Record("chosen " + std::to_string(row));
            return;
        }
    }
    test_hooks::Record("choose failed");
}

// A check box of the front dialog by resource name or label, ticked or
// cleared as a click does.
void ToggleCheckBox(wxDialog* dialog, const std::string& label) {
    const wxString wanted = wxString::FromUTF8(label);
    const auto named = [&wanted](wxCheckBox& b) {
        return b.IsShown() && b.IsEnabled() &&
               (b.GetName() == wanted || wxStripMenuCodes(b.GetLabel()) == wanted);
    };
    wxCheckBox* box = dialog != nullptr ? FindChild<wxCheckBox>(*dialog, named) : nullptr;
    if (box == nullptr) {
        test_hooks::Record("press failed");
        return;
    }
    box->SetValue(!box->GetValue());
    auto* click = new wxCommandEvent(wxEVT_CHECKBOX, box->GetId());
    click->SetEventObject(box);
    click->SetInt(box->GetValue() ? 1 : 0);
    test_hooks::Record("pressed " + label);
    box->GetEventHandler()->QueueEvent(click);
}

void Press(const std::string& label) {
    wxDialog* dialog = FrontDialog();
    const wxString wanted = wxString::FromUTF8(label);
    wxButton* button = dialog != nullptr ? FindChild<wxButton>(*dialog, [&wanted](wxButton& b) {
        return b.IsShown() && (b.GetName() == wanted || wxStripMenuCodes(b.GetLabel()) == wanted);
    })
                                         : nullptr;
    if (button == nullptr) {
        ToggleCheckBox(dialog, label);
        return;
    }
    // Queued: a click that runs a dialog of its own would otherwise run it
    // inside this poll, and no poll would come while it is open.
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    test_hooks::Record("pressed " + label);
    button->GetEventHandler()->QueueEvent(click);
}

// Types into the front dialog's first text field that takes typing (a file
// dialog's name field).
void Type(const std::string& text) {
    wxDialog* dialog = FrontDialog();
    wxTextCtrl* field = dialog != nullptr ? FindChild<wxTextCtrl>(*dialog, [](wxTextCtrl& t) {
        return t.IsShown() && t.IsEnabled() && t.IsEditable();
    })
                                          : nullptr;
    if (field == nullptr) {
        test_hooks::Record("type failed");
        return;
    }
    field->SetValue(wxString::FromUTF8(text));
    test_hooks::Record("typed " + text);
}

// The front dialog's shown text fields: "field\t<name>\t<text>" each (the
// name is the control's resource name), then "fields listed".
void LogFields() {
    std::vector<wxTextCtrl*> fields;
    if (wxDialog* dialog = FrontDialog()) {
        FindChild<wxTextCtrl>(*dialog, [&fields](wxTextCtrl& t) {
            if (t.IsShown()) fields.push_back(&t);
            return false;
        });
    }
    for (const wxTextCtrl* field : fields)
        test_hooks::Record("field\t" + field->GetName().utf8_string() + "\t" +
                           field->GetValue().utf8_string());
    test_hooks::Record("fields listed");
}

void Cancel() {
    wxDialog* dialog = FrontDialog();
    if (dialog == nullptr) return;
    test_hooks::Record("cancelled " + TitleOf(*dialog).utf8_string());
    dialog->EndModal(wxID_CANCEL);
}

void CheckLayout() {
    if (wxDialog* dialog = FrontDialog()) {
        for (const std::string& fault : platform::gui::LayoutFaults(*dialog, wxDisplay(0u).GetGeometry()))
            test_hooks::Record("fault\t" + fault);
    }
    test_hooks::Record("layout checked");
}

// The main window's map window; null while there is none.
map::CGPSmapView* MapView() {
    return MainFrame() != nullptr ? MainFrame()->MapView() : nullptr;
}

// How often the map was painted, and where it lies on the screen:
// "paints <count> <x> <y>".
void LogPaints() {
    map::CGPSmapView* view = MapView();
    if (view == nullptr) return;
    const wxPoint at = view->ClientToScreen(wxPoint(0, 0));
    test_hooks::Record("paints\t" + std::to_string(view->Tally().paints) + "\t" +
                       std::to_string(at.x) + "\t" + std::to_string(at.y));
}

// What the map's and the position page's paints cost so far:
// "paintcounts\t<map paints>\t<drawn>\t<shown>\t<page paints>\t<drawn>\t<shown>",
// pixels drawn anew and pixels copied to the screen.
void LogPaintCounts() {
    map::CGPSmapView* view = MapView();
    if (view == nullptr || MainFrame()->PositionView() == nullptr) return;
    std::string line = "paintcounts";
    for (const platform::gui::PaintTally* tally :
         {&view->Tally(), &MainFrame()->PositionView()->Tally()}) {
        line += "\t" + std::to_string(tally->paints) + "\t" + std::to_string(tally->drawnPixels) +
                "\t" + std::to_string(tally->shownPixels);
    }
    test_hooks::Record(line);
}

// Watches every paint of the map (rest: an RGB colour in hex, the
// aircraft's picture) or stops ("off"): for each paint "frame\t<zoomed 0|1>
// \t<pixels of the colour>\t<their mean x>\t<mean y>\t<x>\t<y>\t<width>
// \t<height>", where x, y is the pixel the frame's transform gives the fix
// the aircraft is drawn at ("-\t-" while it is hidden), the colour counted
// right of the button column.
void WatchMapPaints(const std::string& rest) {
    map::CGPSmapView* view = MapView();
    if (view == nullptr) return;
    if (rest == "off") {
        view->WatchPaints({});
        test_hooks::Record("framewatch off");
        return;
    }
    const std::uint32_t colour = static_cast<std::uint32_t>(std::stoul(rest, nullptr, 16));
    // Where the first fix watched lands in each frame tells when the view moved.
    view->WatchPaints([colour, reference = std::optional<core::WaypointRecord>()](
                          const map::CGPSmapView::PaintedFrame& frame) mutable {
        const platform::Image& pixels = frame.pixels;
        long count = 0;
        long sumX = 0;
        long sumY = 0;
        for (int y = 0; y < pixels.Height(); ++y) {
            for (int x = map::kButtonColumn; x < pixels.Width(); ++x) {
                if ((pixels.Pixel(x, y) & 0xFFFFFFU) != colour) continue;
                ++count;
                sumX += x;
                sumY += y;
            }
        }
        const auto mean = [count](long sum) {
            return count > 0 ? std::to_string(sum / count) : std::string("-");
        };
        std::string at = "-\t-";
        if (frame.aircraft) {
            const platform::Point p = map::ProjectToScreenPoint(frame.state, *frame.aircraft);
            at = std::to_string(p.x) + "\t" + std::to_string(p.y);
            if (!reference) reference = frame.aircraft;
        }
        std::string held = "-\t-";
        if (reference) {
            const platform::Point p = map::ProjectToScreenPoint(frame.state, *reference);
            held = std::to_string(p.x) + "\t" + std::to_string(p.y);
        }
        test_hooks::Record("frame\t" + std::string(frame.zoomed ? "1" : "0") + "\t" +
                           std::to_string(count) + "\t" + mean(sumX) + "\t" + mean(sumY) + "\t" +
                           at + "\t" + std::to_string(pixels.Width()) + "\t" +
                           std::to_string(pixels.Height()) + "\t" + held);
    });
    test_hooks::Record("framewatch on");
}

void LogSymbols() {
    if (MainFrame() == nullptr) return;
    const mapdata::MapDrawState state = MainFrame()->Document().Model().Published();
    const nav::WaypointStore& waypoints = MainFrame()->Objects().waypoints.nav.waypoints;
    const platform::CriticalSectionLock lock(waypoints.listLock);
    for (const auto& element : waypoints.mapElements) {
        const auto* symbol = dynamic_cast<const map::WaypointElement*>(element.get());
        if (symbol == nullptr) continue;
        const mapdata::ScreenPoint at = mapdata::ProjectToScreen(state, symbol->Element().position);
        test_hooks::Record("symbol\t" + platform::ToUtf8(symbol->Element().text) + "\t" +
                           std::to_string(static_cast<int>(at.x)) + "\t" +
                           std::to_string(static_cast<int>(at.y)));
    }
    test_hooks::Record("symbols listed");
}

// A finger pressed and lifted on the same spot of a window.
void TapAt(wxWindow& window, wxPoint at) {
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(&window);
        window.ProcessWindowEvent(event);
    }
}

// A finger's tap on the map at "x y" (the map window's pixels): pressed
// and lifted on the same spot.
void TapMap(const std::string& at) {
    map::CGPSmapView* view = MapView();
    if (view == nullptr) return;
    int x = 0;
    int y = 0;
    if (std::sscanf(at.c_str(), "%d %d", &x, &y) != 2) return;
    TapAt(*view, wxPoint(x, y));
    test_hooks::Record("tapped " + at);
}

// A finger's tap on a line of the position page, "<line> <x>": the line
// "glide" or "destination", tapped in its middle row at x.
void TapPage(const std::string& at) {
    frame::CGPSposView* page = MainFrame() != nullptr ? MainFrame()->PositionView() : nullptr;
    if (page == nullptr) return;
    char name[16] = {};
    int x = 0;
    if (std::sscanf(at.c_str(), "%15s %d", name, &x) != 2) return;
    const frame::PositionLayout& layout = page->Model().Layout();
    const std::string line = name;
    if (line != "glide" && line != "destination") return;
    const platform::PixelRect& band = line == "glide" ? layout.glideLine : layout.destinationLine;
    const int y = (band.top + band.bottom) / 2;
    TapAt(*page, wxPoint(x, y));
    test_hooks::Record("pagetapped " + at);
}

// A button of the map window by its id: "button <id> <icon> <shown>", the
// icon "-" for a push button.
void LogMapButton(const std::string& id) {
    map::CGPSmapView* view = MapView();
    wxWindow* window = view != nullptr ? view->FindWindow(std::stoi(id)) : nullptr;
    const auto* icon = dynamic_cast<const map::CIconButton*>(window);
    if (icon == nullptr && dynamic_cast<const wxButton*>(window) == nullptr) {
        test_hooks::Record("button " + id + " missing");
        return;
    }
    test_hooks::Record("button " + id + " " +
                       (icon != nullptr ? std::to_string(icon->IconIndex()) : std::string("-")) +
                       " " + (window->IsShown() ? "shown" : "hidden"));
}

// A click on the map window's push button of that id, as the toolkit
// reports one: "clicked <id>", or "button <id> missing".
void ClickMapButton(const std::string& id) {
    map::CGPSmapView* view = MapView();
    auto* button =
        dynamic_cast<wxButton*>(view != nullptr ? view->FindWindow(std::stoi(id)) : nullptr);
    if (button == nullptr || dynamic_cast<map::CIconButton*>(button) != nullptr) {
        test_hooks::Record("button " + id + " missing");
        return;
    }
    test_hooks::Record("clicked " + id);
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    button->GetEventHandler()->QueueEvent(click);
}

// The main window's pop-up note: "popup\t<kind>\t<text>" (its lines joined
// by '|'), or "popup hidden".
void LogPopup() {
    const frame::CMainFrame* main = MainFrame();
    const wxTextCtrl* popup = main != nullptr ? main->PopupText() : nullptr;
    if (popup == nullptr || !popup->IsShown()) {
        test_hooks::Record("popup hidden");
        return;
    }
    wxString text = popup->GetValue();
    text.Replace("\r\n", "|");
    text.Replace("\n", "|");
    test_hooks::Record("popup\t" + std::to_string(main->popupContentKind) + "\t" +
                       text.utf8_string());
}

// Puts text into the front dialog's text field or combo box of that id:
// "field <id> set" or "field failed".
void SetField(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    wxDialog* dialog = FrontDialog();
    wxWindow* window = dialog != nullptr && space != std::string::npos
                           ? dialog->FindWindow(std::stoi(rest.substr(0, space)))
                           : nullptr;
    auto* entry = dynamic_cast<wxTextEntry*>(window);
    if (entry == nullptr) {
        test_hooks::Record("field failed");
        return;
    }
    entry->SetValue(wxString::FromUTF8(rest.substr(space + 1)));
    test_hooks::Record("field " + rest.substr(0, space) + " set");
}

// The tooltip of the map window's child of that id: "tip <id>\t<text>".
void LogMapTip(const std::string& id) {
    map::CGPSmapView* view = MapView();
    const wxWindow* window = view != nullptr ? view->FindWindow(std::stoi(id)) : nullptr;
    test_hooks::Record(
        "tip " + id + "\t" +
        (window != nullptr ? window->GetToolTipText().utf8_string() : std::string()));
}

// A finger pressing (down) or lifting (up) on the map window's icon button
// of that id: "held <id>", "lifted <id>", or "button <id> missing".
void TouchMapButton(const std::string& id, bool down) {
    map::CGPSmapView* view = MapView();
    wxWindow* window = view != nullptr ? view->FindWindow(std::stoi(id)) : nullptr;
    auto* button = dynamic_cast<map::CIconButton*>(window);
    if (button == nullptr) {
        test_hooks::Record("button " + id + " missing");
        return;
    }
    wxMouseEvent event(down ? wxEVT_LEFT_DOWN : wxEVT_LEFT_UP);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    test_hooks::Record((down ? "held " : "lifted ") + id);
}

// The label of the menu item with that command id: "menu <id>\t<label>".
void LogMenuItem(const std::string& id) {
    const wxMenuBar* menus = MainFrame() != nullptr ? MainFrame()->GetMenuBar() : nullptr;
    const wxMenuItem* item =
        menus != nullptr ? menus->FindItem(platform::gui::WxIdFromCommand(std::stoi(id))) : nullptr;
    test_hooks::Record("menu " + id + "\t" +
                       (item != nullptr ? wxStripMenuCodes(item->GetItemLabel()).utf8_string()
                                        : std::string("missing")));
}

// Whether the readers start-up began have ended: the map's read and the
// waypoint file's background load. "readers done" or "readers busy".
void LogReaders() {
    const frame::CMainFrame* main = MainFrame();
    const bool loading =
        main != nullptr && main->Objects().waypoints.nav.waypoints.loader.Running();
    const bool reading = (main != nullptr && !main->Document().MapReadDone()) || loading;
    test_hooks::Record(reading ? "readers busy" : "readers done");
}

// Whether the map window shows its latest state, and the map's fix (degrees,
// east positive): "settled 1|0\t<latitude>\t<longitude>".
void LogMapSettled() {
    const map::CGPSmapView* view = MapView();
    const core::WaypointRecord fix = MainFrame() != nullptr
                                         ? gps::PositionOf(*MainFrame()->Objects().board.Current())
                                         : core::WaypointRecord{};
    const double perRadian = 180.0 / std::numbers::pi;
    test_hooks::Record(platform::FormatC("settled %d\t%.7f\t%.7f",
                                         view != nullptr && view->DrawingSettled() ? 1 : 0,
                                         fix.latitude * perRadian, -fix.longitude * perRadian));
}

// Whether the menu item with that command id is enabled, as the menu shows
// it once opened: "menustate <id>\tenabled|disabled|missing".
void LogMenuState(const std::string& id) {
    wxMenuBar* menus = MainFrame() != nullptr ? MainFrame()->GetMenuBar() : nullptr;
    if (menus != nullptr) menus->UpdateMenus();
    const wxMenuItem* item =
        menus != nullptr ? menus->FindItem(platform::gui::WxIdFromCommand(std::stoi(id))) : nullptr;
    test_hooks::Record("menustate " + id + "\t" +
                       (item == nullptr     ? "missing"
                        : item->IsEnabled() ? "enabled"
                                            : "disabled"));
}

// The screenshot commands: the window saved to the file named, when it is
// there.
void SaveShot(wxWindow* window, const char* word, const std::string& file) {
    if (window == nullptr) return;
    platform::gui::SaveScreenshot(*window, file);
    test_hooks::Record(word + (" " + file));
}

// A control line is a command word, a space and the rest of the line, which
// the command reads.
struct ControlCommand {
    std::string_view word;
    void (*run)(const std::string& rest);
};

constexpr std::array<ControlCommand, 30> kControlCommands{{
    {"texts", [](const std::string&) { LogTexts(); }},
    {"command",
     [](const std::string& rest) {
         platform::PostWindowMessage(platform::kMainFrameWindow, platform::WM_COMMAND,
                                     static_cast<std::uintptr_t>(std::stoul(rest)));
     }},
    {"windows", [](const std::string&) { LogWindows(); }},
    {"choose", [](const std::string& rest) { Choose(rest); }},
    {"press", [](const std::string& rest) { Press(rest); }},
    {"type", [](const std::string& rest) { Type(rest); }},
    {"fields", [](const std::string&) { LogFields(); }},
    {"cancel", [](const std::string&) { Cancel(); }},
    {"layout", [](const std::string&) { CheckLayout(); }},
    {"paints", [](const std::string&) { LogPaints(); }},
    {"paintcounts", [](const std::string&) { LogPaintCounts(); }},
    {"framewatch", [](const std::string& rest) { WatchMapPaints(rest); }},
    {"symbols", [](const std::string&) { LogSymbols(); }},
    {"tap", [](const std::string& rest) { TapMap(rest); }},
    {"pagetap", [](const std::string& rest) { TapPage(rest); }},
    {"pickrow",
     [](const std::string& rest) {
         // A row of the map's goto list, as a click on it posts it.
         platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_PICKROW,
                                     static_cast<std::uintptr_t>(std::stoul(rest)));
         test_hooks::Record("picked " + rest);
     }},
    {"button", [](const std::string& rest) { LogMapButton(rest); }},
    {"tip", [](const std::string& rest) { LogMapTip(rest); }},
    {"click", [](const std::string& rest) { ClickMapButton(rest); }},
    {"popup", [](const std::string&) { LogPopup(); }},
    {"field", [](const std::string& rest) { SetField(rest); }},
    {"hold", [](const std::string& rest) { TouchMapButton(rest, true); }},
    {"lift", [](const std::string& rest) { TouchMapButton(rest, false); }},
    {"readers", [](const std::string&) { LogReaders(); }},
    {"settled", [](const std::string&) { LogMapSettled(); }},
    {"menustate", [](const std::string& rest) { LogMenuState(rest); }},
    {"menu", [](const std::string& rest) { LogMenuItem(rest); }},
    {"shot", [](const std::string& rest) { SaveShot(MainFrame(), "shot", rest); }},
    {"dialogshot", [](const std::string& rest) { SaveShot(FrontDialog(), "dialogshot", rest); }},
    {"mapshot", [](const std::string& rest) { SaveShot(MapView(), "mapshot", rest); }},
}};

void Run(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    for (const ControlCommand& command : kControlCommands) {
        if (command.word == word) {
            command.run(rest);
            return;
        }
    }
}

// Runs the next line appended since the last poll (a line counts once it
// is ended). One a poll: a command may run a modal dialog, whose own loop
// polls on.
class ControlFile final : public wxTimer {
  public:
    ControlFile(std::string path, frame::CMainFrame* mainFrame)
        : path_(std::move(path)), mainFrame_(mainFrame) {}
    frame::CMainFrame* MainFrame() const { return mainFrame_.get(); }
    void Notify() override {
        std::ifstream file(path_, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(read_));
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t end = text.find('\n');
        if (end == std::string::npos) return;
        read_ += end + 1;
        Run(text.substr(0, end));
    }

  private:
    std::string path_;
    wxWeakRef<frame::CMainFrame> mainFrame_;
    std::size_t read_ = 0;
};

std::unique_ptr<ControlFile>& Poller() {
    static std::unique_ptr<ControlFile> poller;
    return poller;
}

// The main window the control steers; null once it is gone.
frame::CMainFrame* MainFrame() {
    return Poller() ? Poller()->MainFrame() : nullptr;
}

}  // namespace

void Start(frame::CMainFrame* mainFrame) {
    const char* path = std::getenv("KOR_VAN_TEST_CONTROL");
    if (path == nullptr || *path == '\0') return;
    Dialogs().Register();
    Poller() = std::make_unique<ControlFile>(path, mainFrame);
    Poller()->Start(kPollMs);
}

void Stop() {
    if (!Poller()) return;
    Poller().reset();
    Dialogs().Unregister();
}

}  // namespace app::test_control
