#pragma once
// The positions the map's live trail is still to be drawn through, handed
// from the fix thread to the map window.
#include <cstddef>
#include <mutex>
#include <vector>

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

}  // namespace fix
