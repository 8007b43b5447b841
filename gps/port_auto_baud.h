#pragma once
// The search for the rate of a receiver whose rate is not known.
//
// Every sentence that classifies shows the rate is right and re-arms the
// search. When "AutoBaud" is on and no sentence has come for more than
// 4.5 s, the map view's timer (GpsPort::PollAutoBaud) asks the reader to
// step to the next rate of the cycle; the reader re-arms after each step,
// so the rate moves on every 4.5 s or so until a sentence comes. The rate a
// step put in force goes back to the reader's services, which store it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/clock.h"

namespace gps {

// 115200 is not in the cycle.
inline constexpr std::array<std::uint32_t, 7> kAutoBaudRates{4800,  9600,  14400, 19200,
                                                             28800, 38400, 57600};
inline constexpr std::uint32_t kAutoBaudSilenceMs = 4500;

// The search's state, one per port. Written by the reader (steps,
// sentences), the timer and the dialog; each member a single word.
class AutoBaudSearch {
  public:
    // A sentence came (or a step was made) at `now`: the search waits again.
    void Arm(std::uint32_t now = platform::TickCount());

    // The port dialog's "AutoReset" tick: armed now, and the next step goes
    // to the first rate of the cycle.
    void Restart();

    // The timer's part: when armed and more than 4.5 s have passed since
    // the last sentence at `now`, disarms and returns true (a step is due).
    bool TakeDue(std::uint32_t now);

    // A step for the reader to make.
    void RequestStep() { stepRequested_ = true; }
    // The reader's part: takes a pending step request.
    bool TakeStepRequest() { return stepRequested_.exchange(false); }
    bool StepRequested() const { return stepRequested_.load(); }
    // Advances to the next rate of the cycle (after the last, and after a
    // restart, the first) and returns it.
    std::uint32_t AdvanceRate();

    // The rate index last applied (0..6; 7 after a restart). For the dialog
    // and tests.
    std::size_t Index() const { return rateIndex_.load(); }
    bool Armed() const { return armed_.load(); }

  private:
    std::atomic<std::size_t> rateIndex_{0};
    std::atomic<bool> stepRequested_{false};
    std::atomic<bool> armed_{false};
    std::atomic<std::uint32_t> lastSentenceTick_{platform::TickCount()};
};

}  // namespace gps
