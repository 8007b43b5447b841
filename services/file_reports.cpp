/*
 * Builds the warning boxes for a data file that was read only in part. Each box shows the file
 * name, a blank line and a text from the string table, under a caption of its own. The boxes that
 * carry a count return nothing when there is nothing to tell, so the caller shows a box only when
 * it gets one.
 */
#include "services/file_reports.h"

#include <string>
#include <utility>

#include "platform/numbers.h"
#include "resources/ids/strings_files.h"

namespace services {
namespace {

using ids::kIdsCutShort;
using ids::kIdsCutShortCaption;
using ids::kIdsEndsInsideRecord;
using ids::kIdsLongLines;
using ids::kIdsLongLinesCaption;
using ids::kIdsNoRecords;
using ids::kIdsNoRecordsCaption;
using ids::kIdsWaypointLinesLeftOut;

// Each box has the exclamation icon and stays on top of other windows.
constexpr unsigned kWarning = platform::mb::kIconExclamation | platform::mb::kTopmost;

}  // namespace

std::optional<platform::MessageBoxRequest> LongLinesBox(const StringTable& strings,
                                                        std::wstring_view file, std::size_t count) {
    if (count == 0) return std::nullopt;
    // For the file "a.txt" and a count of 3, the text is "a.txt", a blank line, then "3 " followed
    // by the string table's text.
    std::wstring text = std::wstring(file) + L"\n\n" +
                        platform::FormatC(L"%llu ", static_cast<unsigned long long>(count)) +
                        strings.Text(kIdsLongLines);
    return platform::MessageBoxRequest{std::move(text), strings.Text(kIdsLongLinesCaption),
                                       kWarning};
}

platform::MessageBoxRequest NoRecordsBox(const StringTable& strings, std::wstring_view file) {
    return {std::wstring(file) + L"\n\n" + strings.Text(kIdsNoRecords),
            strings.Text(kIdsNoRecordsCaption), kWarning};
}

std::optional<platform::MessageBoxRequest> WaypointLinesLeftOutBox(const StringTable& strings,
                                                                   std::wstring_view file,
                                                                   std::size_t count,
                                                                   bool endsInsideRecord) {
    // A box is made when lines were left out, when the file ends inside a record, or both.
    if (count == 0 && !endsInsideRecord) return std::nullopt;
    std::wstring text(file);
    if (count > 0) {
        text += L"\n\n" + platform::FormatC(L"%llu ", static_cast<unsigned long long>(count)) +
                strings.Text(kIdsWaypointLinesLeftOut);
    }
    // When both apply, the record text comes after the count, each part after a blank line of its
    // own.
    if (endsInsideRecord) text += L"\n\n" + strings.Text(kIdsEndsInsideRecord);
    // This box has the same caption as NoRecordsBox.
    return platform::MessageBoxRequest{std::move(text), strings.Text(kIdsNoRecordsCaption),
                                       kWarning};
}

// Unlike the boxes with a count, this one is always made.
platform::MessageBoxRequest CutShortBox(const StringTable& strings, std::wstring_view file) {
    return {std::wstring(file) + L"\n\n" + strings.Text(kIdsCutShort),
            strings.Text(kIdsCutShortCaption), kWarning};
}

}  // namespace services
