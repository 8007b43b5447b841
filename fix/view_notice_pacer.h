#pragma once
// Paces the position notices the fix thread gives the map window and the
// position page. Each notice wakes the user interface, and the windows
// draw at most a few times a second however fast the fixes come, so a
// notice is given at once when the last one is an interval or more old,
// and otherwise held until the interval has passed: a later notice
// replaces the held one (the windows read the newest fix when they handle
// it), and the last one of a stream is never lost. An interval of 0 gives
// every notice at once. Fix thread only; times are steady-clock
// milliseconds.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "fix/display_links.h"

namespace fix {

// A position the map's live trail is drawn through: its unit vector and
// its colour (services::TrackColourIndex).
struct TrailPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int colourIndex = 0;
    friend bool operator==(const TrailPoint&, const TrailPoint&) = default;
};
using TrailPoints = std::vector<TrailPoint>;

// The positions the fix thread passed since the map last drew its live
// trail: the thread adds each, the map takes them whenever it draws, so
// the trail reaches the newest fix whatever notice is still held. Holds
// the newest kLimit when nothing takes them. Any thread.
class TrailMailbox {
  public:
    static constexpr std::size_t kLimit = 1024;
    void Add(const TrailPoint& point);
    TrailPoints Take();

  private:
    std::mutex mutex_;  // a leaf: nothing is taken under it
    TrailPoints points_;
};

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

// The steady clock in milliseconds, the pacer's time.
ViewNoticePacer::Ms SteadyMilliseconds();

}  // namespace fix
