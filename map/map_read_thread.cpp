/*
 * Reads the main map and an optional overlay on a worker thread into the window's shared lists. A
 * Context collects parsed elements in lists of its own and splices them into MapLists under
 * MapLock whenever the parser calls Splice, and again after each file. Start stops any running
 * read, makes a fresh Context and runs Run on the worker. Run reports skipped lines and errors
 * through the hooks, stores the zone counter and posts the end. The two Show functions are the
 * message boxes the window can pass as those hooks.
 */
#include "map/map_read_thread.h"

#include <cassert>
#include <iterator>
#include <utility>

#include "core/geodesy.h"
#include "map/map_worker.h"
#include "mapdata/text_map_reader.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/thread_priority.h"
#include "platform/utf.h"
#include "resources/ids/strings_files.h"
#include "resources/ids/strings_map.h"
#include "resources/ids/strings_recorder.h"
#include "services/message_services.h"

namespace map {
namespace {

using ids::kIdsEndsInsideRecord;
using ids::kIdsErrorCaption;
using ids::kIdsMapCaption;
using ids::kIdsMapLinesLeftOut;
using ids::kIdsMapReadFailed;
using ids::kIdsMapTooNew;

// An empty clock hook falls back to the read context's own Clock::now.
std::function<mapdata::MapReadContext::Clock::time_point()> ClockOf(const MapReadHooks& hooks) {
    if (hooks.clock) return hooks.clock;
    return [] { return mapdata::MapReadContext::Clock::now(); };
}

}  // namespace

void ShowMapReadError(const services::StringTable& strings, mapdata::MapReadError error) {
    switch (error) {
        case mapdata::MapReadError::kNone:
            return;
        case mapdata::MapReadError::kVersionTooNew:
            platform::ShowMessageBox(
                nullptr, strings.Text(kIdsMapTooNew), strings.Text(kIdsErrorCaption),
                platform::mb::kOk | platform::mb::kIconExclamation | platform::mb::kTopmost);
            return;
        // Out of memory and a damaged map share one box.
        case mapdata::MapReadError::kNoMemory:
        case mapdata::MapReadError::kDamaged:
            platform::ShowMessageBox(
                services::BoxFromIds(strings, kIdsMapCaption, kIdsMapReadFailed));
            return;
    }
}

void ShowMapLinesLeftOut(const services::StringTable& strings, const std::filesystem::path& file,
                         const MapLinesLeftOut& left) {
    // Nothing was left out and the last record is complete, so no box is shown.
    if (left.lines == 0 && !left.endsInsideRecord) return;
    std::wstring text = platform::FromUtf8(file.string());
    if (left.lines > 0) {
        // Example: with 3 lines left out, the text is the file name, a blank line, then "3 "
        // followed by the left-out text.
        text += L"\n\n" + platform::FormatC(L"%llu ", static_cast<unsigned long long>(left.lines)) +
                strings.Text(kIdsMapLinesLeftOut);
    }
    if (left.endsInsideRecord) text += L"\n\n" + strings.Text(kIdsEndsInsideRecord);
    platform::ShowMessageBox(
        nullptr, text, strings.Text(kIdsMapCaption),
        platform::mb::kOk | platform::mb::kIconExclamation | platform::mb::kTopmost);
}

void AppendElements(mapdata::ElementList& to, mapdata::ElementList& from) {
    // Moves the elements across and empties from, so a later splice never appends them twice.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

// The read context of one read: its five lists are the temporaries, spliced
// into the window's lists under the lock.
class MapReadThread::Context : public mapdata::MapReadContext {
  public:
    Context(MapLists& lists, MapReadHooks& hooks)
        : MapReadContext(ClockOf(hooks)), lists_(lists), hooks_(hooks) {
        spliceEnabled = true;
    }

    // The end of a file: every list, in the window's order.
    void SpliceAll() {
        const std::lock_guard lock(lists_.MapLock);
        AppendElements(lists_.zones, zones);
        AppendElements(lists_.general, general);
        AppendElements(lists_.symbols17, symbols17);
        AppendElements(lists_.overlay, overlay);
        AppendElements(lists_.symbols27, symbols27);
    }

  protected:
    void Splice() override {
        const std::lock_guard lock(lists_.MapLock);
        // While the overlay is read, only its list is spliced here; the other lists go across in
        // SpliceAll at the file's end.
        if (!overlayOnly) {
            AppendElements(lists_.zones, zones);
            AppendElements(lists_.general, general);
            AppendElements(lists_.symbols17, symbols17);
            AppendElements(lists_.symbols27, symbols27);
        }
        AppendElements(lists_.overlay, overlay);
    }
    void PostProgress() override {
        // 1 marks progress; Run posts 0 at the end.
        if (hooks_.post) hooks_.post(1);
    }

  public:
    // An OK box: the UI thread shows it while the read goes on. No list lock
    // is held while an arc is read.
    void ArcWarning(unsigned warnings) override {
        for (const std::wstring_view text : core::GeodesyWarningTexts(warnings))
            platform::ShowMessageBox(core::GeodesyAlert(text));
    }

  private:
    MapLists& lists_;
    MapReadHooks& hooks_;
};

MapReadThread::MapReadThread(MapLists& lists, MapReadHooks hooks)
    : lists_(lists), hooks_(std::move(hooks)) {}

MapReadThread::~MapReadThread() { Stop(); }

void MapReadThread::Start(MapReadJob job) {
    Stop();
    // The calling thread must hold role_; the worker takes it while it runs and gives it back when
    // done.
    assert(role_.Held());
    // A fresh context for each read, so the lists and counts of an earlier read never carry over.
    context_ = std::make_unique<Context>(lists_, hooks_);
    context_->horGuardNm = job.horGuardNm;
    // Zone numbering starts at 1 for each read; Run copies the final counter into the lists.
    context_->zoneCounter = 1;
    // Cleared before the thread starts, so an end post from an earlier read shows as stale.
    ended_ = false;
    thread_.Start([this, job = std::move(job)](std::stop_token stop) {
        role_.Take();
        platform::LowerThisThreadPriority(5);  // below normal
        // The parsers poll the context's own flag.
        const std::stop_callback forward(stop, [context = context_.get()] { context->RequestStop(); });
        exitCode_ = Run(*context_, job);
        role_.Give();
    });
}

void MapReadThread::Stop() {
    StopAndWait(thread_);
}

// Once per file read to its end; the counts start again for the next file.
void MapReadThread::ReportLinesLeftOut(Context& context, const std::filesystem::path& file) {
    assert(role_.Held());
    // Both kinds of skipped lines are summed into one count.
    const MapLinesLeftOut left{context.linesNotRecords + context.longLinesSkipped,
                               context.endsInsideRecord};
    // Reset so that the overlay's report counts only its own lines.
    context.linesNotRecords = 0;
    context.longLinesSkipped = 0;
    context.endsInsideRecord = false;
    if ((left.lines > 0 || left.endsInsideRecord) && !context.StopRequested() &&
        hooks_.reportLinesLeftOut) {
        hooks_.reportLinesLeftOut(file, left);
    }
}

int MapReadThread::Run(Context& context, const MapReadJob& job) {
    assert(role_.Held());
    bool ok = true;
    // An overlay-only job skips the main map and parses the overlay alone.
    if (!job.overlayOnly && job.mapFile != nullptr) {
        ok = mapdata::ParseTextMap(context, *job.mapFile);
        // Spliced even when the parse failed, so what was already read stays in the lists.
        context.SpliceAll();
        if (ok) ReportLinesLeftOut(context, platform::ToUtf8(job.mapFile->GetFullPath()));
    }
    if (ok && !context.StopRequested() && !job.overlayPath.empty()) {
        mapdata::CMapFile overlay;
        // The overlay takes the main map's earth model and UTM parameters so that their
        // coordinates agree.
        if (job.mapFile != nullptr) {
            overlay.SetEarthModel(job.mapFile->Earth());
            overlay.SetUtmParameters(job.mapFile->Utm());
        }
        if (overlay.Open(job.overlayPath.wstring(), core::OpenMode::kRead, true) &&
            overlay.ReadHeader() == mapdata::HeaderResult::kRead) {
            // From here on, Splice moves only the overlay list.
            context.overlayOnly = true;
            ok = mapdata::ParseTextMap(context, overlay);
            context.SpliceAll();
            if (ok) ReportLinesLeftOut(context, platform::ToUtf8(overlay.GetFullPath()));
        }
    }
    {
        // Written under MapLock, like every other change to the shared lists.
        const std::lock_guard lock(lists_.MapLock);
        lists_.zoneCounter = context.zoneCounter;
    }
    // A failed parse that left error at kNone reports nothing.
    if (!ok && context.error != mapdata::MapReadError::kNone && hooks_.reportError) {
        hooks_.reportError(context.error);
    }
    // ended_ is set before the end post, so ReadEnded is already true when that post arrives.
    if (!context.StopRequested()) {
        ended_ = true;
        if (hooks_.post) hooks_.post(0);
    }
    return 200;
}

}  // namespace map
