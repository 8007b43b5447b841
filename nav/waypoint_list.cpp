#include "nav/waypoint_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

namespace nav {
namespace {

void DeleteEntries(core::CSortedVector* vector) {
    if (vector != nullptr) vector->DeleteAll();
}

}  // namespace

WaypointList::WaypointList(int initialCapacity)
    : vector_(std::make_unique<core::CSortedVector>(initialCapacity)) {}

WaypointList::~WaypointList() {
    DeleteEntries(vector_.get());
}

// The moved-from list keeps a vector of its own, so it stays usable.
WaypointList::WaypointList(WaypointList&& other) : WaypointList(0) {
    swap(*this, other);
}

WaypointList& WaypointList::operator=(WaypointList&& other) noexcept {
    swap(*this, other);
    return *this;
}

std::optional<WaypointList> WaypointList::FromEntries(
    std::vector<std::unique_ptr<CWaypointEntry>> entries) {
    WaypointListBuilder builder;
    for (auto& entry : entries) {
        if (!builder.Add(std::move(entry))) return std::nullopt;
    }
    return builder.Finish();
}

namespace {

constexpr std::size_t kKeyUnits = 8;
constexpr std::uint32_t kHighestUnit = 0xFFFF;
constexpr std::int64_t kSurrogates = 0xD800;  // the first code point that is not its own unit

// The 16-bit units of a name's sort key, packed into two words from the
// top. A full key takes no more units.
class KeyUnits {
  public:
    KeyUnits(std::uint64_t (&head)[2], std::size_t count) : head_(head), count_(count) {}
    bool Full() const { return count_ == kKeyUnits; }
    void Put(std::uint32_t unit) {
        if (Full()) return;
        head_[count_ / 4] |= std::uint64_t{unit} << (48 - 16 * (count_ % 4));
        ++count_;
    }
    // For a value that lies between two units: the lower one, then the
    // highest unit to the end, so that the key sorts above every name that
    // has the lower unit here and below every name that has the upper one;
    // names that reach the same key are compared in full.
    void PutBetween(std::uint32_t lower) {
        Put(lower);
        while (!Full())
            Put(kHighestUnit);
    }

  private:
    std::uint64_t (&head_)[2];
    std::size_t count_;
};

// One folded character as units that order as whole code points do: up to
// U+D7FF itself, U+E000..U+FFFF 0x800 lower, and a character above U+FFFF
// as its two UTF-16 units moved above all of those (0xF800 up). A value
// that is no character (a lone surrogate, a negative one or one beyond
// U+10FFFF) lies between two units.
void PutCharacter(KeyUnits& units, wchar_t character) {
    constexpr std::int64_t kAfterSurrogates = 0xE000;
    constexpr std::int64_t kFirstSupplementary = 0x10000;
    constexpr std::int64_t kLastCharacter = 0x10FFFF;
    const std::int64_t code = character;
    if (code < 0) {
        units.PutBetween(0);
    } else if (code < kSurrogates) {
        units.Put(static_cast<std::uint32_t>(code));
    } else if (code < kAfterSurrogates) {
        units.PutBetween(kSurrogates - 1);
    } else if (code < kFirstSupplementary) {
        units.Put(static_cast<std::uint32_t>(code - 0x800));
    } else if (code <= kLastCharacter) {
        const auto offset = static_cast<std::uint32_t>(code - kFirstSupplementary);
        units.Put(0xF800 + (offset >> 10));
        units.Put(0xFC00 + (offset & 0x3FF));
    } else {
        units.PutBetween(kHighestUnit);
    }
}

}  // namespace

// The first eight units of the folded name (whole code points, see
// PutCharacter; missing ones as 0) packed into two words, so that most
// comparisons never touch the entry itself: where two keys differ, the
// names order as their keys do. Where the packed words are equal the names
// are compared in full, and equal names keep their order.
WaypointListBuilder::Key WaypointListBuilder::MakeKey(CWaypointEntry* entry,
                                                      std::uint32_t order) {
    Key key{{0, 0}, order, entry};
    const std::wstring_view name = entry->record.name.View();
    // Characters below the surrogates (nearly every name has no other) are
    // their own units.
    std::size_t i = 0;
    for (; i < std::min(name.size(), kKeyUnits); ++i) {
        const wchar_t folded = FoldNameCase(name[i]);
        if (folded < 0 || folded >= kSurrogates) break;
        key.head[i / 4] |= static_cast<std::uint64_t>(folded) << (48 - 16 * (i % 4));
    }
    for (KeyUnits units(key.head, i); i < name.size() && !units.Full(); ++i)
        PutCharacter(units, FoldNameCase(name[i]));
    return key;
}

bool WaypointListBuilder::SortsBefore(const Key& a, const Key& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    const int order =
        CompareWaypointNames(a.entry->record.name.View(), b.entry->record.name.View());
    return order != 0 ? order < 0 : a.order < b.order;
}

namespace {

constexpr std::size_t kKeyBytes = 16;
constexpr std::size_t kByteValues = 256;

// A byte of a key's packed words: 0 is the lowest of head[1], 15 the
// highest of head[0].
template <typename Key>
std::size_t ByteOf(const Key& key, std::size_t byte) {
    const std::uint64_t word = byte < 8 ? key.head[1] : key.head[0];
    return static_cast<std::size_t>((word >> (8 * (byte % 8))) & 0xFF);
}

using ByteCounts = std::array<std::uint32_t, kByteValues>;

// Places the keys of `from` into `to` in the order of their byte, stably;
// `counts` says how many keys have each value of it. Where each value's
// keys start in `to`. Inlined, so that each pass's loop is compiled where
// it runs: as a call it cost the load about 1.5%.
template <typename Key>
[[gnu::always_inline]] inline ByteCounts Scatter(const Key* from, Key* to, std::size_t count,
                                                 std::size_t byte, const ByteCounts& counts) {
    ByteCounts starts{};
    for (std::size_t value = 1; value < kByteValues; ++value)
        starts[value] = starts[value - 1] + counts[value - 1];
    ByteCounts next = starts;
    for (std::size_t i = 0; i < count; ++i)
        to[next[ByteOf(from[i], byte)]++] = from[i];
    return starts;
}

}  // namespace

// Sorts keys that agree in every packed byte from `bytes` up. A short span
// is sorted by comparison; a longer one by its packed words, least
// significant byte first and stably, so that keys whose words are all equal
// stay in the order they were added and only those runs are compared in
// full. A byte that is the same in every key (the high bytes of ASCII
// names) costs no pass. `scratch` is as long as the span.
void WaypointListBuilder::SortSpan(Key* keys, Key* scratch, std::size_t count,
                                   std::size_t bytes) {
    constexpr std::size_t kComparisonSortBelow = 256;
    const auto bySortOrder = [](const Key& a, const Key& b) { return SortsBefore(a, b); };
    if (count < kComparisonSortBelow) {
        std::sort(keys, keys + count, bySortOrder);
        return;
    }
    std::array<ByteCounts, kKeyBytes> counts{};
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t byte = 0; byte < bytes; ++byte)
            ++counts[byte][ByteOf(keys[i], byte)];
    }
    Key* from = keys;
    Key* to = scratch;
    for (std::size_t byte = 0; byte < bytes; ++byte) {
        if (counts[byte][ByteOf(from[0], byte)] == count) continue;
        Scatter(from, to, count, byte, counts[byte]);
        std::swap(from, to);
    }
    if (from != keys) std::copy(from, from + count, keys);
    for (Key* run = keys; run != keys + count;) {
        Key* const end = std::find_if(run + 1, keys + count, [&](const Key& key) {
            return key.head[0] != run->head[0] || key.head[1] != run->head[1];
        });
        if (end - run > 1) std::sort(run, end, bySortOrder);
        run = end;
    }
}

// The order SortsBefore gives. The keys are first split by the highest
// packed byte in which they differ (mostly a name's first letter); each
// part is then sorted on its own, small enough to stay in the cache through
// its passes.
void WaypointListBuilder::SortKeys(std::vector<Key>& keys) {
    if (keys.empty()) return;
    std::size_t top = kKeyBytes;
    ByteCounts counts{};
    while (top > 0) {
        --top;
        counts.fill(0);
        for (const Key& key : keys)
            ++counts[ByteOf(key, top)];
        if (counts[ByteOf(keys.front(), top)] != keys.size()) break;
    }
    std::vector<Key> scratch(keys.size());
    const ByteCounts starts = Scatter(keys.data(), scratch.data(), keys.size(), top, counts);
    keys.swap(scratch);
    for (std::size_t value = 0; value < kByteValues; ++value) {
        SortSpan(keys.data() + starts[value], scratch.data() + starts[value], counts[value],
                 top);
    }
}

bool WaypointListBuilder::Add(std::unique_ptr<CWaypointEntry> entry) {
    try {
        keys_.push_back(MakeKey(entry.get(), static_cast<std::uint32_t>(entries_.size())));
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        if (keys_.size() > entries_.size()) keys_.pop_back();
        return false;
    }
    return true;
}

std::optional<WaypointList> WaypointListBuilder::Finish() {
    auto entries = std::move(entries_);
    auto keys = std::move(keys_);
    entries_.clear();
    keys_.clear();
    const auto count = static_cast<int>(entries.size());
    std::optional<WaypointList> list;
    try {
        list.emplace(count + count / 8);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    try {
        SortKeys(keys);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (const Key& key : keys) {
        int index = list->Count();
        if (list->vector_->Insert(key.entry, index, false) != 0) {
            list->vector_->RemoveAll();  // the entries still belong to `entries`
            return std::nullopt;
        }
    }
    for (auto& entry : entries)
        static_cast<void>(entry.release());  // the list owns them now
    return list;
}

CWaypointEntry* WaypointList::At(int index) const {
    return static_cast<CWaypointEntry*>(vector_->GetAt(index));
}

int WaypointList::Insert(std::unique_ptr<CWaypointEntry> entry) {
    int index = -1;
    if (vector_->Insert(entry.get(), index) != 0) return -1;
    static_cast<void>(entry.release());  // the list owns it now
    return index;
}

std::unique_ptr<CWaypointEntry> WaypointList::Remove(int index) {
    std::unique_ptr<CWaypointEntry> entry(At(index));
    if (entry) vector_->RemoveAt(index);
    return entry;
}

void WaypointList::Clear() {
    vector_->DeleteAll();
}

int WaypointList::FindFirstLetter(wchar_t letter, int start) const {
    return vector_->FindFrom(letter, start);
}

}  // namespace nav
