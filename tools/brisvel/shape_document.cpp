/*
 * Reads one shapefile and its attribute table and turns the shapes, one at a time, into map
 * objects that the user adds to a map and saves. OpenShapefile checks and opens the files and
 * places reading before the first shape. Each BuildMapObjects advances to the next shape that
 * makes an object and holds it as the current object. AddCurrent keeps that object among the added
 * ones, or DropCurrent discards it, and both then build the next. The map bounds are shared with
 * the frame through frame_.bounds, and CloseShapefile offers to save before dropping everything
 * added.
 */
#include "tools/brisvel/shape_document.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <system_error>
#include <utility>

#include "mapdata/map_palette.h"
#include "platform/numbers.h"
#include "platform/whole_file.h"
#include "tools/brisvel/brisvel_settings.h"
#include "tools/brisvel/map_writer.h"
#include "tools/brisvel/shapefile_check.h"
#include "tools/brisvel/shapefile_hooks.h"

namespace brisvel {
namespace {

bool SupportedType(int type) {
    return type == SHPT_POINT || type == SHPT_ARC || type == SHPT_POLYGON ||
           type == SHPT_MULTIPOINT || type == SHPT_POINTZ || type == SHPT_ARCZ ||
           type == SHPT_POLYGONZ;
}

// Coordinates and heights beyond this are taken for damage, not data.
constexpr double kLargestValue = 1e7;

// Rejects NaN and infinities as well as values beyond kLargestValue.
bool Usable(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestValue;
}

// A file box value as a bound: damaged values become 0.
float BoundValue(double value) {
    return Usable(value) ? static_cast<float>(value) : 0.0F;
}

bool UsableVertices(const SHPObject& shape) {
    for (int i = 0; i < shape.nVertices; ++i)
        if (!Usable(shape.padfX[i]) || !Usable(shape.padfY[i])) return false;
    return true;
}

std::string SavePromptText(std::string_view fileName) {
    return "File: " + std::string(fileName) +
           "\n\nYou have added to your map since you last saved it.\nDo you want to save changes "
           "to file";
}

// What a save wrote: the file, and how many of the added objects it holds.
std::string SavedText(const std::filesystem::path& map, std::size_t written, std::size_t added) {
    const auto objects = [](std::size_t n) { return n == 1 ? "object" : "objects"; };
    std::string text = "File: " + map.string() + "\n\n";
    // Example: with 10 added and 8 written, the text reads "holds 8 of the 10 added objects; 2 lie
    // outside its bounds."
    if (written == added)
        return text + platform::FormatC("The map holds the %zu added %s.", added, objects(added));
    const std::size_t outside = added - written;
    return text + platform::FormatC(
                      "The map holds %zu of the %zu added objects; %zu %s outside its bounds.",
                      written, added, outside, outside == 1 ? "lies" : "lie");
}

// The table beside the shapefile: its extension replaced by "dbf".
std::string TablePath(const std::filesystem::path& path) {
    // For example, "maps/roads.shp" gives "maps/roads.dbf", and "roads" gives "roads.dbf".
    const std::string shp = path.string();
    const std::size_t dot = shp.rfind('.');
    return (dot == std::string::npos ? shp + "." : shp.substr(0, dot + 1)) + "dbf";
}

}  // namespace

ShapeKind KindOfShapeType(int shapeType) {
    switch (shapeType) {
        case SHPT_POINT:
        case SHPT_POINTZ:
            return ShapeKind::kSymbol;
        case SHPT_ARC:
        case SHPT_ARCZ:
            return ShapeKind::kLine;
        case SHPT_POLYGON:
        // Multipoints are handled with polygons: they become poly objects and use the colour list.
        case SHPT_MULTIPOINT:
        case SHPT_POLYGONZ:
            return ShapeKind::kPolygon;
        default:
            return ShapeKind::kNone;
    }
}

CShapeDocument::CShapeDocument(FrameBounds& frame, DocumentPrompts& prompts)
    : frame_(frame), prompts_(prompts) {}

CShapeDocument::~CShapeDocument() = default;

std::string CShapeDocument::FileName() const {
    return path_.has_filename() ? path_.filename().string() : path_.string();
}

std::string CShapeDocument::FileLine(const std::filesystem::path& path) {
    return "File: " + (path.has_filename() ? path.filename().string() : path.string()) + "\n";
}

bool CShapeDocument::OpenShapefile(const std::filesystem::path& path, bool reopening) {
    // The checks run before anything is opened, so a fatal problem or a refused damage question
    // stops the open here.
    const ShapefileCheck check = CheckShapefile(path);
    if (!AcceptCheck(path, check, reopening)) return false;
    SAHooks hooks = WindowedReadHooks();
    ShpFile shp(SHPOpenLL(path.c_str(), "rb", &hooks));
    if (!shp) {
        prompts_.Tell(FileLine(path) +
                          "The shapefile reader cannot open it.\n\nThe shapefile cannot be opened.",
                      "File Error");
        return false;
    }
    int count = 0, type = 0;
    double minBound[4] = {}, maxBound[4] = {};
    SHPGetInfo(shp.get(), &count, &type, minBound, maxBound);
    // Each shape read lives in the handle's own buffers until the next read
    // instead of in five heap blocks: BuildMapObjects copies what it keeps
    // and destroys each shape before reading the next.
    SHPSetFastModeReadObject(shp.get(), 1);
    if (!SupportedType(type)) {
        prompts_.Tell("Sorry this shape type is not supported", "File Type Error");
        return false;
    }
    const std::string tablePath = TablePath(path);
    // The table is opened only when the check found it usable; otherwise there are no fields and
    // every text is empty.
    DbfFile dbf(check.tableUsable ? DBFOpenLL(tablePath.c_str(), "rb", &hooks) : nullptr);

    // Members are assigned only after every step has passed, so a failed open leaves the
    // document's members as they were.
    shp_ = std::move(shp);
    dbf_ = std::move(dbf);
    path_ = path;
    shapeCount_ = std::max(count, 0);
    shapeType_ = type;
    std::copy(std::begin(minBound), std::end(minBound), minBound_);
    std::copy(std::begin(maxBound), std::end(maxBound), maxBound_);
    box_ = check.box;
    damaged_.assign(static_cast<std::size_t>(shapeCount_), false);
    // Damage indexes beyond the shape count are ignored.
    for (const std::size_t shape : check.damagedShapes)
        if (shape < damaged_.size()) damaged_[shape] = true;
    ReadFieldNames();
    StartReading(reopening);
    return true;
}

bool CShapeDocument::AcceptCheck(const std::filesystem::path& path, const ShapefileCheck& check,
                                 bool reopening) {
    if (!check.fatal.empty()) {
        prompts_.Tell(FileLine(path) + check.fatal + "\n\nThe shapefile cannot be opened.",
                      "File Error");
        return false;
    }
    // The user heard of the damage when the file was first opened.
    if (reopening || check.damages.empty()) return true;
    std::string text = FileLine(path);
    for (const std::string& damage : check.damages)
        text += damage + "\n";
    text +=
        "\nShapes that are damaged are left out of the map. Do you want to open it all the "
        "same?";
    return prompts_.Ask(text, "Damaged shapefile");
}

void CShapeDocument::ReadFieldNames() {
    fieldNames_.clear();
    if (!dbf_) return;
    for (int i = 0; i < DBFGetFieldCount(dbf_.get()); ++i) {
        // Zeroed, with room for the longest name plus its terminator.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf_.get(), i, name, nullptr, nullptr);
        fieldNames_.emplace_back(name);
    }
}

void CShapeDocument::StartReading(bool reopening) {
    currentText_.clear();
    // A first open takes the frame's bounds when they are set, otherwise the file's box, which it
    // then hands back to the frame. A reopen keeps the bounds and field already chosen.
    if (!reopening) {
        field_ = 0;
        if (IsSet(frame_.bounds)) {
            bounds_ = frame_.bounds;
        } else {
            bounds_ = FileBox();
            frame_.bounds = bounds_;
        }
    }
    // With current_ at -1 the next BuildMapObjects starts at shape 0, and no shape of this reading
    // counts as added yet.
    addedMarks_.assign(static_cast<std::size_t>(shapeCount_), 0);
    current_ = -1;
    currentObject_.reset();
}

core::GeoBox CShapeDocument::FileBox() const {
    return {BoundValue(box_.west), BoundValue(box_.south), BoundValue(box_.east),
            BoundValue(box_.north)};
}

void CShapeDocument::SetField(int field) {
    field_ = field;
}

std::string CShapeDocument::FieldText(int shape) const {
    // A missing table, a field or shape out of range, or a null string read all give an empty
    // text.
    if (!dbf_ || field_ < 0 || field_ >= DBFGetFieldCount(dbf_.get()) || shape < 0 ||
        shape >= DBFGetRecordCount(dbf_.get()))
        return {};
    const char* text = DBFReadStringAttribute(dbf_.get(), shape, field_);
    return text ? std::string(text) : std::string();
}

void CShapeDocument::SetCurrentText(std::string text) {
    currentText_ = std::move(text);
    // Only symbol objects take the text as their name; other kinds keep the name set when they
    // were built.
    if (currentObject_ && currentObject_->GetKind() == CMapObject::Kind::kSymbol)
        currentObject_->name = currentText_;
}

// Starts after current_. Damaged shapes, and shapes that make no object (a failed read, an
// unusable vertex, no memory), count as skipped; null shapes are passed over uncounted. Example:
// from current_ -1, with shape 1 damaged and shape 2 null, the first call builds 0, and the next
// skips 1 (skipped +1) and 2 and builds 3. At the end it returns null and leaves current_ and the
// current object as they were.
CMapObject* CShapeDocument::BuildMapObjects(const ObjectStyle& style) {
    if (!shp_) return nullptr;
    for (int i = current_ + 1; i < shapeCount_; ++i) {
        if (damaged_[static_cast<std::size_t>(i)]) {
            ++skipped_;
            continue;
        }
        const ShapeRecord shape(SHPReadObject(shp_.get(), i));
        if (shape && shape->nSHPType == SHPT_NULL) continue;
        std::unique_ptr<CMapObject> object;
        if (shape) {
            try {
                object = MakeObject(*shape, style);
            } catch (const std::bad_alloc&) {
                object.reset();
            }
        }
        if (!object) {
            ++skipped_;
            continue;
        }
        current_ = i;
        currentText_ = FieldText(i);
        object->name = currentText_;
        currentObject_ = std::move(object);
        return currentObject_.get();
    }
    return nullptr;
}

std::unique_ptr<CMapObject> CShapeDocument::MakeObject(const SHPObject& shape,
                                                       const ObjectStyle& style) const {
    // A single unusable vertex rejects the whole shape.
    if (shape.nVertices > 0 && (!shape.padfX || !shape.padfY || !UsableVertices(shape)))
        return nullptr;
    switch (shapeType_) {
        case SHPT_POINT:
        case SHPT_POINTZ: {
            if (shape.nVertices < 1 || !shape.padfX || !shape.padfY) return nullptr;
            auto symbol = std::make_unique<CSymbolObject>();
            symbol->lon = static_cast<float>(shape.padfX[0]);
            symbol->lat = static_cast<float>(shape.padfY[0]);
            // A style without a symbol gives the default symbol.
            symbol->symbol = style.symbol.value_or(CSymbolObject::kDefaultSymbol);
            // An elevation is kept only for PointZ files and only when the height is usable.
            if (shapeType_ == SHPT_POINTZ && shape.padfZ && Usable(shape.padfZ[0])) {
                symbol->hasElevation = true;
                symbol->elevation = static_cast<float>(shape.padfZ[0]);
            }
            return symbol;
        }
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_MULTIPOINT:
            return MakePolyObject(shape, style);
        default:
            return nullptr;
    }
}

std::unique_ptr<CMapObject> CShapeDocument::MakePolyObject(const SHPObject& shape,
                                                           const ObjectStyle& style) const {
    const bool multipoint = shapeType_ == SHPT_MULTIPOINT;
    auto poly =
        std::make_unique<CPolyObject>(shapeType_ == SHPT_POLYGON || shapeType_ == SHPT_POLYGONZ);
    const int parts = multipoint ? shape.nParts + 1 : shape.nParts;
    if (!shape.padfX || !shape.padfY || !poly->AllocateParts(parts, shape.nVertices, multipoint))
        return nullptr;
    // AddVertex is told which vertex begins each run; a vertex it refuses ends that run.
    const auto addRun = [&](int begin, int end) {
        for (int v = begin; v < end; ++v)
            if (!poly->AddVertex(static_cast<float>(shape.padfX[v]),
                                 static_cast<float>(shape.padfY[v]), v == begin))
                return;
    };
    // A multipoint without parts is one run of all its vertices.
    if (multipoint && shape.nParts == 0) {
        addRun(0, shape.nVertices);
    } else {
        for (int p = 0; p < shape.nParts && shape.panPartStart; ++p) {
            // Part starts are clamped into range, and a part with fewer than 2 vertices is left
            // out. With 10 vertices and starts {0, 4, 5}, the runs are 0 to 4 and 5 to 10, and
            // part 4 to 5 is dropped.
            const int begin = std::clamp(shape.panPartStart[p], 0, shape.nVertices);
            const int end = p + 1 < shape.nParts
                                ? std::clamp(shape.panPartStart[p + 1], begin, shape.nVertices)
                                : shape.nVertices;
            if (end - begin >= 2) addRun(begin, end);
        }
    }
    // A shape whose runs were all left out makes no object.
    if (poly->VertexCount() == 0) return nullptr;
    poly->ComputeRingOrientations();
    // Colour index 0 to 15 becomes colour number 1 to 16 and that palette entry's COLORREF;
    // otherwise the colour stays as constructed.
    if (style.colourIndex && *style.colourIndex >= 0 && *style.colourIndex < 16) {
        poly->colourNumber = *style.colourIndex + 1;
        poly->colourValue = mapdata::ColorrefFromRgb(
            mapdata::kMapPalette[static_cast<std::size_t>(*style.colourIndex)]);
    }
    poly->lineWidth = style.wideLine ? 3 : 1;
    poly->noFill = style.noFill;
    return poly;
}

bool CShapeDocument::AddCurrent(const ObjectStyle& style) {
    if (!currentObject_) return false;
    // The current object is moved out, so it is used up whether or not it is added.
    std::unique_ptr<CMapObject> object = std::move(currentObject_);
    bool added = false;
    if (current_ >= 0 && current_ < shapeCount_ &&
        addedMarks_[static_cast<std::size_t>(current_)] == 0) {
        // Objects with empty text are grouped under NONAME, and once the group names are full,
        // Join gives no group.
        object->group = groups_.Join(currentText_.empty() ? "NONAME" : currentText_);
        // Room for every shape once: adding them all never moves the list.
        if (added_.empty()) added_.reserve(static_cast<std::size_t>(shapeCount_));
        // added_ holds pointers to the objects kept in symbols_ or polys_.
        added_.push_back(Keep(std::move(*object)));
        addedMarks_[static_cast<std::size_t>(current_)] = 1;
        added = true;
    }
    BuildMapObjects(style);
    return added;
}

void CShapeDocument::DropCurrent(const ObjectStyle& style) {
    currentObject_.reset();
    BuildMapObjects(style);
}

const CMapObject* CShapeDocument::Keep(CMapObject&& object) {
    // The kind decides the cast. Each object is moved into the list of its kind, and the address
    // of the stored copy is returned.
    if (object.GetKind() == CMapObject::Kind::kSymbol)
        return &symbols_.emplace_back(std::move(static_cast<CSymbolObject&>(object)));
    return &polys_.emplace_back(std::move(static_cast<CPolyObject&>(object)));
}

void CShapeDocument::CloseShapefile() {
    // The file handles are dropped first. A save that follows writes only from the added objects
    // and the bounds, which are cleared after it.
    shp_.reset();
    dbf_.reset();
    fieldNames_.clear();
    currentObject_.reset();
    if (modified_ && prompts_.Ask(SavePromptText(FileName()), "Save file?"))
        SaveMapFile(std::nullopt);
    added_.clear();
    symbols_.clear();
    polys_.clear();
    groups_.Clear();
    modified_ = false;
}

std::optional<std::size_t> CShapeDocument::WriteMapFile(const std::filesystem::path& target,
                                                        bool namesAsComments,
                                                        std::error_code& error) const {
    error.clear();
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    if (error) return std::nullopt;
    // The map goes through a FileReplacement and is committed only after every piece was written.
    // Any failure returns nothing, with error set.
    platform::FileReplacement file(target);
    if ((error = file.Error())) return std::nullopt;
    const auto written =
        WriteMapText(added_, groups_.Names(), bounds_, namesAsComments, [&](std::string_view piece) {
            while (!piece.empty()) {
                // write may take less than the whole piece; the rest goes on the next pass. An
                // interrupted call is retried, and a zero-byte write counts as an I/O error.
                // Returning false stops WriteMapText.
                const ssize_t n = ::write(file.Fd(), piece.data(), piece.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    error = n < 0 ? std::error_code(errno, std::generic_category())
                                  : std::make_error_code(std::errc::io_error);
                    return false;
                }
                piece.remove_prefix(static_cast<std::size_t>(n));
            }
            return true;
        });
    if (!written) return std::nullopt;
    if ((error = file.Commit())) return std::nullopt;
    return written;
}

bool CShapeDocument::SaveMapFile(const std::optional<std::filesystem::path>& newName) {
    // The target is the new name, else the name of the last save, else a name asked for.
    std::filesystem::path target = newName ? *newName : mapName_;
    if (target.empty()) {
        const auto chosen = prompts_.AskMapName();
        if (!chosen) return false;
        target = *chosen;
    }
    std::error_code error;
    // Overwriting is questioned only for a new name or a first save; saving again to the same map
    // does not ask.
    if ((newName || mapName_.empty()) && std::filesystem::exists(target, error) &&
        !prompts_.Ask("File " + target.string() +
                          " already EXISTS.\nContinuing will OVERWRITE this file.\nDo you want to "
                          "OVERWRITE this file?",
                      "File exists"))
        return false;
    core::GeoBox bounds = bounds_;
    // The bounds are confirmed on every save. Bounds the map reader would refuse stop the save
    // before anything is written.
    if (!prompts_.AskBounds(bounds)) return false;
    if (const std::string problem = BoundsProblem(bounds); !problem.empty()) {
        prompts_.Tell(problem + "\n\nNothing was written.", "Map bounds");
        return false;
    }
    // Accepted bounds become the document's bounds, the frame's bounds and, when there is a store,
    // the saved ones.
    bounds_ = bounds;
    frame_.bounds = bounds;
    if (frame_.store) SaveBounds(*frame_.store, bounds);
    // Names as comments are offered only for flat order (kFlatGroupCount names or more) and only
    // when the first added object is not a symbol.
    const bool namesAsComments =
        groups_.Names().size() >= kFlatGroupCount && !added_.empty() &&
        added_.front()->GetKind() != CMapObject::Kind::kSymbol &&
        prompts_.Ask("Do you want to write object names as comments", "File formatting");
    const auto written = WriteMapFile(target, namesAsComments, error);
    if (!written) {
        prompts_.Tell("File: " + target.string() + "\n\ncould NOT be opened", "File error");
        return false;
    }
    mapName_ = target;
    modified_ = false;
    // The report says how many added objects the bounds left out.
    prompts_.Inform(SavedText(target, *written, added_.size()), "Map saved");
    return true;
}

}  // namespace brisvel
