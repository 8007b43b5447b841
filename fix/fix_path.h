#pragma once
// The fix path's objects, owned together: the board the fix thread
// publishes on, the thread's mailbox and the pipeline that commits into
// it. The program owns one set (app/) for as long as it runs, and hands
// the windows a FixPath to them; a test owns a set of its own.

#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"

namespace fix {

// What a window is handed of the fix path; the objects outlive it.
struct FixPath {
    FixMailbox& mailbox;    // the instruments, the untaken wind, text requests
    FixPipeline& pipeline;  // what a replay fills and commits into
};

struct FixObjects {
    FixMailbox mailbox;
    FixPipeline pipeline{mailbox};

    FixPath Path() { return {mailbox, pipeline}; }
};

}  // namespace fix
