#pragma once
// The per-user settings of one program: typed values (32-bit integer, text,
// raw bytes) under sections and value names exactly as the program names
// them ("Settings", "Options\Miscellaneous", ...; names are case-insensitive
// as they always were, and keep the spelling they were first written with).
//
// One file per program: $XDG_CONFIG_HOME/Tarnwell Software/<application name>
// ($HOME/.config when XDG_CONFIG_HOME is unset, empty or relative). Every
// write reaches the disk by writing a temporary file in the same folder and
// renaming it over the old one, so a crash leaves the old file or the new
// one, never a broken one. The file's text form is in settings_file.h.
// A SettingsStore::Batch lets one thread write many values with one write
// of the file. Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace platform {

// A stored value: an integer (the registry's DWORD), a text (UTF-8) or bytes.
using SettingValue = std::variant<std::uint32_t, std::string, std::vector<std::uint8_t>>;

// Why a settings file was not taken at load. The store then starts empty,
// so start-up gets its defaults, and the file is never written over.
struct SettingsLoadProblem {
    enum class Kind {
        kUnreadable,   // it could not be read (permissions, a folder, ...): left as it is
        kTooLarge,     // larger than any settings file: set aside
        kNotSettings,  // it does not parse: set aside
    };
    Kind kind = Kind::kUnreadable;
    std::error_code error;      // kUnreadable: the system's reason
    std::size_t errorLine = 0;  // kNotSettings: the 1-based line of the first fault
    // Where the file was set aside ("<file>.broken-<date>-<n>"); empty when it
    // stays where it is (unreadable, or the rename failed), and the store
    // then keeps every change in memory only.
    std::filesystem::path keptAs;
    std::error_code keepAsideError;  // why the rename failed
};

class SettingsStore {
  public:
    // Loads the file if it exists; a missing file is an empty store. Stale
    // temporary files of killed writers beside it are removed first. A file
    // that cannot be read or parsed is a LoadProblem(). An empty path gives a
    // store that lives in memory only and never writes.
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/Tarnwell Software/<applicationName>, or under
    // $HOME/.config (the home folder of the user's account without HOME).
    static std::filesystem::path DefaultPath(std::string_view applicationName);

    const std::filesystem::path& Path() const;

    // What kept the file from being taken at load; nothing when it was.
    const std::optional<SettingsLoadProblem>& LoadProblem() const;
    // False when changes stay in memory only: an empty path, or a file that
    // could neither be read nor set aside (it is never written over).
    bool SavesToDisk() const;
    // Why changes could not be saved now: a temporary file is made beside
    // the file (its folder created when missing) and removed again. Nothing
    // when it can be written or SavesToDisk() is false.
    std::error_code SaveCheck() const;

    // Told the file and the reason when a save fails, once until a save
    // succeeds again: the values stay in memory meanwhile. Called on the
    // writing thread after the write, holding no lock of the store.
    // `alreadyFailing` counts a failure already told (by SaveCheck at
    // start-up) as the first.
    using SaveFailureReport =
        std::function<void(const std::filesystem::path& file, const std::error_code& error)>;
    void SetSaveFailureReport(SaveFailureReport report, bool alreadyFailing = false);

    std::optional<SettingValue> Get(std::string_view section, std::string_view name) const;

    // Typed reads: the default when the value is missing or of another type.
    std::uint32_t GetInt(std::string_view section, std::string_view name,
                         std::uint32_t defaultValue) const;
    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const;
    std::wstring GetString(std::string_view section, std::string_view name,
                           std::wstring_view defaultValue) const;
    std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section,
                                                       std::string_view name) const;
    // A signed number, kept as the 32-bit pattern of its two's complement
    // (as the store has always held negative numbers).
    int GetSignedInt(std::string_view section, std::string_view name, int defaultValue) const;

    // Writes replace the value (of whatever type it had) and reach the disk
    // before they return (at the end of a Batch this thread holds, below);
    // false when the file could not be written (the value is then kept in
    // memory and written with the next successful write).
    // Writing the value a name already holds, or deleting a missing value,
    // changes nothing and succeeds without touching the disk (unless earlier
    // changes still wait to be written).
    bool WriteInt(std::string_view section, std::string_view name, std::uint32_t value);
    bool WriteSignedInt(std::string_view section, std::string_view name, int value);
    bool WriteString(std::string_view section, std::string_view name, std::string_view value);
    bool WriteString(std::string_view section, std::string_view name, std::wstring_view value);
    bool WriteBinary(std::string_view section, std::string_view name,
                     std::span<const std::uint8_t> value);
    bool Delete(std::string_view section, std::string_view name);

  private:
    struct Impl;

  public:
    // While a batch lives, the writes and deletes of the thread that made it
    // change the values in memory only (readers on every thread see them at
    // once) and return true; its end writes the file once with all of them,
    // as a single write would. A burst of values, such as those saved at
    // shut-down, thus costs one write of the file, not one for each value.
    // The writes of other threads meanwhile reach the disk as before (with
    // the batch's values so far). Batches nest: the outermost one's end
    // writes. Made and ended on one thread; the store outlives it.
    class Batch {
      public:
        explicit Batch(SettingsStore& store);
        // Finish(), unless it has been called.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Ends the batch: false when the file could not be written (the
        // values stay in memory, and the failure is told as for a single
        // write). A nested batch's end writes nothing and gives true.
        [[nodiscard]] bool Finish();

      private:
        Impl* impl_;  // null once finished
    };

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
