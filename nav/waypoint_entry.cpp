/*
 * Orders waypoint entries by name without regard to case. The whole-name comparison and the
 * first-letter search both fold through FoldNameCase, so the entry a key search lands on agrees
 * with where the list sorts it.
 */
#include "nav/waypoint_entry.h"

#include <algorithm>

namespace nav {

int CompareWaypointNames(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const wchar_t fa = FoldNameCase(a[i]);
        const wchar_t fb = FoldNameCase(b[i]);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    // When one name is the beginning of the other, the shorter sorts first: "ab" before "abc",
    // while "AB" and "ab" compare equal.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CWaypointEntry::CompareKey(wchar_t key) const {
    const std::wstring_view name = record.name.View();
    // An empty name compares as the character 0, so it sorts before every key above 0.
    const wchar_t first = FoldNameCase(name.empty() ? L'\0' : name.front());
    const wchar_t folded = FoldNameCase(key);
    return first == folded ? 0 : (first < folded ? -1 : 1);
}

int CWaypointEntry::Compare(const core::CObjectWithSort& other) const {
    return CompareWaypointNames(record.name.View(),
                                static_cast<const CWaypointEntry&>(other).record.name.View());
}

}  // namespace nav
