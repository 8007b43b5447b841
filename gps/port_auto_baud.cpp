#include "gps/port_auto_baud.h"

namespace gps {

void AutoBaudSearch::Arm(std::uint32_t now) {
    lastSentenceTick_ = now;
    armed_ = true;
}

void AutoBaudSearch::Restart() {
    rateIndex_ = kAutoBaudRates.size();
    Arm();
}

bool AutoBaudSearch::TakeDue(std::uint32_t now) {
    if (!armed_.load()) return false;
    if (now - lastSentenceTick_.load() <= kAutoBaudSilenceMs) return false;
    armed_ = false;
    return true;
}

std::uint32_t AutoBaudSearch::AdvanceRate() {
    std::size_t index = rateIndex_.load() + 1;
    if (index >= kAutoBaudRates.size()) index = 0;
    rateIndex_ = index;
    return kAutoBaudRates[index];
}

}  // namespace gps
