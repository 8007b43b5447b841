// The map render at 800 x 480 beside a plain cairo driver drawing the same
// picture (bench/plain_cairo_map.h), interleaved in one run, with the
// project/peer ratios of the median and the 99th percentile; and the
// project's frame end to end (the element layers, the hand-over, the
// composition and the read). The maps are generated: 100,000 or 200,000
// elements of every kind (lines, zones with their outlines, labels,
// circles) spread over a few degrees, either the same 10,000 cells over
// and over or a region whose every element is its own (on the same land
// at every size, or on land that grows with the map), in a view of a few
// thousand of them and in one of all.
// Run pinned to one core:
//   taskset -c 3 map_render_bench --benchmark_filter=AgainstPlainCairo
#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <semaphore>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "bench/plain_cairo_map.h"
#include "map/map_export.h"
#include "map/map_render.h"
#include "map/map_view_model.h"
#include "mapdata/map_text_element.h"
#include "mapdata/text_map_reader.h"
#include "platform/utf.h"
#include "testing/generated_map.h"
#include "testing/scratch_folder.h"

namespace {

constexpr int kRecords = 100000;

// Which generated map: the cells repeated every 10,000 records; the
// region whose every element is its own, on the same land whatever its
// records (twice the records, twice as dense); or that region grown with
// its records, as a region's maps are (twice the records cover twice the
// land, as dense). The two regions are one map at kRecords.
enum MapKind { kRepeatedCells = 0, kRegion = 1, kWideRegion = 2 };

std::string GeneratedText(MapKind kind, int records) {
    if (kind == kRepeatedCells) return test_support::GeneratedMapText(records);
    if (kind == kRegion) return test_support::GeneratedRegionMapText(records);
    const double side =
        test_support::kRegionSideSeconds * std::sqrt(static_cast<double>(records) / kRecords);
    return test_support::GeneratedRegionMapText(records, static_cast<int>(std::lround(side)));
}

// Reads the generated map into lists; false when it cannot be read.
bool LoadGeneratedMap(const test_support::ScratchFolder& scratch, mapdata::CMapFile& file,
                      map::MapLists& lists, MapKind kind = kRepeatedCells, int records = kRecords) {
    const auto path = scratch.Write("generated.map", GeneratedText(kind, records));
    if (!file.Open(platform::FromUtf8(path.string()), core::OpenMode::kRead, true) ||
        file.ReadHeader() != mapdata::HeaderResult::kRead) {
        return false;
    }
    mapdata::MapReadContext context;
    mapdata::ParseTextMap(context, file);
    lists.general = std::move(context.general);
    lists.zones = std::move(context.zones);
    lists.symbols17 = std::move(context.symbols17);
    lists.symbols27 = std::move(context.symbols27);
    return true;
}

// The characters of every label and symbol name of the lists: the glyph
// writing's work. The repeated map's "Town n" grows longer with its number,
// so a repeated map of twice the records has more than twice of them.
double LabelCharacters(const map::MapLists& lists) {
    std::size_t characters = 0;
    for (const auto* list : {&lists.general, &lists.zones, &lists.symbols17, &lists.symbols27}) {
        for (const auto& e : *list) {
            if (e->Kind() == mapdata::ElementKind::kText)
                characters += static_cast<const mapdata::CMapTextElement&>(*e).text.size();
        }
    }
    return static_cast<double>(characters);
}

// The view of the generated map after `zoomSteps` zooms in from the
// fitted scale, centred on 47N 8E.
map::MapRenderInput ViewInput(mapdata::CMapFile& file, int zoomSteps) {
    const core::SharedValue<core::EarthModel> earth;
    map::MapViewModel view(file, earth);
    view.client = {800, 480};
    view.AdoptMapHeader();
    view.mapLoaded = 1;
    view.firstFixSeen = 1;
    view.FitMapScale();
    view.SetMapMargin(view.marginFraction);
    for (int i = 0; i < zoomSteps; ++i) view.ZoomMap(true);
    view.CenterMapOn(core::WaypointRecord(47.0, 8.0, true), true);
    map::MapRenderInput input;
    input.draw.state = view.Published();
    input.draw.clientHeight = 480;
    input.width = 800;
    input.height = 480;
    input.mapLoaded = true;
    input.labelBottom = 477;
    return input;
}

// One of the growth benchmarks' two maps: its file, lists, view and the
// text run cache kept across its frames.
struct GrowthMap {
    explicit GrowthMap(const char* scratchName) : scratch(scratchName) {}
    test_support::ScratchFolder scratch;
    mapdata::CMapFile file;
    map::MapLists lists;
    platform::TextRunCache textRuns;
    platform::Canvas canvas{800, 480};
    map::MapRenderInput input;

    void DrawFrame(const std::atomic<bool>& stop) {
        canvas.UseTextRuns(&textRuns);
        textRuns.BeginFrame();
        map::RenderMapLayers(canvas, lists, input, stop);
        canvas.Finish();
    }
};

// Loads a map of `records` into `small` and one of twice the records into
// `large`, each viewed over its whole extent after `zoomSteps` (the same
// view unless the larger covers more land); false when either cannot be
// read.
bool LoadGrowthMaps(GrowthMap& small, GrowthMap& large, MapKind kind, int records,
                    int zoomSteps) {
    if (!LoadGeneratedMap(small.scratch, small.file, small.lists, kind, records) ||
        !LoadGeneratedMap(large.scratch, large.file, large.lists, kind, 2 * records)) {
        return false;
    }
    small.input = ViewInput(small.file, zoomSteps);
    large.input = ViewInput(large.file, zoomSteps);
    return true;
}

// A frame of the project's render against the plain cairo driver on the
// same view, interleaved (the order alternating) so that the machine's
// load falls on both alike: the element render (RenderMapLayers, the
// canvas finished), the peer's frame, and the project's frame end to end
// (the render, the hand-over, the composition and the read). Arguments:
// the zoom steps (4: about 6,300 elements of the repeated map in view; 0:
// all of it), the map (MapKind) and its records.
void BM_MapRenderAgainstPlainCairo(benchmark::State& state) {
    test_support::ScratchFolder scratch("maprenderbench");
    mapdata::CMapFile file;
    map::MapLists lists;
    if (!LoadGeneratedMap(scratch, file, lists, static_cast<MapKind>(state.range(1)),
                          static_cast<int>(state.range(2)))) {
        state.SkipWithError("map not readable");
        return;
    }
    const std::size_t total = lists.general.size() + lists.zones.size() + lists.symbols17.size() +
                              lists.symbols27.size();
    const map::MapRenderInput input = ViewInput(file, static_cast<int>(state.range(0)));
    std::size_t inView = 0;
    for (const auto* list : {&lists.general, &lists.zones, &lists.symbols17, &lists.symbols27}) {
        for (const auto& e : *list)
            inView += e->IntersectsBox(input.draw.state.visibleBox) ? 1 : 0;
    }

    bench::PlainCairoMap plain(lists, input.draw);
    platform::Image plainImage(800, 480);
    platform::CanvasHandover handover;
    auto back = std::make_unique<platform::Canvas>(800, 480);
    platform::Canvas out(800, 480);
    const std::atomic<bool> never{false};
    map::ComposeLayers layers;
    layers.labelBottom = 477;
    bench::PeerTimes times;
    std::vector<double> endToEnd;
    map::LayerTimes sum;
    // Labels shaped once, kept across frames as the render thread keeps them.
    platform::TextRunCache textRuns;
    const auto render = [&] {
        map::LayerTimes laps;
        back->UseTextRuns(&textRuns);
        textRuns.BeginFrame();
        map::RenderMapLayers(*back, lists, input, never, &laps);
        back->Finish();
        for (std::size_t i = 0; i < sum.ms.size(); ++i) sum.ms[i] += laps.ms[i];
        return true;
    };
    // The hand-over, the composition and the read, added to the render's
    // time for the frame end to end.
    const auto handOver = [&] {
        const auto start = std::chrono::steady_clock::now();
        back = handover.Publish(std::move(back));
        if (!back) back = std::make_unique<platform::Canvas>(800, 480);
        handover.Read([&](const platform::Image& pixels) { map::ComposeMapFrame(out, pixels, layers); });
        endToEnd.push_back(times.project.back() + bench::MillisecondsSince(start));
        return true;
    };
    const auto drawPeer = [&] {
        plain.Draw(plainImage.Surface(), input.draw.state, 800, 480);
        return true;
    };
    if (!bench::AlternateWithPeer(state, times, render, drawPeer, handOver)) {
        state.SkipWithError("a frame failed");
        return;
    }
    if (const char* dump = std::getenv("KV_BENCH_DUMP")) {
        cairo_surface_write_to_png(plainImage.Surface(), (std::string(dump) + "_peer.png").c_str());
        cairo_surface_write_to_png(out.Pixels().Surface(), (std::string(dump) + "_project.png").c_str());
    }
    double pass = 0.0;
    for (const double t : sum.ms) pass += t;
    state.counters["elements"] = static_cast<double>(total);
    state.counters["in_view"] = static_cast<double>(inView);
    bench::ReportAgainstPeer(state, times);
    state.counters["end_to_end_median_ms"] = bench::Percentile(endToEnd, 0.5);
    state.counters["end_to_end_p99_ms"] = bench::Percentile(endToEnd, 0.99);
    const char* names[] = {"share_17", "share_zones", "share_27", "share_overlay", "share_general",
                           "share_waypoints"};
    for (std::size_t i = 0; i < sum.ms.size(); ++i) {
        state.counters[names[i]] = pass > 0.0 ? sum.ms[i] / pass : 0.0;
    }
}
BENCHMARK(BM_MapRenderAgainstPlainCairo)
    ->ArgNames({"zoom", "region", "records"})
    ->Args({4, kRepeatedCells, kRecords})
    ->Args({0, kRepeatedCells, kRecords})
    ->Args({0, kRepeatedCells, 2 * kRecords})
    ->Args({4, kRegion, kRecords})
    ->Args({0, kRegion, kRecords})
    ->Args({0, kRegion, 2 * kRecords})
    ->Args({0, kWideRegion, 2 * kRecords})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The growth of the render with the map: all of a map of twice the records
// in view against all of one of `records`, interleaved in one run, each
// with its own text run cache kept across frames. "ratio_median" is the
// larger map's time over the smaller's: 2 when the cost per element drawn
// is flat, and below 2 for the wide region, whose larger map is seen
// further out (its lines and areas take fewer pixels, its labels as many);
// "label_chars_ratio" the larger map's characters of labels over the
// smaller's, the growth of the glyph writing's work.
void BM_MapRenderGrowth(benchmark::State& state) {
    GrowthMap small("maprendergrowth1");
    GrowthMap large("maprendergrowth2");
    if (!LoadGrowthMaps(small, large, static_cast<MapKind>(state.range(0)),
                        static_cast<int>(state.range(1)), 0)) {
        state.SkipWithError("map not readable");
        return;
    }
    const std::atomic<bool> never{false};
    const auto frame = [&never](GrowthMap& map) {
        return [&map, &never] {
            map.DrawFrame(never);
            return true;
        };
    };
    bench::PeerTimes times;
    if (!bench::AlternateWithPeer(state, times, frame(large), frame(small))) {
        state.SkipWithError("a frame failed");
        return;
    }
    bench::ReportAgainstPeer(state, times);
    state.counters["label_chars_ratio"] =
        LabelCharacters(large.lists) / LabelCharacters(small.lists);
    // What each cache holds after the frames: every label of its frame
    // when the larger frame's lines fit under the cache's ceiling.
    state.counters["lines_kept"] = static_cast<double>(large.textRuns.Count());
    state.counters["bytes_kept"] = static_cast<double>(large.textRuns.Bytes());
    state.counters["peer_lines_kept"] = static_cast<double>(small.textRuns.Count());
}
BENCHMARK(BM_MapRenderGrowth)
    ->ArgNames({"region", "records"})
    ->Args({kRepeatedCells, kRecords})
    ->Args({kRegion, kRecords})
    ->Args({kRegion, 2 * kRecords})
    ->Args({kWideRegion, kRecords})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The growth benchmark's frames with each map's on a thread of its own,
// handed over in turn (so still interleaved on one core), for a profile of
// each map from one run: the threads' ids go to stderr, for `perf report
// --sort pid,sym`. With KV_PERF_CTL naming the control fifo of a `perf
// record -D -1 --control=fifo:...`, the profile is enabled only for the
// frames after the first of each map (which builds the cull indices and
// shapes the labels). Arguments: the map (MapKind), the zoom steps and the
// smaller map's records.
void BM_MapRenderGrowthByThread(benchmark::State& state) {
    struct Sized {
        explicit Sized(const char* scratchName) : map(scratchName) {}
        GrowthMap map;
        std::vector<double> ms;
        std::binary_semaphore go{0};
    };
    Sized small("maprendergrowththread1");
    Sized large("maprendergrowththread2");
    if (!LoadGrowthMaps(small.map, large.map, static_cast<MapKind>(state.range(0)),
                        static_cast<int>(state.range(2)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("map not readable");
        return;
    }
    const std::atomic<bool> never{false};
    std::binary_semaphore done{0};
    std::atomic<bool> quit{false};
    const auto worker = [&](Sized& sized, const char* name) {
        std::fprintf(stderr, "%s tid %ld\n", name, static_cast<long>(syscall(SYS_gettid)));
        for (;;) {
            sized.go.acquire();
            if (quit) return;
            const auto start = std::chrono::steady_clock::now();
            sized.map.DrawFrame(never);
            sized.ms.push_back(bench::MillisecondsSince(start));
            done.release();
        }
    };
    const auto frame = [&done](Sized& sized) {
        sized.go.release();
        done.acquire();
    };
    std::jthread smallThread(worker, std::ref(small), "small");
    std::jthread largeThread(worker, std::ref(large), "large");
    // Two frames each first: the first builds, the second backs what the
    // first built with large pages.
    for (int i = 0; i < 2; ++i) {
        frame(small);
        frame(large);
    }
    small.ms.clear();
    large.ms.clear();
    const char* control = std::getenv("KV_PERF_CTL");
    FILE* perf = control != nullptr ? std::fopen(control, "w") : nullptr;
    const auto tell = [perf](const char* command) {
        if (perf == nullptr) return;
        std::fputs(command, perf);
        std::fflush(perf);
    };
    tell("enable\n");
    bool largeFirst = true;
    for (auto _ : state) {
        frame(largeFirst ? large : small);
        frame(largeFirst ? small : large);
        largeFirst = !largeFirst;
    }
    tell("disable\n");
    if (perf != nullptr) std::fclose(perf);
    quit = true;
    small.go.release();
    large.go.release();
    state.counters["median_ms"] = bench::Percentile(large.ms, 0.5);
    state.counters["peer_median_ms"] = bench::Percentile(small.ms, 0.5);
    state.counters["ratio_median"] =
        bench::Percentile(large.ms, 0.5) / bench::Percentile(small.ms, 0.5);
    state.counters["label_chars_ratio"] =
        LabelCharacters(large.map.lists) / LabelCharacters(small.map.lists);
}
BENCHMARK(BM_MapRenderGrowthByThread)
    ->ArgNames({"region", "zoom", "records"})
    ->Args({kRepeatedCells, 0, kRecords})
    ->Args({kRegion, 0, kRecords})
    ->Args({kRegion, 4, kRecords})
    ->Args({kRegion, 0, 2 * kRecords})
    ->Args({kWideRegion, 0, kRecords})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150);

// The bitmap export of the whole generated map from an 800 x 480 pane at
// the magnification given (24-bit, and 8-bit with the second argument),
// the calibration file included.
void BM_MapExportBitmap(benchmark::State& state) {
    test_support::ScratchFolder scratch("mapexportbench");
    mapdata::CMapFile file;
    map::MapLists lists;
    if (!LoadGeneratedMap(scratch, file, lists)) {
        state.SkipWithError("map not readable");
        return;
    }
    const core::SharedValue<core::EarthModel> earth;
    map::MapViewModel view(file, earth);
    view.client = {800, 480};
    view.AdoptMapHeader();
    view.mapLoaded = 1;
    view.FitMapScale();
    view.SetMapMargin(view.marginFraction);
    view.PublishMapTransform();
    const auto scale = static_cast<float>(state.range(0));
    map::ExportJob job;
    job.draw.state = map::ExportTransform(view, scale);
    job.size = map::ExportBitmapSize(view.drawRect, scale);
    job.draw.clientHeight = job.size.height;
    job.bitCount = state.range(1) != 0 ? 8 : 24;
    const auto out = scratch / "export.bmp";
    for (auto _ : state) {
        if (map::ExportMapBitmap(lists, job, out).status != map::ExportStatus::kWritten) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["width"] = job.size.width;
    state.counters["height"] = job.size.height;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_MapExportBitmap)->Args({1, 0})->Args({2, 0})->Args({2, 1})->Args({5, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
