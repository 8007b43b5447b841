#pragma once
// The program's own tests steer the running program through a file:
//  KOR_VAN_TEST_CONTROL=<file>  the program reads each line appended to it
//                               (polled every 100 ms on the UI thread) and
//                               answers in the test log (app/test_hooks.h).
// Commands and what they log:
//  texts            "text\t<name>\t<value>" for every display text, then
//                   "texts listed";
//  command <id>     posts WM_COMMAND <id> to the main window, as its menu does;
//  windows          "window\t<title>" for every modal dialog running, the
//                   innermost last, then "windows listed";
//  choose <name>    in the innermost dialog's list, selects the first row that
//                   begins with <name>: "chosen <row>" or "choose failed";
//  press <label>    clicks the front dialog's button (or check box) of that
//                   label or resource name:
//                   "pressed <label>" or "press failed";
//  type <text>      puts text into the front dialog's first field that takes
//                   typing (a file dialog's name): "typed <text>" or
//                   "type failed";
//  fields           "field\t<name>\t<text>" for each shown text field of the
//                   front dialog (its resource name), then "fields listed";
//  cancel           ends the front dialog with Cancel: "cancelled <title>";
//  symbols          "symbol\t<name>\t<x>\t<y>" for each waypoint drawn with a
//                   map symbol, at its pixel in the map window, then
//                   "symbols listed";
//  paints           how often the map window was painted and where it lies
//                   on the screen: "paints\t<count>\t<x>\t<y>";
//  paintcounts      what the map's and the position page's paints cost
//                   so far: "paintcounts\t<map paints>\t<drawn>\t<shown>
//                   \t<page paints>\t<drawn>\t<shown>", the pixels each
//                   drew anew and copied to the screen;
//  framewatch <rgb> from now on, for every paint of the map window:
//                   "frame\t<zoomed>\t<n>\t<x>\t<y>\t<fx>\t<fy>\t<w>\t<h>\t<rx>\t<ry>":
//                   n pixels of that colour (hex) right of the button column
//                   with their mean x, y ("-" for none), fx, fy where the
//                   frame's transform puts the fix the aircraft is drawn at
//                   ("-" while it is hidden), the frame's size, and rx, ry
//                   where it puts the first such fix since the watch began
//                   (it moves when the view moves); answers
//                   "framewatch on"; "framewatch off" stops it;
//  tap <x> <y>      a finger's tap on the map window at that pixel:
//                   "tapped <x> <y>";
//  pagetap <line> <x> a finger's tap on the position page's line "glide" or
//                   "destination", x pixels from the page's left, in the
//                   line's middle: "pagetapped <line> <x>";
//  pickrow <n>      row n of the map's goto list, as a click on it:
//                   "picked <n>";
//  field <id> <text> puts text into the front dialog's text field or combo
//                   box of that id: "field <id> set" or "field failed";
//  button <id>      the map window's button of that id: "button <id>
//                   <icon index> shown|hidden" ("-" for the icon of a push
//                   button), or "button <id> missing";
//  tip <id>         the tooltip of the map window's child of that id:
//                   "tip <id>\t<text>";
//  click <id>       a click on the map window's push button of that id:
//                   "clicked <id>" (or "button <id> missing");
//  popup            the main window's pop-up note: "popup\t<kind>\t<text>"
//                   (lines joined by '|'), or "popup hidden";
//  hold <id>        a finger pressing on that icon button of the map window
//                   and staying: "held <id>" (or "button <id> missing");
//  lift <id>        the finger lifted from it: "lifted <id>";
//  menu <id>        the main menu's item of that command id:
//                   "menu <id>\t<label>" ("missing" when there is none);
//  menustate <id>   whether that menu item is enabled, its menu's state
//                   brought up to date: "menustate <id>\tenabled", "...\tdisabled"
//                   or "...\tmissing";
//  shot <file>      a PNG of the main window: "shot <file>";
//  mapshot <file>   a PNG of the map window: "mapshot <file>";
//  dialogshot <file> a PNG of the innermost dialog: "dialogshot <file>";
//  readers          whether the map's read and the waypoint file's background
//                   load, which start-up begins, have ended: "readers done"
//                   or "readers busy";
//  settled          whether the map window shows its latest state (no drawing
//                   under way or waiting, the aircraft where the map's fix
//                   lands) and that fix in degrees, east positive:
//                   "settled 1|0\t<latitude>\t<longitude>";
//  layout           checks the innermost dialog against the screen it lies
//                   on (platform/gui/layout_check.h): "fault\t<fault>" for
//                   each fault, then "layout checked".
// Without the variable nothing is read.

namespace frame {
class CMainFrame;
}

namespace app::test_control {

// Starts polling when the variable is set, steering `mainFrame` (held
// weakly). UI thread, once the main window is shown.
void Start(frame::CMainFrame* mainFrame);
void Stop();

}  // namespace app::test_control
