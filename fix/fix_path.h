#pragma once
// The fix path's objects, owned together: the board the fix thread
// publishes on (gps::NavBoard), the thread's mailbox, the pipeline that
// commits into it and the glide computer's state the thread's pass keeps.
// The program owns one set (app/) for as long as it runs, and hands the
// windows a FixPath to them; a test owns a set of its own.

#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"

namespace fix {

// What a window is handed of the fix path; the objects outlive it.
// Readers take a const gps::NavBoard& of it; the board is writable for
// the fix thread and a replay's start, which publishes the load values.
struct FixPath {
    gps::NavBoard& board;      // the published fixes
    FixMailbox& mailbox;       // the instruments, the untaken wind, text requests
    FixPipeline& pipeline;     // what a replay fills and commits into
    glide::GlideState& glide;  // what the pass leaves for the windows
};

struct FixObjects {
    // The pipeline's log lines and circling read `coreSettings`, its
    // thermals `glideSettings`; both outlive the set.
    FixObjects(const core::SettingsValues& coreSettings, const glide::SettingsValues& glideSettings)
        : pipeline(coreSettings, glideSettings, mailbox, board) {}

    gps::NavBoard board;
    FixMailbox mailbox;
    FixPipeline pipeline;
    glide::GlideState glide;

    FixPath Path() { return {board, mailbox, pipeline, glide}; }
};

}  // namespace fix
