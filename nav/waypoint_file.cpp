/*
 * Reads and appends waypoint records through TextFile. After an open, ProbeHeader fixes the
 * altitude unit and where the data starts. ReadWaypoint then walks the records from a position the
 * caller keeps, using the line parser and ReadAttachments. An append first asks AppendLead what
 * the file's tail needs, so the new record cannot be taken as an earlier record's comment. A
 * delete overwrites one character per line with ';', which leaves the offsets of all other records
 * valid. The read position, the end-of-file flag and comment_ are shared by these steps, so each
 * one seeks before it reads.
 */
#include "nav/waypoint_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "nav/waypoint_line_format.h"
#include "platform/trim.h"

namespace nav {
namespace {

// A comment or attachment line longer than this keeps only its beginning.
constexpr std::size_t kLongestLine = 1u << 16;

bool IsAttachmentLine(std::wstring_view line) {
    return line.size() >= 2 && MatchesAscii(line[0], L';') && MatchesAscii(line[1], L'#');
}

// The comment line's text: every '\' a line break (CR LF), CR and LF dropped.
std::wstring CommentText(std::wstring_view line) {
    std::wstring comment;
    // Each '\' grows into two characters, so the reserve counts it twice: "a\b" reserves 4.
    comment.reserve(line.size() +
                    static_cast<std::size_t>(std::count(line.begin(), line.end(), L'\\')));
    for (const wchar_t c : line) {
        if (c == L'\\') {
            comment += L"\r\n";
        } else if (c != L'\r' && c != L'\n') {
            comment += c;
        }
    }
    return comment;
}

void TakeAttachment(core::WaypointRecord& record, std::wstring_view line,
                    const core::SharedText* folder) {
    if (line.size() < 3) return;
    const wchar_t kind = line[2];
    const bool image = MatchesAscii(kind, L'i') || MatchesAscii(kind, L'I');
    const bool sound = MatchesAscii(kind, L's') || MatchesAscii(kind, L'S');
    const std::wstring_view name = platform::Trim(line.substr(3), L" \t\r\n");
    if ((!image && !sound) || name.empty()) return;
    // The error_code overload keeps exists from throwing; a failed check counts as a missing file,
    // and the attachment is dropped.
    std::error_code error;
    const std::wstring folderName = folder != nullptr ? folder->Get() : std::wstring();
    if (!std::filesystem::exists(core::AttachmentPath(folderName, name), error)) return;
    (image ? record.attachments.image : record.attachments.sound).assign(name);
}

// The elevation model's value for a record read without an altitude.
void TakeWaypointElevation(const core::ElevationModelSlot* terrain, core::WaypointRecord& record) {
    const auto model = terrain != nullptr ? terrain->Current() : nullptr;
    if (!model) return;
    const auto elevation = model->GetElevationAt(record.longitude, record.latitude);
    if (!elevation) return;
    record.altitude = *elevation;
    record.altitudeKnown = true;
    std::wstring& comment = record.attachments.comment;
    // A comment that is already there, or a comment line that was read even though it was empty,
    // gets "; DEM Alt." joined on; otherwise the comment becomes " DEM Alt.".
    if (record.attachments.commentLineOffset != 0 || !comment.empty()) {
        comment += L"; DEM Alt.";
    } else {
        comment = L" DEM Alt.";
    }
}

bool IsUtf16(core::TextEncoding encoding) {
    return encoding == core::TextEncoding::kUtf16Le || encoding == core::TextEncoding::kUtf16Be;
}

}  // namespace

bool CWaypointFile::OpenWaypoints(std::wstring_view path, core::OpenMode mode, bool quiet) {
    // Closing first and clearing the unit means a failed open keeps nothing of the previous file's
    // header.
    if (IsOpen()) Close();
    altitudesInMetres_ = false;
    if (!Open(path, mode, quiet)) return false;
    ProbeHeader();
    return true;
}

bool CWaypointFile::AttachWaypoints(int fd) {
    if (IsOpen()) Close();
    altitudesInMetres_ = false;
    if (!Attach(fd)) return false;
    ProbeHeader();
    return true;
}

void CWaypointFile::ProbeHeader() {
    altitudesInMetres_ = false;
    linesNotRecords_ = 0;
    endsInsideRecord_ = false;
    SetPosition(DataStart());
    ClearEndOfFile();
    // The first line is read from DataStart. When it is the "ALT[M]" header, DataStart moves
    // behind it, so later reads and LastLineStart never see the header.
    const auto first = ReadLine(L'\n', 0);
    if (first && IsMetresHeader(*first)) {
        altitudesInMetres_ = true;
        SetDataStart(GetPosition());
    }
    // Rewinds so that the first ReadWaypoint starts at the first data line.
    SetPosition(DataStart());
    ClearEndOfFile();
}

CWaypointFile::ReadResult CWaypointFile::ReadWaypoint(std::uint64_t& position,
                                                      core::WaypointRecord& record,
                                                      std::uint64_t& lineStart,
                                                      core::MapExtension* extension) {
    if (!IsOpen()) return kNotOpen;
    SetPosition(position);
    ClearEndOfFile();
    record.name.Clear();
    record.attachments.Clear();
    record.kind = core::kKindWaypoint;
    record.flags = 0;
    // Zeroed so that a line without map values leaves them all 0, as CWaypointEntry expects.
    if (extension != nullptr) extension->fill(0.0F);

    const core::UtmParameters utm = Utm();
    while (const auto line = ReadNextDataLine(L'\n', L';', 0)) {
        const WaypointLine parsed =
            parser_.Parse(*line, altitudesInMetres_, utm, record, extension);
        if (!parsed.accepted) {
            // A data line the parser refuses is counted and skipped; the loop goes on until it
            // finds a record or reaches the end.
            ++linesNotRecords_;
            continue;
        }
        // Taken before ReadAttachments, which moves the file past the comment and attachment
        // lines.
        lineStart = LineStart();
        if (parsed.attachmentsFollow) ReadAttachments(record);
        // The elevation is taken after the attachments are read, so " DEM Alt." joins a comment
        // read from the file instead of being overwritten by it.
        if (!record.altitudeKnown) TakeWaypointElevation(terrain_, record);
        position = GetPosition();
        if (AtEnd() && EndsInsideLine()) endsInsideRecord_ = true;
        return kRead;
    }
    return kEnd;
}

// Reads the lines after a record with the '\' prefix: the comment line, then
// up to two ";#" lines. The first line that is neither is left for the next
// read. A file that ends here keeps the record as it is.
void CWaypointFile::ReadAttachments(core::WaypointRecord& record) {
    // Joins the pieces ReadLine returns until one ends in '\n' or the file ends. It returns false
    // only when nothing at all was left, because a blank line still holds its line end.
    const auto readWholeLine = [this]() {
        comment_.clear();
        while (const auto piece = ReadLine(L'\n', 0)) {
            if (comment_.size() < kLongestLine) comment_ += piece->substr(0, kLongestLine);
            if (piece->back() == L'\n' || EndOfFile()) break;
        }
        return !comment_.empty();
    };

    // next keeps the start of each line read, so that the first line not consumed can be returned
    // to at the end.
    std::uint64_t next = GetPosition();
    bool have = readWholeLine();
    if (!have) endsInsideRecord_ = true;  // the comment line it announces is missing
    if (have && !IsAttachmentLine(comment_)) {
        // DeleteWaypoint later writes ';' over the start of this line.
        record.attachments.commentLineOffset = next;
        record.attachments.comment = CommentText(comment_);
        next = GetPosition();
        have = readWholeLine();
    }
    // At most two ";#" lines are taken. A third is left in place, and the next read skips it as a
    // comment.
    for (int count = 0; count < 2 && have && IsAttachmentLine(comment_); ++count) {
        TakeAttachment(record, comment_, attachmentFolder_);
        next = GetPosition();
        have = readWholeLine();
    }
    SetPosition(next);
    ClearEndOfFile();
}

// Where the last line of the file starts (a line end at the very end does
// not count); nothing when it lies further back than a record line can be.
std::optional<std::uint64_t> CWaypointFile::LastLineStart() {
    constexpr std::uint64_t kTail = 4096;
    const auto length = GetLength();
    if (!length || *length <= DataStart()) return std::nullopt;
    const bool utf16 = IsUtf16(GetEncoding());
    const std::uint64_t unit = utf16 ? 2 : 1;
    // Only the last 4096 bytes are searched, starting no earlier than DataStart.
    std::uint64_t tailStart = std::max(DataStart(), *length > kTail ? *length - kTail : 0);
    // In UTF-16, the tail start is kept on a character boundary counted from DataStart. For
    // example, DataStart 2 and length 5001 give 905, which moves to 906.
    if (utf16 && (tailStart - DataStart()) % 2 != 0) ++tailStart;

    std::string tail(*length - tailStart, '\0');
    SetPosition(tailStart);
    tail.resize(ReadBytes(tail.data(), tail.size()));
    const bool bigEndian = GetEncoding() == core::TextEncoding::kUtf16Be;
    const auto lineEndAt = [&](std::size_t i) {
        if (!utf16) return tail[i] == '\n';
        const char low = bigEndian ? tail[i + 1] : tail[i];
        const char high = bigEndian ? tail[i] : tail[i + 1];
        return low == '\n' && high == '\0';
    };
    std::size_t end = tail.size() - tail.size() % unit;
    // A line end at the very end is dropped first. For "a\nb\n", end goes from 4 to 3, the scan
    // finds '\n' at index 1, and it returns tailStart + 2, where "b" starts.
    if (end >= unit && lineEndAt(end - unit)) end -= unit;
    for (std::size_t i = end; i >= unit; i -= unit) {
        if (lineEndAt(i - unit)) return tailStart + i;
    }
    // No line end was found, but the tail reaches back to DataStart: the file has one data line,
    // and it starts there.
    if (tailStart == DataStart()) return DataStart();
    return std::nullopt;
}

bool CWaypointFile::EndsWithLineEnd() {
    const auto length = GetLength();
    const std::uint64_t unit = IsUtf16(GetEncoding()) ? 2 : 1;
    // A file with no data counts as ended, so nothing is written before the first record.
    if (!length || *length < DataStart() + unit) return true;
    SetPosition(*length - unit);
    ClearEndOfFile();
    // Only '\n' counts. A file whose last character is a lone '\r' reads as not ended.
    return ReadCharacter() == L'\n';
}

core::UtmParameters CWaypointFile::Utm() const {
    return position_ != nullptr ? position_->Get().utm : core::UtmParameters();
}

std::wstring_view CWaypointFile::AppendLead() {
    const bool ended = EndsWithLineEnd();
    bool bareRecord = false;
    if (const auto start = LastLineStart()) {
        SetPosition(*start);
        ClearEndOfFile();
        if (const auto line = ReadLine(L'\n', 0)) {
            core::WaypointRecord scratch;
            bareRecord =
                parser_.Parse(*line, altitudesInMetres_, Utm(), scratch, nullptr).attachmentsFollow;
        }
    }
    // The last line is a record with the '\' prefix whose comment line is missing. If that line is
    // ended, one CR LF adds an empty comment line. If not, the first CR LF ends the record line
    // and the second is the empty comment line.
    if (bareRecord) return ended ? L"\r\n" : L"\r\n\r\n";
    return ended ? L"" : L"\r\n";
}

std::optional<std::uint64_t> CWaypointFile::AppendWaypoint(const core::WaypointRecord& record,
                                                           bool shownInMetres,
                                                           const core::MapExtension* extension) {
    if (!IsOpen()) return std::nullopt;
    const std::wstring_view lead = AppendLead();
    if (!SeekToEnd()) return std::nullopt;
    // The lead is written before start is taken, so the offset returned points at the record's own
    // line.
    if (!lead.empty() && !WriteLine(lead)) return std::nullopt;

    const std::uint64_t start = GetPosition();
    if (WriteLine(FormatWaypointLines(record, extension, shownInMetres, altitudesInMetres_)))
        return start;

    const auto length = GetLength();
    // Part of the text may have been written. A ';' over its first character turns that line into
    // a comment, so the next read passes over it.
    if (length && *length > start) PutCharAt(start, ';');
    SeekToEnd();
    return std::nullopt;
}

bool CWaypointFile::DeleteWaypoint(std::uint64_t lineStart, const core::WaypointRecord& record) {
    if (!PutCharAt(lineStart, ';')) return false;
    // An offset of 0 means there is no comment line, because a comment line always follows its
    // record line and so never starts at 0. If this second write fails, false is returned with the
    // record line already commented out.
    const std::uint64_t commentLine = record.attachments.commentLineOffset;
    return commentLine == 0 || PutCharAt(commentLine, ';');
}

}  // namespace nav
