#pragma once
// One received line through framing, classification and parsing.

#include <span>

#include "gps/fix_input.h"
#include "gps/nmea_sentence_type.h"
#include "gps/settings_values.h"

namespace gps {

struct NmeaLineResult {
    // What the line classified as; kNone when it was dropped or went to the
    // FLARM library. Any other type shows that the port speaks at the right
    // rate (the reader re-arms its automatic baud search on it).
    SentenceType type = SentenceType::kNone;
    // The parser asks for the fix to be logged and committed.
    bool accepted = false;
    // What was accepted is a receiver's fix (a position, or a GPS altitude
    // of a fix of quality): the receiver is there. Set by the standard step
    // (DefaultGpsInputHandlers).
    bool receiverFix = false;
};

// `line` is the reader's line: '$' first and LF last, a CR before the LF or
// none (a '!'-started line as '$' and three zero bytes). Anything else is
// dropped. The line is changed in place: its '*' becomes a zero byte. While
// a replay runs (input.replayRunning) a line is only classified, never parsed
// or accepted. The sentence is parsed with `settings`, the reader pass's copy.
// The parser reads into `input`.
NmeaLineResult HandleNmeaLine(FixInput& input, std::span<char> line,
                              const GpsInputSettings& settings);

}  // namespace gps
