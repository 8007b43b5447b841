// The shape document over fixture shapefiles made with the shapelib tools:
// stepping, the objects shapes become, adding, grouping and saving.
#include "tools/brisvel/shape_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/map_poly_element.h"
#include "mapdata/map_text_element.h"
#include "mapdata/text_map_reader.h"
#include "platform/numbers.h"
#include "testing/scratch_folder.h"
#include "tools/brisvel/map_writer.h"
#include "tools/brisvel/tests/brisvel_test_support.h"

namespace brisvel {
namespace {

namespace fs = std::filesystem;
using testing::Fixture;
using testing::ReadText;

// Two rings separated by "+", each given as x y pairs, so longitude comes first: a one-degree
// square from (10, 45) to (11, 46) and a half-degree square inside it that becomes the hole.
constexpr char kOuterAndHole[] =
    "10 45 10 46 11 46 11 45 10 45 + 10.25 45.25 10.75 45.25 10.75 45.75 10.25 45.75 10.25 45.25";

// Each test gets its own scratch folder and one frame and prompt script, shared by every document
// the test opens, so bounds set by one document are seen by the next.
class ShapeDocumentTest : public ::testing::Test {
  protected:
    // The document is returned even when opening fails, so a test can still look at what it said;
    // the failed EXPECT names the path.
    std::unique_ptr<CShapeDocument> Open(const fs::path& shp) {
        auto document = std::make_unique<CShapeDocument>(frame_, prompts_);
        EXPECT_TRUE(document->OpenShapefile(shp)) << shp;
        return document;
    }

    // A polygon file: outer ring and hole, a null shape, a polygon of three
    // points, a ring with a part of one vertex, a ring with collinear edges
    // and a ring far outside the others.
    fs::path Areas() {
        // Shapes are indexed from 0 in the order added: 0 Lake, 1 null, 2 Tiny, 3 Forest, 4 lake,
        // 5 Far; the tests below step and count by these indices.
        Fixture areas(scratch_ / "areas", "polygon");
        areas.Add(kOuterAndHole, "Lake")
            .Add("", "")
            .Add("10 45 10 46 11 45", "Tiny")
            .Add("12 45 12 46 13 46 13 45 12 45 + 14 47", "Forest")
            .Add("7.1 46.3 7.1 46.4 7.1 46.5 7.3 46.5 7.5 46.5 7.5 46.3 7.1 46.3", "lake")
            .Add("100 10 100 11 101 11 101 10 100 10", "Far");
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a helper that
        // returns a value.
        EXPECT_TRUE(areas.Ok());
        return areas.Shp();
    }

    test_support::ScratchFolder scratch_{"kv-brisvel-doc"};
    FrameBounds frame_;
    // Records every message in said and supplies the scripted answers, map name, bounds and dialog
    // choices the document asks for.
    testing::ScriptedPrompts prompts_;
};

// Stepping uses BuildMapObjects with the default style: each call makes the next usable shape
// current and returns its object, or null once past the last.
TEST_F(ShapeDocumentTest, SteppingPassesOverNullAndDegenerateShapesAndStopsAtTheEnd) {
    auto document = Open(Areas());
    EXPECT_EQ(document->ShapeCount(), 6);
    EXPECT_EQ(document->Kind(), ShapeKind::kPolygon);
    std::vector<int> visited;
    while (document->BuildMapObjects({}))
        visited.push_back(document->CurrentIndex());
    // Shape 1 (null) and shape 2 (three points) are passed over, so only four of the six shapes
    // are visited.
    EXPECT_EQ(visited, (std::vector<int>{0, 3, 4, 5}));
    // The null shape is not counted as skipped; only the degenerate one is.
    EXPECT_EQ(document->SkippedCount(), 1);  // the polygon of three points
    // The end leaves the last object current.
    EXPECT_EQ(document->CurrentIndex(), 5);
    ASSERT_NE(document->CurrentObject(), nullptr);
    EXPECT_EQ(document->CurrentText(), "Far");
    // After Rewind the next step starts again from shape 0.
    document->Rewind();
    ASSERT_NE(document->BuildMapObjects({}), nullptr);
    EXPECT_EQ(document->CurrentIndex(), 0);
}

TEST_F(ShapeDocumentTest, PartsOfOneVertexAreLeftOutAndRingsGetTheirOrientation) {
    auto document = Open(Areas());
    // Polygon shapes become CPolyObject, so a failed cast shows as null here.
    const auto* lake = dynamic_cast<const CPolyObject*>(document->BuildMapObjects({}));
    ASSERT_NE(lake, nullptr);
    // The Lake's two parts keep their order: outer ring first, then the hole.
    ASSERT_EQ(lake->PartCount(), 2);
    EXPECT_EQ(lake->RingFlag(0), kOuterRing);
    EXPECT_EQ(lake->RingFlag(1), kHole);
    const auto* forest = dynamic_cast<const CPolyObject*>(document->BuildMapObjects({}));
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->PartCount(), 1);
    // Forest's second part has one vertex (14 47) and is dropped, leaving its closed square of 5
    // vertices.
    EXPECT_EQ(forest->VertexCount(), 5);
    const auto* collinear = dynamic_cast<const CPolyObject*>(document->BuildMapObjects({}));
    ASSERT_NE(collinear, nullptr);
    EXPECT_EQ(collinear->RingFlag(0), kOuterRing);
}

// A multipoint shape becomes one open line through all its points, not one object per point.
TEST_F(ShapeDocumentTest, AMultipointBecomesOneLineAndOneVertexLinesAreSkipped) {
    Fixture points(scratch_ / "multi", "multipoint");
    points.Add("1 1 2 2 3 3 4 4 5 5", "Five");
    Fixture lines(scratch_ / "lines", "arc");
    // "Dot" has one vertex, so the line file yields A and B and counts one skip.
    lines.Add("1 1 2 2", "A").Add("3 3", "Dot").Add("4 4 5 5 6 4", "B");
    ASSERT_TRUE(points.Ok() && lines.Ok());
    auto multi = Open(points.Shp());
    const auto* five = dynamic_cast<const CPolyObject*>(multi->BuildMapObjects({}));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->PartCount(), 1);
    EXPECT_EQ(five->VertexCount(), 5);
    EXPECT_FALSE(five->IsPolygon());
    auto line = Open(lines.Shp());
    ASSERT_NE(line->BuildMapObjects({}), nullptr);
    ASSERT_NE(line->BuildMapObjects({}), nullptr);
    // Two steps reach B because Dot between them is passed over.
    EXPECT_EQ(line->CurrentText(), "B");
    EXPECT_EQ(line->SkippedCount(), 1);
}

TEST_F(ShapeDocumentTest, UnsupportedTypesAreRefused) {
    const fs::path patch = scratch_ / "patch";
    // Creates and closes an empty shapefile of the multipatch type, giving a valid header of a
    // type the document does not handle.
    SHPClose(SHPCreate(patch.c_str(), SHPT_MULTIPATCH));
    CShapeDocument document(frame_, prompts_);
    // The refusal is told once; the missing file below is refused as well.
    EXPECT_FALSE(document.OpenShapefile(patch.string() + ".shp"));
    EXPECT_EQ(
        prompts_.said,
        (std::vector<std::string>{"File Type Error: Sorry this shape type is not supported"}));
    EXPECT_FALSE(document.OpenShapefile(scratch_ / "missing.shp"));
}

TEST_F(ShapeDocumentTest, BoundsComeFromTheFrameOrElseFromTheFile) {
    auto first = Open(Areas());
    // Boxes are west, south, east, north. With the frame unset the file's box is used: west 7.1
    // from the lake ring, south 10 and east 101 from Far, and north 47 from Forest's dropped
    // one-vertex part, which the file's box still holds.
    EXPECT_EQ(first->WriteBounds(), (core::GeoBox{7.1F, 10.0F, 101.0F, 47.0F}));
    // Opening writes the chosen box back into the shared frame.
    EXPECT_EQ(frame_.bounds, first->WriteBounds());
    // Once the frame holds bounds they are taken as they stand, even this box whose west lies east
    // of its east.
    frame_.bounds = {50.0F, 40.0F, 20.0F, 5.0F};
    auto second = Open(Areas());
    EXPECT_EQ(second->WriteBounds(), frame_.bounds);
}

TEST_F(ShapeDocumentTest, SavedMapsGroupObjectsByNameAndLeaveOutThoseOutsideTheBounds) {
    auto document = Open(Areas());
    ObjectStyle style;
    style.colourIndex = 4;  // colour 5
    ASSERT_NE(document->BuildMapObjects(style), nullptr);
    // The loop ends only because adding after the last shape leaves no current object.
    while (document->CurrentObject())
        document->AddCurrent(style);
    // Lake, Forest, lake and Far; the null and three-point shapes were never current.
    ASSERT_EQ(document->Added().size(), 4U);
    // "Lake" and "lake" share a group.
    EXPECT_EQ(document->Groups(), (std::vector<std::string>{"Lake", "Forest", "Far"}));
    document->SetModified();
    // Answers the name prompt that a save with no path raises.
    prompts_.mapName = scratch_ / "areas.map";
    // West 5, south 44, east 15, north 48: Far at longitude 100 falls outside.
    prompts_.bounds = core::GeoBox{5.0F, 44.0F, 15.0F, 48.0F};
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    EXPECT_FALSE(document->IsModified());
    // The bounds dialog is first shown the file's box.
    EXPECT_EQ(prompts_.shownBounds, (core::GeoBox{7.1F, 10.0F, 101.0F, 47.0F}));
    // The bounds accepted in the dialog become the frame's bounds.
    EXPECT_EQ(frame_.bounds, *prompts_.bounds);
    EXPECT_EQ(prompts_.said.back(),
              "Map saved: File: " + (scratch_ / "areas.map").string() +
                  "\n\nThe map holds 3 of the 4 added objects; 1 lies outside its bounds.");
    const std::string map = ReadText(scratch_ / "areas.map");
    // Header: south 44, minus east 15, north 48, minus west 5, then 10M and the corner distance to
    // one decimal; latitudes are written as they are and longitudes negated.
    EXPECT_EQ(map.substr(0, map.find("\r\n")),
              "44.000000,0,0,-15.000000,0,0,48.000000,0,0,-5.000000,0,0,10M," +
                  platform::FormatC("%.1f", CornerDistanceMiles(44, 15, 48, 5)));
    // Each group opens with ";", ";GROUP: name", ";"; the Lake's outer ring starts at latitude 45,
    // longitude 10, written as -10.
    EXPECT_NE(map.find(";\r\n;GROUP: Lake\r\n;\r\n45.000000,0,0,-10.000000,0,0,-2,-5\r\n"
                       "46.000000,0,0,-10.000000,0,0,-1,5\r\n"),
              std::string::npos);
    // The hole follows in the same object, starting at its corner (10.25, 45.25).
    EXPECT_NE(
        map.find("45.250000,0,0,-10.250000,0,0,-2,-1\r\n45.250000,0,0,-10.750000,0,0,-1,5\r\n"),
        std::string::npos);
    // The ring with collinear edges follows in the group of the same name.
    EXPECT_NE(map.find("46.299999,0,0,-7.100000,0,0,-2,-5\r\n"), std::string::npos);
    // Groups are written in the order of Groups(), whose first names came first.
    EXPECT_LT(map.find("GROUP: Forest"), map.find("GROUP: Far"));
    // No coordinate of Far is written.
    EXPECT_EQ(map.find("-100.000000"), std::string::npos);
    // Far's group header is still written, empty, at the end.
    EXPECT_TRUE(map.ends_with(";\r\n;GROUP: Far\r\n;\r\n"));

    // The flight computer's reader makes one area of every ring written.
    mapdata::MapReadContext read;
    // The flight computer's reader must accept the file and find no line too long.
    ASSERT_TRUE(mapdata::ReadMapAt(scratch_ / "areas.map", read));
    EXPECT_EQ(read.longLinesSkipped, 0U);
    // Each ring starts with a record whose code is -2, so counting that pattern counts rings
    // written.
    std::size_t rings = 0;
    for (std::size_t at = map.find(",0,0,-2,"); at != std::string::npos;
         at = map.find(",0,0,-2,", at + 1))
        ++rings;
    std::size_t areas = 0;
    // Areas may land in any of the reader's three lists, so all are counted.
    for (const mapdata::ElementList* list : {&read.general, &read.symbols17, &read.symbols27})
        for (const auto& element : *list)
            areas += dynamic_cast<const mapdata::CMapPolyElement*>(element.get()) != nullptr;
    EXPECT_GT(rings, 0U);
    // One polygon element per ring shows that holes are read as areas of their own.
    EXPECT_EQ(areas, rings);
}

TEST_F(ShapeDocumentTest, APointZMapCarriesSymbolsElevationsInFeetAndNames) {
    Fixture peaks(scratch_ / "peaks", "pointz");
    // "-z" adds a third value, the elevation in metres; the null shape between the two is passed
    // over.
    peaks.Add("-z 7.25 46.5 1000", "Peak").Add("", "").Add("-z 8 47 -3", "Hut");
    ASSERT_TRUE(peaks.Ok());
    auto document = Open(peaks.Shp());
    ObjectStyle style;
    style.symbol = 17;
    ASSERT_NE(document->BuildMapObjects(style), nullptr);
    document->AddCurrent(style);
    // The second add takes Hut, since adding steps on past the null shape.
    document->AddCurrent(style);
    prompts_.mapName = scratch_ / "peaks.map";
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    const std::string map = ReadText(scratch_ / "peaks.map");
    // 1000 m is 3280.8 ft and is written as ^3280^, followed by the name.
    EXPECT_NE(map.find(";GROUP: Peak\r\n;\r\n46.500000,0,0,-7.250000,0,0,17,^3280^Peak\r\n"),
              std::string::npos);
    // -3 m is -9.84 ft, written as -9: the fraction is dropped toward zero.
    EXPECT_NE(map.find("47.000000,0,0,-8.000000,0,0,17,^-9^Hut\r\n"), std::string::npos);

    // The flight computer's reader shows both as symbol 17 with their names.
    mapdata::MapReadContext read;
    ASSERT_TRUE(mapdata::ReadMapAt(scratch_ / "peaks.map", read));
    std::vector<std::wstring> names;
    for (const mapdata::ElementList* list : {&read.general, &read.symbols17, &read.symbols27})
        for (const auto& element : *list)
            if (const auto* text = dynamic_cast<const mapdata::CMapTextElement*>(element.get()))
                names.push_back(text->text);
    // Both symbols come back with their names as text elements.
    EXPECT_EQ(names.size(), 2U);
}

TEST_F(ShapeDocumentTest, ValuesBeyondAnyMapAreNotWritten) {
    Fixture peaks(scratch_ / "huge", "pointz");
    // 1e400 lies beyond any double: as Sky's elevation it is dropped, as Nowhere's x it makes the
    // shape unusable.
    peaks.Add("-z 7 46 1e400", "Sky").Add("-z 1e400 46 10", "Nowhere").Add("-z 8 47 10", "Hut");
    ASSERT_TRUE(peaks.Ok());
    auto document = Open(peaks.Shp());
    const auto* sky = dynamic_cast<const CSymbolObject*>(document->BuildMapObjects({}));
    ASSERT_NE(sky, nullptr);
    // Sky is kept, but without an elevation.
    EXPECT_FALSE(sky->hasElevation);
    ASSERT_NE(document->BuildMapObjects({}), nullptr);
    EXPECT_EQ(document->CurrentText(), "Hut");
    // Only Nowhere is skipped; Sky counts as usable.
    EXPECT_EQ(document->SkippedCount(), 1);
}

TEST_F(ShapeDocumentTest, AShapeIsAddedOnceHoweverOftenItIsStepped) {
    auto document = Open(Areas());
    ASSERT_NE(document->BuildMapObjects({}), nullptr);
    // The first add of shape 0 succeeds.
    EXPECT_TRUE(document->AddCurrent({}));
    document->Rewind();
    document->BuildMapObjects({});
    // Shape 0 is current again after Rewind; adding it a second time is refused.
    EXPECT_FALSE(document->AddCurrent({}));
    EXPECT_EQ(document->Added().size(), 1U);
    // A refused add still steps on: past the null and three-point shapes to shape 3.
    EXPECT_EQ(document->CurrentIndex(), 3);
}

TEST_F(ShapeDocumentTest, MoreThanTwentyNamesAreWrittenInOrderWithNamesAsComments) {
    Fixture lines(scratch_ / "many", "arc");
    for (int i = 0; i < 24; ++i)
        lines.Add(platform::FormatC("%d 1 %d 2", i, i),
                  i == 3 ? "" : platform::FormatC("Road %d", i));
    ASSERT_TRUE(lines.Ok());
    auto document = Open(lines.Shp());
    document->BuildMapObjects({});
    while (document->CurrentObject())
        document->AddCurrent({});
    // Names beyond the cap are not kept as groups; with the cap reached the map is written without
    // groups.
    EXPECT_EQ(document->Groups().size(), kMaxGroupNames);
    // An empty name is grouped as NONAME.
    EXPECT_EQ(document->Groups()[3], "NONAME");
    prompts_.mapName = scratch_ / "many.map";
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    ASSERT_GE(prompts_.said.size(), 2U);
    // The last message is the save report, so the question about names as comments comes just
    // before it.
    EXPECT_EQ(prompts_.said[prompts_.said.size() - 2],
              "File formatting? Do you want to write object names as comments");
    const std::string map = ReadText(scratch_ / "many.map");
    // With too many names no GROUP headers are written; each object is preceded by ";" and its
    // name instead.
    EXPECT_EQ(map.find("GROUP"), std::string::npos);
    // Longitude 0 negated prints as -0.000000.
    EXPECT_NE(map.find("\r\n;Road 0\r\n1.000000,0,0,-0.000000,0,0,-2\r\n"), std::string::npos);
    EXPECT_NE(map.find("\r\n;\r\n1.000000,0,0,-3.000000,0,0,-2\r\n"), std::string::npos);
    EXPECT_NE(map.find(";Road 23\r\n"), std::string::npos);
}

TEST_F(ShapeDocumentTest, SavingAsksBeforeOverwritingAndStopsWhenToldTo) {
    const fs::path map = scratch_.Write("old.map", "old");
    auto document = Open(Areas());
    document->BuildMapObjects({});
    document->AddCurrent({});
    // Declining the overwrite question ends the save with nothing written.
    prompts_.answers = {false};
    EXPECT_FALSE(document->SaveMapFile(map));
    EXPECT_EQ(prompts_.said.back(), "File exists? File " + map.string() +
                                        " already EXISTS.\nContinuing will OVERWRITE this "
                                        "file.\nDo you want to OVERWRITE this file?");
    prompts_.acceptBounds = false;
    // Declining the bounds dialog also ends the save, leaving the old file as it was.
    EXPECT_FALSE(document->SaveMapFile(map));
    EXPECT_EQ(ReadText(map), "old");
    prompts_.acceptBounds = true;
    ASSERT_TRUE(document->SaveMapFile(map));
    EXPECT_NE(ReadText(map), "old");
    // The name is kept: a plain save asks nothing more, and tells what it wrote.
    prompts_.said.clear();
    // The path given to the last save is kept, so a save without a path reuses it.
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    EXPECT_EQ(prompts_.said, std::vector<std::string>{"Map saved: File: " + map.string() +
                                                      "\n\nThe map holds the 1 added object."});
    EXPECT_EQ(prompts_.namesAsked, 0);
}

TEST_F(ShapeDocumentTest, AMapThatCannotBeWrittenIsReportedAndNothingIsLost) {
    const fs::path folder = scratch_ / "taken.map";
    // The map path is a directory holding a folder, so it exists but cannot be opened as a file.
    fs::create_directories(folder / "inside");
    auto document = Open(Areas());
    document->BuildMapObjects({});
    document->AddCurrent({});
    document->SetModified();
    // Yes to the overwrite question, so the save gets as far as opening the file.
    prompts_.answers = {true};
    EXPECT_FALSE(document->SaveMapFile(folder));
    EXPECT_EQ(prompts_.said.back(),
              "File error: File: " + folder.string() + "\n\ncould NOT be opened");
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // A failed save keeps the document modified and all added objects.
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->Added().size(), 1U);
}

TEST_F(ShapeDocumentTest, ClosingWithUnsavedAdditionsOffersToSave) {
    auto document = Open(Areas());
    document->BuildMapObjects({});
    document->AddCurrent({});
    document->SetModified();
    prompts_.mapName = scratch_ / "closing.map";
    // Closing with unsaved additions asks first; here the save goes ahead and writes to mapName.
    document->CloseShapefile();
    ASSERT_GE(prompts_.said.size(), 1U);
    EXPECT_EQ(prompts_.said[0],
              "Save file?? File: areas.shp\n\nYou have added to your map since you last saved it.\n"
              "Do you want to save changes to file");
    EXPECT_TRUE(fs::exists(scratch_ / "closing.map"));
    // Once saved, closing clears the added objects and the modified flag.
    EXPECT_TRUE(document->Added().empty());
    EXPECT_FALSE(document->IsModified());

    auto declined = Open(Areas());
    declined->BuildMapObjects({});
    declined->AddCurrent({});
    declined->SetModified();
    // No to the save question: closing writes nothing.
    prompts_.answers = {false};
    prompts_.mapName = scratch_ / "declined.map";
    declined->CloseShapefile();
    EXPECT_FALSE(fs::exists(scratch_ / "declined.map"));
}

TEST_F(ShapeDocumentTest, NamesAreWrittenAsTheTableHoldsThem) {
    Fixture points(scratch_ / "names", "point");
    // Two different byte spellings of a name; each must reach the map exactly as the table holds
    // it, with no conversion.
    points
        .Add("1 1",
             "\xC9"
             "cole")
        .Add("2 2",
             "\xC3\x89"
             "cole");
    ASSERT_TRUE(points.Ok());
    auto document = Open(points.Shp());
    document->BuildMapObjects({});
    EXPECT_EQ(document->CurrentText(),
              "\xC9"
              "cole");
    while (document->CurrentObject())
        document->AddCurrent({});
    prompts_.mapName = scratch_ / "names.map";
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    const std::string map = ReadText(scratch_ / "names.map");
    // Both spellings are found, byte for byte, after the record's last code.
    EXPECT_NE(map.find(",100,\xC9"
                       "cole\r\n"),
              std::string::npos);
    EXPECT_NE(map.find(",100,\xC3\x89"
                       "cole\r\n"),
              std::string::npos);
}

// The coordinates written agree with those an independent reader (ogrinfo)
// finds in the same file.
TEST_F(ShapeDocumentTest, WrittenCoordinatesMatchAnIndependentReader) {
    Fixture lines(scratch_ / "check", "arc");
    // Two parts on one line, spread across hemispheres so that signs and the negated longitude are
    // both checked.
    lines.Add("7.123456 46.654321 -122.5 37.75 + 151.209 -33.868 2.3522 48.8566", "Way");
    ASSERT_TRUE(lines.Ok());
    // The external reader prints the geometry as text, one x y pair per vertex.
    std::string text = testing::Output("ogrinfo -al -q " + testing::Quote(lines.Shp().string()));
    const auto start = text.find("LINESTRING");
    ASSERT_NE(start, std::string::npos) << text;
    // Skips the 10 letters of LINESTRING; finding it inside MULTILINESTRING works the same way.
    text = text.substr(start + 10);
    // Brackets and commas become spaces so the stream reads plain number pairs.
    std::ranges::replace_if(
        text, [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
    std::istringstream words(text);
    std::vector<double> expected;
    double x = 0, y = 0;
    while (words >> x >> y) {
        expected.push_back(y);   // latitude
        expected.push_back(-x);  // minus the longitude
    }
    auto document = Open(lines.Shp());
    document->BuildMapObjects({});
    std::string records;
    // Writes only this object's records, without any file header.
    document->CurrentObject()->WriteMap(records);
    std::vector<double> written;
    std::istringstream in(records);
    std::string line;
    while (std::getline(in, line)) {
        double lat = 0, lon = 0;
        // Each record starts with the latitude, then ",0,0," and the negated longitude.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,0,0,%lf", &lat, &lon), 2);
        if (line.find(",-2") != std::string::npos && !written.empty() &&
            written[written.size() - 2] == lat && written.back() == lon)
            continue;  // the closing record repeats the part's last vertex
        written.push_back(lat);
        written.push_back(lon);
    }
    ASSERT_EQ(written.size(), expected.size()) << records;
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR(written[i], expected[i], 1e-5) << i;
}

}  // namespace
}  // namespace brisvel

namespace brisvel {
namespace {

// Why a shapefile cannot be opened is told; a damaged one (cut short, a
// record whose counts overrun it, a missing or damaged table) is told and
// opened only on Yes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Binary and truncating, so the file holds exactly the given bytes and nothing of what was
    // there.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each byte is a fixed function of its position, so the damaged files are the same on every run.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

TEST_F(ShapeDocumentTest, DamagedShapefilesAreToldBeforeTheyAreOpened) {
    struct Case {
        const char* name;
        // Each lambda captures nothing, so it converts to this plain function pointer.
        void (*damage)(const std::string& base);
        std::string said;  // a question when it starts with "Damaged shapefile? "
    } const cases[] = {
        {"cut_shp",
         [](const std::string& base) {
             // Four lines of two points take 88 bytes a record (8 header plus 80 content) after a
             // 100-byte header: 100 + 4 × 88 = 452. Cutting at 300 ends inside shape 3, which runs
             // from 276 to 364, and loses shape 4.
             WriteBytes(base + ".shp", ReadText(base + ".shp").substr(0, 300));
         },
         "Damaged shapefile? File: cut_shp.shp\nIt holds 300 of the 452 bytes its header claims: "
         "it is cut short.\n"
         "Shape 3 lies beyond the end of the file.\nShape 4 lies beyond the end of the file.\n"},
        {"huge_counts",
         [](const std::string& base) {
             std::string shp = ReadText(base + ".shp");
             // 100 bytes of file header, 8 of record header, then 4 of type and 32 of box reach
             // shape 1's part count, which the message then gives as 2147483647.
             shp.replace(100 + 8 + 36, 4,
                         std::string("\xFF\xFF\xFF\x7F", 4));  // the parts of shape 1
             WriteBytes(base + ".shp", shp);
         },
         "Damaged shapefile? File: huge_counts.shp\nShape 1 claims 2147483647 parts and 2 points, "
         "more than its 80 "
         "bytes hold.\n"},
        {"no_table", [](const std::string& base) { fs::remove(base + ".dbf"); },
         "Damaged shapefile? File: no_table.shp\nIts table no_table.dbf is missing: every name "
         "will be empty.\n"},
        {"bad_table", [](const std::string& base) { WriteBytes(base + ".dbf", Garbage(500)); },
         "Damaged shapefile? File: bad_table.shp\nIts table bad_table.dbf is damaged: every name "
         "will be empty.\n"},
        {"bad_shp", [](const std::string& base) { WriteBytes(base + ".shp", Garbage(999)); },
         "File Error: File: bad_shp.shp\nIt is not a shapefile: its header is damaged.\n\nThe "
         "shapefile cannot be "
         "opened."},
        {"bad_shx", [](const std::string& base) { WriteBytes(base + ".shx", Garbage(300)); },
         "File Error: File: bad_shx.shp\nIts index file bad_shx.shx is damaged or cut "
         "short.\n\nThe shapefile cannot "
         "be opened."},
        {"no_shx", [](const std::string& base) { fs::remove(base + ".shx"); },
         "File Error: File: no_shx.shp\nIts index file no_shx.shx is missing.\n\nThe shapefile "
         "cannot be opened."},
        {"no_shp", [](const std::string& base) { fs::remove(base + ".shp"); },
         "File Error: File: no_shp.shp\nIt cannot be read.\n\nThe shapefile cannot be opened."},
    };
    // Appended only to the damaged-but-openable cases; the File Error cases are refused outright.
    const std::string question =
        "\nShapes that are damaged are left out of the map. Do you want to open it all the same?";
    for (const Case& c : cases) {
        const fs::path base = scratch_ / c.name;
        Fixture roads(base, "arc");
        roads.Add("7 46 7.5 46.5", "A")
            .Add("8 46 8.5 46.5", "B")
            .Add("9 46 9.5 46.5", "C")
            .Add("6 46 6.5 46.5", "D");
        ASSERT_TRUE(roads.Ok());
        c.damage(base.string());
        const bool asks = c.said.starts_with("Damaged shapefile? ");
        // Each case is tried answering No and then Yes, on a fresh document each time.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " (Yes)" : " (No)"));
            prompts_.said.clear();
            prompts_.answers = {yes};
            CShapeDocument document(frame_, prompts_);
            // Opening succeeds only when the file is openable and the answer is Yes.
            EXPECT_EQ(document.OpenShapefile(roads.Shp()), asks && yes);
            // Exactly one message per open, whichever way it goes.
            ASSERT_EQ(prompts_.said.size(), 1u);
            EXPECT_EQ(prompts_.said[0], asks ? c.said + question : c.said);
            if (asks && yes) {
                // What opens steps through its sound shapes; names come only from a sound table.
                ASSERT_NE(document.BuildMapObjects({}), nullptr);
                // Names come through unless the table is missing or damaged.
                const bool named =
                    std::string(c.name) != "no_table" && std::string(c.name) != "bad_table";
                EXPECT_EQ(document.CurrentText().empty(), !named);
            }
        }
    }
}

// A map is made of longitudes and latitudes: a file in another system is
// refused whether its ".prj" says so or its points show it, and nothing is
// asked or kept.
TEST_F(ShapeDocumentTest, CoordinatesThatAreNotLongitudesAndLatitudesAreRefused) {
    const std::string utm =
        "PROJCS[\"WGS_1984_UTM_Zone_32N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]]";
    // Every refusal ends with this advice after its own reason.
    const std::string advice =
        ".\nA map is made of longitudes and latitudes in degrees only: convert the shapefile to "
        "them (geographic WGS "
        "84) first.\n\nThe shapefile cannot be opened.";
    struct Case {
        const char* name;
        const char* points;  // two points
        std::string prj;     // none when empty
        std::string said;    // nothing when empty: the file opens without a word
    } const cases[] = {
        {"utm_prj", "500000 5100000|510000 5110000", utm,
         "File Error: File: utm_prj.shp\nIts coordinates are not longitudes and latitudes: its "
         "projection file "
         "utm_prj.prj names the projected system \"WGS_1984_UTM_Zone_32N\"" +
             advice},
        {"utm_bare", "500000 5100000|510000 5110000", "",
         "File Error: File: utm_bare.shp\nIts coordinates are not longitudes and latitudes: no "
         "shape lies within "
         "longitudes -180 to 180 and latitudes -90 to 90 (shape 1 has the point x = 500000, y = "
         "5.1e+06, not in "
         "degrees)" +
             advice},
        // Metres near the origin look like degrees; the file says what they are.
        {"near_origin", "10 45|20 50", utm,
         "File Error: File: near_origin.shp\nIts coordinates are not longitudes and latitudes: its "
         "projection file "
         "near_origin.prj names the projected system \"WGS_1984_UTM_Zone_32N\"" +
             advice},
        {"geographic", "7 46|8 47",
         "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"],UNIT[\"Degree\",0.0174532925199433]]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string points = c.points;
        const std::size_t bar = points.find('|');
        Fixture file(scratch_ / c.name, "point");
        file.Add(points.substr(0, bar), "A").Add(points.substr(bar + 1), "B");
        ASSERT_TRUE(file.Ok());
        // The projection file sits beside the shapefile under the same base name.
        if (!c.prj.empty()) std::ofstream(scratch_ / (std::string(c.name) + ".prj")) << c.prj;
        prompts_.said.clear();
        CShapeDocument document(frame_, prompts_);
        // A file opens exactly when nothing is said.
        EXPECT_EQ(document.OpenShapefile(file.Shp()), c.said.empty());
        EXPECT_EQ(prompts_.said,
                  c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said});
        // A refused file leaves the frame unset; an accepted one sets it from its box.
        EXPECT_EQ(frame_.bounds == kUnsetBounds, !c.said.empty());
        // Unsets the frame again so each case starts alike.
        frame_.bounds = kUnsetBounds;
    }
}

// The question says damaged shapes are left out: stepping and Add All pass
// over every shape it names, the bounds start from the sound shapes, and the
// map written loads with the sound shapes alone.
TEST_F(ShapeDocumentTest, DamagedShapesTheQuestionNamesAreLeftOut) {
    Fixture points(scratch_ / "stray", "point");
    // Shape 2 (x 500) and shape 4 (y 5000) are not in degrees; the others are.
    points.Add("7 46", "A")
        .Add("500 46", "B")
        .Add("8 47", "C")
        .Add("7.5 5000", "D")
        .Add("9 45", "E");
    ASSERT_TRUE(points.Ok());
    // Yes to the damaged-file question.
    prompts_.answers = {true};
    auto document = Open(points.Shp());
    ASSERT_EQ(prompts_.said.size(), 1U);
    EXPECT_EQ(prompts_.said[0],
              "Damaged shapefile? File: stray.shp\nShape 2 has the point x = 500, y = 46, not in "
              "degrees.\n"
              "Shape 4 has the point x = 7.5, y = 5000, not in degrees.\n"
              "Its box (7, 45) to (500, 5000) is not in degrees: the map's bounds start from the "
              "box of its sound "
              "shapes.\n\nShapes that are damaged are left out of the map. Do you want to open it "
              "all the same?");
    // From A, C and E alone: longitudes 7 to 9, latitudes 45 to 47.
    EXPECT_EQ(document->WriteBounds(), (core::GeoBox{7.0F, 45.0F, 9.0F, 47.0F}));
    EXPECT_EQ(document->Extent(), (core::GeoBox{7.0, 45.0, 9.0, 47.0}));
    ASSERT_NE(document->BuildMapObjects({}), nullptr);
    while (document->CurrentObject())
        document->AddCurrent({});
    std::vector<std::string> names;
    for (const auto& object : document->Added())
        names.push_back(object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "E"}));
    // Both stray shapes count as skipped.
    EXPECT_EQ(document->SkippedCount(), 2);

    prompts_.mapName = scratch_ / "stray.map";
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    EXPECT_EQ(prompts_.said.back(), "Map saved: File: " + (scratch_ / "stray.map").string() +
                                        "\n\nThe map holds the 3 added objects.");
    mapdata::MapReadContext read;
    ASSERT_TRUE(mapdata::ReadMapAt(scratch_ / "stray.map", read));
    // The map loads with the three sound points and nothing else.
    EXPECT_EQ(read.general.size() + read.symbols17.size() + read.symbols27.size(), 3U);
}

// A map of one point has no area: its bounds are told and nothing is
// written until they enclose one; then the map loads.
TEST_F(ShapeDocumentTest, BoundsTheMapReaderRefusesAreToldAndNothingIsWritten) {
    Fixture point(scratch_ / "one", "point");
    // One point gives bounds with no width or height.
    point.Add("7 46", "Alone");
    ASSERT_TRUE(point.Ok());
    auto document = Open(point.Shp());
    ASSERT_NE(document->BuildMapObjects({}), nullptr);
    document->AddCurrent({});
    document->SetModified();
    const fs::path map = scratch_ / "one.map";
    prompts_.mapName = map;
    // The save is refused before anything is written.
    EXPECT_FALSE(document->SaveMapFile(std::nullopt));
    EXPECT_EQ(prompts_.said.back(),
              "Map bounds: " + BoundsProblem(core::GeoBox{7.0F, 46.0F, 7.0F, 46.0F}) +
                  "\n\nNothing was written.");
    EXPECT_FALSE(fs::exists(map));
    EXPECT_TRUE(document->IsModified());
    // The collapsed box, seven east and forty-six north at each corner, still becomes the frame's
    // bounds.
    EXPECT_EQ(frame_.bounds, (core::GeoBox{7.0F, 46.0F, 7.0F, 46.0F}));
    // A half-degree margin around the point gives bounds with area, and the save then goes
    // through.
    prompts_.bounds = core::GeoBox{6.5F, 45.5F, 7.5F, 46.5F};
    ASSERT_TRUE(document->SaveMapFile(std::nullopt));
    EXPECT_EQ(prompts_.said.back(),
              "Map saved: File: " + map.string() + "\n\nThe map holds the 1 added object.");
    mapdata::MapReadContext read;
    EXPECT_TRUE(mapdata::ReadMapAt(map, read));
}

TEST_F(ShapeDocumentTest, FilesAndRecordsLargerThanTheReadWindowAreReadWhole) {
    // A 40,001-point ring (640 KB, more than the 256 KB the reader holds at
    // once), then 3,000 squares whose records straddle the window's edges,
    // each named by its number.
    const fs::path base = scratch_ / "large";
    {
        SHPHandle shp = SHPCreate(base.c_str(), SHPT_POLYGON);
        DBFHandle dbf = DBFCreate(base.c_str());
        ASSERT_TRUE(shp && dbf);
        // A text field of width 12 is enough for names up to 3000.
        DBFAddField(dbf, "NAME", FTString, 12, 0);
        std::vector<double> x, y;
        // k runs to 40000 inclusive; k % 40000 makes the last point equal the first, closing the
        // ring. 40,001 points at 16 bytes each is about 640 KB.
        for (int k = 0; k <= 40000; ++k) {
            // Negative angles trace the circle clockwise.
            const double a = -2.0 * 3.141592653589793 * (k % 40000) / 40000;
            x.push_back(10.0 + std::cos(a));
            y.push_back(45.0 + std::sin(a));
        }
        // Record -1 appends; the name row takes the shape's index.
        const auto write = [&](int index) {
            SHPObject* ring = SHPCreateSimpleObject(SHPT_POLYGON, static_cast<int>(x.size()),
                                                    x.data(), y.data(), nullptr);
            SHPWriteObject(shp, -1, ring);
            SHPDestroyObject(ring);
            DBFWriteStringAttribute(dbf, index, 0, std::to_string(index).c_str());
        };
        write(0);
        for (int i = 1; i <= 3000; ++i) {
            // 60 squares a row, 0.1 degree apart: i = 61 gives left 12.1 and bottom 40.1.
            const double left = 12.0 + (i % 60) * 0.1, bottom = 40.0 + (i / 60) * 0.1;
            x = {left, left, left + 0.05, left + 0.05, left};
            y = {bottom, bottom + 0.05, bottom + 0.05, bottom, bottom};
            write(i);
        }
        SHPClose(shp);
        DBFClose(dbf);
    }
    auto document = Open(base.string() + ".shp");
    // A file this large must not be taken for damaged.
    EXPECT_TRUE(prompts_.said.empty()) << prompts_.said.front();  // not taken for damaged
    // The count starts from zero so only this stepping is counted.
    document->ResetSkippedCount();
    const ObjectStyle style;
    for (document->BuildMapObjects(style); document->CurrentObject();)
        document->AddCurrent(style);
    ASSERT_EQ(document->Added().size(), 3001U);
    EXPECT_EQ(document->SkippedCount(), 0);
    // The ring was written first, so it is the first object added.
    const auto& ring = static_cast<const CPolyObject&>(*document->Added().front());
    ASSERT_EQ(ring.VertexCount(), 40001);
    // Every 997th vertex is checked, including vertex 0.
    for (int k = 0; k <= 40000; k += 997) {
        const double a = -2.0 * 3.141592653589793 * (k % 40000) / 40000;
        // Exact equality holds because each vertex is stored as the float of the written double.
        EXPECT_EQ(ring.Vertices()[static_cast<std::size_t>(k)].lon,
                  static_cast<float>(10.0 + std::cos(a)))
            << k;
        EXPECT_EQ(ring.Vertices()[static_cast<std::size_t>(k)].lat,
                  static_cast<float>(45.0 + std::sin(a)))
            << k;
    }
    // Every 7th square is checked for its name and corner, which shows records that straddle the
    // read window are read whole.
    for (int i = 1; i <= 3000; i += 7) {
        const CMapObject& square = *document->Added()[static_cast<std::size_t>(i)];
        EXPECT_EQ(square.name, std::to_string(i));
        EXPECT_FLOAT_EQ(static_cast<float>(square.Box().west),
                        static_cast<float>(12.0 + (i % 60) * 0.1))
            << i;
        EXPECT_FLOAT_EQ(static_cast<float>(square.Box().south),
                        static_cast<float>(40.0 + (i / 60) * 0.1))
            << i;
    }
}

}  // namespace
}  // namespace brisvel
