/*
 * Pairs the board's current snapshot with the position record derived from it.
 */
#include "fix/fix_view.h"

namespace fix {

FixView TakeFixView(const gps::NavBoard& board) {
    FixView view{board.Current(), {}};
    view.position = gps::PositionOf(*view.published);
    return view;
}

}  // namespace fix
