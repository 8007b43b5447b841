/*
 * Splits a whole DAFIF file into line spans once, judging each line as text, then serves the
 * records after the header by index, split into fields and grouped by airspace key. Record,
 * IsRecord and KeyedLines only read those spans. Their string views point into the file's own
 * bytes, so they stay valid only while the DafifFile lives.
 */
#include "tools/tandrel/dafif_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "core/text_codec.h"
#include "platform/whole_file.h"

namespace tandrel {
namespace {

bool IsPrintableAscii(unsigned char c) {
    return c == '\t' || (c >= 0x20 && c < 0x7F);
}

// C0 and C1 controls and DEL; TAB separates fields.
bool IsControl(char32_t c) {
    return c != '\t' && (c < 0x20 || (c >= 0x7F && c < 0xA0));
}

bool IsUtf8Text(std::string_view line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = 0; i < line.size();) {
        char32_t c = 0;
        const int length = core::DecodeUtf8(p + i, line.size() - i, c);
        if (length <= 0 || IsControl(c)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no Windows-1252 character.
bool IsCp1252Text(std::string_view line) {
    return std::ranges::all_of(line, [](char byte) {
        return !IsControl(
            static_cast<char32_t>(core::DecodeCp1252(static_cast<unsigned char>(byte))));
    });
}

// Pure printable ASCII passes at once. Otherwise a line passes if it decodes as UTF-8 without
// controls, or else if every byte is a non-control Windows-1252 character.
bool IsTextLine(std::string_view line) {
    if (std::ranges::all_of(line,
                            [](char c) { return IsPrintableAscii(static_cast<unsigned char>(c)); }))
        return true;
    return IsUtf8Text(line) || IsCp1252Text(line);
}

// How many lines a run of CR and LF ends: CR LF, a lone CR and a lone LF
// each end one.
std::size_t LineEnds(std::string_view run) {
    std::size_t ends = 0;
    // CR LF counts as one end because its LF is skipped: "\r\n\r" counts 2, "\n\n" counts 2.
    for (std::size_t i = 0; i < run.size(); ++i, ++ends)
        if (run[i] == '\r' && i + 1 < run.size() && run[i + 1] == '\n') ++i;
    return ends;
}

}  // namespace

std::optional<DafifFile> DafifFile::Open(const std::filesystem::path& path) {
    // A pipe or device named as the input is refused before any read.
    std::string text;
    if (platform::ReadWholeFile(path, text, std::numeric_limits<std::size_t>::max()))
        return std::nullopt;
    struct stat info {};
    // A failed stat leaves the time at 0.
    const std::time_t modified = ::stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
    return FromText(std::move(text), modified);
}

DafifFile DafifFile::FromText(std::string text, std::time_t modified) {
    DafifFile file;
    file.bytes_ = std::move(text);
    file.modified_ = modified;
    const std::string_view bytes = file.bytes_;
    std::size_t at = 0;
    std::size_t number = 1;
    while (at < bytes.size()) {
        const std::size_t runEnd = std::min(bytes.find_first_not_of("\r\n", at), bytes.size());
        number += LineEnds(bytes.substr(at, runEnd - at));
        at = runEnd;
        if (at == bytes.size()) break;
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        // The kept length is cut to 1023 bytes, then to the first NUL inside them; find gives npos
        // when there is none, so min leaves the length alone. The text flag still judges the whole
        // line.
        std::size_t length = std::min(line.size(), kLineBufferSize - 1);
        length = std::min(length, line.substr(0, length).find('\0'));
        file.lines_.push_back({at, length, number, IsTextLine(line)});
        at = end;
    }
    return file;
}

std::string_view DafifFile::Record(std::size_t index) const {
    // Record 0 is span 1, because span 0 is the header; at() throws for an index past the end.
    const Span& span = lines_.at(index + 1);
    return std::string_view(bytes_).substr(span.begin, span.length);
}

std::vector<std::string_view> SplitFields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields(count);
    // Stops when the line runs out, so fields the line lacks stay empty; "A\tB\tC" with count 2
    // gives A and B.
    for (std::size_t i = 0; i < count && !line.empty(); ++i) {
        const std::size_t tab = line.find('\t');
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    return fields;
}

std::size_t FieldCount(std::string_view record) {
    return static_cast<std::size_t>(std::ranges::count(record, '\t')) + 1;
}

bool IsRecord(const DafifFile& file, std::size_t index, std::size_t fieldsUsed) {
    // Fields are counted on the record as kept, so TABs past byte 1023 add none.
    return file.IsText(index) && FieldCount(file.Record(index)) >= fieldsUsed;
}

std::string AirspaceKey(std::string_view identifier, std::string_view sector) {
    std::string key = Kept(identifier, 15);
    // No split field can contain a TAB, so the TAB keeps identifier and sector apart in the key.
    key += '\t';
    key += Kept(sector, 7);
    return key;
}

KeyedLines::KeyedLines(const DafifFile& file, std::size_t fieldCount, bool withSector,
                       std::size_t fieldsUsed) {
    for (std::size_t i = 0; i < file.RecordCount(); ++i) {
        auto fields = SplitFields(file.Record(i), fieldCount);
        // The key is built before the damage check, so a damaged line is still filed under the
        // airspace it starts with.
        const std::string key = AirspaceKey(fields[0], withSector ? fields[1] : std::string_view());
        if (IsRecord(file, i, fieldsUsed)) {
            byKey_[key].push_back(std::move(fields));
        } else {
            damagedByKey_[key].push_back(file.LineNumber(i));
        }
    }
}

const std::vector<std::vector<std::string_view>>& KeyedLines::Find(const std::string& key) const {
    // A static empty vector lets a missing key return a reference that stays valid.
    static const std::vector<std::vector<std::string_view>> kNone;
    const auto found = byKey_.find(key);
    return found != byKey_.end() ? found->second : kNone;
}

const std::vector<std::size_t>& KeyedLines::Damaged(const std::string& key) const {
    static const std::vector<std::size_t> kNone;
    const auto found = damagedByKey_.find(key);
    return found != damagedByKey_.end() ? found->second : kNone;
}

}  // namespace tandrel
