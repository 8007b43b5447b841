#pragma once
// Paces the position notices the fix thread gives the map window and the
// position page. Each notice wakes the user interface, and the windows
// draw at most a few times a second however fast the fixes come, so a
// notice is given at once when the last one is an interval or more old,
// and otherwise held until the interval has passed: a later notice
// replaces the held one (the windows read the newest fix when they handle
// it), and the last one of a stream is never lost. An interval of 0 gives
// every notice at once. Fix thread only; times are steady-clock
// milliseconds (platform::SteadyMilliseconds).
#include <cstdint>
#include <optional>

#include "fix/display_links.h"

namespace fix {

// What a pass tells the windows: the map of a new fix, the position page
// of the course while the glider flies straight and that its texts
// changed. Notices held together are merged.
struct ViewNotice {
    bool mapFix = false;
    // The course in radians of the newest straight flight among the
    // positions the notice stands for.
    std::optional<float> straightCourse;
    bool repaintPage = false;

    bool Empty() const { return !mapFix && !straightCourse && !repaintPage; }
};

class ViewNoticePacer {
  public:
    using Ms = std::int64_t;

    explicit ViewNoticePacer(Ms intervalMs = 0) : intervalMs_(intervalMs) {}
    void SetInterval(Ms intervalMs) { intervalMs_ = intervalMs; }

    // A pass's notice at `now`: what to give now (this one together
    // with what was held), or nothing when it is held.
    std::optional<ViewNotice> Offer(const ViewNotice& notice, Ms now);
    // The held notice once its interval has passed at `now`.
    std::optional<ViewNotice> TakeDue(Ms now);
    // How long until the held notice is due (0 when it is); nothing when
    // none is held.
    std::optional<Ms> DueIn(Ms now) const;

  private:
    std::optional<ViewNotice> Give(ViewNotice notice, Ms now);

    Ms intervalMs_;
    std::optional<Ms> lastGiven_;
    std::optional<ViewNotice> held_;
};

// Gives the notice: the new fix to the map window, the course to the
// position page and the page's repaint through links.
void GiveViewNotice(const ViewNotice& notice, DisplayLinks& links);

}  // namespace fix
