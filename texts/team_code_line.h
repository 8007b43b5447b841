#pragma once
// The own team code among the position texts (OwnTeamCodeText). The team
// code's owner installs the encoder at start-up; it answers nothing while
// team flying is off. Until one is installed the text stays "----".
//
// The fix-processing thread calls UpdateOwnTeamCodeText after each new
// position; installing may happen on any thread.

#include <functional>
#include <optional>
#include <string>

#include "texts/display_texts.h"

namespace texts {

// lonWest and latitude in radians (longitude positive west).
using OwnTeamCodeEncoder = std::function<std::optional<std::wstring>(double lonWest, double latitude)>;
void SetOwnTeamCodeEncoder(OwnTeamCodeEncoder encoder);

// Writes the code for the position into `texts`.OwnTeamCodeText.
void UpdateOwnTeamCodeText(DisplayTexts& texts, double lonWest, double latitude);

}  // namespace texts
