#pragma once
// The boxes that tell the pilot, once per file, what a reader left out of a
// data file. Built here from any thread; the caller shows them (holding no
// lock) or hands them to the UI thread.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/message_box.h"
#include "services/string_table.h"

namespace services {

// The texts come from `strings`.
//
// "Lines too long" box naming the file and how many lines were left out
// (TextFile::LongLinesSkipped); nothing when count is 0.
[[nodiscard]] std::optional<platform::MessageBoxRequest> LongLinesBox(const StringTable& strings,
                                                                      std::wstring_view file,
                                                                      std::size_t count);

// "Waypoint file" box naming a file of data lines none of which is a
// waypoint record.
[[nodiscard]] platform::MessageBoxRequest NoRecordsBox(const StringTable& strings,
                                                       std::wstring_view file);

// "Waypoint file" box naming a file read only in part: `count` data lines
// that are no waypoint record (cut short, damaged, a position out of range)
// were left out, and the file ends inside its last record
// (CWaypointFile::EndsInsideRecord). One box for both; nothing when neither.
[[nodiscard]] std::optional<platform::MessageBoxRequest> WaypointLinesLeftOutBox(
    const StringTable& strings, std::wstring_view file, std::size_t count, bool endsInsideRecord);

// "File cut short" box naming a file that ends inside a character
// (TextFile::EndsInsideCharacter): all before it was read.
[[nodiscard]] platform::MessageBoxRequest CutShortBox(const StringTable& strings,
                                                      std::wstring_view file);

}  // namespace services
