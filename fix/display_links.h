#pragma once
// What the per-fix pass asks of the map window and the position page, and
// how it plays the destination sounds. Those windows install their link at
// start-up (from the UI thread); the pass calls it on the fix-processing
// thread, so every member must be safe there: answer from atomics, post to
// the UI thread, never touch a window. Without an installed link the pass
// plays its sounds through the sound queue it was given and the rest does
// nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/waypoint_record.h"
#include "fix/map_zoom_rule.h"

namespace services {
class SoundQueue;
}  // namespace services

namespace fix {

class DisplayLinks {
  public:
    // PlaySound() plays through sounds, which outlives the links; null:
    // the sounds are not played.
    explicit DisplayLinks(services::SoundQueue* sounds = nullptr) : sounds_(sounds) {}
    virtual ~DisplayLinks() = default;

    // --- Map window.
    // The map's zoom mode that leaves the zoom to the pilot (mode 3).
    virtual bool MapZoomFixed() const { return false; }
    // Zooms onto the target as the step says, or back (mode 0).
    virtual void ZoomMap(const core::WaypointRecord& /*target*/, const MapZoomStep& /*step*/) {}
    // The course-up display holds the track text for itself.
    virtual bool CourseUpHoldsTrackText() const { return false; }

    // --- Position page.
    // The page shows the terrain profile ahead.
    virtual bool ProfileModeOn() const { return false; }
    // Whether a change of these result bits calls for a redraw.
    virtual bool RedrawWanted(std::uint32_t /*resultMask*/) const { return true; }
    virtual void InvalidatePositionPage() {}

    // --- Sounds: the arrival and leaving sounds (asynchronous).
    virtual void PlaySound(std::wstring_view file);

  private:
    services::SoundQueue* sounds_;
};

// Where the windows install their link for one fix path (fix::PassState);
// any thread.
class DisplayLinkSlot {
  public:
    // The built-in link plays through sounds (null: silence).
    explicit DisplayLinkSlot(services::SoundQueue* sounds = nullptr)
        : sounds_(sounds), links_(std::make_shared<DisplayLinks>(sounds)) {}

    // Installs links (null: the built-in one); returns the previous one.
    std::shared_ptr<DisplayLinks> Set(std::shared_ptr<DisplayLinks> links);
    std::shared_ptr<DisplayLinks> Current() const;

  private:
    services::SoundQueue* const sounds_;
    mutable std::mutex lock_;
    std::shared_ptr<DisplayLinks> links_;
};

}  // namespace fix
