/*
 * Classifies a received line by testing a few fixed character positions of its identifier, then
 * verifying the trailing checksum. LineView guards those lookups so that positions at or past the
 * LF read as -1. ClassifyNmeaSentence requires a final LF, dispatches on the character at position
 * 4, checks "*hh" and cuts the sentence at the '*'. FLARM sentences are noted in the parser state,
 * handed to the library when FLARM is present, and returned as kNone.
 */
#include "gps/nmea_classify.h"

#include <cstddef>

#include "gps/nmea_checksum.h"
#include "gps/nmea_environment.h"
#include "gps/nmea_parser_state.h"
#include "services/flarm_library.h"

namespace gps {
namespace {

// The characters of a line before its LF; positions beyond it read as a
// value no character has, so a short line never matches on stale bytes.
class LineView {
  public:
    explicit LineView(std::span<char> line) : line_(line) {}

    int At(std::size_t position) const {
        // The last element is the LF. For "$GPRMC\n" (size 7), position 5 reads 'C' while position
        // 6, the LF, reads -1.
        if (position + 1 >= line_.size()) return -1;
        // The cast through unsigned char keeps bytes above 127 positive, so they never equal -1.
        return static_cast<unsigned char>(line_[position]);
    }
    bool Is(std::size_t position, char c) const {
        return At(position) == static_cast<unsigned char>(c);
    }

  private:
    std::span<char> line_;
};

using T = SentenceType;

T ClassifyD(const LineView& l) {
    if (!l.Is(3, 'H')) return T::kNone;
    if (l.Is(5, 'M')) return T::kHdm;
    if (l.Is(5, 'T')) return T::kHdt;
    if (l.Is(5, 'G')) return T::kHdg;
    return T::kNone;
}

T ClassifyI(const LineView& l) {
    if (l.Is(5, 'D') && l.Is(3, 'A') && l.Is(1, 'P')) return T::kAid;
    if (l.Is(5, 'N') && l.Is(3, 'W') && l.Is(2, 'P')) return T::kPwin;
    return T::kNone;
}

T ClassifyS(const LineView& l) {
    if (l.Is(5, 'A') && l.Is(3, 'G') && l.Is(2, 'P')) return T::kGsa;
    if (l.Is(5, ',') && l.Is(6, '1') && l.Is(3, 'C') && l.Is(2, 'G')) return T::kGcs;
    if (l.Is(5, '1') && l.Is(3, 'A') && l.Is(2, 'T') && l.Is(1, 'P')) return T::kPtas1;
    return T::kNone;
}

T ClassifyP(const LineView& l) {
    if (!l.Is(3, 'W') || !l.Is(2, 'X') || !l.Is(1, 'L')) return T::kNone;
    if (l.Is(5, '0')) return T::kLxwp0;
    if (l.Is(5, '2')) return T::kLxwp2;
    return T::kNone;
}

T ClassifyFlarm(const LineView& l) {
    if (!l.Is(3, 'L') || !l.Is(1, 'P') || !l.Is(2, 'F')) return T::kNone;
    switch (l.At(5)) {
        case 'U':
            return T::kPflau;
        case 'A':
            return T::kPflaa;
        case 'V':
            return T::kPflav;
        case 'C':
            return T::kPflac;
        case 'E':
            return T::kPflae;
        default:
            return T::kNone;
    }
}

bool IsPfs(const LineView& l) {
    return l.Is(3, 'S') && l.Is(1, 'P') && l.Is(2, 'F');
}

// The sentence type by the identifier's characters alone.
T ClassifyIdentifier(const LineView& l) {
    // Position 4 is the next-to-last identifier letter, e.g. 'M' in "$GPRMC". Positions 5, 3, 2
    // and 1 then narrow the match.
    switch (l.At(4)) {
        case 'M':
            if (l.Is(5, 'C')) return T::kRmc;
            return l.Is(5, 'Z') ? T::kRmz : T::kNone;
        case 'T':
            return l.Is(5, 'G') ? T::kVtg : T::kNone;
        case 'G':
            return l.Is(5, 'A') ? T::kGga : T::kNone;
        case 'L':
            return l.Is(5, 'L') ? T::kGll : T::kNone;
        case 'D':
            return ClassifyD(l);
        case '5':
            return l.Is(5, '0') && l.Is(3, 'B') ? T::kB50 : T::kNone;
        case 'E':
            return l.Is(5, 'R') && l.Is(3, 'S') && l.Is(2, 'B') ? T::kBser : T::kNone;
        case 'w':
            // Position 3 must be a zero byte, as in a '!'-started line.
            return l.Is(5, ',') && l.At(3) == 0 ? T::kBangW : T::kNone;
        case 'I':
            return ClassifyI(l);
        case 'S':
            return ClassifyS(l);
        case 'P':
            return ClassifyP(l);
        case 'N':
            return l.Is(5, '1') && l.Is(3, 'A') && l.Is(2, 'Z') && l.Is(1, 'P') ? T::kPressureMetres
                                                                                : T::kNone;
        case 'R':
            return l.Is(5, 'A') && l.Is(3, 'S') && l.Is(2, 'F') && l.Is(1, 'P') ? T::kPressureMetres
                                                                                : T::kNone;
        case 'B':
            return IsPfs(l) ? T::kPfsb : T::kNone;
        case '!':
            return IsPfs(l) ? T::kPfsBang : T::kNone;
        case 'A':
            return ClassifyFlarm(l);
        case 'C':
            return l.Is(3, 'L') && l.Is(1, 'P') && l.Is(2, 'I') ? T::kPilc : T::kNone;
        default:
            return T::kNone;
    }
}

// "*hh" right before the line end, matching the XOR of the bytes between
// '$' and '*' ($PFS!: from position 8).
bool ChecksumHolds(std::span<char> line, SentenceType type) {
    const std::size_t end = NmeaLineEnd(line);
    // An end below 4 leaves no room for '$' and "*hh". The '*' must sit exactly three before the
    // end.
    if (end < 4 || line[end - 3] != '*') return false;
    const int star = static_cast<int>(end - 3);
    // The XOR covers the bytes up to, but not including, the '*'.
    const int computed = type == T::kPfsBang ? NmeaChecksum(line.data() + 8, star - 8)
                                             : NmeaChecksum(line.data() + 1, star - 1);
    // Two hex digits, high first: "*4F" gives 16*4 + 15 = 79.
    const int sent = 16 * ChecksumDigitValue(line[end - 2]) + ChecksumDigitValue(line[end - 1]);
    return computed == sent;
}

void TransferToFlarm(SentenceType type, std::span<char> line, std::size_t star,
                     NmeaParserState& state, const NmeaEnvironment& environment,
                     const services::FlarmLibrary* flarm) {
    state.flarmSeen = true;
    if (flarm == nullptr) return;
    // The text starts at position 7. On a shorter line it starts at the '*', which is then a zero
    // byte, so the text is empty.
    const char* text = line.data() + (star < 7 ? star : 7);
    flarm->Transfer(static_cast<int>(type), text, static_cast<float>(environment.TrueCourse()),
                    static_cast<float>(environment.WindCorrectionAngle()));
}

}  // namespace

std::size_t NmeaLineEnd(std::span<const char> line) {
    // An empty span gives 0. Otherwise this is the last index, which the caller has checked holds
    // the LF.
    std::size_t end = line.empty() ? 0 : line.size() - 1;
    // For a line ending "*4F\r\n" of size n, the end becomes n-2, the CR's index.
    if (end > 0 && line[end - 1] == '\r') --end;
    return end;
}

SentenceType ClassifyNmeaSentence(std::span<char> line, NmeaParserState& state,
                                  const NmeaEnvironment& environment,
                                  const services::FlarmLibrary* flarm) {
    // A line without its final LF is incomplete and is never classified.
    if (line.empty() || line.back() != '\n') return T::kNone;
    const SentenceType type = ClassifyIdentifier(LineView(line));
    if (type == T::kNone || !ChecksumHolds(line, type)) return T::kNone;
    // ChecksumHolds required an end of at least 4 with a '*' three before it, so `star` indexes
    // that '*'.
    const std::size_t star = NmeaLineEnd(line) - 3;
    // Zeroing the '*' ends the sentence text before its checksum for the field parsers.
    line[star] = '\0';
    if (!IsFlarmSentence(type)) return type;
    state.flarmOnPort = true;
    if (FlarmPresent()) TransferToFlarm(type, line, star, state, environment, flarm);
    // FLARM sentences stop here even when FLARM is absent, so callers never parse them as fixes.
    return T::kNone;
}

}  // namespace gps
