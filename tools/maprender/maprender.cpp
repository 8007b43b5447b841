// maprender MAP --fix LAT,LON --size WxH [--track FILE] [--task FILE]
//           [--goto LAT,LON] [--wind KT] --out PNG
//
// Reads a map as the map window's read thread does, centres the view on the
// fix (degrees, north and west positive as map files write them) and draws
// it through the map's render pipeline: the layers into a back canvas that
// is handed over, the stored track drawn onto it as the track thread does,
// then the frame the window paints: the GOTO line from the fix, the task
// layer ANDed, the button column, the scale text in kilometres and with
// --wind the wind disc, written as a PNG.
//
// A track file holds one point a line, oldest first:
//   LAT,LON,CLIMB[,INSTANT]   degrees as above; the filtered and the
//                             instantaneous climb in knots (INSTANT defaults
//                             to CLIMB)
// A task file is a task file as the program writes it; its first task is
// flown (zones, FAI area and legs).
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_values.h"
#include "map/map_compose.h"
#include "map/map_render.h"
#include "map/map_view_model.h"
#include "map/task_layer_draw.h"
#include "map/track_draw.h"
#include "mapdata/text_map_reader.h"
#include "nav/task_activation.h"
#include "nav/task_file.h"
#include "nav/task_state.h"
#include "platform/numbers.h"
#include "platform/utf.h"
#include "platform/whole_file.h"
#include "services/track_cache.h"
#include "texts/display_texts.h"

namespace {

int Usage() {
    std::fputs("usage: maprender MAP --fix LAT,LON --size WxH [--track FILE] [--task FILE] "
               "[--goto LAT,LON] [--wind KT] --out PNG\n",
               stderr);
    return 2;
}

// "A<sep>B" as two numbers.
template <typename T>
bool ParsePair(std::string_view text, char separator, T& a, T& b) {
    const auto cut = text.find(separator);
    if (cut == std::string_view::npos) return false;
    const auto first = platform::ScanFloat(text.substr(0, cut));
    const auto second = platform::ScanFloat(text.substr(cut + 1));
    if (!first || !second || first->length != cut || second->length != text.size() - cut - 1) {
        return false;
    }
    a = static_cast<T>(first->value);
    b = static_cast<T>(second->value);
    return true;
}

// Track and task files are small; a larger one is refused.
constexpr std::size_t kMaxInput = 16U << 20U;

// Reads the track file into `track`, oldest first; false (with a message)
// for a line that is not a track point.
bool LoadTrack(const std::string& path, core::SharedValue<core::TrackCacheSettings>& cache,
               services::TrackCache& track) {
    std::string text;
    if (platform::ReadWholeFile(path, text, kMaxInput)) {
        std::fprintf(stderr, "maprender: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    cache.Set(
        {.saveInterval = 1, .length = static_cast<int>(std::max<std::size_t>(lines.size(), 2))});
    if (track.TrackCacheAlloc(cache) != 1) return false;
    int number = 0;
    for (std::string_view line : lines) {
        ++number;
        std::vector<double> values;
        for (std::size_t start = 0; start <= line.size();) {
            std::size_t end = line.find(',', start);
            if (end == std::string_view::npos) end = line.size();
            const std::string_view field = line.substr(start, end - start);
            const auto value = platform::ScanFloat(field);
            if (!value || value->length != field.size()) values.clear();
            if (!value || value->length != field.size()) break;
            values.push_back(value->value);
            start = end + 1;
        }
        if (values.size() != 3 && values.size() != 4) {
            std::fprintf(stderr, "maprender: %s:%d: not LAT,LON,CLIMB[,INSTANT]\n", path.c_str(), number);
            return false;
        }
        const core::WaypointRecord p(values[0], values[1], true);
        const auto climb = static_cast<float>(values[2]);
        const auto instant = static_cast<float>(values.size() == 4 ? values[3] : values[2]);
        const auto colourIndex =
            static_cast<std::uint32_t>(services::TrackColourIndex(climb, instant));
        track.TrackCacheAppend({p.x, p.y, p.z, colourIndex, 0}, cache.Get().saveInterval);
    }
    return true;
}

// Reads the first task of a task file and flies it: its zones and FAI area
// come to the map through the map's task hook.
std::unique_ptr<nav::CTask> LoadTask(texts::DisplayTexts& texts, nav::TaskState& tasks,
                                     const std::string& path) {
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes, kMaxInput)) {
        std::fprintf(stderr, "maprender: cannot read %s\n", path.c_str());
        return nullptr;
    }
    auto task = std::make_unique<nav::CTask>();
    nav::TaskBlockReader reader(platform::FromUtf8(bytes), {});
    if (reader.ReadTask(*task, nav::TaskSettings{}) != 0 || !task->IsValid()) {
        std::fprintf(stderr, "maprender: %s: no task\n", path.c_str());
        return nullptr;
    }
    task->ownedCopy = 0;
    task->triangle = task->FindTriangleCorners() != 0 ? 1 : 0;
    tasks.mapHook.Set(std::make_shared<map::MapTaskHook>());
    nav::ComputeSectorDirections(*task, nav::TaskSettings{});
    if (const auto problem =
            nav::ActivateTask(texts, tasks, task.get(), false, nav::TaskSettings{}, {}).problem)
        std::fprintf(stderr, "%ls\n", problem->text.c_str());
    return task;
}

// What the command line asks for.
struct Options {
    std::string mapPath;
    std::string outPath;
    double lat = 0.0;
    double lon = 0.0;
    int width = 0;
    int height = 0;
    float wind = -1.0F;
    bool haveFix = false;
    std::string trackPath;
    std::string taskPath;
    double gotoLat = 0.0;
    double gotoLon = 0.0;
    bool haveGoto = false;
};

// Takes the argument at `i` (and its value, moving `i` on); false for one
// that is unknown or malformed.
bool ParseArgument(int argc, char** argv, int& i, Options& o) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--fix" && hasValue) {
        o.haveFix = ParsePair(argv[++i], ',', o.lat, o.lon);
        return o.haveFix;
    }
    if (arg == "--size" && hasValue) {
        return ParsePair(argv[++i], 'x', o.width, o.height) && o.width > 24 && o.height > 0 &&
               o.width <= 8000 && o.height <= 8000;
    }
    if (arg == "--track" && hasValue) {
        o.trackPath = argv[++i];
    } else if (arg == "--task" && hasValue) {
        o.taskPath = argv[++i];
    } else if (arg == "--goto" && hasValue) {
        o.haveGoto = ParsePair(argv[++i], ',', o.gotoLat, o.gotoLon);
        return o.haveGoto;
    } else if (arg == "--wind" && hasValue) {
        const auto v = platform::ScanFloat(std::string_view(argv[++i]));
        if (!v) return false;
        o.wind = v->value;
    } else if (arg == "--out" && hasValue) {
        o.outPath = argv[++i];
    } else if (o.mapPath.empty() && !arg.starts_with("--")) {
        o.mapPath = arg;
    } else {
        return false;
    }
    return true;
}

// The whole command line; false when the usage is to be shown.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (!ParseArgument(argc, argv, i, o)) return false;
    }
    return !o.mapPath.empty() && !o.outPath.empty() && o.haveFix && o.width != 0;
}

// Opens the map and reads its lists to the end; false (with a message) when
// it cannot.
bool ReadMap(const std::string& path, mapdata::CMapFile& file, map::MapLists& lists) {
    if (!file.Open(platform::FromUtf8(path), core::OpenMode::kRead, true) ||
        file.ReadHeader() != mapdata::HeaderResult::kRead) {
        std::fprintf(stderr, "maprender: %s: not a readable map\n", path.c_str());
        return false;
    }
    mapdata::MapReadContext context;
    if (!mapdata::ParseTextMap(context, file)) {
        std::fprintf(stderr, "maprender: %s: the map could not be read to its end\n", path.c_str());
        return false;
    }
    lists.general = std::move(context.general);
    lists.zones = std::move(context.zones);
    lists.symbols17 = std::move(context.symbols17);
    lists.symbols27 = std::move(context.symbols27);
    lists.overlay = std::move(context.overlay);
    return true;
}

// The view fitted to the picture and centred on the fix.
void CentreView(map::MapViewModel& view, const Options& o) {
    view.client = {o.width, o.height};
    view.AdoptMapHeader();
    view.mapLoaded = 1;
    view.firstFixSeen = 1;
    view.FitMapScale();
    view.SetMapMargin(view.marginFraction);
    view.CenterMapOn(core::WaypointRecord(o.lat, o.lon, true), true);
}

// The stored track and the flown task the picture carries besides the map.
struct Flight {
    core::SharedValue<core::TrackCacheSettings> trackCache;
    services::TrackCache track;
    texts::DisplayTexts texts;
    nav::TaskState tasks;
    std::unique_ptr<nav::CTask> task;

    // Reads the files asked for; false (with a message) when one fails.
    bool Load(const Options& o) {
        if (!o.trackPath.empty() && !LoadTrack(o.trackPath, trackCache, track)) return false;
        if (!o.taskPath.empty()) {
            task = LoadTask(texts, tasks, o.taskPath);
            if (!task) return false;
        }
        return true;
    }

    // Takes the flown task off the map again.
    void ClearTask() {
        if (!task) return;
        nav::DeleteCopiedCurrentTask(tasks);
        nav::ClearTaskZoneElements(tasks);
        tasks.mapHook.Set(nullptr);
    }
};

map::MapRenderInput RenderInput(const map::MapViewModel& view, const Options& o) {
    map::MapRenderInput input;
    input.draw.state = view.Published();
    input.draw.clientHeight = o.height;
    input.width = o.width;
    input.height = o.height;
    input.mapLoaded = true;
    input.labelBottom = o.height - 3;
    return input;
}

// The layers drawn into `back`, handed over, and the stored track drawn
// onto the handed-over canvas as the track thread does.
void DrawLayersAndTrack(std::unique_ptr<platform::Canvas> back, platform::CanvasHandover& handover,
                        map::MapLists& lists, const map::MapRenderInput& input, const Options& o,
                        Flight& flight) {
    const std::atomic<bool> never{false};
    map::RenderMapLayers(*back, lists, input, never);
    handover.Publish(std::move(back));
    if (o.trackPath.empty()) return;
    const std::atomic<int> go{1};
    map::DrawStoredTrack(handover, flight.track, input.draw.state, map::TrackStyle{},
                         flight.trackCache.Get().length, go, std::chrono::milliseconds(0));
}

// What the window paints over the handed-over layers.
map::ComposeLayers FrameLayers(const map::MapRenderInput& input, const map::MapViewModel& view,
                               const map::TaskLayerCanvas& taskLayer, const Options& o) {
    map::ComposeLayers layers;
    layers.state = input.draw.state;
    layers.taskLayer = taskLayer.Pixels();
    if (o.haveGoto) {
        layers.gotoLine = map::GotoLineInput{core::WaypointRecord(o.lat, o.lon, true),
                                             core::WaypointRecord(o.gotoLat, o.gotoLon, true)};
    }
    layers.scaleText =
        map::ScaleText(map::ScaleDistance(o.width, o.height, view.pixelsPerMile, 1.0));
    layers.labelBottom = input.labelBottom;
    layers.font = input.draw.font;
    if (o.wind >= 0.0F) layers.wind = map::WindInput{o.wind, 0.0};
    return layers;
}

// Draws the picture and writes it as a PNG; the exit status.
int RenderPicture(map::MapLists& lists, const map::MapViewModel& view, const Options& o,
                  Flight& flight) {
    const map::MapRenderInput input = RenderInput(view, o);
    auto back = std::make_unique<platform::Canvas>(o.width, o.height);
    platform::Canvas out(o.width, o.height);
    if (!back->Valid() || !out.Valid()) {
        std::fputs("maprender: out of memory\n", stderr);
        return 1;
    }
    platform::CanvasHandover handover;
    DrawLayersAndTrack(std::move(back), handover, lists, input, o, flight);

    map::TaskLayerCanvas taskLayer;
    if (flight.task) taskLayer.Render(flight.tasks, o.width, o.height, input.draw, 1);
    map::ComposeFromHandover(out, handover, nullptr, FrameLayers(input, view, taskLayer, o));
    int status = 0;
    if (cairo_surface_write_to_png(out.Pixels().Surface(), o.outPath.c_str()) !=
        CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "maprender: cannot write %s\n", o.outPath.c_str());
        status = 1;
    }
    flight.ClearTask();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    mapdata::CMapFile file;
    map::MapLists lists;
    if (!ReadMap(options.mapPath, file, lists)) return 1;

    const core::SharedValue<core::EarthModel> earth;
    map::MapViewModel view(file, earth);
    CentreView(view, options);

    Flight flight;
    if (!flight.Load(options)) return 1;
    return RenderPicture(lists, view, options, flight);
}
