#pragma once
// The task and leg lines of the position texts (TaskText and LegText of
// the display texts given): "Task:  123M   54.3kts" and the leg's distance and speed,
// each label from the settings loader (texts::DisplayTexts::positionLabels).
//
// Callers hold the task lock, TaskState::TaskLock (the task's points are read).

#include <atomic>

#include "core/settings_values.h"
#include "nav/task_model.h"
#include "texts/display_texts.h"

namespace nav {

// TaskText in the form in force, in `units`: showsRest is
// TaskState::textShowsRest, set for the second form.
void WriteTaskText(texts::DisplayTexts& texts, const CTask& task, bool showsRest,
                   const core::UnitSettings& units);
// TaskText in the second form, whatever the form in force.
void WriteTaskTextWithRest(texts::DisplayTexts& texts, const CTask& task,
                           const core::UnitSettings& units);
// LegText for the leg into target; the label alone without a target.
void WriteLegText(texts::DisplayTexts& texts, const CTaskPoint* target,
                  const core::UnitSettings& units);

}  // namespace nav
