/*
 * Turns arcs that carry left and right polygon numbers into a tree of E00RingNode rings and writes
 * them as filled map lines. PrepareE00Arcs first gives values to arcs of the lon-lat line type or
 * merges the polygons they separate. RingAssembly then chains the arcs facing a polygon into rings
 * and recurses into the polygon across each ring. BuildLakeRingNodes builds a tree by neighbour
 * and kind instead. Both mark the leftUsed/rightUsed flags on the shared arcs, so a side is taken
 * by one ring only. SortRings nests loose rings by containment, ComputeRingValues gives each node
 * a value, and WriteE00Fill clips, simplifies and writes the tree.
 */
#include "tools/quorlin/e00_rings.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/numbers.h"

namespace quorlin {
namespace {

// Passed as maximumRun, so pieces left open are split only after runs of this length.
constexpr double kRingWholeRun = 1000.0;
// The scale from a value in thousands, as WriteE00Fill computes it, to what ElevationToColorIndex
// is given.
constexpr float kMetresPerThousandFeet = 304.7851257324219f;

bool Faces(const CE00Polyline& arc, int polygon) { return arc.leftPolygon == polygon || arc.rightPolygon == polygon; }

bool UnusedSideFacing(const CE00Polyline& arc, int polygon) {
    return (arc.leftPolygon == polygon && !arc.leftUsed) || (arc.rightPolygon == polygon && !arc.rightUsed);
}

// An arc with the same polygon on both sides has both sides marked at once.
void MarkSidesFacing(CE00Polyline& arc, int polygon) {
    if (arc.leftPolygon == polygon) arc.leftUsed = true;
    if (arc.rightPolygon == polygon) arc.rightUsed = true;
}

// When both sides face polygon, polygon itself is returned. When neither does, the left polygon is
// returned.
int OtherPolygon(const CE00Polyline& arc, int polygon) {
    if (arc.leftPolygon == polygon && arc.rightPolygon == polygon) return polygon;
    return arc.leftPolygon == polygon ? arc.rightPolygon : arc.leftPolygon;
}

void Replace(int& polygon, int from, int to) {
    if (polygon == from) polygon = to;
}

}  // namespace

// Values are compared for exact equality and kept in their first order.
void E00Ring::AddValue(float value) {
    if (std::find(boundingValues.begin(), boundingValues.end(), value) == boundingValues.end()) {
        boundingValues.push_back(value);
    }
}

void E00Ring::AddNeighbour(int polygon) {
    if (std::find(neighbours.begin(), neighbours.end(), polygon) == neighbours.end()) neighbours.push_back(polygon);
}

bool ChainArc(E00Ring& ring, const CE00Polyline& arc, bool continuing) {
    auto& p = ring.line.points;
    const auto& a = arc.points;
    // A ring with both nodes -1 is empty, so the arc is taken whole along with its attributes and
    // nodes.
    if (ring.startNode == -1 && ring.endNode == -1) {
        ring.line.value = arc.value;
        ring.line.leftPolygon = arc.leftPolygon, ring.line.rightPolygon = arc.rightPolygon;
        ring.line.coverageId = arc.coverageId, ring.line.coverageNumber = arc.coverageNumber;
        ring.line.lineType = arc.lineType;
        p.insert(p.end(), a.begin(), a.end());
        ring.startNode = arc.fromNode, ring.endNode = arc.toNode;
        return true;
    }
    // The arc must share a node with one of the ring's two ends.
    if (ring.startNode != arc.fromNode && ring.startNode != arc.toNode && ring.endNode != arc.fromNode &&
        ring.endNode != arc.toNode) {
        return false;
    }
    // When continuing, the arc's shared first or last point is dropped so that it is not doubled,
    // so an arc of fewer than two points adds nothing.
    if (continuing && a.size() < 2) return false;
    const std::ptrdiff_t skip = continuing ? 1 : 0;
    // The pairings are tried in this order, and the arc is reversed where needed so that the
    // points stay continuous. Example: a ring from node 5 to node 7 and an arc 7→9 with points
    // p,q,r give q,r appended and a ring from 5 to 9.
    if (ring.startNode == arc.fromNode) {
        p.insert(p.begin(), a.rbegin(), a.rend() - skip);
        ring.startNode = arc.toNode;
    } else if (ring.endNode == arc.fromNode) {
        p.insert(p.end(), a.begin() + skip, a.end());
        ring.endNode = arc.toNode;
    } else if (ring.startNode == arc.toNode) {
        p.insert(p.begin(), a.begin(), a.end() - skip);
        ring.startNode = arc.fromNode;
    } else {
        p.insert(p.end(), a.rbegin() + skip, a.rend());
        ring.endNode = arc.fromNode;
    }
    return true;
}

// Each polygon is listed once, in the order it is first met, and the boundary polygon is left out.
std::vector<int> ListPolygonNumbers(const std::vector<CE00Polyline>& arcs, int boundaryPolygon) {
    std::vector<int> numbers;
    std::unordered_map<int, bool> seen;
    for (const CE00Polyline& arc : arcs) {
        for (const int polygon : {arc.leftPolygon, arc.rightPolygon}) {
            if (polygon == boundaryPolygon || !seen.emplace(polygon, true).second) continue;
            numbers.push_back(polygon);
        }
    }
    return numbers;
}

void PrepareE00Arcs(std::vector<CE00Polyline>& arcs, const E00Options& o) {
    std::vector<CE00Polyline> aside;
    std::vector<CE00Polyline> kept;
    kept.reserve(arcs.size());
    // Arcs of other line types stay as they are. Lon-lat arcs on the boundary polygon become
    // boundary arcs with bndVal. The other lon-lat arcs are set aside.
    for (CE00Polyline& arc : arcs) {
        if (arc.lineType != o.lonLatLineType) {
            kept.push_back(std::move(arc));
        } else if (arc.leftPolygon == o.bndPoly || arc.rightPolygon == o.bndPoly) {
            arc.lineType = o.bndPolyType;
            arc.value = o.bndVal;
            kept.push_back(std::move(arc));
        } else {
            aside.push_back(std::move(arc));
        }
    }
    arcs = std::move(kept);
    // Passes repeat because each valued arc is added to arcs and can change the node counts seen
    // by the arcs set aside after it.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < aside.size();) {
            const CE00Polyline& s = aside[i];
            int c1 = 0, c2 = 0;
            float v1 = 0.0f, v2 = 0.0f;
            for (const CE00Polyline& arc : arcs) {
                // c1 and c2 count the kept arcs meeting the from and to nodes, and v1 and v2 keep
                // the value of the last one found. The scan stops once both counts reach 2.
                if (arc.fromNode == s.fromNode || arc.toNode == s.fromNode) ++c1, v1 = arc.value;
                if (arc.fromNode == s.toNode || arc.toNode == s.toNode) ++c2, v2 = arc.value;
                if (c1 >= 2 && c2 >= 2) break;
            }
            float value = 0.0f;
            // A node met by exactly one kept arc takes that arc's value. The to node wins when
            // both qualify. Example: c1 = 2 and c2 = 1 give v2.
            if (c2 == 1 && c1 >= 1) {
                value = v2;
            } else if (c1 == 1 && c2 >= 2) {
                value = v1;
            } else {
                ++i;
                continue;
            }
            CE00Polyline valued = std::move(aside[i]);
            aside.erase(aside.begin() + static_cast<std::ptrdiff_t>(i));
            valued.value = value;
            valued.lineType = -9;
            // Type -9 keeps the arc from starting a ring in TraceRings. It is put at the front,
            // where later counts see it.
            arcs.insert(arcs.begin(), std::move(valued));
            changed = true;
        }
    }
    // Each arc still set aside has its right polygon renamed to its left everywhere. Example: left
    // 4 and right 7 make every 7 a 4. The first arc and any arc whose two sides became equal are
    // dropped, so the loop ends.
    while (!aside.empty()) {
        const int a = aside.front().leftPolygon, b = aside.front().rightPolygon;
        std::vector<CE00Polyline> still;
        for (std::size_t i = 0; i < aside.size(); ++i) {
            CE00Polyline& arc = aside[i];
            Replace(arc.leftPolygon, b, a);
            Replace(arc.rightPolygon, b, a);
            if (i != 0 && arc.leftPolygon != arc.rightPolygon) still.push_back(std::move(arc));
        }
        aside = std::move(still);
        for (CE00Polyline& arc : arcs) {
            Replace(arc.leftPolygon, b, a);
            Replace(arc.rightPolygon, b, a);
        }
    }
}

// arcs_ refers to the caller's vector, so indices in byPolygon_ hold only while that vector is not
// changed in size or order.
RingAssembly::RingAssembly(std::vector<CE00Polyline>& arcs, const E00Options& options)
    : arcs_(arcs), options_(options) {
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
        const CE00Polyline& arc = arcs_[i];
        for (const int polygon : {arc.leftPolygon, arc.rightPolygon}) {
            auto& list = byPolygon_[polygon];
            // An arc with the same polygon on both sides is listed once.
            if (list.empty() || list.back() != i) list.push_back(i);
        }
    }
}

// Arcs shared with parentPolygon are left out, so a child ring does not trace back along its
// parent's outline. A negative parentPolygon keeps all arcs.
std::vector<std::size_t> RingAssembly::Collect(int polygon, int parentPolygon) const {
    std::vector<std::size_t> collected;
    const auto at = byPolygon_.find(polygon);
    if (at == byPolygon_.end()) return collected;
    for (const std::size_t i : at->second) {
        if (parentPolygon < 0 || OtherPolygon(arcs_[i], polygon) != parentPolygon) collected.push_back(i);
    }
    return collected;
}

// The side facing polygon becomes used, and the polygon across it is noted as a neighbour, or as
// the boundary when it is bndPoly.
void RingAssembly::TakeSides(E00Ring& ring, CE00Polyline& arc, int polygon) {
    MarkSidesFacing(arc, polygon);
    const int other = OtherPolygon(arc, polygon);
    if (other == options_.bndPoly)
        ring.boundary = true;
    else
        ring.AddNeighbour(other);
}

std::unique_ptr<E00Ring> RingAssembly::TraceRing(int polygon,
                                                 const std::vector<std::size_t>& collected,
                                                 CE00Polyline& first) {
    auto ring = std::make_unique<E00Ring>();
    // The first arc keeps all its points. Later arcs drop their shared end.
    ChainArc(*ring, first, false);
    ring->AddValue(first.value);
    TakeSides(*ring, first, polygon);
    // Passes over the collected arcs repeat until one adds nothing, so arcs in any order can link
    // up. The ring may still stay open.
    for (bool attached = true; attached;) {
        attached = false;
        for (const std::size_t i : collected) {
            CE00Polyline& arc = arcs_[i];
            if (!UnusedSideFacing(arc, polygon) || !ChainArc(*ring, arc, true)) continue;
            // Boundary and lon-lat arcs join the ring without adding their values.
            if (arc.lineType != options_.bndPolyType && arc.lineType != options_.lonLatLineType) {
                ring->AddValue(arc.value);
            }
            TakeSides(*ring, arc, polygon);
            attached = true;
        }
    }
    return ring;
}

std::vector<std::unique_ptr<E00Ring>> RingAssembly::TraceRings(
    int polygon, const std::vector<std::size_t>& collected) {
    std::vector<std::unique_ptr<E00Ring>> rings;
    for (;;) {
        // A ring starts only at an ordinary arc with a free side facing polygon. TraceRing marks
        // that side, so the loop ends.
        const auto start = std::find_if(collected.begin(), collected.end(), [&](std::size_t i) {
            const CE00Polyline& arc = arcs_[i];
            return arc.lineType != options_.bndPolyType &&
                   arc.lineType != options_.lonLatLineType && arc.lineType != -9 &&
                   UnusedSideFacing(arc, polygon);
        });
        if (start == collected.end()) return rings;
        auto ring = TraceRing(polygon, collected, arcs_[*start]);
        // A ring of fewer than two points is dropped, but its arcs stay marked.
        if (ring->line.points.size() < 2) continue;
        ring->line.UpdateBounds();
        ring->line.UpdateClosed();
        rings.push_back(std::move(ring));
    }
}

namespace {

// Takes out of `rings` the one containing the others (the last that
// contains the one chosen before it).
std::unique_ptr<E00Ring> TakeOutermost(std::vector<std::unique_ptr<E00Ring>>& rings) {
    // rings must not be empty.
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < rings.size(); ++i) {
        if (rings[i]->line.Contains(rings[chosen]->line) > 0) chosen = i;
    }
    std::unique_ptr<E00Ring> outermost = std::move(rings[chosen]);
    rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(chosen));
    return outermost;
}

}  // namespace

// Puts a node for polygon into receiving and traces the rest of that polygon's arcs. The ring
// across each traced ring becomes a child node, built the same way. A root takes its outermost
// ring as its outline.
int RingAssembly::BuildRingNode(RingList& receiving, std::vector<int>& remaining, int polygon, E00RingNode* parent,
                                std::unique_ptr<E00Ring> outline) {
    auto node = std::make_unique<E00RingNode>();
    node->id = polygon;
    node->parent = parent;
    node->outline = std::move(outline);
    // Collect needs the parent's id before polygon is taken out of remaining.
    const auto collected = Collect(polygon, parent ? parent->id : -1);
    std::erase(remaining, polygon);
    // A polygon with nothing to trace is kept as an empty child node and counted as 1. An empty
    // root is discarded and counted as 0.
    const auto keepEmpty = [&]() {
        if (!parent) return 0;
        receiving.push_back(std::move(node));
        return 1;
    };
    if (collected.empty()) return keepEmpty();
    std::vector<std::unique_ptr<E00Ring>> rings = TraceRings(polygon, collected);
    if (rings.empty()) return keepEmpty();
    E00RingNode* self = node.get();
    receiving.push_back(std::move(node));
    // For a root, the outermost ring is its outline and the other rings are its holes. With a
    // single ring there are no holes to recurse into.
    if (!parent) {
        const bool single = rings.size() == 1;
        self->outline = TakeOutermost(rings);
        if (single) return 1;
    }
    // The count is the rings left plus 1 for a root, plus what each child returns.
    int result = static_cast<int>(rings.size()) + (parent ? 0 : 1);
    for (auto& ring : rings) {
        // The ring's left and right polygons come from its first arc, so the polygon across is
        // taken from those.
        const int other = ring->line.leftPolygon == polygon ? ring->line.rightPolygon : ring->line.leftPolygon;
        if (other == options_.bndPoly) continue;
        std::erase(remaining, other);
        result += BuildRingNode(self->children, remaining, other, self, std::move(ring));
    }
    return result;
}

namespace {

bool HasPolygon(const std::vector<PolygonRecord>& records, int polygon) {
    return std::any_of(records.begin(), records.end(),
                       [&](const PolygonRecord& r) { return r.polygon == polygon; });
}

// The polygons across an arc from `p` that are still remaining, taken out
// of `remaining` in arc order. Each arc's side facing `p` is marked used
// and the other side unused; arcs between two of the neighbours are
// unused on both sides.
std::vector<PolygonRecord> TakeNeighbours(std::vector<CE00Polyline>& arcs,
                                          std::vector<PolygonRecord>& remaining, int p) {
    std::vector<PolygonRecord> neighbours;
    for (CE00Polyline& arc : arcs) {
        // Arcs inside one polygon are skipped.
        if (!Faces(arc, p) || arc.leftPolygon == arc.rightPolygon) continue;
        const int q = OtherPolygon(arc, p);
        (arc.leftPolygon == p ? arc.leftUsed : arc.rightUsed) = true;
        (arc.leftPolygon == q ? arc.leftUsed : arc.rightUsed) = false;
        // Each neighbour is taken from remaining once, in the order of the first arc to it. A
        // neighbour no longer in remaining is not listed again.
        const auto at = std::find_if(remaining.begin(), remaining.end(), [&](const PolygonRecord& r) { return r.polygon == q; });
        if (at != remaining.end() && !HasPolygon(neighbours, q)) {
            neighbours.push_back(*at);
            remaining.erase(at);
        }
    }
    // Arcs between two neighbours get both sides free again, so that each neighbour can chain them
    // into its own ring.
    for (CE00Polyline& arc : arcs) {
        if (arc.leftPolygon != arc.rightPolygon && HasPolygon(neighbours, arc.leftPolygon) &&
            HasPolygon(neighbours, arc.rightPolygon)) {
            arc.leftUsed = arc.rightUsed = false;
        }
    }
    return neighbours;
}

// Chains onto `outline` every arc with an unused side facing `polygon`
// until none attaches, taking out the arcs both of whose sides are used.
void ChainLakeArcs(std::vector<CE00Polyline>& arcs, E00Ring& outline, int polygon) {
    for (bool attached = true; attached;) {
        attached = false;
        for (std::size_t i = 0; i < arcs.size();) {
            CE00Polyline& arc = arcs[i];
            if (UnusedSideFacing(arc, polygon) && ChainArc(outline, arc, true)) {
                MarkSidesFacing(arc, polygon);
                attached = true;
                // An arc whose sides are both used can serve no later ring, so it is removed from
                // the shared list. The index stays put after the erase.
                if (arc.leftUsed && arc.rightUsed) {
                    arcs.erase(arcs.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
            }
            ++i;
        }
    }
}

}  // namespace

// Builds one node per neighbour of record.polygon that still has an arc to it. Each neighbour's
// outline is chained from those arcs, and the call recurses into the neighbour. The total number
// of nodes created is returned.
int BuildLakeRingNodes(std::vector<CE00Polyline>& arcs, RingList& receiving,
                       std::vector<PolygonRecord>& remaining, const PolygonRecord& record,
                       E00RingNode* parent, int kindA, int kindB) {
    const int p = record.polygon;
    const std::vector<PolygonRecord> neighbours = TakeNeighbours(arcs, remaining, p);
    int result = 0;
    for (const PolygonRecord& q : neighbours) {
        // Example: with kindA 1 and kindB 2, a kind-2 neighbour of a kind-1 polygon is hidden.
        // Deeper calls pass kindB twice, so there a kind-2 neighbour of a kind-2 polygon is
        // hidden.
        const bool hidden = q.kind == 0 || ((record.kind == kindA || record.kind == 0) && q.kind == kindB) ||
                            ((record.kind == kindB || record.kind == 0) && q.kind == kindA);
        // The start arc must lie between p and q and have at least two points.
        const auto start = std::find_if(arcs.begin(), arcs.end(), [&](const CE00Polyline& arc) {
            return Faces(arc, p) && Faces(arc, q.polygon) && OtherPolygon(arc, p) == q.polygon && arc.points.size() > 1;
        });
        // A neighbour without such an arc is still out of remaining but gets no node.
        if (start == arcs.end()) continue;
        auto node = std::make_unique<E00RingNode>();
        node->id = q.polygon, node->kind = q.kind, node->parent = parent;
        node->hidden = hidden, node->prune = false;
        node->outline = std::make_unique<E00Ring>();
        ChainArc(*node->outline, *start, false);
        // The start arc is removed so that no other ring takes it.
        arcs.erase(start);
        ChainLakeArcs(arcs, *node->outline, q.polygon);
        CE00Polyline& line = node->outline->line;
        line.UpdateBounds();
        line.UpdateClosed();
        // Close repeats the first point exactly, for rings whose ends are too far apart for
        // UpdateClosed.
        if (!line.closed) line.Close();
        E00RingNode* self = node.get();
        receiving.push_back(std::move(node));
        // Deeper levels pass kindB as both kinds.
        result += BuildLakeRingNodes(arcs, self->children, remaining, q, self, kindB, kindB) + 1;
    }
    return result;
}

void ComputeRingValues(E00RingNode& node) {
    if (node.outline) {
        const auto& v = node.outline->boundingValues;
        // One value: the line value, less 1000 when the ring reaches the boundary, and never below
        // 0. Two values: the lower. Three or more: the mean. Example: 200 and 400 give 200, and a
        // single 1500 on the boundary gives 500. With no values the node keeps its value.
        if (v.size() == 1) {
            node.value = std::max(node.outline->line.value - (node.outline->boundary ? 1000.0f : 0.0f), 0.0f);
        } else if (v.size() == 2) {
            node.value = std::min(v[0], v[1]);
        } else if (v.size() == 3) {
            node.value = (v[0] + v[1] + v[2]) * 0.33333334f;
        } else if (v.size() > 3) {
            float sum = 0.0f;
            for (const float x : v) sum += x;
            node.value = sum / static_cast<float>(v.size());
        }
    }
    for (auto& child : node.children) ComputeRingValues(*child);
}

namespace {

// The box tests of Contains, done first and inline: most pairs of a large
// layer fail them, and only a strictly smaller inner box can give -1.
bool MayContain(const core::GeoBox& o, const core::GeoBox& i) {
    if (o.east < i.west || i.east < o.west || o.north < i.south || i.north < o.south) return false;
    const double wo = o.east - o.west, ho = o.north - o.south, wi = i.east - i.west, hi = i.north - i.south;
    return wi <= wo && hi <= ho && !(wo <= wi && ho <= hi);
}

// With inner as this, Contains returns -1 exactly when outer holds inner.
bool Contains(const E00RingNode& outer, const E00RingNode& inner) {
    return outer.outline && inner.outline && MayContain(outer.outline->line.bounds, inner.outline->line.bounds) &&
           inner.outline->line.Contains(outer.outline->line) == -1;
}

}  // namespace

// A ring that lies inside another ring of the list moves under it, as deep in that ring's children
// as containment goes, and leaves the list. Example: A holds B, and B holds C, in that order. A
// stays; B goes under A; C first finds A, then goes down into B.
void SortRings(RingList& rings, const std::function<void(long, int)>& progress) {
    // The boxes side by side, so that the scan over all pairs stays in cache.
    std::vector<core::GeoBox> boxes;
    std::vector<char> outlined;
    for (const auto& ring : rings) {
        boxes.push_back(ring->outline ? ring->outline->line.bounds : core::GeoBox{});
        outlined.push_back(ring->outline ? 1 : 0);
    }
    long count = 0;
    // r advances only when the ring stays. After a move, the next ring slides into index r.
    for (std::size_t r = 0; r < rings.size();) {
        if (progress) progress(++count, rings[r]->id);
        E00RingNode* found = nullptr;
        if (outlined[r]) {
            // The first containing ring in list order is taken.
            for (std::size_t x = 0; x < rings.size() && !found; ++x) {
                if (x != r && outlined[x] && MayContain(boxes[x], boxes[r]) && Contains(*rings[x], *rings[r])) {
                    found = rings[x].get();
                }
            }
        }
        if (!found) {
            ++r;
            continue;
        }
        // Goes down through the first child that also contains the ring, until none does.
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (const auto& child : found->children) {
                if (Contains(*child, *rings[r])) {
                    found = child.get();
                    deeper = true;
                    break;
                }
            }
        }
        rings[r]->parent = found;
        found->children.push_back(std::move(rings[r]));
        // boxes and outlined are erased alongside rings, so their indices keep matching.
        rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(r));
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(r));
        outlined.erase(outlined.begin() + static_cast<std::ptrdiff_t>(r));
    }
}

// Writes the node's clipped pieces, then those of all its children. The return tells only whether
// this node wrote a piece.
bool WriteE00Fill(const E00RingNode& node, std::string& out, int pen, int fillColour, const core::GeoBox& bounds,
                  bool simplify, bool outlineFlag, const FillStyle& style) {
    // Example: 2750 gives 2, so the fill uses band 2 and a boundary outline uses band 3.
    const float thousands = std::floor(node.value * 0.001f);
    const auto band = [&](float t) {
        return std::clamp(ElevationToColorIndex(t * kMetresPerThousandFeet, *style.thresholds), 0, 255);
    };
    const int fillBand = band(thousands);
    const E00Ring* ring = node.outline.get();
    // A separate outline colour is used only for a filled ring with one bounding value that
    // reaches the boundary. -1 means none.
    const int outlineBand =
        fillColour != 0 && ring && ring->boundingValues.size() == 1 && ring->boundary ? band(thousands + 1.0f) : -1;
    bool written = false;
    if (!node.hidden && ring) {
        CE00Polyline outline = ring->line;
        // Clip needs a direction to walk the border, so it is found on a copy.
        if (outline.orientation == 0) outline.UpdateOrientation();
        std::vector<CE00Polyline> pieces;
        outline.Clip(bounds, true, 0.0, pieces);
        // A pruned node with nothing in the bounds returns here, and its children are not written.
        if (pieces.empty() && node.prune) return false;
        written = !pieces.empty();
        const float outlineValue = ring->line.value;
        for (CE00Polyline& piece : pieces) {
            CE00Polyline simple;
            // Simplify sets neither bounds nor closed, so both are restored from the piece.
            if (simplify &&
                piece.Simplify(style.toleranceKm * kKmToDegrees, style.xScale, 0.0f, simple)) {
                simple.UpdateBounds();
                simple.closed = piece.closed;
                piece = std::move(simple);
            }
            if (outlineBand >= 0) {
                const Bgr c = (*style.colours)[static_cast<std::size_t>(outlineBand)];
                out += platform::FormatC(";E00-bd %.0f, %d,%d,%d\r\n", static_cast<double>(outlineValue), c.red, c.green,
                                         c.blue);
            }
            // The pen code is 17 when penFlag is set and 88 otherwise. Either one is large enough
            // for WriteMapPolyline to write a colour after it.
            const int penCode = node.penFlag ? 17 : 88;
            if (fillColour == 0) {
                piece.WriteMapPolyline(out, pen, 0, 0, 0, 0, false, kRingWholeRun);
                continue;
            }
            // fillColour packs red in the low byte, then green, then blue.
            const int red = fillColour & 255, green = (fillColour >> 8) & 255, blue = (fillColour >> 16) & 255;
            // A note line is written before any piece that does not close.
            if (!piece.closed) out += platform::FormatC(";E00-fill not closed, %d,%d,%d\r\n", red, green, blue);
            // The sign of pen moves onto the fill code, and the pen is written positive.
            if (outlineFlag) {
                const int code = pen < 0 ? -penCode : penCode;
                piece.WriteMapPolyline(out, std::abs(pen), code, red, green, blue, false,
                                       kRingWholeRun);
            } else if (fillColour == 999 || fillColour == -999) {
                // The fill code is the ring's value, truncated and negated for -999. Beyond 16 it
                // is written with the colour 0,0,0.
                const int code = static_cast<int>(outlineValue);
                piece.WriteMapPolyline(out, pen, fillColour == 999 ? code : -code, 0, 0, 0, false,
                                       kRingWholeRun);
            } else {
                // The fill takes the band colour of the node's thousands, with the pen code
                // negated.
                const Bgr c = (*style.colours)[static_cast<std::size_t>(fillBand)];
                piece.WriteMapPolyline(out, pen, -penCode, c.red, c.green, c.blue, false,
                                       kRingWholeRun);
            }
        }
    }
    // Children are written even when the node is hidden or has no outline.
    for (const auto& child : node.children) WriteE00Fill(*child, out, pen, fillColour, bounds, simplify, outlineFlag, style);
    return written;
}

}  // namespace quorlin
