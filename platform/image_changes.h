#pragma once
// What changed between the pixels a window shows and a new drawing of it,
// as tiles: a window that repaints only these copies to the screen what a
// few changed texts need instead of its whole area. Pure pixels, any
// thread (each caller its own images).

#include <vector>

#include "platform/image.h"
#include "platform/pixel_rect.h"

namespace platform {

// The tiles (tileWidth x tileHeight, from the top left corner, cut at the
// image's edges) in which `now` differs from `shown`, neighbours in a row
// of tiles merged into one rectangle; `shown` then holds `now`'s pixels.
// When the two differ in size (or `shown` is empty), `shown` becomes a copy
// of `now` and the answer is all of `now`; an empty `now` gives none.
// The tile sides must be positive.
std::vector<PixelRect> TakeChangedTiles(Image& shown, const Image& now, int tileWidth,
                                        int tileHeight);

}  // namespace platform
