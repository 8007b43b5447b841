#pragma once
// The engine-noise level (ENL) from the sound card: two-second blocks of
// 8-bit mono sound at 8000 Hz, low-pass filtered, the level the spread of
// the filtered signal. Switched on by "ENLset.txt" in the documents folder,
// which may also set the filter and the number of restarts.
//
// The level goes to the flight log's services::EngineNoiseLevel, under its
// own lock; the per-fix writer reads it while it holds LogFileLock, so the
// order is LogFileLock before the sensor's lock, and the sensor never takes
// LogFileLock while it holds its own.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/shared_value.h"
#include "platform/message_box.h"
#include "recorder/engine_noise_level.h"
#include "recorder/settings_values.h"
#include "recorder/wave_recorder.h"
#include "services/flight_log.h"

namespace recorder {

class CEngineNoiseSensor final : public CWaveRecorder {
  public:
    // 8000 Hz, filter setting 100, two stages, two restarts.
    CEngineNoiseSensor();
    ~CEngineNoiseSensor() override;
    CEngineNoiseSensor(const CEngineNoiseSensor&) = delete;
    CEngineNoiseSensor& operator=(const CEngineNoiseSensor&) = delete;

    // Reads the settings from the open settingsFile ("ENLset.txt", up to
    // 120 bytes) and starts capturing, keeping start errors as boxes
    // (TakeBoxes; none for an absent sound device); true when capture began. A stall is
    // posted to the main window (MM_WIM_DATA) when notifyWindow is set.
    // The levels go to `level`, which outlives the capture; the settle
    // value and the two-stage flag read go to `declaration`.
    bool Start(void* notifyWindow, std::FILE* settingsFile, services::EngineNoiseLevel& level,
               core::SharedValue<EngineNoiseDeclaration>& declaration);
    // Closes and reopens the capture while restarts remain. UI thread,
    // never with LogFileLock held.
    void Restart();

    CWaveRecorder& Recorder() { return *this; }
    EnlSettings Settings() const { return settings_; }
    int RestartCount() const { return restartCount_; }
    // While negative, blocks are dropped unmeasured, one per step up.
    void SetDiscardCounter(int counter) { discard_ = counter; }
    // The main window has handled a stall: the next one may be posted.
    void StallHandled() { stallPosted_ = false; }

  protected:
    void OnWaveData() override;
    void OnCaptureStalled() override;

  private:
    void* notify_ = nullptr;
    services::EngineNoiseLevel* level_ = nullptr;  // set by Start
    EnlSettings settings_;
    float k_;
    int restartCount_ = 0;
    std::atomic<int> discard_{0};
    std::atomic<bool> stallPosted_{false};
};

// sensor.Start: whether capture began (the settings loader sets the
// declaration's `on` from it) and the boxes that say why not, for the
// caller to show.
struct EngineNoiseStart {
    bool on = false;
    std::vector<platform::MessageBoxRequest> boxes = {};
};
[[nodiscard]] EngineNoiseStart StartEngineNoiseSensor(
    CEngineNoiseSensor& sensor, void* notifyWindow, std::FILE* settingsFile,
    services::EngineNoiseLevel& level, core::SharedValue<EngineNoiseDeclaration>& declaration);

// The main window's MM_WIM_DATA handler: for wParam 0 and the sensor in
// lParam while the sensor is on (sensorOn: the declaration's `on`), writes "LXKV ENL SENSOR RESET"
// to the log when it is open (digested in an IGC log, flushed), restarts the sensor, and lets the
// next stall be posted; stalls posted meanwhile were never queued.
void OnEngineNoiseStall(services::FlightLog& log, std::uintptr_t wParam, std::intptr_t lParam,
                        bool sensorOn);

}  // namespace recorder
