/*
 * Keeps one program's settings in memory behind Impl, loaded once from the file at construction,
 * and writes the whole formatted text back after changes. Each change runs through Update under
 * dataMutex, which bumps generation and snapshots the text; Save then writes that text under
 * diskMutex, skipping any snapshot no newer than savedGeneration, so concurrent writers never put
 * an older text over a newer one. A thread-local list of open batches makes Update skip the disk
 * on that thread, and Batch::Finish of the outermost batch runs an empty change to write whatever
 * is still unsaved. Load decides whether the store may write at all, through memoryOnly.
 */
#include "platform/settings_store.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/settings_file.h"
#include "platform/utf.h"
#include "platform/whole_file.h"

namespace platform {
namespace {

// A settings file is small; anything larger is not one of ours.
constexpr std::size_t kMaxFileSize = std::size_t{16} << 20;

// The stores this thread holds a batch on, once per open batch.
thread_local std::vector<const void*> t_batchedStores;

// Linear search; nested batches on one store add one entry each, so the store counts as batched
// until the last of them is removed.
bool BatchedOnThisThread(const void* store) {
    return std::find(t_batchedStores.begin(), t_batchedStores.end(), store) !=
           t_batchedStores.end();
}

}  // namespace

struct SettingsStore::Impl {
    explicit Impl(std::filesystem::path path) : file(std::move(path)) {}

    void Load();
    void KeepAside(SettingsLoadProblem found);
    std::optional<SettingValue> Find(std::string_view section, std::string_view name) const;
    // Applies `change` (which says whether it changed anything) and saves.
    template <typename Change>
    bool Update(Change change);
    bool Save(const std::string& text, std::uint64_t generation);
    bool Put(std::string_view section, std::string_view name, SettingValue value);
    bool Remove(std::string_view section, std::string_view name);

    const std::filesystem::path file;  // empty: memory only
    std::optional<SettingsLoadProblem> problem;
    bool memoryOnly = false;  // set at load: the file is never written

    mutable std::mutex dataMutex;
    SettingsSections sections;     // guarded by dataMutex
    std::uint64_t generation = 0;  // changes so far; guarded by dataMutex

    // Saving runs outside dataMutex, so readers never wait for the disk.
    // A save skips a snapshot older than one already on the disk.
    std::mutex diskMutex;
    // Atomic because Update reads it under dataMutex while Save writes it under diskMutex; it
    // never exceeds generation.
    std::atomic<std::uint64_t> savedGeneration{0};
    SaveFailureReport failureReport;  // guarded by diskMutex
    // Makes a failure reported once: only the first failed save after a success copies
    // failureReport.
    bool failing = false;             // a failure was told; guarded by diskMutex
};

// Stale temporaries are removed before the read. A missing file leaves the store empty with no
// problem recorded, and writes go to disk as usual.
void SettingsStore::Impl::Load() {
    RemoveStaleTemporaries(file);
    std::string text;
    const std::error_code error = ReadWholeFile(file, text, kMaxFileSize);
    if (error == std::errc::no_such_file_or_directory) return;
    SettingsLoadProblem found;
    // An oversized file is set aside like one that does not parse.
    if (error == std::errc::file_too_large) {
        found.kind = SettingsLoadProblem::Kind::kTooLarge;
        KeepAside(std::move(found));
        return;
    }
    if (error) {
        // Never written over: it may hold every value the user set.
        found.kind = SettingsLoadProblem::Kind::kUnreadable;
        found.error = error;
        problem = std::move(found);
        memoryOnly = true;
        return;
    }
    SettingsParseResult parsed = ParseSettingsFile(text);
    if (parsed.sections) {
        sections = std::move(*parsed.sections);
    } else {
        found.kind = SettingsLoadProblem::Kind::kNotSettings;
        found.errorLine = parsed.errorLine;
        KeepAside(std::move(found));
    }
}

// RenameAside fills keptAs. When the rename fails the file is still in place, so the store stops
// writing rather than replace it.
void SettingsStore::Impl::KeepAside(SettingsLoadProblem found) {
    found.keepAsideError = RenameAside(file, "broken", found.keptAs);
    // A file that stays where it is is not written over either.
    memoryOnly = static_cast<bool>(found.keepAsideError);
    problem = std::move(found);
}

std::optional<SettingValue> SettingsStore::Impl::Find(std::string_view section,
                                                      std::string_view name) const {
    const std::lock_guard lock(dataMutex);
    const auto values = sections.find(section);
    if (values == sections.end()) return std::nullopt;
    const auto value = values->second.find(name);
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

// Worked case: generation 4 and savedGeneration 3 after a failed save; writing a value already
// held makes change() return false, but 4 != 3, so the text is formatted and saving is retried.
// With both at 3, it returns true without touching the disk.
template <typename Change>
bool SettingsStore::Impl::Update(Change change) {
    std::string text;
    std::uint64_t snapshot = 0;
    {
        const std::lock_guard lock(dataMutex);
        const bool changed = change();
        if (!changed && generation == savedGeneration.load()) return true;
        if (changed) ++generation;
        // Advancing savedGeneration here lets later unchanged writes return at the check above.
        if (file.empty() || memoryOnly) {
            savedGeneration = generation;
            return true;
        }
        // The batch's end writes it.
        if (BatchedOnThisThread(this)) return true;
        // Formatted under dataMutex so the text matches exactly the generation recorded as
        // snapshot.
        text = FormatSettingsFile(sections);
        snapshot = generation;
    }
    return Save(text, snapshot);
}

bool SettingsStore::Impl::Save(const std::string& text, std::uint64_t snapshot) {
    SaveFailureReport report;
    std::error_code error;
    {
        const std::lock_guard lock(diskMutex);
        // Example: thread A snapshots 5 and thread B snapshots 6; if B writes first,
        // savedGeneration becomes 6 and A returns true without putting the older text on disk.
        if (snapshot <= savedGeneration.load()) return true;  // a newer text is on the disk
        error = ReplaceWholeFile(file, text);
        if (!error) {
            savedGeneration = snapshot;
            failing = false;
            return true;
        }
        if (!failing) report = failureReport;
        failing = true;
    }
    // The report is called after diskMutex is released, so it runs holding no lock of the store.
    if (report) report(file, error);
    return false;
}

bool SettingsStore::Impl::Put(std::string_view section, std::string_view name, SettingValue value) {
    return Update([&] {
        auto values = sections.find(section);
        if (values == sections.end()) values = sections.emplace(section, SettingsSection{}).first;
        const auto old = values->second.find(name);
        if (old == values->second.end()) {
            values->second.emplace(name, std::move(value));
        } else if (old->second != value) {
            old->second = std::move(value);
        } else {
            // No change: Update may then skip the disk entirely.
            return false;
        }
        return true;
    });
}

bool SettingsStore::Impl::Remove(std::string_view section, std::string_view name) {
    return Update([&] {
        const auto values = sections.find(section);
        if (values == sections.end()) return false;
        const auto value = values->second.find(name);
        if (value == values->second.end()) return false;
        values->second.erase(value);
        // A section left with no values is dropped from memory.
        if (values->second.empty()) sections.erase(values);
        return true;
    });
}

SettingsStore::SettingsStore(std::filesystem::path file)
    : impl_(std::make_unique<Impl>(std::move(file))) {
    // With an empty path nothing is loaded, and SavesToDisk stays false because the path is empty.
    if (!impl_->file.empty()) impl_->Load();
}

SettingsStore::~SettingsStore() = default;

std::filesystem::path SettingsStore::DefaultPath(std::string_view applicationName) {
    return ConfigFolder() / "Tarnwell Software" / applicationName;
}

const std::filesystem::path& SettingsStore::Path() const {
    return impl_->file;
}

const std::optional<SettingsLoadProblem>& SettingsStore::LoadProblem() const {
    return impl_->problem;
}

// Creates the folder first, since the trial replacement needs it to exist.
std::error_code SettingsStore::SaveCheck() const {
    if (!SavesToDisk()) return {};
    std::error_code error;
    std::filesystem::create_directories(impl_->file.parent_path(), error);
    if (error) return error;
    return FileReplacement(impl_->file).Error();
}

void SettingsStore::SetSaveFailureReport(SaveFailureReport report, bool alreadyFailing) {
    const std::lock_guard lock(impl_->diskMutex);
    impl_->failureReport = std::move(report);
    // alreadyFailing true means the next failed save is treated as already reported and not told
    // again.
    impl_->failing = alreadyFailing;
}

bool SettingsStore::SavesToDisk() const {
    return !impl_->file.empty() && !impl_->memoryOnly;
}

std::optional<SettingValue> SettingsStore::Get(std::string_view section,
                                               std::string_view name) const {
    return impl_->Find(section, name);
}

std::uint32_t SettingsStore::GetInt(std::string_view section, std::string_view name,
                                    std::uint32_t defaultValue) const {
    const auto value = Get(section, name);
    // get_if yields null when the value holds another type, which selects the default.
    const auto* number = value ? std::get_if<std::uint32_t>(&*value) : nullptr;
    return number != nullptr ? *number : defaultValue;
}

int SettingsStore::GetSignedInt(std::string_view section, std::string_view name,
                                int defaultValue) const {
    // Round trip through the 32-bit pattern: default -1 becomes 0xFFFFFFFF and converts back to
    // -1; a stored 4294967294 reads as -2.
    return static_cast<int>(GetInt(section, name, static_cast<std::uint32_t>(defaultValue)));
}

std::string SettingsStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
    auto value = Get(section, name);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    // Moves out of the local copy returned by Get; the stored value is untouched.
    return text != nullptr ? std::move(*text) : std::string(defaultValue);
}

std::wstring SettingsStore::GetString(std::string_view section, std::string_view name,
                                      std::wstring_view defaultValue) const {
    const auto value = Get(section, name);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text != nullptr ? FromUtf8(*text) : std::wstring(defaultValue);
}

std::optional<std::vector<std::uint8_t>> SettingsStore::GetBinary(std::string_view section,
                                                                  std::string_view name) const {
    auto value = Get(section, name);
    auto* bytes = value ? std::get_if<std::vector<std::uint8_t>>(&*value) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::move(*bytes);
}

bool SettingsStore::WriteInt(std::string_view section, std::string_view name, std::uint32_t value) {
    return impl_->Put(section, name, SettingValue{value});
}

bool SettingsStore::WriteSignedInt(std::string_view section, std::string_view name, int value) {
    return WriteInt(section, name, static_cast<std::uint32_t>(value));
}

bool SettingsStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
    return impl_->Put(section, name, SettingValue{std::string(value)});
}

bool SettingsStore::WriteString(std::string_view section, std::string_view name,
                                std::wstring_view value) {
    return impl_->Put(section, name, SettingValue{ToUtf8(value)});
}

bool SettingsStore::WriteBinary(std::string_view section, std::string_view name,
                                std::span<const std::uint8_t> value) {
    return impl_->Put(section, name,
                      SettingValue{std::vector<std::uint8_t>(value.begin(), value.end())});
}

bool SettingsStore::Delete(std::string_view section, std::string_view name) {
    return impl_->Remove(section, name);
}

// The store's Impl pointer is pushed on this thread's list; Update checks that list before
// writing.
SettingsStore::Batch::Batch(SettingsStore& store) : impl_(store.impl_.get()) {
    t_batchedStores.push_back(impl_);
}

SettingsStore::Batch::~Batch() {
    [[maybe_unused]] const bool written = Finish();
}

bool SettingsStore::Batch::Finish() {
    // Clearing impl_ first makes a second Finish, such as the destructor's after an explicit call,
    // return true and leave the list alone.
    Impl* const impl = std::exchange(impl_, nullptr);
    if (impl == nullptr) return true;
    // Searches from the back so the newest matching entry is removed; next(open).base() is the
    // forward iterator to that same element.
    const auto open = std::find(t_batchedStores.rbegin(), t_batchedStores.rend(), impl);
    assert(open != t_batchedStores.rend() && "a batch ends on the thread that made it");
    t_batchedStores.erase(std::next(open).base());
    // Another batch on this store is still open on this thread and will write at its end.
    if (BatchedOnThisThread(impl)) return true;  // an outer batch writes
    // Writes what changed since the last write, if anything did.
    return impl->Update([] { return false; });
}

}  // namespace platform
