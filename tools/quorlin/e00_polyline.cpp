/*
 * Builds, simplifies, clips and writes the point lines of a CE00Polyline. Two tests work on
 * angles: UpdateOrientation adds up the turns along a ring to find its direction, and Contains
 * adds up the angles that the outer ring's edges make at a probe point. Simplify marks the points
 * to keep with kKeepPoint through a split on the chord, then copies only flagged points. Clip cuts
 * open lines into the runs that lie inside a rectangle. For rings it makes inside runs that begin
 * and end on the border, then joins them into closed pieces by walking the border with Rect in the
 * direction given by `orientation`, which UpdateOrientation must have set. WriteMapPolyline turns
 * a line into text lines, one per point.
 */
#include "tools/quorlin/e00_polyline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "platform/numbers.h"

namespace quorlin {
namespace {

// How far apart two line ends may be, in x and in y, and still count as one place; UpdateClosed
// and Join both use it.
constexpr double kEndX = 0.008, kEndY = 0.006;

// Signed angle between two vectors: acos of the normalised dot product,
// negative when the cross product is.
double SignedAngle(double ax, double ay, double bx, double by) {
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A zero-length vector has no direction, so its turn counts as 0.
    if (la == 0.0 || lb == 0.0) return 0.0;
    // Rounding can push the cosine just past ±1, where acos has no result. Example: (1,0) then
    // (0,1) gives acos(0) = π/2, and the cross product 1 keeps it positive.
    const double angle = std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0));
    return ax * by - ay * bx < 0 ? -angle : angle;
}

// Squared distance of p from the segment a-b, x differences times k.
double SegmentDistance(const E00Point& p, const E00Point& a, const E00Point& b, double k) {
    // b is the origin, and x differences are scaled by k before any length is taken.
    const double dx = (a.x - b.x) * k, dy = a.y - b.y;
    const double px = (p.x - b.x) * k, py = p.y - b.y;
    const double l = dy * dy + dx * dx;
    const double toB = px * px + py * py;
    // A chord shorter than this has no usable direction, so the distance to b is used.
    if (l < 1e-8) return toB;
    // t is the projection of p on the chord times its squared length. Example: a=(2,0), b=(0,0),
    // p=(1,1), k=1 gives l=4, t=2, toB=2, and the result is 2 - 4/4 = 1.
    const double t = py * dy + px * dx;
    if (t <= 0) return toB;
    // The projection falls past a, so a is the nearest point of the segment.
    if (t >= l) {
        const double ax = (p.x - a.x) * k, ay = p.y - a.y;
        return ax * ax + ay * ay;
    }
    return toB - t * t / l;
}

// distance starts at -1 so that any real distance, 0 included, beats it. found stays false when
// the span has no point between its ends.
struct Farthest {
    std::size_t index = 0;
    double distance = -1.0;
    bool found = false;
};

// The point strictly between s and e farthest from their chord (ties keep
// the earlier one), starting from `start`.
Farthest FindFarthest(const std::vector<E00Point>& p, std::size_t s, std::size_t e, double k, double start) {
    Farthest f;
    f.distance = start;
    // Only the points strictly between s and e are tested. With start -1, any such point is found,
    // even one lying on the chord.
    for (std::size_t i = s + 1; i < e; ++i) {
        const double d = SegmentDistance(p[i], p[s], p[e], k);
        if (d > f.distance) f = {i, d, true};
    }
    return f;
}

// The split step with an explicit stack; it stops where no point lies off
// the chord.
void Split(std::vector<E00Point>& p, std::size_t s, std::size_t e, float tolerance, double k) {
    // The pairs are index spans of p. Only kKeepPoint flags are changed, and no point is removed.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{s, e}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        // Adjacent indices have no point between them.
        if (b <= a + 1) continue;
        // best starts at 0, so a point lying exactly on the chord is never chosen.
        float best = 0.0f;
        std::size_t index = 0;
        bool found = false;
        for (std::size_t i = a + 1; i < b; ++i) {
            const auto d = static_cast<float>(SegmentDistance(p[i], p[a], p[b], k));
            if (d > best) best = d, index = i, found = true;
        }
        // Both best and tolerance are squared distances. The negated comparison also skips the
        // span when best is NaN.
        if (!found || !(tolerance <= best)) continue;
        p[index].flags |= kKeepPoint;
        // The left half is pushed last so that it is split first.
        stack.push_back({index, b});
        stack.push_back({a, index});
    }
}

// Rectangle sides: 0 north, 1 east, 2 south, 3 west.
struct Rect {
    // x1/y1 is the west/south edge and x2/y2 the east/north edge, so x1 <= x2 and y1 <= y2.
    double x1, y1, x2, y2;
    bool Inside(const E00Point& p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    // Later tests override earlier ones: a corner counts as north or south, never as east or west.
    // A point that is not on the border gives 0.
    int Side(const E00Point& p) const {
        int side = 0;
        if (p.x == x2) side = 1;
        if (p.x == x1) side = 3;
        if (p.y == y2) side = 0;
        if (p.y == y1) side = 2;
        return side;
    }
    double Perimeter() const { return 2 * (x2 - x1) + 2 * (y2 - y1); }
    // Position along the border clockwise from the north-west corner.
    double Along(const E00Point& p) const {
        // Example: for x 0..4 and y 0..2, the point (4,1) is on the east side at 4 + 1 = 5 of a
        // perimeter of 12.
        const double w = x2 - x1, h = y2 - y1;
        switch (Side(p)) {
            case 0: return p.x - x1;
            case 1: return w + (y2 - p.y);
            case 2: return w + h + (x2 - p.x);
            default: return 2 * w + h + (p.y - y1);
        }
    }
    // Border distance from a to b walking clockwise (-1) or not (+1).
    double Distance(const E00Point& a, const E00Point& b, int orientation) const {
        // Going clockwise, Along grows, and a negative difference wraps once. Example: a at 10 and
        // b at 2 on a perimeter of 12 gives 2 - 10 + 12 = 4.
        double d = orientation < 0 ? Along(b) - Along(a) : Along(a) - Along(b);
        if (d < 0) d += Perimeter();
        return d;
    }
    // The corner passed when leaving `side` in the walking direction.
    E00Point CornerAfter(int side, int orientation) const {
        // Each row gives x (1 = x2) and y (1 = y2). The corner is flagged kBorderPoint so that
        // Simplify keeps it.
        static constexpr int kClockwise[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};   // NE, SE, SW, NW
        static constexpr int kCounter[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};     // NW, NE, SE, SW
        const int* c = orientation < 0 ? kClockwise[side] : kCounter[side];
        return {c[0] ? x2 : x1, c[1] ? y2 : y1, kBorderPoint};
    }
    // Clockwise goes north, east, south, west; the other way goes north, west, south, east.
    static int NextSide(int side, int orientation) { return orientation < 0 ? (side + 1) % 4 : (side + 3) % 4; }
    // Where the segment from an inside point to an outside one leaves.
    E00Point Crossing(const E00Point& in, const E00Point& out) const {
        // These divide by the run of the segment, which is not zero: in is inside and out lies
        // beyond that edge.
        const auto atX = [&](double x) { return in.y + (x - in.x) * (out.y - in.y) / (out.x - in.x); };
        const auto atY = [&](double y) { return in.x + (y - in.y) * (out.x - in.x) / (out.y - in.y); };
        const auto onY = [&](double y) { return E00Point{std::clamp(atY(y), x1, x2), y, kBorderPoint}; };
        // When out is beyond east or west, the crossing is on that side unless the line passes a
        // corner first. In that case it meets north or south, with x clamped onto the rectangle.
        for (double x : {x2, x1}) {
            if ((x == x2 && out.x > x2) || (x == x1 && out.x < x1)) {
                const double y = atX(x);
                if (y > y2) return onY(y2);
                if (y < y1) return onY(y1);
                return {x, y, kBorderPoint};
            }
        }
        // Here out is outside only in y.
        return onY(out.y > y2 ? y2 : y1);
    }
    // Behind the exit on the same side, in the walking direction.
    static bool Behind(const E00Point& start, const E00Point& exit, int side, int orientation) {
        // True when start lies before exit on their shared side. Walking on from exit then reaches
        // start only after a full turn of the border.
        const bool clockwise = orientation < 0;
        switch (side) {
            case 0: return clockwise ? start.x < exit.x : start.x > exit.x;
            case 1: return clockwise ? start.y > exit.y : start.y < exit.y;
            case 2: return clockwise ? start.x > exit.x : start.x < exit.x;
            default: return clockwise ? start.y < exit.y : start.y > exit.y;
        }
    }
};

// Only value is carried over. Bounds and closed are worked out again from the new points, and the
// caller sets coverageId and orientation.
CE00Polyline Piece(const CE00Polyline& source, std::vector<E00Point> points) {
    CE00Polyline piece;
    piece.points = std::move(points);
    piece.value = source.value;
    piece.UpdateBounds();
    piece.UpdateClosed();
    return piece;
}

}  // namespace

double GreatCircleDegrees(const E00Point& a, const E00Point& b) {
    // y is passed before x, and the result is scaled from GreatCircleMiles by fixed factors.
    return GreatCircleMiles(a.y, a.x, b.y, b.x) / 1.852 * 0.026816666666666666;
}

void CE00Polyline::UpdateBounds() {
    // With no points, the old bounds stay as they were.
    if (points.empty()) return;
    bounds = core::GeoBox::Around({points[0].y, points[0].x});
    for (const E00Point& p : points) bounds.Extend(core::GeoPoint{p.y, p.x});
}

void CE00Polyline::UpdateClosed() {
    // Closing is judged by the kEndX/kEndY tolerance, not by exact equality, and needs at least
    // three points.
    closed = points.size() >= 3 && std::abs(points.front().x - points.back().x) <= kEndX &&
             std::abs(points.front().y - points.back().y) <= kEndY;
}

int CE00Polyline::UpdateOrientation() {
    // Repeated points are dropped, and so are trailing copies of the first point. Without this, a
    // turn would be measured on a zero-length edge.
    std::vector<E00Point> ring;
    for (const E00Point& p : points) {
        if (ring.empty() || p.x != ring.back().x || p.y != ring.back().y) ring.push_back(p);
    }
    while (ring.size() > 1 && ring.back().x == ring.front().x && ring.back().y == ring.front().y) ring.pop_back();
    // Fewer than three distinct points, or a sum of exactly 0, leave the old orientation
    // unchanged.
    if (points.size() < 3 || ring.size() < 3) return orientation;
    double sum = 0.0;
    const std::size_t n = ring.size();
    // Each turn is taken at a vertex, wrapping around the ring. Example: the unit square
    // (0,0),(1,0),(1,1),(0,1) turns +π/2 four times, so the sum is 2π and the orientation is 1,
    // anticlockwise.
    for (std::size_t i = 0; i < n; ++i) {
        const E00Point& a = ring[(i + n - 1) % n];
        const E00Point& b = ring[i];
        const E00Point& c = ring[(i + 1) % n];
        sum += SignedAngle(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y);
    }
    if (sum < 0) orientation = -1;
    if (sum > 0) orientation = 1;
    return orientation;
}

void CE00Polyline::Close() {
    // The copy of the first point is exact, so the ends now match even where UpdateClosed only
    // tolerates a gap.
    if (closed || points.empty()) return;
    points.push_back(points.front());
    closed = true;
}

void CE00Polyline::MarkSelfJunctions() {
    // Points are grouped by exact coordinates. The repeated end point of a closed ring is flagged
    // at both ends.
    std::map<std::pair<double, double>, std::vector<std::size_t>> at;
    for (std::size_t i = 0; i < points.size(); ++i) at[{points[i].x, points[i].y}].push_back(i);
    for (const auto& [where, list] : at) {
        if (list.size() < 2) continue;
        for (std::size_t i : list) points[i].flags |= kJunctionPoint;
    }
}

bool CE00Polyline::Join(const CE00Polyline& other, bool matchValue, bool matchId) {
    // Only two open, non-empty lines join. Rings never grow.
    if (closed || other.closed || points.empty() || other.points.empty()) return false;
    if (matchId && coverageId != other.coverageId) return false;
    if (matchValue && value != other.value) return false;
    const auto meet = [](const E00Point& a, const E00Point& b) {
        return std::abs(a.x - b.x) <= kEndX && std::abs(a.y - b.y) <= kEndY;
    };
    const auto& b = other.points;
    std::vector<E00Point> joined;
    joined.reserve(points.size() + b.size());
    // The four end pairings are tried in this order. The shared end is kept once, taken from this
    // line. Example: this A..B joined with other B..C gives A..B followed by other's points after
    // B.
    if (meet(points.front(), b.front())) {
        joined.assign(b.rbegin(), b.rend() - 1);
        joined.insert(joined.end(), points.begin(), points.end());
    } else if (meet(points.back(), b.front())) {
        joined = points;
        joined.insert(joined.end(), b.begin() + 1, b.end());
    } else if (meet(points.front(), b.back())) {
        joined.assign(b.begin(), b.end() - 1);
        joined.insert(joined.end(), points.begin(), points.end());
    } else if (meet(points.back(), b.back())) {
        joined = points;
        joined.insert(joined.end(), b.rbegin() + 1, b.rend());
    } else {
        return false;
    }
    // Orientation, value and ids stay as they were; only the bounds and closed are recomputed.
    points = std::move(joined);
    UpdateBounds();
    UpdateClosed();
    return true;
}

int CE00Polyline::Contains(const CE00Polyline& other) const {
    // 1 means this contains other, -1 means other contains this, and 0 means neither.
    if (&other == this) return 1;
    const core::GeoBox& a = bounds;
    const core::GeoBox& b = other.bounds;
    // The boxes must overlap, and one box must be no larger than the other in both width and
    // height.
    if (a.east < b.west || b.east < a.west || a.north < b.south || b.north < a.south) return 0;
    const double wa = a.east - a.west, ha = a.north - a.south, wb = b.east - b.west, hb = b.north - b.south;
    const bool otherSmaller = wb <= wa && hb <= ha, thisSmaller = wa <= wb && ha <= hb;
    if (!otherSmaller && !thisSmaller) return 0;
    // The line with the smaller box is tested as the inner one. When both boxes are the same size,
    // other is taken as inner.
    const CE00Polyline& inner = otherSmaller ? other : *this;
    const CE00Polyline& outer = otherSmaller ? *this : other;
    const E00Point* probe = nullptr;
    // The probe is the first inner point that is not a vertex of the outer line. A shared vertex
    // would give an undefined angle sum.
    for (const E00Point& p : inner.points) {
        const bool vertex = std::any_of(outer.points.begin(), outer.points.end(),
                                        [&](const E00Point& q) { return q.x == p.x && q.y == p.y; });
        if (!vertex) {
            probe = &p;
            break;
        }
    }
    // When every inner point is also an outer vertex, this value, just over 2π, makes the pair
    // count as containing.
    double sum = 6.29;
    if (probe && !outer.points.empty()) {
        sum = 0.0;
        const std::vector<E00Point>& o = outer.points;
        const std::size_t n = o.size();
        // When the outer line repeats its first point at the end, the last edge is already in the
        // list. Otherwise the closing edge from the last point to the first is added.
        const bool repeated = o.front().x == o.back().x && o.front().y == o.back().y;
        for (std::size_t i = 0; i + 1 < n || (!repeated && i < n); ++i) {
            const E00Point& s = o[i];
            const E00Point& e = o[(i + 1) % n];
            sum += SignedAngle(s.x - probe->x, s.y - probe->y, e.x - probe->x, e.y - probe->y);
        }
    }
    // The winding sum is near ±2π inside and near 0 outside, and π/2 splits the two.
    if (std::abs(sum) < std::numbers::pi / 2) return 0;
    return &outer == this ? 1 : -1;
}

bool CE00Polyline::Simplify(float tolerance, float xScale, float spacing, CE00Polyline& result) const {
    // Below four points, result is left unchanged and false is returned.
    if (points.size() < 4) return false;
    std::vector<E00Point> p = points;
    const double k = xScale;
    // Distances from SegmentDistance are squared, so the tolerance is squared too.
    float t = tolerance * tolerance;
    const std::size_t first = 0, last = p.size() - 1;
    p[first].flags |= kKeepPoint;
    p[last].flags |= kKeepPoint;
    // The first point, the last point and the point farthest from their chord are always kept.
    const Farthest m = FindFarthest(p, first, last, k, -1.0);
    if (m.found) p[m.index].flags |= kKeepPoint;
    if (m.found && m.distance > 0) {
        const auto d = static_cast<float>(m.distance);
        // This caps the tolerance at a third of the farthest distance. Example: tolerance 0.3
        // gives t = 0.09, and a farthest point 0.6 away gives d = 0.36 < 0.81, so t becomes 0.04,
        // which is 0.2 away.
        if (d < 9 * t) t = d / 9;
        for (const auto& [s, e] : {std::pair{first, m.index}, std::pair{m.index, last}}) {
            const Farthest half = FindFarthest(p, s, e, k, -1.0);
            if (!(half.found && half.distance > 0)) continue;
            const auto dh = static_cast<float>(half.distance);
            // When a half lies wholly within the tolerance, its limit drops to 95% of its farthest
            // squared distance, so at least that point is kept.
            Split(p, s, e, dh <= t ? 0.95f * dh : t, k);
        }
    }
    result = CE00Polyline{};
    result.value = value;
    const E00Point* lastCopied = nullptr;
    for (const E00Point& q : p) {
        // Junction and border points survive whatever the tolerance. kKeepPoint is cleared in the
        // result, so it can be simplified again.
        const bool flagged = (q.flags & (kKeepPoint | kJunctionPoint | kBorderPoint)) != 0;
        // With spacing > 0, a point is also kept when it is farther than spacing from the last
        // point copied. The first point is always flagged, so lastCopied is set from the start.
        if (flagged || (spacing > 0 && lastCopied && GreatCircleDegrees(*lastCopied, q) > spacing)) {
            result.points.push_back({q.x, q.y, q.flags & ~kKeepPoint});
            lastCopied = &q;
        }
    }
    return true;
}

namespace {

// Runs of two or more points inside the rectangle, as open pieces.
void ClipOpenLine(const CE00Polyline& line, const Rect& rect, std::vector<CE00Polyline>& out) {
    // No crossing points are added. A run ends at the last point inside, and a run of one point is
    // dropped.
    std::vector<E00Point> run;
    const auto flush = [&] {
        if (run.size() >= 2) out.push_back(Piece(line, std::move(run)));
        run.clear();
    };
    for (const E00Point& p : line.points) {
        if (rect.Inside(p)) {
            run.push_back(p);
        } else {
            flush();
        }
    }
    flush();
}

// For a ring with nothing inside the rectangle: the whole rectangle when
// the ring holds it and it is asked for.
void AddHeldRectangle(const CE00Polyline& ring, const Rect& rect, bool wholeRectangle,
                      std::vector<CE00Polyline>& out) {
    const core::GeoBox& bounds = ring.bounds;
    const bool overlaps = !(bounds.east < rect.x1 || bounds.west > rect.x2 ||
                            bounds.north < rect.y1 || bounds.south > rect.y2);
    // The rectangle is only a candidate when the ring's box overlaps it. Contains then decides.
    if (!wholeRectangle || !overlaps) return;
    CE00Polyline box;
    // The corners are NE, NW, SW, SE and NE again, which runs anticlockwise and matches
    // orientation 1.
    for (const auto& [x, y] : {std::pair{rect.x2, rect.y2},
                               {rect.x1, rect.y2},
                               {rect.x1, rect.y1},
                               {rect.x2, rect.y1},
                               {rect.x2, rect.y2}}) {
        box.AddPoint(x, y, kBorderPoint);
    }
    box.closed = true;
    box.orientation = 1;
    box.value = ring.value;
    box.coverageId = ring.coverageId;
    box.UpdateBounds();
    // The rectangle is kept only when the ring contains it, which means the ring wholly holds the
    // rectangle.
    if (ring.Contains(box) >= 1) out.push_back(std::move(box));
}

// The runs of a ring inside the rectangle, each from where it enters to
// where it leaves, walking the ring from its first point outside (one
// must be).
std::vector<std::vector<E00Point>> InsideRuns(const std::vector<E00Point>& points,
                                              const Rect& rect) {
    std::size_t n = points.size();
    // An exact repeat of the first point at the end is not walked twice.
    if (n > 1 && points.front().x == points.back().x && points.front().y == points.back().y) --n;
    std::size_t start = 0;
    while (rect.Inside(points[start])) ++start;
    std::vector<std::vector<E00Point>> pool;
    std::vector<E00Point> current;
    // Starting outside and taking n steps returns to the start, so every run that opens also
    // closes.
    for (std::size_t step = 1; step <= n; ++step) {
        const E00Point& prev = points[(start + step - 1) % n];
        const E00Point& cur = points[(start + step) % n];
        const bool prevIn = rect.Inside(prev), curIn = rect.Inside(cur);
        // A run begins with its entry point on the border. Crossing takes the inside point first.
        if (!prevIn && curIn) current = {rect.Crossing(cur, prev)};
        if (curIn) current.push_back(cur);
        // A run ends with its exit point on the border, so that JoinAlongBorder can continue along
        // it.
        if (prevIn && !curIn) {
            current.push_back(rect.Crossing(prev, cur));
            // Where the ring only touches the rectangle's edge from outside
            // the run is one point: it encloses nothing and is left out.
            const E00Point& first = current.front();
            if (std::any_of(current.begin(), current.end(),
                            [&](const E00Point& p) { return p.x != first.x || p.y != first.y; })) {
                pool.push_back(std::move(current));
            }
            current.clear();
        }
    }
    return pool;
}

// The run in `pool` whose start lies nearest along the border after the
// exit, walking `walk`; pool.size() when the ring's own start is nearer.
std::size_t NearestEntry(const std::vector<std::vector<E00Point>>& pool,
                         const std::vector<E00Point>& ring, const Rect& rect, int walk) {
    const E00Point& exit = ring.back();
    std::size_t next = pool.size();
    // Ties go to the ring's own start, because only a strictly shorter distance wins.
    double best = rect.Distance(exit, ring.front(), walk);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const double d = rect.Distance(exit, pool[i].front(), walk);
        if (d < best) best = d, next = i;
    }
    return next;
}

// Closes the ring along the border from its exit back to its start.
void CloseAlongBorder(std::vector<E00Point>& ring, const Rect& rect, int walk) {
    const E00Point exit = ring.back();
    const int startSide = rect.Side(ring.front());
    int side = rect.Side(exit);
    // The start is on the exit's side but behind it, so the walk goes all the way around: four
    // corners, back to that side.
    if (side == startSide && Rect::Behind(ring.front(), exit, side, walk)) {
        for (int i = 0; i < 4; ++i, side = Rect::NextSide(side, walk))
            ring.push_back(rect.CornerAfter(side, walk));
    } else {
        for (; side != startSide; side = Rect::NextSide(side, walk))
            ring.push_back(rect.CornerAfter(side, walk));
    }
    // The exact copy of the first point closes the ring.
    ring.push_back(ring.front());
}

// Takes the first run of `pool` and joins runs onto it along the border,
// each time the one entering next in the walking direction, until the
// ring closes.
std::vector<E00Point> JoinAlongBorder(std::vector<std::vector<E00Point>>& pool, const Rect& rect,
                                      int walk) {
    // The pool shrinks by each run used, so the caller's loop ends.
    std::vector<E00Point> ring = std::move(pool.front());
    pool.erase(pool.begin());
    for (;;) {
        const std::size_t next = NearestEntry(pool, ring, rect, walk);
        // No other run enters before the ring's own start, so the ring closes here.
        if (next == pool.size()) {
            CloseAlongBorder(ring, rect, walk);
            return ring;
        }
        const int entrySide = rect.Side(pool[next].front());
        // The corners between the exit side and the next entry side are added in the walking
        // direction.
        for (int side = rect.Side(ring.back()); side != entrySide;
             side = Rect::NextSide(side, walk)) {
            ring.push_back(rect.CornerAfter(side, walk));
        }
        ring.insert(ring.end(), pool[next].begin(), pool[next].end());
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(next));
    }
}

}  // namespace

void CE00Polyline::Clip(const core::GeoBox& r, bool wholeRectangle, double margin,
                        std::vector<CE00Polyline>& out) const {
    // The clip rectangle is the box widened by margin on every side.
    const Rect rect{r.west - margin, r.south - margin, r.east + margin, r.north + margin};
    // Without a known direction the border cannot be walked, so the ring is cut like an open line.
    if (!closed || orientation == 0) return ClipOpenLine(*this, rect, out);
    const std::size_t inside = static_cast<std::size_t>(std::count_if(
        points.begin(), points.end(), [&](const E00Point& p) { return rect.Inside(p); }));
    // A ring wholly inside is kept whole.
    if (inside == points.size()) {
        CE00Polyline whole = *this;
        whole.closed = true;
        out.push_back(std::move(whole));
        return;
    }
    // No point inside: the ring either holds the whole rectangle or does not reach into it.
    if (inside == 0) return AddHeldRectangle(*this, rect, wholeRectangle, out);
    std::vector<std::vector<E00Point>> pool = InsideRuns(points, rect);
    // Every run only touched the border from outside.
    if (pool.empty()) return AddHeldRectangle(*this, rect, wholeRectangle, out);
    // Each pass builds one closed piece from one or more runs.
    while (!pool.empty()) {
        CE00Polyline piece = Piece(*this, JoinAlongBorder(pool, rect, orientation));
        piece.coverageId = coverageId;
        piece.orientation = orientation;
        out.push_back(std::move(piece));
    }
}

namespace {

// "%lf" and "%d" as printf writes them, appended without a format pass.
void AppendFixed(std::string& out, double value) {
    // The buffer holds even the largest double written in fixed form with six decimals.
    char number[400];
    out.append(
        number,
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 6).ptr);
}

void AppendInt(std::string& out, int value) {
    // The buffer holds any 32-bit int with its sign.
    char number[16];
    out.append(number, std::to_chars(number, number + sizeof number, value).ptr);
}

// "lat,0,0,-lon,0,0," of a map line.
void AppendMapPoint(std::string& out, const E00Point& p) {
    // y comes first, then the negated x. Example: x -120.5 and y 45.25 give
    // "45.250000,0,0,120.500000,0,0,".
    AppendFixed(out, p.y);
    out += ",0,0,";
    AppendFixed(out, -p.x);
    out += ",0,0,";
}

}  // namespace

bool CE00Polyline::WriteMapPolyline(std::string& out, int pen, int fillCode, int red, int green, int blue,
                                    bool forceClosed, double maximumRun) const {
    // With fewer than two points, nothing is written.
    if (points.size() < 2) return false;
    const bool ring = closed || forceClosed;
    const auto start = [&](const E00Point& p) {
        AppendMapPoint(out, p);
        out += "-2";
        if (ring && fillCode != 0) {
            out += ',';
            // A fill code of magnitude below 17 is written alone. 999 writes pen instead. Any
            // other code is followed by the three colour parts masked to 0..255. Example: -88 with
            // 10,20,30 gives "-2,-88,10,20,30".
            AppendInt(out, std::abs(fillCode) < 17 ? fillCode : fillCode == 999 ? pen : fillCode);
            if (std::abs(fillCode) >= 17 && fillCode != 999) {
                for (const int part : {red & 255, green & 255, blue & 255}) {
                    out += ',';
                    AppendInt(out, part);
                }
            }
        }
        out += "\r\n";
    };
    // A run begins with a "-2" line. Each later point is written with "-1,pen", and the run ends
    // by repeating its last point with "-2".
    std::size_t runStart = 0;
    start(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const E00Point& p = points[i];
        AppendMapPoint(out, p);
        out += "-1,";
        AppendInt(out, pen);
        out += "\r\n";
        // Only open lines are split. A run ends once a point is farther than maximumRun from the
        // run's first point, and the next run starts at that point.
        const bool split = !ring && GreatCircleDegrees(points[runStart], p) > maximumRun;
        if (split || i + 1 == points.size()) {
            AppendMapPoint(out, p);
            out += "-2\r\n";
            // After the last point, no new run is started.
            if (i + 1 < points.size()) {
                runStart = i;
                start(p);
            }
        }
    }
    return true;
}

}  // namespace quorlin
