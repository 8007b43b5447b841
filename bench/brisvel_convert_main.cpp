// Brisvel's conversion as one whole process, to be timed from outside
// against ogr2ogr on the same files (bench/brisvel_whole_process.sh):
//
//   brisvel_convert make FOLDER     writes the inputs into FOLDER:
//     areas25k.shp   25,000 twelve-sided rings over 20 x 20 degrees,
//                    40 names (more than the map's groups: flat order)
//     areas100k.shp  the same with 100,000 rings
//     points200k.shp 200,000 points, 12 names (grouped)
//     large.shp      20 polygons of 41,000 points each, a 40,000-point
//                    outer ring and a 1,000-point hole
//   brisvel_convert IN.shp OUT.map  opens IN as the program does, adds
//                    every shape (the shape bar's All), saves OUT with
//                    the file's own bounds, prints "added N" and exits 0
//
// The program itself has no batch mode; this is the smallest runner over
// the same document and shape bar the window drives.
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/brisvel/shape_bar_model.h"
#include "tools/brisvel/shape_document.h"

namespace {

namespace fs = std::filesystem;

// Yes to "add all" and to overwriting; No to "only matching", "exclude
// un-named" and "names as comments"; boxes go to stderr.
class Prompts final : public brisvel::DocumentPrompts {
  public:
    explicit Prompts(fs::path map) : map_(std::move(map)) {}
    void Tell(std::string_view text, std::string_view) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
    bool Ask(std::string_view text, std::string_view) override {
        return text.starts_with("Are you sure") || text.starts_with("File ");
    }
    std::optional<fs::path> AskMapName() override { return map_; }
    bool AskBounds(core::GeoBox&) override { return true; }

  private:
    fs::path map_;
};

struct Writer {
    explicit Writer(const fs::path& base, int type)
        : shp(SHPCreate(base.c_str(), type)), dbf(DBFCreate(base.c_str())) {
        if (dbf) DBFAddField(dbf, "NAME", FTString, 20, 0);
    }
    ~Writer() {
        if (shp) SHPClose(shp);
        if (dbf) DBFClose(dbf);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool Ok() const { return shp && dbf; }
    void Add(SHPObject* shape, const std::string& name) {
        const int index = SHPWriteObject(shp, -1, shape);
        SHPDestroyObject(shape);
        DBFWriteStringAttribute(dbf, index, 0, name.c_str());
    }
    SHPHandle shp;
    DBFHandle dbf;
};

// A ring of `sides` points round (cx, cy), clockwise (an outer ring) or
// not (a hole), closed.
void AppendRing(std::vector<double>& x, std::vector<double>& y, double cx, double cy, double radius,
                int sides, bool clockwise) {
    for (int k = 0; k <= sides; ++k) {
        const double a = (clockwise ? -2.0 : 2.0) * std::numbers::pi * (k % sides) / sides;
        x.push_back(cx + radius * std::cos(a));
        y.push_back(cy + radius * std::sin(a));
    }
}

bool MakeAreas(const fs::path& base, int count) {
    Writer out(base, SHPT_POLYGON);
    if (!out.Ok()) return false;
    const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
    std::vector<double> x, y;
    for (int i = 0; i < count; ++i) {
        x.clear();
        y.clear();
        AppendRing(x, y, 5.0 + (i % columns) * 20.0 / columns,
                   40.0 + (i / columns) * 20.0 / columns, 0.4 * 20.0 / columns, 12, true);
        out.Add(SHPCreateSimpleObject(SHPT_POLYGON, static_cast<int>(x.size()), x.data(), y.data(),
                                      nullptr),
                "Area " + std::to_string(i % 40));
    }
    return true;
}

bool MakePoints(const fs::path& base, int count) {
    Writer out(base, SHPT_POINT);
    if (!out.Ok()) return false;
    for (int i = 0; i < count; ++i) {
        const double x = 5.0 + (i % 447) * 20.0 / 447, y = 40.0 + (i / 447) * 20.0 / 448;
        out.Add(SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr),
                "Place " + std::to_string(i % 12));
    }
    return true;
}

bool MakeLarge(const fs::path& base) {
    Writer out(base, SHPT_POLYGON);
    if (!out.Ok()) return false;
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.clear();
        y.clear();
        const double cx = 5.0 + (i % 5) * 4.0, cy = 40.0 + (i / 5) * 4.0;
        AppendRing(x, y, cx, cy, 1.5, 39999, true);
        AppendRing(x, y, cx, cy, 0.5, 999, false);
        const int starts[2] = {0, 40000};
        out.Add(SHPCreateObject(SHPT_POLYGON, -1, 2, starts, nullptr, static_cast<int>(x.size()),
                                x.data(), y.data(), nullptr, nullptr),
                "Lake " + std::to_string(i));
    }
    return true;
}

bool Make(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return MakeAreas(folder / "areas25k", 25000) && MakeAreas(folder / "areas100k", 100000) &&
           MakePoints(folder / "points200k", 200000) && MakeLarge(folder / "large");
}

int Convert(const fs::path& shapefile, const fs::path& map) {
    Prompts prompts(map);
    brisvel::FrameBounds frame;
    brisvel::CShapeDocument document(frame, prompts);
    brisvel::ShapeBarModel bar(prompts, 0);
    if (!bar.OpenDocument(document, shapefile)) return 1;
    bar.All();
    const std::size_t added = document.Added().size();
    if (!document.SaveMapFile(std::nullopt)) return 1;
    std::printf("added %zu\n", added);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "make") return Make(argv[2]) ? 0 : 1;
    if (argc == 3) return Convert(argv[1], argv[2]);
    std::fprintf(stderr, "usage: brisvel_convert make FOLDER | brisvel_convert IN.shp OUT.map\n");
    return 2;
}
