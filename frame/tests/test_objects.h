#pragma once
// The fix path's and the navigation's objects a test owns and hands the
// frame, its dialogs and pages, as the program hands its own.

#include "core/settings_values.h"
#include "fix/fix_path.h"
#include "nav/nav_objects.h"
#include "nav/task_state.h"

namespace frame {

struct TestObjects {
    // The pipeline reads `coreSettings`; the fix path names `tasks`. Both
    // outlive the objects.
    TestObjects(const core::SettingsValues& coreSettings, nav::TaskState& tasks)
        : fixes(coreSettings, tasks), nav(fixes.board) {}

    fix::FixObjects fixes;
    nav::NavObjects nav;  // after the board it reads

    fix::FixPath Path() { return fixes.Path(nav); }
};

}  // namespace frame
