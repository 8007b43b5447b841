/*
 * Finds, for slot 0 (still air) and slot 1 (with the wind), the MacCready and speed that bring the
 * glider from its GPS altitude to the target over one or two legs. FinalGlide copies the board's
 * results, runs OneLeg or TwoLegs for each slot and sets the board back. Each leg starts from the
 * MacCready-0 need given by AltitudeRequiredAtMacCready, and CheckTerrain raises that need for
 * ground clearance on terrain slot + 2. RequiredMcForHeight then solves the quadratic polar for
 * the MacCready. A slot whose need cannot be found keeps its previous results.
 */
#include "glide/final_glide.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/units.h"
#include "glide/altitude_required.h"
#include "glide/speed_to_fly.h"

namespace glide {
namespace {

// Legs shorter than this, and height-to-distance slopes above 100, give no solution.
constexpr float kShortestLeg = 1e-6F;
constexpr double kSteepestSlope = 100.0;
// The wind iteration stops after 31 rounds, or once a round changes the speed by at most 2%.
constexpr int kWindRounds = 31;
constexpr double kWindTolerance = 0.02;

bool Finite(float value) {
    return std::isfinite(value);
}

// The wind terms of a course: head wind and the square of the cross wind,
// in the polar's (indicated) terms.
struct WindTerms {
    // The wind speed, scaled by airspeedFactor into the polar's indicated terms.
    double w = 0.0;
    // Positive when the wind comes from ahead of the course.
    double head = 0.0;
    double cross2 = 0.0;
    double sinA = 0.0;
};

WindTerms WindFor(const GlideContext& context, double course) {
    const double w = context.wind.speed * double{context.air.airspeedFactor};
    const double angle = course - context.wind.direction;
    const double cosA = std::cos(angle);
    return {w, cosA * w, w * w * (1.0 - cosA * cosA), std::sin(angle)};
}

// The air speed at which the polar sinks `slope` times the ground speed
// against the wind, by the fixed-point iteration on the cross-wind term.
std::optional<double> WindGlideSpeed(const GlidePolar& polar, double slope, const WindTerms& wind) {
    // Ignoring the cross wind, the speed solves a + b v + c v^2 = slope (v - head). d0 is that
    // quadratic's discriminant, and its larger root is the starting speed.
    const double a = polar.a;
    const double b = polar.b;
    const double c = polar.c;
    const double d0 = (slope - b) * (slope - b) - 4.0 * c * (a + slope * wind.head);
    if (d0 < 0.0) return std::nullopt;
    double v = ((slope - b) + std::sqrt(d0)) / (2.0 * c);
    // The start must exceed the cross wind for sqrt(r) to be real, and 1 kt above |sin A| w does.
    if (v * v <= wind.cross2) v = std::fabs(wind.sinA) * wind.w + 1.0;
    for (int round = 0; round < kWindRounds; ++round) {
        const double r = 1.0 - wind.cross2 / (v * v);
        if (r < 0.0) return std::nullopt;
        const double d = 4.0 * c * (std::sqrt(r) - 1.0) * slope * v + d0;
        if (d < 0.0) return std::nullopt;
        const double next =
            std::max(((slope - b) + std::sqrt(d)) / (2.0 * c), double{polar.minimumSpeed});
        const bool settled = std::fabs(v - next) / next <= kWindTolerance;
        v = next;
        if (settled) break;
    }
    // A result that cannot beat the cross wind has no along-course speed.
    if (v * v < wind.cross2) return std::nullopt;
    return v;
}

// Rejects non-finite or non-positive speeds; a negative MacCready is clamped to 0.
std::optional<McSolution> Checked(double speed, double macCready, double legTime) {
    if (!std::isfinite(speed) || !std::isfinite(macCready) || !std::isfinite(legTime) ||
        !(speed > 0.0)) {
        return std::nullopt;
    }
    return McSolution{static_cast<float>(speed), static_cast<float>(std::max(0.0, macCready)),
                      static_cast<float>(legTime)};
}

struct SlotResult {
    // -1 marks a slot with no solution; these defaults are also what FinalGlide resets a
    // non-finite slot to.
    float macCready = -1.0F;
    float speed = 0.0F;
    // 0 on one leg, -1 where no speed was found.
    float secondLegSpeed = -1.0F;
    float arrival = 0.0F;
    float margin1 = 0.0F;
    float margin2 = 0.0F;
    // The leg distance less the obstacle's distance, or -1 when there is no obstacle.
    float obstacleToTarget = -1.0F;
};

// Raises need by what the glide line lacks of the ground clearance on the
// slot's search; the lowest point's distance and elevation come back when
// it does.
struct Obstacle {
    float distance = 0.0F;
    float elevation = 0.0F;
};

std::optional<Obstacle> CheckTerrain(const FinalGlideRoute& route, int slot, float& need,
                                     float endAltitude) {
    RouteTerrainInfo* info = route.terrain;
    if (info == nullptr || route.paths == nullptr || info->legCount < 1) return std::nullopt;
    // Legs hold legCount + 1 entries: the start gets the need and the last entry the target line
    // before the clearance search.
    info->legs[0].plannedAltitude[slot] = need;
    info->legs[static_cast<std::size_t>(info->legCount)].plannedAltitude[slot] = endAltitude;
    if (!FindGlidePathClearance(*info, *route.paths, false, slot, route.gpsAltitude - need, 0, -1))
        return std::nullopt;
    const RouteTerrainInfo::Slot& found = info->slots[static_cast<std::size_t>(slot)];
    if (!(found.minimumClearance < route.groundClearance)) return std::nullopt;
    // Example: with 300 ft of clearance asked and 120 ft found, need rises by 180 ft.
    need += route.groundClearance - found.minimumClearance;
    const GlidePathLeg& leg = info->legs[static_cast<std::size_t>(found.lowestLeg)];
    const auto sample = static_cast<std::size_t>(found.lowestSample);
    // An out-of-range sample still raises need but reports no obstacle.
    if (sample >= leg.samples.size()) return std::nullopt;
    return Obstacle{found.lowestDistance, leg.samples[sample]};
}

SlotResult OneLeg(const GlideContext& context, const FinalGlideRoute& route, int slot,
                  const SlotResult& previous) {
    const float distance = route.distance[0];
    const double course = route.course[0];
    const LegAltitude atZero =
        AltitudeRequiredAtMacCready(context, distance, route.targetAltitude, course, slot, 0.0F);
    float need = atZero.altitude;
    // Also false for kUnreachable and NaN; the slot then keeps its previous results.
    if (!(need >= 0.0F)) return previous;
    SlotResult result;
    result.secondLegSpeed = 0.0F;  // one leg: computed, no second leg
    const float targetLine = route.targetAltitude + context.safetyAltitude;
    // Taken before terrain raises need.
    result.margin1 = need - targetLine;
    const std::optional<Obstacle> obstacle = CheckTerrain(route, slot + 2, need, targetLine);
    if (obstacle) result.obstacleToTarget = distance - obstacle->distance;
    // Out of reach: MacCready 0 at its best speed, and arrival is the altitude needed rather than
    // the GPS altitude.
    if (need > route.gpsAltitude) {
        result.macCready = 0.0F;
        result.speed = atZero.legBestSpeed;
        result.arrival = need;
        return result;
    }
    std::optional<McSolution> solution;
    if (obstacle && obstacle->distance < distance) {
        // Over the obstacle when the glider is below the line from the
        // target over it.
        const double over = obstacle->elevation + double{route.groundClearance};
        // This is the line from the target line through the obstacle top, extended back to the
        // glider. Example: 20 km to go, an obstacle 10 km ahead reaching 1000 ft with clearance,
        // and a target line of 400 ft give 400 + 600 x 20 / 10 = 1600 ft.
        const double line = targetLine + (over - targetLine) * distance / (distance - obstacle->distance);
        if (route.gpsAltitude < line) {
            // The obstacle top becomes the target; safety is subtracted here because
            // RequiredMacCready adds it back.
            solution = RequiredMacCready(context, route.gpsAltitude,
                                         static_cast<float>(over) - context.safetyAltitude,
                                         obstacle->distance, course, slot);
        }
    }
    if (!solution) {
        solution = RequiredMacCready(context, route.gpsAltitude, route.targetAltitude, distance,
                                     course, slot);
    }
    result.arrival = route.gpsAltitude;
    if (solution) {
        result.macCready = solution->macCready;
        result.speed = solution->speed;
    } else {
        // With no MacCready found, macCready stays -1 and the second-leg speed is marked -1 too.
        result.secondLegSpeed = -1.0F;
    }
    return result;
}

SlotResult TwoLegs(const GlideContext& context, const FinalGlideRoute& route, int slot,
                   const SlotResult& previous) {
    const LegAltitude second = AltitudeRequiredAtMacCready(
        context, route.distance[1], route.targetAltitude, route.course[1], slot, 0.0F);
    if (!(second.altitude >= 0.0F)) return previous;
    // The second leg's need, less the safety altitude that gets added again, is the first leg's
    // base, so safety counts only once.
    const LegAltitude first =
        AltitudeRequiredAtMacCready(context, route.distance[0],
                                    second.altitude - context.safetyAltitude, route.course[0],
                                    slot, 0.0F);
    float needTotal = first.altitude;
    if (!(needTotal >= 0.0F)) return previous;
    SlotResult result;
    result.margin2 = second.altitude - route.targetAltitude - context.safetyAltitude;
    result.margin1 = needTotal - second.altitude;
    // On two legs the obstacle is not reported; only the raised need is used.
    CheckTerrain(route, slot + 2, needTotal, route.targetAltitude + context.safetyAltitude);
    if (needTotal > route.gpsAltitude) {
        // Out of reach: MacCready 0 on both legs, and the height it needs.
        result.macCready = 0.0F;
        result.speed = first.legBestSpeed;
        result.secondLegSpeed = second.legBestSpeed;
        result.arrival = needTotal;
        return result;
    }
    const TwoLegInput input{route.gpsAltitude, route.targetAltitude, route.distance[0],
                            route.course[0],   route.distance[1],    route.course[1],
                            needTotal,         second.altitude,      first.legTime,
                            second.legTime};
    result.arrival = route.gpsAltitude;
    if (const auto solution = TwoLegRequiredMacCready(context, input, slot)) {
        result.macCready = solution->firstLeg.macCready;
        result.speed = solution->firstLeg.speed;
        result.secondLegSpeed = solution->secondLegSpeed;
    }
    return result;
}

}  // namespace

std::optional<McSolution> RequiredMcForHeight(const GlideContext& context, float height,
                                              float distanceKm, double course, int slot) {
    if (!(distanceKm >= kShortestLeg) || !Finite(height)) return std::nullopt;
    const double slope = height / (distanceKm * core::kFeetPerKm);
    if (!(slope <= kSteepestSlope)) return std::nullopt;
    const GlidePolar& polar = context.polar;
    const double distanceNm = distanceKm / core::kKmPerNm;
    if (!polar.valid || !(polar.c > 0.0F)) {
        // Without a valid polar, or with c not positive, the answer is the best glide speed at
        // MacCready 0.
        const double v = polar.bestGlideSpeed;
        return Checked(v, 0.0, distanceNm / v);
    }
    const double a = polar.a;
    const double b = polar.b;
    const double c = polar.c;
    // Only slot 1 with a valid, nonzero wind solves against the wind; slot 1 in calm air takes the
    // still-air path.
    if (slot == 1 && context.wind.valid && context.wind.speed > 0.0F) {
        const WindTerms wind = WindFor(context, course);
        const auto speed = WindGlideSpeed(polar, slope, wind);
        if (!speed) return std::nullopt;
        const double v = *speed;
        // along is the air speed's component along the course after the cross wind, and ground
        // subtracts the head wind from it.
        const double along = std::sqrt(v * v - wind.cross2);
        const double ground = along - wind.head;
        if (!(ground > 0.0)) return std::nullopt;
        // Where the speed to fly for M is v: sink'(v) g(v) = (sink(v) + M) g'(v).
        const double macCready = (2.0 * c * v + b) * ground * along / v - polar.Sink(static_cast<float>(v));
        return Checked(v, macCready, distanceNm / ground);
    }
    const double d = (slope - b) * (slope - b) - 4.0 * a * c;
    if (d < 0.0) return std::nullopt;
    // This is the larger root of a + b v + c v^2 = slope v; at that speed the speed-to-fly
    // condition gives a MacCready of c v^2 - a.
    const double v = ((slope - b) + std::sqrt(d)) / (2.0 * c);
    return Checked(v, c * v * v - a, distanceNm / v);
}

std::optional<McSolution> RequiredMacCready(const GlideContext& context, float gpsAltitude,
                                            float targetAltitude, float distanceKm,
                                            double course, int slot) {
    // The height passed on is what lies above the target plus the safety altitude.
    return RequiredMcForHeight(context, gpsAltitude - targetAltitude - context.safetyAltitude,
                               distanceKm, course, slot);
}

std::optional<TwoLegSolution> TwoLegRequiredMacCready(const GlideContext& context,
                                                      const TwoLegInput& in, int slot) {
    const float safety = context.safetyAltitude;
    const bool withWind = slot == 1 && context.wind.valid && context.wind.speed > 0.0F;
    // Without the wind, courses don't matter: one solution covers the whole distance, and the
    // turn-point altitude falls in proportion. Example: 1000 ft above the target line with legs of
    // 30 and 10 km puts the middle 250 ft above that line.
    if (!withWind) {
        const float total = in.distance0 + in.distance1;
        const float height = in.gpsAltitude - in.targetAltitude - safety;
        const auto solution = RequiredMcForHeight(context, height, total, in.course0, 0);
        if (!solution) return std::nullopt;
        const float middle = in.targetAltitude + safety + height * in.distance1 / total;
        return TwoLegSolution{*solution, solution->speed, middle};
    }
    const float spare = in.gpsAltitude - in.needTotal;
    const auto first = RequiredMcForHeight(context, in.gpsAltitude - in.need1, in.distance0,
                                           in.course0, slot);
    const auto second = RequiredMcForHeight(
        context, in.need1 - in.targetAltitude - safety + spare, in.distance1, in.course1, slot);
    if (!first || !second) return std::nullopt;
    const float saved0 = in.time0 - first->legTime;
    const float saved1 = in.time1 - second->legTime;
    const float saved = saved0 + saved1;
    // The spare height is shared out by the time each leg saves over MacCready 0, and the second
    // leg's share raises the turn-point altitude above need1. If nothing is saved, need1 stands.
    const float middle = saved > 0.0F && Finite(saved) ? spare * saved1 / saved + in.need1 : in.need1;
    // Both legs are then solved again toward that turn-point altitude.
    const auto lastLeg = RequiredMcForHeight(context, middle - in.targetAltitude - safety,
                                             in.distance1, in.course1, slot);
    const auto firstLeg =
        RequiredMcForHeight(context, in.gpsAltitude - middle, in.distance0, in.course0, slot);
    if (!lastLeg || !firstLeg) return std::nullopt;
    return TwoLegSolution{*firstLeg, lastLeg->speed, middle};
}

FinalGlideResults FinalGlideBoard::Current() const {
    const std::lock_guard lock(mutex_);
    return results_;
}

void FinalGlideBoard::Set(const FinalGlideResults& results) {
    const std::lock_guard lock(mutex_);
    results_ = results;
}

void FinalGlide(const GlideContext& context, const FinalGlideRoute& route, FinalGlideBoard& board) {
    // Any other leg count, or no polar in use, leaves the board as it was.
    if (route.legCount < 1 || route.legCount > 2 || !PolarInUse(context.polar)) return;
    // Starting from the board's results lets OneLeg and TwoLegs hand back a slot's previous values
    // when its need cannot be found. Current and Set each take the lock separately.
    FinalGlideResults results = board.Current();
    for (int slot = 0; slot < 2; ++slot) {
        const auto k = static_cast<std::size_t>(slot);
        const SlotResult previous{results.macCready[k], results.speed[k],
                                  results.secondLegSpeed[k], results.arrival[k],
                                  results.margin1[k],   results.margin2[k],
                                  results.obstacleToTarget[k]};
        SlotResult r = route.legCount == 1 ? OneLeg(context, route, slot, previous)
                                           : TwoLegs(context, route, slot, previous);
        // A non-finite MacCready, speed or arrival resets the whole slot to the SlotResult
        // defaults.
        if (!Finite(r.macCready) || !Finite(r.speed) || !Finite(r.arrival)) r = SlotResult{};
        if (!Finite(r.secondLegSpeed)) r.secondLegSpeed = -1.0F;
        if (!Finite(r.margin1)) r.margin1 = 0.0F;
        if (!Finite(r.margin2)) r.margin2 = 0.0F;
        results.macCready[k] = r.macCready;
        results.speed[k] = r.speed;
        results.secondLegSpeed[k] = r.secondLegSpeed;
        results.arrival[k] = r.arrival;
        results.margin1[k] = r.margin1;
        results.margin2[k] = r.margin2;
        results.obstacleToTarget[k] = Finite(r.obstacleToTarget) ? r.obstacleToTarget : -1.0F;
    }
    board.Set(results);
}

}  // namespace glide
