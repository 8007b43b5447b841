#pragma once
// The map objects one shape becomes: a symbol or label at a point (point
// files) or a poly object of lines or rings (line, polygon and multipoint
// files), and the text map records each writes. Vertices are single-precision
// degrees, east-positive longitude; records are written latitude first and
// minus the longitude, as the flight computer's map reader expects.
// Plain values; the window draws them (gui/map_object_draw.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tools/brisvel/compact_text.h"
#include "tools/brisvel/geo_bounds.h"

namespace brisvel {

class CMapObject {
  public:
    enum class Kind { kSymbol = 1, kPoly = 4 };

    virtual ~CMapObject() = default;
    virtual Kind GetKind() const = 0;
    // Appends the object's records (CR LF line ends).
    virtual void WriteMap(std::string& out) const = 0;
    // The smallest box holding the object's points.
    virtual core::GeoBox Box() const = 0;

    // An object added to a map belongs to no group until it joins one.
    static constexpr std::uint8_t kNoGroup = 0xFF;

    std::string name;  // the attribute text, as the table's bytes
    // Its position among the map's group names, set when it is added.
    std::uint8_t group = kNoGroup;

  protected:
    CMapObject() = default;
    CMapObject(const CMapObject&) = default;
    CMapObject(CMapObject&&) noexcept = default;
    CMapObject& operator=(const CMapObject&) = default;
    CMapObject& operator=(CMapObject&&) noexcept = default;
};

// A label (symbol -5), a built-in or user symbol, or symbol 100.
class CSymbolObject final : public CMapObject {
  public:
    static constexpr int kLabel = -5;
    static constexpr int kDefaultSymbol = 100;

    Kind GetKind() const override { return Kind::kSymbol; }
    // "lat,0,0,-lon,0,0,<symbol>,[\][^<feet>^]<name>", then the note line.
    // A label carries its note as further label lines instead ("name\note"),
    // since the reader takes a note line only after a symbol.
    void WriteMap(std::string& out) const override;
    // A symbol's box is its point, so a point file's symbols keep none.
    core::GeoBox Box() const override { return {lon, lat, lon, lat}; }

    // The flag first, where it fills the base's last bytes: a point file's
    // hundreds of thousands of symbols are each 8 bytes smaller.
    bool hasElevation = false;
    int symbol = kDefaultSymbol;
    float lon = 0.0F;
    float lat = 0.0F;
    float elevation = 0.0F;  // metres
    CompactText note;        // lines separated by '\'
};

struct Vertex {
    float lon = 0.0F;
    float lat = 0.0F;
};

inline constexpr std::uint8_t kOuterRing = 0xFF;
inline constexpr std::uint8_t kHole = 1;

// A polyline, a set of rings, or a multipoint's points as one line.
class CPolyObject final : public CMapObject {
  public:
    explicit CPolyObject(bool polygon) : polygon_(polygon) {}

    Kind GetKind() const override { return Kind::kPoly; }
    void WriteMap(std::string& out) const override;
    core::GeoBox Box() const override { return box_; }

    // Makes room for the shape; false (and nothing made) for parts < 0,
    // points < 1, a polygon under 4 points, a line under 2 points (not a
    // multipoint), storage made already, or no memory.
    [[nodiscard]] bool AllocateParts(int parts, int points, bool isMultipoint);
    // Appends a vertex; one that starts a part opens a new part unless it is
    // the first vertex. False when the room made is used up.
    [[nodiscard]] bool AddVertex(float lon, float lat, bool startsPart);
    // Sets each part's ring flag from its turning direction (polygons only):
    // clockwise rings are outer rings, the others holes.
    void ComputeRingOrientations();

    bool IsPolygon() const { return polygon_; }
    bool IsFilled() const { return polygon_ && noFill == false; }
    int PartCount() const { return partCount_; }
    int VertexCount() const { return vertexCount_; }
    // The vertices of part `i`: [PartBegin(i), PartEnd(i)).
    int PartBegin(int i) const { return i == 0 ? 0 : MorePart(i).begin; }
    int PartEnd(int i) const;
    std::span<const Vertex> Vertices() const {
        return {vertices_.get(), static_cast<std::size_t>(vertexCount_)};
    }
    std::uint8_t RingFlag(int i) const { return i == 0 ? firstRingFlag_ : MorePart(i).ringFlag; }

    int colourNumber = 1;               // 1..16 as written
    std::uint32_t colourValue = 0;      // 0x00BBGGRR of the palette entry
    int lineWidth = 1;                  // 1, or 3 for wide lines
    bool noFill = false;

  private:
    struct Part {
        int begin = 0;
        std::uint8_t ringFlag = 0;
    };
    // Part i > 0.
    const Part& MorePart(int i) const { return moreParts_[static_cast<std::size_t>(i - 1)]; }
    Part& MorePart(int i) { return moreParts_[static_cast<std::size_t>(i - 1)]; }

    // Made to the exact size AllocateParts is given; the first part (most
    // shapes have one) starts at 0 and keeps its flag here.
    std::unique_ptr<Vertex[]> vertices_;
    std::unique_ptr<Part[]> moreParts_;
    core::GeoBox box_;
    int vertexCount_ = 0;
    int vertexCapacity_ = 0;
    int partCount_ = 0;
    int partCapacity_ = 0;
    std::uint8_t firstRingFlag_ = 0;
    bool polygon_;
    bool allocated_ = false;
};

// The turning direction of one closed ring: kOuterRing for a clockwise ring
// (an outer ring in shapefile order), kHole otherwise. Edges shorter than
// about 3e-6 degrees are passed over; angles are taken in double precision
// with the cosine clamped, so collinear edges never make the sum undefined.
std::uint8_t RingOrientation(const Vertex* begin, const Vertex* end);

}  // namespace brisvel
