#pragma once
// Where the GOTO line has to be repainted as the aircraft moves: the lines
// the paints composed since their bands were last repainted, and the bands
// along them and along where the line now lies. No wx; the map window's,
// UI thread.

#include <optional>
#include <vector>

#include "map/task_layer_draw.h"
#include "platform/pixel_rect.h"

namespace map {

class GotoLineRepaint {
  public:
    // A paint composed `line` into the frame.
    void Painted(const LineEnds& line);
    // The bands of `mapArea` to repaint for the line that now lies at `now`
    // (none: it is not drawn): along the lines painted and along `now`;
    // none when `now` is all that was painted. The painted lines are
    // forgotten, as the repaint draws the line anew.
    std::vector<platform::PixelRect> Moved(const std::optional<LineEnds>& now,
                                           const platform::PixelRect& mapArea);

  private:
    std::vector<LineEnds> painted_;
};

}  // namespace map
