/*
 * Reads one attribute table out of an E00 file. Open skips to the first line that starts with the
 * table's name and is at least 50 columns long, parses the item lines that follow it, lays the
 * items end to end in one record stream and remembers the file position after them. ReadRecords
 * reopens the file at that position, joins the 80-column lines of each record and cuts each kept
 * item's field out by its column. Lookup then finds a value by item name and record number.
 * InfoSectionCut is separate: it scans the INFO section of a file to name the table where the file
 * breaks off.
 */
#include "tools/quorlin/info_table.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/numbers.h"
#include "platform/trim.h"

namespace quorlin {
namespace {

// Records are written in lines of this many columns. Each line is padded to this width, so an
// item's column is fixed across the lines of a record.
constexpr std::size_t kRecordLine = 80;

// A number from fixed columns of a line; 0 when it does not scan.
int FieldInt(std::string_view line, std::size_t start, std::size_t width) {
    // A field that starts at or past the end of the line reads as 0 instead of being cut, so a
    // short line gives zeros for its missing fields.
    if (start >= line.size()) return 0;
    const auto v = platform::ScanInt(line.substr(start, width));
    return v ? v->value : 0;
}

// Text, date and integer-text fields take their stored width, and a negative width counts as 0.
// Binary integers take 6 columns for width 2 and 11 otherwise. Binary reals take 24 columns for
// width 8 and 14 otherwise. Any other type is given kNone and 0 columns, so it takes no room in
// the stream; for example, type 50 with width 4 gives 11 columns.
void SetLayout(CInfoItem& item) {
    switch (item.type) {
        case 10: item.kind = InfoKind::kDate, item.columns = static_cast<std::size_t>(std::max(item.width, 0)); break;
        case 20: item.kind = InfoKind::kText, item.columns = static_cast<std::size_t>(std::max(item.width, 0)); break;
        case 30: item.kind = InfoKind::kInteger, item.columns = static_cast<std::size_t>(std::max(item.width, 0)); break;
        case 40: item.kind = InfoKind::kReal, item.columns = 14; break;
        case 50: item.kind = InfoKind::kInteger, item.columns = item.width == 2 ? 6 : 11; break;
        case 60: item.kind = InfoKind::kReal, item.columns = item.width == 8 ? 24 : 14; break;
        default: item.kind = InfoKind::kNone, item.columns = 0; break;
    }
}

// A number that does not scan stays 0. A date keeps its first 8 characters, padded with blanks,
// and a blank at place 4 or 6 becomes '0', so "1998 7 4" gives "1998/07/04".
CInfoValue Convert(const CInfoItem& item, std::string_view field) {
    CInfoValue value;
    value.kind = item.kind;
    switch (item.kind) {
        case InfoKind::kReal:
            if (const auto v = platform::ScanDouble(field)) value.real = v->value;
            break;
        case InfoKind::kInteger:
            if (const auto v = platform::ScanInt(field)) value.integer = v->value;
            break;
        case InfoKind::kText: value.text = std::string(field); break;
        case InfoKind::kDate: {
            std::string d(field.substr(0, 8));
            d.resize(8, ' ');
            if (d[4] == ' ') d[4] = '0';
            if (d[6] == ' ') d[6] = '0';
            value.text = d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
            break;
        }
        case InfoKind::kNone: break;
    }
    return value;
}

std::string Upper(std::string text) {
    // The character is cast to unsigned char before toupper, because toupper needs a value that
    // fits in unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<CInfoItem> ParseInfoItem(std::string_view line) {
    // A line must reach at least into the type field, which starts at column 34.
    if (line.size() < 35) return std::nullopt;
    CInfoItem item;
    // The explicit length of 3 keeps the NUL in the set of characters that are trimmed.
    item.name = platform::TrimRight(line.substr(0, 16), std::string_view(" \0\t", 3));
    item.width = FieldInt(line, 16, 3);
    item.outputWidth = FieldInt(line, 28, 4);
    // Dropping the units digit files a code such as 52 under type 50.
    item.type = FieldInt(line, 34, 3) / 10 * 10;
    // The index is read only when the line runs past column 65. A negative index refuses the whole
    // line.
    item.index = line.size() > 65 ? FieldInt(line, 65, 4) : 0;
    if (item.index < 0) return std::nullopt;
    SetLayout(item);
    return item;
}

// The table name is "<BASE>.<SUFFIX>" in capitals, so the file "hynet.e00" with suffix "aat" gives
// "HYNET.AAT".
CInfoTable::CInfoTable(std::filesystem::path path, std::string_view suffix) : path_(std::move(path)) {
    base_ = Upper(path_.stem().string());
    tableName_ = base_ + "." + Upper(std::string(suffix));
}

std::optional<std::string> InfoSectionCut(const std::filesystem::path& e00) {
    E00File file(e00);
    if (!file.IsOpen()) return std::nullopt;
    std::string line, table;
    bool inInfo = false;
    // Lines before the first one that starts with "IFO" are skipped. After it, each header line
    // replaces `table`, so at the end of the file `table` names the last table begun.
    while (file.ReadLine(line)) {
        if (!inInfo) {
            inInfo = line.starts_with("IFO");
            continue;
        }
        if (line.starts_with("EOI")) return std::nullopt;
        // A table's header: its name (with a '.') in the first 32 columns.
        if (line.size() >= 50 && line[0] != ' ' && line.find('.') < 32)
            table = std::string(platform::TrimRight(std::string_view(line).substr(0, 32), " "));
    }
    if (!inInfo) return std::nullopt;
    return table;
}

std::string InfoSectionCutText(const std::string& table) {
    // An empty name means the file ended before the first table header.
    if (table.empty()) return "It ends at the start of its INFO tables: the file is cut short.";
    return "It ends inside its INFO tables, in table " + table + ": the file is cut short.";
}

bool CInfoTable::Open() {
    // The table is marked closed and its items are cleared first, so a failed reopen leaves no old
    // items behind.
    open_ = false;
    items_.clear();
    E00File file(path_);
    if (!file.IsOpen() || ReadE00Start(file) != E00Start::kReadable) return false;
    std::string line;
    bool found = false;
    while (!found && file.ReadLine(line)) found = line.starts_with(tableName_) && line.size() >= 50;
    if (!found) return false;
    // In the header line, columns 38 to 41 give the number of item lines and columns 46 to 55 the
    // number of records. A negative record count reads as 0.
    const int itemLines = FieldInt(line, 38, 4);
    declaredRecords_ = std::max(FieldInt(line, 46, 10), 0);
    if (itemLines < 1) return false;
    recordColumns_ = 0;
    // Every declared item line is read. A line that does not parse takes no columns. An item of
    // unknown type adds 0 columns and is dropped. For example, fields of 4, 11 and 14 columns
    // start at 0, 4 and 15, giving a 29-column record.
    for (int i = 0; i < itemLines; ++i) {
        if (!file.ReadLine(line)) return false;
        auto item = ParseInfoItem(line);
        if (!item) continue;
        item->column = recordColumns_;
        recordColumns_ += item->columns;
        if (item->kind != InfoKind::kNone) items_.push_back(std::move(*item));
    }
    // ReadRecords seeks back to this position, so the header never needs to be read again.
    dataStart_ = file.Tell();
    ResolveNames();
    open_ = true;
    return true;
}

// Each name comes from the first item, in declaration order, that ends with the given suffix.
void CInfoTable::ResolveNames() {
    const auto firstEnding = [this](std::string_view end) {
        for (const CInfoItem& item : items_) {
            if (item.name.ends_with(end)) return item.name;
        }
        return std::string();
    };
    nameItem_ = firstEnding("NAME");
    valueItem_ = firstEnding("VAL");
    typeItem_ = firstEnding("TYPE");
    areaItem_ = firstEnding("AREA");
    idItem_ = firstEnding("-ID");
    // The record item is set only when an item is named exactly "<BASE>#". The test is on the
    // optional itself, so an item at index 0 also counts.
    recordItem_ = ItemIndex(base_ + "#") ? base_ + "#" : std::string();
}

std::optional<std::size_t> CInfoTable::ItemIndex(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name) return i;
    }
    return std::nullopt;
}

bool CInfoTable::ReadRecords(const std::vector<std::string>* wanted) {
    if (!open_) return false;
    records_.clear();
    byNumber_.clear();
    E00File file(path_);
    if (!file.Seek(dataStart_)) return false;
    const auto numberItem = ItemIndex(recordItem_);
    // The record-number item is always kept, so byNumber_ can still be filled when `wanted` leaves
    // it out.
    std::vector<bool> keep(items_.size(), true);
    if (wanted) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            keep[i] = i == numberItem || std::find(wanted->begin(), wanted->end(), items_[i].name) != wanted->end();
        }
    }
    // This is the ceiling of the record's width in 80-column lines, so 100 columns take 2 lines. A
    // table with no columns reads no records.
    const std::size_t lines = (recordColumns_ + kRecordLine - 1) / kRecordLine;
    std::string stream, line;
    for (int r = 0; r < declaredRecords_ && lines > 0; ++r) {
        stream.clear();
        for (std::size_t l = 0; l < lines; ++l) {
            // When the file ends inside a record, that record is dropped and the records read so
            // far are kept.
            if (!file.ReadLine(line)) return true;
            line.resize(kRecordLine, ' ');
            stream += line;
        }
        std::vector<CInfoValue> record(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // Items that are not kept keep kind kNone, so Lookup gives null for them.
            if (keep[i]) record[i] = Convert(items_[i], std::string_view(stream).substr(items_[i].column, items_[i].columns));
        }
        // If a record number repeats, emplace keeps the row of the first record with it.
        if (numberItem) byNumber_.emplace(record[*numberItem].integer, records_.size());
        records_.push_back(std::move(record));
    }
    return true;
}

const CInfoValue* CInfoTable::Lookup(std::string_view item, int record) const {
    const auto index = ItemIndex(item);
    if (!index) return nullptr;
    std::size_t row = 0;
    // With a record item, `record` is matched against that item's values. Without one, it is an
    // ordinal from 1, so record 1 is row 0.
    if (!recordItem_.empty()) {
        const auto found = byNumber_.find(record);
        if (found == byNumber_.end()) return nullptr;
        row = found->second;
    } else {
        if (record < 1 || static_cast<std::size_t>(record) > records_.size()) return nullptr;
        row = static_cast<std::size_t>(record) - 1;
    }
    const CInfoValue& value = records_[row][*index];
    return value.kind == InfoKind::kNone ? nullptr : &value;
}

}  // namespace quorlin
