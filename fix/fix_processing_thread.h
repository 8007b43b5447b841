#pragma once
// The fix-processing thread: woken through its mailbox (fix/fix_mailbox.h)
// after each commit and by redraw requests, it serves the requests, takes
// the committed fix from the mailbox under FixLock,
// publishes it (one NavSnapshot), writes the instrument texts and has the
// position texts rebuilt, handing the snapshot down the pass. It alone
// takes from the mailbox. Nothing it calls runs under FixLock. Each pass
// takes one copy of the settings it reads (FixPassSettings).

#include <cstdint>
#include <stop_token>

#include "fix/fix_mailbox.h"
#include "fix/fix_publication.h"

namespace fix {

// What the thread keeps from one wake to the next; tests drive it without
// the thread.
class FixProcessor {
  public:
    // Takes from `mailbox` and publishes on `board` (the program's, which
    // outlive the processor).
    FixProcessor(FixMailbox& mailbox, gps::NavBoard& board)
        : mailbox_(mailbox), publisher_(board) {}

    // One wake: the pending redraw requests first, then the fix committed
    // since the last wake, if any. Stops early, between publishing and the
    // texts, when stop is requested.
    void Pass(const std::stop_token& stop = {});

  private:
    FixMailbox& mailbox_;
    FixPublisher publisher_;
};

// Starts the thread (after InitGpsData) over the program's mailbox and
// board, which outlive it; false when it runs already.
bool StartFixProcessing(FixMailbox& mailbox, gps::NavBoard& board);

// Asks the thread to stop, wakes it and waits up to timeoutMs. True when it
// ended; one that overruns is left to end by itself.
bool StopFixProcessing(std::uint32_t timeoutMs);

bool FixProcessingRunning();

}  // namespace fix
