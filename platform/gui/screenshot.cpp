#include "platform/gui/screenshot.h"

#include <cairo.h>
#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <system_error>

#include "platform/dynamic_library.h"
#include "platform/gui/canvas_bitmap.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/image_handlers.h"
#include "platform/image.h"

namespace platform::gui {
namespace {

// The GTK calls that draw a widget into a cairo context, and those that
// wait for the widget's next frame. wx on Linux runs on GTK 3, which is
// loaded with it; its widgets cross as opaque pointers.
struct GtkDrawing {
    using Draw = void (*)(void* widget, cairo_t* cairo);
    using Extent = int (*)(void* widget);
    using FrameClock = void* (*)(void* widget);
    using QueueDraw = void (*)(void* widget);
    using Callback = void (*)();
    using Connect = unsigned long (*)(void* instance, const char* signal, Callback handler,
                                      void* data, void* destroyData, int flags);
    using Disconnect = void (*)(void* instance, unsigned long handler);

    DynamicLibrary gtk = DynamicLibrary::Open("libgtk-3.so.0");
    DynamicLibrary gobject = DynamicLibrary::Open("libgobject-2.0.so.0");
    Draw draw = gtk.Symbol<Draw>("gtk_widget_draw");
    Extent width = gtk.Symbol<Extent>("gtk_widget_get_allocated_width");
    Extent height = gtk.Symbol<Extent>("gtk_widget_get_allocated_height");
    FrameClock frameClock = gtk.Symbol<FrameClock>("gtk_widget_get_frame_clock");
    QueueDraw queueDraw = gtk.Symbol<QueueDraw>("gtk_widget_queue_draw");
    Connect connect = gobject.Symbol<Connect>("g_signal_connect_data");
    Disconnect disconnect = gobject.Symbol<Disconnect>("g_signal_handler_disconnect");

    bool Usable() const { return draw != nullptr && width != nullptr && height != nullptr; }
    bool CanWaitForFrames() const {
        return frameClock != nullptr && queueDraw != nullptr && connect != nullptr &&
               disconnect != nullptr;
    }
};

// One drawing of the widget as it stands.
struct Capture {
    const GtkDrawing* gtk = nullptr;
    void* widget = nullptr;
    Image image;
    bool done = false;

    void Take() {
        image = Image(gtk->width(widget), gtk->height(widget));
        done = true;
        if (image.Empty()) return;
        cairo_t* cairo = cairo_create(image.Surface());
        cairo_set_source_rgb(cairo, 1, 1, 1);  // opaque under whatever is drawn
        cairo_paint(cairo);
        gtk->draw(widget, cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(image.Surface());
    }
};

// The frame clock's "after-paint": the toolkit has just laid the window out
// and painted it.
void TakeAfterPaint(void* /*clock*/, void* data) {
    auto& capture = *static_cast<Capture*>(data);
    if (!capture.done) capture.Take();
}

}  // namespace

wxImage CaptureWindow(wxWindow& window) {
    static const GtkDrawing gtk;
    if (!gtk.Usable()) return {};

    if (!window.IsShown()) window.Show();
    void* widget = window.GetHandle();
    const auto laidOut = [&] {
        return window.IsShownOnScreen() && gtk.width(widget) > 1 && gtk.height(widget) > 1;
    };
    if (!ProcessEventsUntil(laidOut, std::chrono::seconds(2))) return {};
    ProcessEventsFor(std::chrono::milliseconds(50));

    // Drawn within a frame, right after its paint: between frames a resize
    // may be pending (the window manager's answer, a label's new text), and
    // a window that waits for its new size cannot be drawn. A window whose
    // frames stopped is drawn as it stands.
    Capture capture;
    capture.gtk = &gtk;
    capture.widget = widget;
    if (void* clock = gtk.CanWaitForFrames() ? gtk.frameClock(widget) : nullptr) {
        const unsigned long handler = gtk.connect(
            clock, "after-paint", reinterpret_cast<GtkDrawing::Callback>(&TakeAfterPaint), &capture,
            nullptr, 0);
        gtk.queueDraw(widget);
        ProcessEventsUntil([&] { return capture.done; }, std::chrono::seconds(2));
        gtk.disconnect(clock, handler);
    }
    if (!capture.done) capture.Take();
    if (capture.image.Empty()) return {};
    return ToWxImage(capture.image);
}

bool SaveScreenshot(wxWindow& window, const std::filesystem::path& file) {
    EnsurePngHandler();
    const wxImage image = CaptureWindow(window);
    if (!image.IsOk()) return false;
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    return image.SaveFile(wxString(file.native()), wxBITMAP_TYPE_PNG);
}

}  // namespace platform::gui
