#pragma once
// The fix path's objects, owned together: the board the fix thread
// publishes on (gps::NavBoard), the thread's mailbox and the pipeline that
// commits into it; the display texts they write are handed in. The program owns one set (app/) for
// as long as it runs, and hands the windows a FixPath to them; a test owns a set of its own.

#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"
#include "gps/nav_fix.h"
#include "texts/display_texts.h"

namespace fix {

// What a window is handed of the fix path; the objects outlive it.
// Readers take a const gps::NavBoard& of it; the board is writable for
// the fix thread and a replay's start, which publishes the load values.
struct FixPath {
    gps::NavBoard& board;   // the published fixes
    FixMailbox& mailbox;    // the instruments, the untaken wind, text requests
    FixPipeline& pipeline;  // what a replay fills and commits into
    texts::DisplayTexts& texts;  // what the fix path writes and the windows draw
};

struct FixObjects {
    // The pipeline's log lines read `coreSettings`, and its drift text goes
    // to `displayTexts`; both outlive the set.
    FixObjects(const core::SettingsValues& coreSettings, texts::DisplayTexts& displayTexts)
        : texts(displayTexts), pipeline(coreSettings, displayTexts, mailbox, board) {}

    texts::DisplayTexts& texts;
    gps::NavBoard board;
    FixMailbox mailbox;
    FixPipeline pipeline;

    FixPath Path() { return {board, mailbox, pipeline, texts}; }
};

}  // namespace fix
