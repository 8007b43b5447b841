#pragma once
// A wx rectangle as the platform's pixel rectangle (platform/pixel_rect.h)
// and back: a wxRect keeps its width and height, a PixelRect its right and
// bottom edges just outside, so wxRect(x, y, w, h) is {x, y, x + w, y + h}.

#include <wx/gdicmn.h>

#include "platform/pixel_rect.h"

namespace platform::gui {

inline wxRect ToWxRect(const PixelRect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

inline PixelRect ToPixelRect(const wxRect& r) {
    return PixelRect::FromSize(r.x, r.y, r.width, r.height);
}

}  // namespace platform::gui
