/*
 * Keeps the installed encoder behind a mutex and, for each position, runs it and writes its answer
 * into OwnTeamCodeText.
 */
#include "texts/team_code_line.h"

#include <memory>
#include <mutex>

#include "texts/display_texts.h"

namespace texts {
namespace {

std::mutex g_encoderMutex;
std::shared_ptr<const OwnTeamCodeEncoder> g_encoder;

}  // namespace

void SetOwnTeamCodeEncoder(OwnTeamCodeEncoder encoder) {
    // An empty function is stored as null, so updates skip it.
    auto installed = encoder ? std::make_shared<const OwnTeamCodeEncoder>(std::move(encoder))
                             : nullptr;
    const std::lock_guard lock(g_encoderMutex);
    g_encoder = std::move(installed);
}

void UpdateOwnTeamCodeText(DisplayTexts& texts, double lonWest, double latitude) {
    // Copied under the lock and called outside it, so an install neither waits on a call nor frees
    // the encoder in use.
    std::shared_ptr<const OwnTeamCodeEncoder> encoder;
    {
        const std::lock_guard lock(g_encoderMutex);
        encoder = g_encoder;
    }
    if (!encoder) return;
    // When the encoder answers nothing, the text keeps its last value.
    if (const std::optional<std::wstring> code = (*encoder)(lonWest, latitude))
        texts.OwnTeamCodeText.Set(*code);
}

}  // namespace texts
