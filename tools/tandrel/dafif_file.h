#pragma once
// DAFIF text files: TAB-separated lines, the first a column header. A file
// is read whole; its lines are what a 1024-byte line buffer would hold (a
// longer line is cut to 1023 bytes, a NUL ends a line's text, runs of CR and
// LF end a line and empty lines do not count). Each record keeps its line
// number as an editor counts lines (CR LF, a lone CR or a lone LF ends one)
// and whether the whole line, beyond the cut too, is text: printable
// characters and TABs, in UTF-8 or else in Windows-1252. A record that is
// not text, or lacks fields its reader takes, is damaged: the readers leave
// it out and the check before a run names it (dafif_check.h).
//
// The files of one kind are read by key: the identifier of an airspace, and
// for special-use airspaces its sector too. KeyedLines indexes a segment or
// country file once, so an airspace whose lines are missing or out of step
// never hides the airspaces after it. Pure data; any one thread.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tandrel {

inline constexpr std::size_t kLineBufferSize = 1024;

class DafifFile {
  public:
    // Nothing when the file cannot be read.
    static std::optional<DafifFile> Open(const std::filesystem::path& path);
    static DafifFile FromText(std::string text, std::time_t modified = 0);

    // Lines after the column header.
    std::size_t RecordCount() const { return lines_.empty() ? 0 : lines_.size() - 1; }
    std::string_view Record(std::size_t index) const;
    // The record's line in the file, 1 for the first line.
    std::size_t LineNumber(std::size_t index) const { return lines_.at(index + 1).number; }
    // Whether its whole line is text (see above).
    bool IsText(std::size_t index) const { return lines_.at(index + 1).text; }
    // Whether the last line lacks its line end: the file was cut short.
    bool EndsMidLine() const { return !bytes_.empty() && bytes_.back() != '\n' && bytes_.back() != '\r'; }
    // When the file was last changed (UTC seconds).
    std::time_t Modified() const { return modified_; }

  private:
    struct Span {
        std::size_t begin;
        std::size_t length;  // as the line buffer holds it
        std::size_t number;
        bool text;
    };
    std::string bytes_;
    std::vector<Span> lines_;
    std::time_t modified_ = 0;
};

// The fields of a line split at TABs: exactly `count` of them, those the
// line lacks empty; text beyond the count-th TAB belongs to no field.
std::vector<std::string_view> SplitFields(std::string_view line, std::size_t count);

// How many TAB-separated fields a record holds.
std::size_t FieldCount(std::string_view record);

// Whether record index of file is one its reader can take: text, with at
// least fieldsUsed fields.
bool IsRecord(const DafifFile& file, std::size_t index, std::size_t fieldsUsed);

// A field cut to the characters its buffer keeps.
inline std::string Kept(std::string_view field, std::size_t keep) {
    return std::string(field.substr(0, keep));
}

// An airspace's key: identifier and sector (empty for control airspaces),
// each as kept (15 and 7 characters).
std::string AirspaceKey(std::string_view identifier, std::string_view sector);

// The records of a file by the key of their first field(s), in file order.
// Damaged records are kept apart, by the key their line starts with.
class KeyedLines {
  public:
    // withSector: the key is fields 0 and 1 (special-use files); records
    // need fieldsUsed fields.
    KeyedLines(const DafifFile& file, std::size_t fieldCount, bool withSector,
               std::size_t fieldsUsed);

    // The lines of a key, split into their fields; none when it has none.
    const std::vector<std::vector<std::string_view>>& Find(const std::string& key) const;
    // The line numbers of the damaged records that start with a key.
    const std::vector<std::size_t>& Damaged(const std::string& key) const;

  private:
    std::unordered_map<std::string, std::vector<std::vector<std::string_view>>> byKey_;
    std::unordered_map<std::string, std::vector<std::size_t>> damagedByKey_;
};

}  // namespace tandrel
