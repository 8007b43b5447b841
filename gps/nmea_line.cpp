#include "gps/nmea_line.h"

#include <string_view>

#include "gps/nmea_classify.h"
#include "gps/nmea_parse.h"

namespace gps {

NmeaLineResult HandleNmeaLine(FixInput& input, std::span<char> line,
                              const GpsInputSettings& settings) {
    if (line.empty() || line.front() != '$' || line.back() != '\n') return {};
    const SentenceType type =
        ClassifyNmeaSentence(line, input.parser, *input.environment, input.flarm);
    if (type == SentenceType::kNone) return {};
    // A replay owns the pending fix: the sentence was read (and handed to
    // FLARM by the classification) but is neither parsed nor committed.
    if (ReplayRunning(input)) return {type, false};
    // The sentence ends where its '*' was.
    const std::string_view sentence(line.data(), NmeaLineEnd(line) - 3);
    return {type, ParseNmeaSentence(input, sentence, type, settings) != 0};
}

}  // namespace gps
