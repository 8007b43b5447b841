/*
 * The main window of the shapefile tool, and the prompts its documents call back into. Each open
 * CShapeDocument gets a notebook page split into a full-map view and a current-object view, and
 * documents_ pairs each document with its page. Menu commands act on the document whose page is
 * shown. saving_ names the document being saved or closed, so that a bounds prompt raised
 * meanwhile takes that document's box rather than the model's current one.
 */
#include "tools/brisvel/gui/brisvel_frame.h"

#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <string>

#include "platform/gui/command_ids.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/font_dialog.h"
#include "platform/gui/native_realize.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/utf.h"
#include "tools/brisvel/brisvel_settings.h"
#include "tools/brisvel/gui/brisvel_view.h"
#include "tools/brisvel/gui/set_bounds_dialog.h"
#include "tools/brisvel/gui/shape_bar.h"

namespace brisvel {
namespace {

// Each filter is description|pattern pairs; index 0 is the first pair, which AskMapName checks
// before adding ".map".
constexpr char kShapeFilter[] = "ESRI shapefiles (*.shp)|*.shp|All files       (*)|*";
constexpr char kMapFilter[] = "KOR_VAN WinCE maps (*.map)|*.map|All files       (*)|*";

// A view under its title.
wxWindow* TitledView(wxWindow* parent, const CShapeDocument& document, CBrisvelView::Mode mode,
                     const SymbolArt& art, const wxFont& font) {
    auto* panel = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The title is the document's file name followed by the view's mode, as in "roads.shp: full
    // map".
    const char* suffix = mode == CBrisvelView::Mode::kFullMap ? ": full map" : ": current object";
    sizer->Add(new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(document.FileName() + suffix)),
               0, wxALL, 3);
    sizer->Add(new CBrisvelView(panel, document, mode, art, font), 1, wxEXPAND);
    panel->SetSizer(sizer);
    return panel;
}

}  // namespace

// Any failed resource load returns early, leaving loaded_ false and the frame without its handlers
// and pages.
CBrisvelMainFrame::CBrisvelMainFrame(platform::SettingsStore& store,
                                     std::vector<mapdata::UserSymbol> userSymbols)
    : wxFrame(nullptr, wxID_ANY, "Brisvel", wxDefaultPosition, wxSize(1000, 640)),
      store_(store),
      bounds_{LoadBounds(store), &store},
      art_(userSymbols),
      labelFont_(wxFontInfo(9)),
      model_(*this, art_.UserCount()) {
    wxMenuBar* menus = wxXmlResource::Get()->LoadMenuBar(std::to_string(xrc::brisvel::kMainWindow));
    wxToolBar* tools =
        wxXmlResource::Get()->LoadToolBar(this, std::to_string(xrc::brisvel::kMainWindow));
    if (!menus || !tools) return;
    SetMenuBar(menus);
    SetToolBar(tools);
    CreateStatusBar(4);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    bar_ = new CShapeBar(this, model_, art_, [this] { ChooseFont(); });
    if (!bar_->Loaded()) return;
    pages_ = new wxNotebook(this, wxID_ANY);
    sizer->Add(bar_, 0, wxEXPAND | wxALL, 2);
    sizer->Add(pages_, 1, wxEXPAND);
    SetSizer(sizer);
    // Every redraw the model asks for refreshes the page of each open document.
    model_.SetRedraw([this] { RedrawViews(); });
    // The menu and toolbar items carry the toolkit's ids of the commands.
    using platform::gui::WxIdFromCommand;
    Bind(wxEVT_MENU, &CBrisvelMainFrame::OnFileOpen, this, WxIdFromCommand(kFileOpen));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CloseShown(); }, WxIdFromCommand(kFileClose));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveShown(false); }, WxIdFromCommand(kFileSave));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveShown(true); }, WxIdFromCommand(kFileSaveAs));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // Close and the two saves stay disabled while no document page is shown.
    for (const int id : {kFileClose, kFileSave, kFileSaveAs})
        Bind(wxEVT_UPDATE_UI, &CBrisvelMainFrame::OnUpdateNeedsDocument, this, WxIdFromCommand(id));
    Bind(wxEVT_CLOSE_WINDOW, &CBrisvelMainFrame::OnClose, this);
    // Laid out before the first Show(), not in the placeholder width GTK
    // gives while a window manager tells its decorations. Once shown, the
    // size above where the screen has room, else the work area.
    platform::gui::RealizeBeforeShow(*this);
    // Fitting on screen waits until the event loop runs, after the window is shown.
    CallAfter([this] { platform::gui::FitOnScreen(*this); });
    loaded_ = true;
}

CBrisvelMainFrame::~CBrisvelMainFrame() = default;

void CBrisvelMainFrame::Tell(std::string_view text, std::string_view caption) {
    platform::ShowMessageBox(this, platform::FromUtf8(text), platform::FromUtf8(caption),
                             platform::mb::kOk | platform::mb::kIconExclamation);
}

void CBrisvelMainFrame::Inform(std::string_view text, std::string_view caption) {
    platform::ShowMessageBox(this, platform::FromUtf8(text), platform::FromUtf8(caption),
                             platform::mb::kOk | platform::mb::kIconInformation);
}

// Only a Yes answer gives true; No or closing the box gives false.
bool CBrisvelMainFrame::Ask(std::string_view text, std::string_view caption) {
    return platform::ShowMessageBox(this, platform::FromUtf8(text), platform::FromUtf8(caption),
                                    platform::mb::kYesNo | platform::mb::kIconQuestion) ==
           platform::kIdYes;
}

// A set chooseMapName hook replaces the dialog entirely. With no extension and the map filter
// chosen, "north" becomes "north.map"; with the "All files" filter the name is kept as typed.
std::optional<std::filesystem::path> CBrisvelMainFrame::AskMapName() {
    if (chooseMapName) return chooseMapName();
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Save map as";
    dialog.wildcard = kMapFilter;
    dialog.save = true;
    dialog.overwritePrompt = false;
    const auto answer = platform::gui::ShowFileDialog(this, dialog);
    if (!answer) return std::nullopt;
    std::filesystem::path path = answer->path;
    if (!path.has_extension() && answer->filterIndex == 0) path += ".map";
    return path;
}

// The box starts unset and takes the file box of the document being saved or closed, else the
// model's current document. A cancelled dialog returns false and leaves bounds unchanged.
bool CBrisvelMainFrame::AskBounds(core::GeoBox& bounds) {
    core::GeoBox box = kUnsetBounds;
    if (const CShapeDocument* document = saving_ ? saving_ : model_.Document())
        box = document->FileBox();
    if (chooseBounds) return chooseBounds(bounds, box);
    CSetBoundsDlg dialog(this, bounds, box);
    if (!dialog.Loaded() || platform::gui::ShowModalOnScreen(dialog) != wxID_OK) return false;
    bounds = dialog.Result();
    return true;
}

// If the model refuses the file, the new document is destroyed here and no page is added.
// Otherwise the new page is added and selected.
bool CBrisvelMainFrame::OpenShapefile(const std::filesystem::path& path) {
    auto document = std::make_unique<CShapeDocument>(bounds_, static_cast<DocumentPrompts&>(*this));
    if (!model_.OpenDocument(*document, path)) return false;
    wxSplitterWindow* page = MakePage(*document);
    documents_.push_back({std::move(document), page});
    pages_->AddPage(page, wxString::FromUTF8(documents_.back().document->FileName()), true);
    bar_->ShowModel();
    return true;
}

wxSplitterWindow* CBrisvelMainFrame::MakePage(const CShapeDocument& document) {
    auto* page =
        new wxSplitterWindow(pages_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    // The minimum pane size keeps either view from being dragged shut, and gravity 0.5 shares any
    // resize equally between them.
    page->SetMinimumPaneSize(50);
    page->SetSashGravity(0.5);
    page->SplitVertically(
        TitledView(page, document, CBrisvelView::Mode::kFullMap, art_, labelFont_),
        TitledView(page, document, CBrisvelView::Mode::kCurrentObject, art_, labelFont_));
    return page;
}

void CBrisvelMainFrame::OnFileOpen(wxCommandEvent& /*event*/) {
    platform::gui::FileDialogRequest dialog;
    dialog.title = "Open shapefile";
    dialog.folder = LoadShapeFolder(store_);
    dialog.wildcard = kShapeFilter;
    const auto answer = platform::gui::ShowFileDialog(this, dialog);
    if (!answer) return;
    const std::filesystem::path& path = answer->path;
    // The folder is remembered even if opening the file then fails.
    SaveShapeFolder(store_, path.parent_path());
    OpenShapefile(path);
}

wxWindow* CBrisvelMainFrame::ShownPage() const {
    return pages_ ? pages_->GetCurrentPage() : nullptr;
}

CBrisvelMainFrame::OpenDocument* CBrisvelMainFrame::Shown() {
    wxWindow* page = ShownPage();
    // Finds the entry whose page is the notebook's current page; with no pages, or a page with no
    // entry, it gives null.
    const auto found = std::ranges::find(documents_, page, &OpenDocument::page);
    return found == documents_.end() || !page ? nullptr : &*found;
}

void CBrisvelMainFrame::CloseDocumentAt(std::size_t index) {
    // The entry is moved out first, so the document outlives the page deletion below and is
    // destroyed only when this function returns, after the views that show it are gone.
    OpenDocument entry = std::move(documents_[index]);
    documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
    // saving_ is set only while the model closes the document, so any bounds prompt raised during
    // the close takes this document's box.
    saving_ = entry.document.get();
    model_.CloseDocument(*entry.document);
    saving_ = nullptr;
    const int page = pages_->FindPage(entry.page);
    if (page != wxNOT_FOUND) pages_->DeletePage(static_cast<std::size_t>(page));
    bar_->ShowModel();
}

void CBrisvelMainFrame::CloseShown() {
    if (OpenDocument* shown = Shown())
        CloseDocumentAt(static_cast<std::size_t>(shown - documents_.data()));
}

void CBrisvelMainFrame::SaveShown(bool asNewName) {
    OpenDocument* shown = Shown();
    if (!shown) return;
    // saving_ is set only for the save, so a bounds prompt raised during it takes this document's
    // box. A cancelled "Save as" saves nothing.
    saving_ = shown->document.get();
    if (asNewName) {
        if (const auto name = AskMapName()) shown->document->SaveMapFile(*name);
    } else {
        shown->document->SaveMapFile(std::nullopt);
    }
    saving_ = nullptr;
}

void CBrisvelMainFrame::OnUpdateNeedsDocument(wxUpdateUIEvent& event) {
    event.Enable(Shown() != nullptr);
}

void CBrisvelMainFrame::OnClose(wxCloseEvent& /*event*/) {
    // Closing from the last entry means each erase shifts no remaining entry.
    while (!documents_.empty())
        CloseDocumentAt(documents_.size() - 1);
    // The handler does not skip the event, so the frame is destroyed here explicitly.
    Destroy();
}

void CBrisvelMainFrame::ChooseFont() {
    const auto chosen = platform::gui::ChooseFont(this, labelFont_, "Label font");
    // A cancelled font dialog leaves the label font and the views as they are.
    if (!chosen) return;
    labelFont_ = *chosen;
    RedrawViews();
}

void CBrisvelMainFrame::RedrawViews() {
    // Refreshing a page repaints both of its views.
    for (const OpenDocument& entry : documents_)
        entry.page->Refresh();
}

}  // namespace brisvel
