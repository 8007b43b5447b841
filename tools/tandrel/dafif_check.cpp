/*
 * Turns one DAFIF file's defects into sentences for the check before a run. A file without records
 * gives that one problem and nothing else; otherwise it gives a missing final line end and one
 * summary of the damaged records.
 */
#include "tools/tandrel/dafif_check.h"

#include "platform/numbers.h"

namespace tandrel {

std::vector<std::string> DafifFileProblems(const DafifFile& file, std::string_view name, std::size_t fieldsUsed) {
    std::vector<std::string> problems;
    const std::string named = "File " + std::string(name);
    if (file.RecordCount() == 0) {
        problems.push_back(named + " holds no records.");
        return problems;
    }
    if (file.EndsMidLine())
        problems.push_back(named + " ends in the middle of a line: it is cut short.");
    std::size_t bad = 0, first = 0;
    for (std::size_t i = 0; i < file.RecordCount(); ++i)
        if (!IsRecord(file, i, fieldsUsed) && bad++ == 0) first = i;
    if (bad == 0) return problems;
    const std::string why = file.IsText(first)
                                ? platform::FormatC("has %zu of the %zu fields read from it",
                                                    FieldCount(file.Record(first)), fieldsUsed)
                                : std::string("holds bytes that are not text");
    // With 3 of 120 records bad the verb is "are"; with 1 it is "is".
    problems.push_back(platform::FormatC(
        "%s: %zu of its %zu records %s damaged and left out (line %zu %s).", named.c_str(), bad,
        file.RecordCount(), bad == 1 ? "is" : "are", file.LineNumber(first), why.c_str()));
    return problems;
}

}  // namespace tandrel
