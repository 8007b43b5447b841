#pragma once
// Turning one classified sentence into values of the pending fix record
// and the parser state (both in `input`). Runs on the port reader's thread.

#include <string_view>

#include "gps/fix_input.h"
#include "gps/nmea_sentence_type.h"
#include "gps/settings_values.h"

namespace gps {

// `sentence` runs from its '$' to the end of its text (where the '*' was).
// Returns 1 when the sentence is to be logged and committed now, 0 when it
// was refused or its values wait for a later sentence. The binary frame has
// its own entry (ParseBinaryFrame); given here it gives 0. The sentence is
// read with the settings of the reader's pass ("NMEA_code", "Sirf_GGA",
// the heading correction, whether the wind comes from the instrument).
int ParseNmeaSentence(FixInput& input, std::string_view sentence, SentenceType type,
                      const GpsInputSettings& settings);

}  // namespace gps
