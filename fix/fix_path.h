#pragma once
// The fix path's objects, owned together: the board the fix thread
// publishes on (gps::NavBoard), the thread's mailbox, the pipeline that
// commits into it and writes the fixes to the flight log, and the thread.
// The program owns one set (app/) for as long as it runs, and hands the
// windows a FixPath to them; a test owns a set of its own. The path also
// names the task state (nav::TaskState) the fix thread's pass follows and
// the windows show, which its owner keeps beside the set.

#include "core/settings_values.h"
#include "fix/fix_mailbox.h"
#include "fix/fix_pipeline.h"
#include "fix/fix_processing_thread.h"
#include "gps/nav_fix.h"
#include "nav/task_state.h"
#include "services/flight_log.h"

namespace fix {

// What a window is handed of the fix path; the objects outlive it.
// Readers take a const gps::NavBoard& of it; the board is writable for
// the fix thread and a replay's start, which publishes the load values.
struct FixPath {
    gps::NavBoard& board;   // the published fixes
    FixMailbox& mailbox;    // the instruments, the untaken wind, text requests
    FixPipeline& pipeline;  // what a replay fills and commits into
    services::FlightLog& log;  // where the fixes are logged, opened and closed
    nav::TaskState& tasks;     // the task list, the flown task and its points
    FixThread& thread;         // started by start-up, stopped by the close
};

struct FixObjects {
    // The pipeline's log lines read `coreSettings` and go to `log`; both,
    // and `tasks`, outlive the set.
    FixObjects(core::SettingsValues& coreSettings, services::FlightLog& flightLog,
               nav::TaskState& taskState)
        : log(flightLog), pipeline(coreSettings, mailbox, board, flightLog), tasks(taskState) {}

    services::FlightLog& log;
    gps::NavBoard board;
    FixMailbox mailbox;
    FixPipeline pipeline;
    nav::TaskState& tasks;
    // Last, so it is stopped before what it reads goes.
    FixThread thread;

    FixPath Path() { return {board, mailbox, pipeline, log, tasks, thread}; }
};

}  // namespace fix
