// The coordinate system a shapefile's ".prj" names: projected and
// geocentric systems are told by name, geographic ones and texts that name
// no system pass.
#include "tools/brisvel/shapefile_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brisvel {
namespace {

TEST(ProjectedSystemName, NamesProjectedAndGeocentricSystemsOnly) {
    const struct {
        std::string wkt;
        std::optional<std::string> name;
    } cases[] = {
        {R"(PROJCS["WGS_1984_UTM_Zone_32N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984"]],UNIT["Meter",1.0]])",
         "WGS_1984_UTM_Zone_32N"},
        {"  projcrs[\"ETRS89 / LAEA Europe\",BASEGEOGCRS[\"ETRS89\"]]", "ETRS89 / LAEA Europe"},
        {"GEOCCS[\"WGS 84 (geocentric)\",DATUM[\"WGS_1984\"]]", "WGS 84 (geocentric)"},
        {R"(COMPD_CS["UTM + height",PROJCS["WGS 84 / UTM zone 33N",GEOGCS["WGS 84"]],VERT_CS["h"]])",
         "WGS 84 / UTM zone 33N"},
        {R"(COMPD_CS["lon lat + height",GEOGCS["WGS 84"],VERT_CS["h"]])", std::nullopt},
        {R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984"],UNIT["Degree",0.0174532925199433]])",
         std::nullopt},
        {R"(GEOGCRS["WGS 84",DATUM["World Geodetic System 1984"]])", std::nullopt},
        {"PROJCS[", ""},
        {"", std::nullopt},
        {"not a system at all", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wkt);
        EXPECT_EQ(ProjectedSystemName(c.wkt), c.name);
    }
}

}  // namespace
}  // namespace brisvel
