#include "platform/gui/native_realize.h"

#include <wx/toplevel.h>

#include "platform/dynamic_library.h"

namespace platform::gui {

void RealizeBeforeShow(wxTopLevelWindow& window) {
    // wx on Linux runs on GTK 3, loaded with it; the widget crosses as an
    // opaque pointer.
    using Realize = void (*)(void* widget);
    static const DynamicLibrary gtk = DynamicLibrary::Open("libgtk-3.so.0");
    static const Realize realize = gtk.Symbol<Realize>("gtk_widget_realize");
    if (realize == nullptr || window.IsShown() || window.GetHandle() == nullptr) return;
    realize(window.GetHandle());
}

}  // namespace platform::gui
