#pragma once
// The contest benchmark's second peer: the free-distance search as an exact
// dynamic programme pruned by blocks, written as fast as a straightforward
// pruned search goes, so that beating it means something.
//
// Positions are contiguous unit vectors (x, y and z each in an array of
// their own). The trail is cut into blocks of 16 points, blocks of 16
// blocks and blocks of 16 of those. Once every point of a block has its
// column, the block keeps, per leg count, the largest sum of the best legs
// to one of its points i plus the weighted bound of the distance from i to
// the block's last point c, and the same about its first point. Distances
// obey the triangle inequality, so no sum through the block to a later
// point j exceeds either plus the weighted bound of d(c, j) (or from the
// first point); a block whose bound is below the best sum found for j is
// skipped, otherwise its blocks (or points) are bounded in turn. A distance is bounded from its chord by a short series
// of the arcsine, with margins above every rounding; the exact distance
// (an arcsine) is taken only for points whose bound can still win. The
// bounds of the distances from each block's ends to j are worked out once
// per column and serve every leg count. The search for j starts at the turnpoint that was
// best for j - 1.
//
// Distances are CourseAndDistance's, computed inline with the same
// operations, and sums are formed and ties broken (the earliest point wins)
// as the project's search and the plain programme do, so all three give
// the same value and the same points.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "core/settings_values.h"
#include "core/waypoint_record.h"
#include "nav/olc_search.h"
#include "nav/olc_settings.h"

namespace bench {

class BlockPrunedOlc {
  public:
    BlockPrunedOlc(std::span<const core::WaypointRecord> trail, const nav::OlcWeights& weights,
                   int legs)
        : n_(trail.size()),
          w_(weights),
          legs_(static_cast<std::size_t>(legs)),
          rows_(legs_ > 1 ? legs_ - 1 : 0),
          radius_(core::kBuiltInEarthRadius),
          boundRadius_(radius_ * (1.0 + kRelativeMargin)),
          prunable_(radius_ > 0.0 && std::isfinite(radius_)) {
        x_.reserve(n_);
        y_.reserve(n_);
        z_.reserve(n_);
        for (const core::WaypointRecord& p : trail) {
            x_.push_back(p.x);
            y_.push_back(p.y);
            z_.push_back(p.z);
        }
        best_.assign(rows_ * n_, kNone);
        from_.assign(rows_ * n_, 0);
        d_.resize(n_);
        dColumn_.assign(n_, kUnknown);
        std::size_t span = kFan;
        for (std::size_t level = 0; level < kLevels; ++level, span *= kFan)
            levels_.push_back({span, {}, {}, {}, {}, {}});
        for (std::size_t j = 0; j < n_; ++j) {
            FillColumn(j);
            CloseBlocks(j + 1);
        }
    }

    // The best flight closed at `closing`.
    nav::OlcSolution Close(const core::WaypointRecord& closing) const {
        if (n_ == 0) return {};
        if (n_ <= legs_) {
            nav::OlcSolution all;
            for (std::size_t k = n_; k >= 1; --k) {
                all.value += W(k) * (k == n_ ? D(n_ - 1, closing.x, closing.y, closing.z)
                                             : D(k - 1, x_[k], y_[k], z_[k]));
            }
            for (std::size_t i = 0; i < n_; ++i)
                all.points.push_back(i);
            return all;
        }
        if (legs_ == 1) return {W(1) * D(0, closing.x, closing.y, closing.z), {0}};
        const double* shorter = Row(legs_ - 2);
        double top = 0.0;
        std::size_t last = 0;
        for (std::size_t x = legs_ - 1; x < n_; ++x) {
            const double sum = W(legs_) * D(x, closing.x, closing.y, closing.z) + shorter[x];
            if (x == legs_ - 1 || sum > top) {
                top = sum;
                last = x;
            }
        }
        nav::OlcSolution solution{top, std::vector<std::size_t>(legs_)};
        for (std::size_t row = legs_ - 1; row-- > 0;) {
            solution.points[row + 1] = last;
            last = from_[row * n_ + last];
        }
        solution.points[0] = 0;
        return solution;
    }

  private:
    static constexpr std::size_t kFan = 16;
    static constexpr std::size_t kLevels = 3;
    static constexpr double kNone = -std::numeric_limits<double>::infinity();
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    // Margins above the rounding of a computed distance: its angle is within
    // 1e-15 radians below half a radian, near a right angle the arcsine of
    // the cross product's length loses up to about 1e-8 radians, and the
    // distance is rounded to a float.
    static constexpr double kSmallAngleMargin = 1e-12;
    static constexpr double kLargeAngleMargin = 1e-7;
    static constexpr double kRelativeMargin = 2.5e-7;

    struct Level {
        std::size_t span;                 // points per block
        std::vector<std::size_t> centre;  // per closed block: its last point
        std::vector<double> top;          // [block * rows + row]
        std::vector<double> lead;         // the same about the first point
        // The chords from each block's last and first points to the
        // column's point, valid where reachColumn equals the column.
        std::vector<std::array<double, 2>> reach;
        std::vector<std::size_t> reachColumn;
    };

    double W(std::size_t leg) const { return static_cast<double>(w_[leg - 1]); }
    double* Row(std::size_t row) { return best_.data() + row * n_; }
    const double* Row(std::size_t row) const { return best_.data() + row * n_; }

    // CourseAndDistance from point i to (bx, by, bz), operation for operation.
    double D(std::size_t i, double bx, double by, double bz) const {
        const double ax = x_[i];
        const double ay = y_[i];
        const double az = z_[i];
        const double d = ax * bx + ay * by + az * bz;
        const double cx = ay * bz - az * by;
        const double cy = az * bx - ax * bz;
        const double cz = ax * by - ay * bx;
        const double s = std::min(std::sqrt(cx * cx + cy * cy + cz * cz), 1.0);
        const double angle = d >= 0.0 ? std::asin(s) : std::numbers::pi - std::asin(s);
        return static_cast<double>(static_cast<float>(angle * radius_));
    }

    double Chord(std::size_t i, std::size_t j) const {
        const double dx = x_[i] - x_[j];
        const double dy = y_[i] - y_[j];
        const double dz = z_[i] - z_[j];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // At least every computed distance between points a chord apart: the
    // angle is twice the arcsine of half the chord, and arcsin h <= h +
    // h^3/6 + 3h^5/40 + (5/112) h^7 / (1 - h^2), as every later term of its
    // series has a smaller coefficient.
    double DistanceAbove(double chord) const {
        const double h = 0.5 * chord;
        double angle = std::numbers::pi;
        if (h < 0.9) {
            const double h2 = h * h;
            angle = 2.0 * h * (1.0 + h2 * (1.0 / 6.0 + h2 * (3.0 / 40.0 + h2 * (5.0 / 112.0) /
                                                                             (1.0 - h2))));
        }
        return (angle + (angle < 0.5 ? kSmallAngleMargin : kLargeAngleMargin)) * boundRadius_;
    }

    void Consider(const double* shorter, std::size_t i, std::size_t j, double weight,
                  double& top, std::size_t& at) {
        if (shorter[i] == kNone) return;
        if (dColumn_[i] != j) {
            d_[i] = D(i, x_[j], y_[j], z_[j]);
            dColumn_[i] = j;
        }
        const double sum = shorter[i] + weight * d_[i];
        if (sum > top || (sum == top && i < at)) {
            top = sum;
            at = i;
        }
    }

    const std::array<double, 2>& Reach(Level& level, std::size_t block, std::size_t j) {
        if (level.reachColumn[block] != j) {
            level.reach[block] = {DistanceAbove(Chord(level.centre[block], j)),
                                  DistanceAbove(Chord(block * level.span, j))};
            level.reachColumn[block] = j;
        }
        return level.reach[block];
    }

    // A whole block against the best sum so far; only a bound below it
    // skips, as an equal sum at an earlier point would still win.
    void Visit(std::size_t levelIndex, std::size_t block, std::size_t row, std::size_t j,
               double weight, double& top, std::size_t& at) {
        Level& level = levels_[levelIndex];
        if (prunable_ && weight >= 0.0) {
            const std::array<double, 2>& reach = Reach(level, block, j);
            const std::size_t slot = block * rows_ + row - 1;
            if (level.top[slot] + weight * reach[0] < top) return;
            if (level.lead[slot] + weight * reach[1] < top) return;
        }
        if (levelIndex > 0) {
            for (std::size_t child = block * kFan; child < (block + 1) * kFan; ++child)
                Visit(levelIndex - 1, child, row, j, weight, top, at);
            return;
        }
        const std::size_t first = block * kFan;
        const double* shorter = Row(row - 1);
        if (!prunable_ || weight < 0.0) {
            for (std::size_t i = first; i < first + kFan; ++i)
                Consider(shorter, i, j, weight, top, at);
            return;
        }
        std::array<double, kFan> bound;
        for (std::size_t n = 0; n < kFan; ++n)
            bound[n] = shorter[first + n] + weight * DistanceAbove(Chord(first + n, j));
        for (std::size_t n = 0; n < kFan; ++n) {
            if (!(bound[n] < top)) Consider(shorter, first + n, j, weight, top, at);
        }
    }

    void FillColumn(std::size_t j) {
        for (std::size_t row = 0; row < rows_; ++row) {
            const std::size_t k = row + 1;
            if (j < k) continue;
            if (k == 1) {
                Row(0)[j] = W(1) * D(0, x_[j], y_[j], z_[j]);
                continue;
            }
            const double weight = W(k);
            const double* shorter = Row(row - 1);
            double top = kNone;
            std::size_t at = std::max(k - 1, j > k ? from_[row * n_ + j - 1] : 0);
            Consider(shorter, at, j, weight, top, at);
            std::size_t pos = 0;
            for (std::size_t level = kLevels; level-- > 0;) {
                const std::size_t span = levels_[level].span;
                for (; pos + span <= j; pos += span)
                    Visit(level, pos / span, row, j, weight, top, at);
            }
            for (; pos < j; ++pos)
                Consider(shorter, pos, j, weight, top, at);
            Row(row)[j] = top;
            from_[row * n_ + j] = at;
        }
    }

    // Completes the blocks whose points all have their columns.
    void CloseBlocks(std::size_t end) {
        for (Level& level : levels_) {
            const std::size_t b = level.centre.size();
            if ((b + 1) * level.span > end) return;
            const std::size_t first = b * level.span;
            const std::size_t centre = first + level.span - 1;
            level.top.resize(level.top.size() + rows_);
            level.lead.resize(level.lead.size() + rows_);
            BlockTops(level.span, first, centre, level.top.data() + b * rows_);
            BlockTops(level.span, first, first, level.lead.data() + b * rows_);
            level.centre.push_back(centre);
            level.reach.push_back({0.0, 0.0});
            level.reachColumn.push_back(kUnknown);
        }
    }

    // Per row, the largest sum of the best legs to a point i of the block
    // plus the weighted bound of d(i, c).
    void BlockTops(std::size_t span, std::size_t first, std::size_t c, double* tops) {
        reach_.resize(span);
        for (std::size_t i = 0; i < span; ++i)
            reach_[i] = DistanceAbove(Chord(first + i, c));
        for (std::size_t row = 0; row < rows_; ++row) {
            // Row `row` serves the flights of row + 2 legs.
            const double weight = row + 2 <= legs_ ? W(row + 2) : 0.0;
            const double* sums = Row(row) + first;
            double top = kNone;
            for (std::size_t i = 0; i < span; ++i)
                top = std::max(top, sums[i] + weight * reach_[i]);
            tops[row] = top;
        }
    }

    std::size_t n_;
    nav::OlcWeights w_;
    std::size_t legs_;
    std::size_t rows_;
    double radius_;
    double boundRadius_;
    bool prunable_;
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> z_;
    // best_[(k - 1) * n + j]: the largest sum of k legs from the first point
    // to j; from_ the same way: the turnpoint before j on it.
    std::vector<double> best_;
    std::vector<std::size_t> from_;
    std::vector<Level> levels_;
    std::vector<double> reach_;  // scratch of CloseBlocks
    // d(i, j) for the column j being filled, each computed once.
    std::vector<double> d_;
    std::vector<std::size_t> dColumn_;
};

}  // namespace bench
