#pragma once
// Telling sentences apart and checking their frame: which of the known
// sentence types a received line is, whether its checksum holds, and
// handing FLARM traffic sentences to the FLARM library.

#include <cstddef>
#include <span>

#include "gps/nmea_environment.h"
#include "gps/nmea_parser_state.h"
#include "gps/nmea_sentence_type.h"
#include "services/flarm_library.h"

namespace gps {

// Where a line's text ends: the index of its LF, or of the CR right before
// it. An LF alone ends a line as CR LF does, and the CR never counts.
std::size_t NmeaLineEnd(std::span<const char> line);

// Classifies one received line: `line` runs from its '$' to its LF, with or
// without a CR before it (a '!'-started line comes as '$' and three zero
// bytes, then the rest). Decides on the identifier's characters (the talker
// is not checked), then requires "*hh" right before the line end with a
// matching checksum.
// On success the '*' has become a zero byte, so the sentence ends before its
// checksum. FLARM traffic sentences (only while FLARM is present) go to the
// FLARM library `flarm` (none: nowhere) and give kNone, as does anything
// not taken. A FLARM sentence is noted in `state` (flarmOnPort,
// flarmSeen); FLARM is handed the course and the wind correction angle
// `environment` gives.
SentenceType ClassifyNmeaSentence(std::span<char> line, NmeaParserState& state,
                                  const NmeaEnvironment& environment,
                                  const services::FlarmLibrary* flarm = nullptr);

}  // namespace gps
