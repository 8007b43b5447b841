#include "glide/reachable_outline.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

#include "core/elevation_model.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "platform/critical_section.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "platform/ui_post.h"

namespace glide {
namespace {

constexpr const char* kMaps = "Options\\Maps";
constexpr int kFewestPoints = 48;
constexpr int kMostPoints = 240;  // what the options page offers
constexpr int kPointPauseMs = 5;
constexpr int kFailurePauseMs = 1000;
constexpr int kRecomputeIntervalMs = 20000;
constexpr std::intptr_t kOutlineReady = 1;
constexpr std::intptr_t kOutlineLost = 2;
// The outline's line: 2 pixels, yellow, on the black (transparent) image.
constexpr double kLineWidth = 2.0;
constexpr double kLineRed = 1.0;
constexpr double kLineGreen = 1.0;
constexpr double kLineBlue = 0.0;

int ReadOutlineInt(const platform::SettingsStore& store, std::string_view name, int defaultValue) {
    return store.GetSignedInt(kMaps, name, defaultValue);
}

void FillBlack(platform::Image& image) {
    if (image.Empty()) return;
    cairo_t* cr = cairo_create(image.Surface());
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void DrawPolygon(platform::Image& image, const std::vector<OutlinePoint>& polygon,
                 const OutlineProjector& projector) {
    if (image.Empty() || !projector) return;
    cairo_t* cr = cairo_create(image.Surface());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, kLineRed, kLineGreen, kLineBlue);
    cairo_set_line_width(cr, kLineWidth);
    bool penDown = false;
    for (const OutlinePoint& point : polygon) {
        const auto at = projector(point);
        if (!at) {
            penDown = false;
            continue;
        }
        if (penDown) {
            cairo_line_to(cr, at->first, at->second);
        } else {
            cairo_move_to(cr, at->first, at->second);
        }
        penDown = true;
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
}

}  // namespace

ReachableOutlineSettings ReadReachableOutlineSettings(const platform::SettingsStore& store) {
    ReachableOutlineSettings settings;
    settings.useDefaultMc = ReadOutlineInt(store, "ReachableUseDefaultMC", 1);
    settings.defaultMc =
        static_cast<float>(ReadOutlineInt(store, "ReachableDefaultMC", 0)) / 1000.0F;
    const int points = ReadOutlineInt(store, "numberPointsOnOutline", kFewestPoints);
    // More points than the options offer is not a stored choice.
    settings.numberPointsOnOutline =
        points > kMostPoints ? kFewestPoints : std::max(points, kFewestPoints);
    return settings;
}

// What the worker shares with the user interface.
//
// The worker blocks whenever it has nothing to do: while the outline is
// hidden or the terrain unused until it is shown or restarted, without a fix
// (or after a failed pass) until the next fix arrives, and between passes
// for the recompute interval, after which it computes again only when the
// fix or the settings of the pass have changed.
struct CReachableOutline::Shared {
    Shared(const core::SharedValue<ReachableOutlineSettings>& outline,
           const core::SharedValue<GlideSettings>& glide,
           const core::SharedValue<core::NavigationSettings>& navigation, const GlideState& state,
           const core::ElevationModelSlot& terrainSlot)
        : outlineSettings(outline),
          glideSettings(glide),
          navigationSettings(navigation),
          glideState(state),
          terrain(terrainSlot),
          pointCount(outline.Get().numberPointsOnOutline) {}

    const core::SharedValue<ReachableOutlineSettings>& outlineSettings;
    const core::SharedValue<GlideSettings>& glideSettings;
    const core::SharedValue<core::NavigationSettings>& navigationSettings;
    const GlideState& glideState;
    const core::ElevationModelSlot& terrain;
    const int pointCount;

    // The outline lock: polygon, image, projector and fix source.
    mutable platform::CriticalSection lock;
    std::vector<OutlinePoint> polygon;
    platform::Image bitmap;
    OutlineProjector projector;
    OutlineFixSource fixSource;

    std::atomic<bool> restart{false};
    std::atomic<bool> shown{false};
    std::atomic<bool> ready{true};
    std::atomic<bool> wantsFix{false};  // the worker waits for the next fix
    std::atomic<platform::WindowId> window{0};
    std::atomic<float> baseOffset{0.0F};

    std::mutex wakeMutex;
    std::condition_variable_any wake;
    bool signalled = false;  // under wakeMutex

    bool Computable() const { return shown && glideSettings.Get().useDemInfo != 0; }

    void Draw(bool suppress) {
        const platform::CriticalSectionLock hold(lock);
        FillBlack(bitmap);
        if (shown && glideSettings.Get().useDemInfo != 0 && !suppress && polygon.size() > 1) {
            DrawPolygon(bitmap, polygon, projector);
        }
    }

    std::optional<OutlineFix> Fix() const {
        OutlineFixSource source;
        {
            const platform::CriticalSectionLock hold(lock);
            source = fixSource;
        }
        return source ? source() : std::nullopt;
    }

    void Wake() {
        {
            const std::lock_guard hold(wakeMutex);
            signalled = true;
        }
        wake.notify_all();
    }

    // Blocks until Wake() or stop, and takes the signal.
    void AwaitSignal(const std::stop_token& stop) {
        std::unique_lock hold(wakeMutex);
        wake.wait(hold, stop, [this] { return signalled; });
        signalled = false;
    }

    // AwaitSignal(), also ended by the next fix.
    void AwaitNextFix(const std::stop_token& stop) {
        wantsFix = true;
        AwaitSignal(stop);
        wantsFix = false;
    }

    // Waits up to ms, ending early on stop and when `until` holds.
    template <typename Until>
    void Pause(const std::stop_token& stop, int ms, Until until) {
        std::unique_lock hold(wakeMutex);
        wake.wait_for(hold, stop, std::chrono::milliseconds(ms), until);
    }

    // True when the pass should end: a restart, or the outline hidden.
    bool Interrupted() const { return restart || !Computable(); }

    void Post(std::intptr_t what) {
        const platform::WindowId target = window;
        if (target != 0) platform::PostWindowMessage(target, platform::WM_APP_REACH_READY, 0, what);
    }
};

namespace {

using Shared = CReachableOutline::Shared;

// What a pass is computed from; a pass with the same inputs gives the same
// outline.
struct PassInputs {
    double latitude = 0.0;
    double lonWest = 0.0;
    float altitude = 0.0F;
    ReachSettings reach;
    float safetyAltitude = 0.0F;
    float windSpeed = 0.0F;
    double windDirection = 0.0;
    bool windValid = false;

    // Every field, as numbers compare: a new field counts without more code.
    bool operator==(const PassInputs&) const = default;
};

PassInputs InputsOf(const OutlineFix& fix, const ReachSettings& reach,
                    const GlideContext& context) {
    return {fix.latitude,           fix.lonWest,        fix.altitude,           reach,
            context.safetyAltitude, context.wind.speed, context.wind.direction, context.wind.valid};
}

// Waits until the outline is shown, the terrain is used and a fix with an
// altitude exists; nothing on stop.
std::optional<OutlineFix> AwaitFix(Shared& s, const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        // A fresh pass follows whatever asked for a restart.
        s.restart = false;
        if (!s.Computable()) {
            s.Draw(false);
            s.AwaitSignal(stop);
            continue;
        }
        s.wantsFix = true;
        const auto fix = s.Fix();
        if (fix && fix->altitudeValid) {
            s.wantsFix = false;
            return fix;
        }
        s.AwaitNextFix(stop);
    }
    return std::nullopt;
}

void Publish(Shared& s, std::vector<OutlinePoint> points, const std::stop_token& stop) {
    {
        const platform::CriticalSectionLock hold(s.lock);
        s.polygon = std::move(points);
        const OutlinePoint& first = s.polygon.front();
        const OutlinePoint& last = s.polygon.back();
        if (first.latitude != last.latitude || first.lonWest != last.lonWest) {
            s.polygon.push_back(first);
        }
    }
    s.ready = true;
    if (!stop.stop_requested()) s.Post(kOutlineReady);
}

void Lose(Shared& s, const std::stop_token& stop) {
    {
        const platform::CriticalSectionLock hold(s.lock);
        s.Draw(true);
        s.polygon.clear();
    }
    if (!stop.stop_requested() && s.window != 0 && s.ready.exchange(false)) s.Post(kOutlineLost);
}

// Recomputes the outline every interval while its inputs change, until a
// stop, a restart, the outline hidden, a lost fix or a failed pass.
void ComputeUntilRestart(Shared& s, const std::stop_token& stop) {
    PassInputs published;  // of the outline shown, when havePublished
    bool havePublished = false;
    while (!stop.stop_requested()) {
        if (s.restart.exchange(false) || !s.Computable()) return;
        const auto fix = s.Fix();
        if (!fix || !fix->altitudeValid) return;
        // One consistent set of polar, wind and settings for the whole pass.
        const GlideSettings glideSettings = s.glideSettings.Get();
        const GlideContext context = CurrentGlideContext(s.glideState, glideSettings, fix->air);
        const ReachSettings settings =
            CurrentReachSettings(s.outlineSettings.Get(), glideSettings, context.macCready,
                                 s.baseOffset, s.navigationSettings.Get().windCorrection != 0);
        const PassInputs inputs = InputsOf(*fix, settings, context);
        if (havePublished && published == inputs) {
            // The outline shown is still right: wait for something new.
            s.AwaitNextFix(stop);
            continue;
        }
        const auto model = s.terrain.Current();
        const GlidePoint start{fix->latitude, fix->lonWest, 0.0F, false};
        const auto pacer = [&s, &stop] {
            s.Pause(stop, kPointPauseMs, [&s] { return s.Interrupted(); });
            return !stop.stop_requested() && !s.Interrupted();
        };
        OutlinePass pass = ComputeOutline(context, settings, model.get(), start, fix->altitude,
                                          s.pointCount, pacer);
        switch (pass.status) {
            case OutlinePass::Status::kAbandoned:
                havePublished = false;
                break;
            case OutlinePass::Status::kComplete:
                Publish(s, std::move(pass.points), stop);
                published = inputs;
                havePublished = true;
                s.Pause(stop, kRecomputeIntervalMs, [&s] { return s.Interrupted(); });
                break;
            case OutlinePass::Status::kFailed:
                Lose(s, stop);
                // Tried again on the next fix, at most once a second.
                s.Pause(stop, kFailurePauseMs, [] { return false; });
                s.AwaitNextFix(stop);
                return;
        }
    }
}

void RunOutline(const std::shared_ptr<Shared>& shared, const std::stop_token& stop) {
    while (AwaitFix(*shared, stop))
        ComputeUntilRestart(*shared, stop);
}

}  // namespace

CReachableOutline::CReachableOutline(
    const core::SharedValue<ReachableOutlineSettings>& settings,
    const core::SharedValue<GlideSettings>& glideSettings,
    const core::SharedValue<core::NavigationSettings>& navigationSettings, const GlideState& glide,
    const core::ElevationModelSlot& terrain, const platform::SettingsStore& store)
    : shared_(
          std::make_shared<Shared>(settings, glideSettings, navigationSettings, glide, terrain)) {
    shared_->shown = ReadOutlineInt(store, "ShowReachableOutline", 0) != 0;
}

CReachableOutline::~CReachableOutline() {
    StopThread(10);
}

void CReachableOutline::CreateBitmap(int width, int height) {
    assert(platform::OnUiThread());
    const platform::CriticalSectionLock hold(shared_->lock);
    shared_->bitmap = platform::Image(width, height);
    FillBlack(shared_->bitmap);
}

void CReachableOutline::StartThread() {
    assert(platform::OnUiThread());
    if (thread_.Running()) {
        Restart();
        return;
    }
    thread_.Start([shared = shared_](const std::stop_token& stop) { RunOutline(shared, stop); });
}

void CReachableOutline::Restart() {
    assert(platform::OnUiThread());
    shared_->restart = true;
    {
        const platform::CriticalSectionLock hold(shared_->lock);
        shared_->polygon.clear();
    }
    shared_->Draw(false);
    shared_->Wake();
}

bool CReachableOutline::StopThread(int timeoutSeconds) {
    return thread_.Stop(static_cast<std::uint32_t>(std::max(timeoutSeconds, 0)) * 1000U);
}

void CReachableOutline::Draw(bool suppress) {
    shared_->Draw(suppress);
}

void CReachableOutline::FixArrived() {
    assert(platform::OnUiThread());
    if (shared_->wantsFix) shared_->Wake();
}

void CReachableOutline::SetNotifyWindow(platform::WindowId window) {
    assert(platform::OnUiThread());
    shared_->window = window;
}

void CReachableOutline::SetFixSource(OutlineFixSource source) {
    assert(platform::OnUiThread());
    const platform::CriticalSectionLock hold(shared_->lock);
    shared_->fixSource = std::move(source);
}

void CReachableOutline::SetProjector(OutlineProjector projector) {
    assert(platform::OnUiThread());
    const platform::CriticalSectionLock hold(shared_->lock);
    shared_->projector = std::move(projector);
}

void CReachableOutline::SetShown(bool shown) {
    assert(platform::OnUiThread());
    shared_->shown = shown;
    shared_->Wake();
}

bool CReachableOutline::Shown() const {
    return shared_->shown;
}

void CReachableOutline::SetBaseOffset(float feet) {
    shared_->baseOffset = feet;
}

int CReachableOutline::PointCount() const {
    return shared_->pointCount;
}

std::vector<OutlinePoint> CReachableOutline::Polygon() const {
    const platform::CriticalSectionLock hold(shared_->lock);
    return shared_->polygon;
}

void CReachableOutline::ReadBitmap(
    const std::function<void(const platform::Image&)>& reader) const {
    const platform::CriticalSectionLock hold(shared_->lock);
    reader(shared_->bitmap);
}

}  // namespace glide
