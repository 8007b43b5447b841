#include "frame/map_command_target.h"

#include <wx/thread.h>

#include <cassert>
#include <utility>

namespace frame {
namespace {

std::shared_ptr<MapCommandTarget> g_target;

}  // namespace

// The target is not locked: only the UI thread reaches it.
void SetMapCommandTarget(std::shared_ptr<MapCommandTarget> target) {
    assert(wxIsMainThread());
    g_target = std::move(target);
}

MapCommandTarget& CurrentMapCommandTarget() {
    assert(wxIsMainThread());
    static MapCommandTarget nothing;
    return g_target != nullptr ? *g_target : nothing;
}

}  // namespace frame
