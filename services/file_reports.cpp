#include "services/file_reports.h"

#include <string>
#include <utility>

#include "platform/numbers.h"
#include "resources/ids/strings_files.h"
#include "services/string_resources.h"

namespace services {
namespace {

using ids::kIdsLongLines;
using ids::kIdsLongLinesCaption;
using ids::kIdsNoRecordsCaption;
using ids::kIdsNoRecords;
using ids::kIdsCutShortCaption;
using ids::kIdsCutShort;

constexpr unsigned kWarning = platform::mb::kIconExclamation | platform::mb::kTopmost;

}  // namespace

std::optional<platform::MessageBoxRequest> LongLinesBox(std::wstring_view file, std::size_t count) {
    if (count == 0) return std::nullopt;
    std::wstring text = std::wstring(file) + L"\n\n" +
                        platform::FormatC(L"%llu ", static_cast<unsigned long long>(count)) +
                        LoadResourceString(kIdsLongLines);
    return platform::MessageBoxRequest{std::move(text), LoadResourceString(kIdsLongLinesCaption),
                                       kWarning};
}

platform::MessageBoxRequest NoRecordsBox(std::wstring_view file) {
    return {std::wstring(file) + L"\n\n" + LoadResourceString(kIdsNoRecords),
            LoadResourceString(kIdsNoRecordsCaption), kWarning};
}

platform::MessageBoxRequest CutShortBox(std::wstring_view file) {
    return {std::wstring(file) + L"\n\n" + LoadResourceString(kIdsCutShort),
            LoadResourceString(kIdsCutShortCaption), kWarning};
}

}  // namespace services
