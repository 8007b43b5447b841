#pragma once
// The raw capture: everything the GPS port receives, appended unchanged to
// "rawKOR_VANdata##!!.txt" while capturing is switched on (logging options).
// The file is looked for in the documents folder's (its opener's
// `documentsFolder`, ending in '/') "KOR_VAN WinCE" folder,
// then in the documents folder (where the flight logs go), which is made
// when it does not exist; never in the working folder.
//
// The GPS port owns one (gps::GpsPort::Capture()): its reader opens the
// file when it starts and writes what it receives, the logging options
// switch it, shut-down closes it. Any thread; the file is written and
// opened or closed under the capture's own lock.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace gps {

inline constexpr std::string_view kRawCaptureFileName = "rawKOR_VANdata##!!.txt";

class RawCapture {
  public:
    RawCapture() = default;
    RawCapture(const RawCapture&) = delete;
    RawCapture& operator=(const RawCapture&) = delete;

    // Capturing is on. A failed open switches it off.
    bool On() const { return rawDataCapture.load(); }
    // Switches capturing on or off without opening or closing the file
    // (OpenRawDataLog does); whether it was on.
    bool SetOn(bool on) { return rawDataCapture.exchange(on); }

    // Opens the capture file in `documentsFolder` when capturing is on and
    // it is not open; closes it when capturing is off. Leaves capturing on
    // when the file is open, off otherwise.
    void OpenRawDataLog(const std::wstring& documentsFolder);

    // Appends bytes when the capture file is open.
    void Write(std::span<const std::uint8_t> bytes);

    // The open capture file; empty when none is open.
    std::filesystem::path Path() const;

  private:
    bool OpenFile(const std::filesystem::path& path);
    bool OpenFirstCandidate(const std::wstring& documentsFolder);

    // Capturing is switched on.
    std::atomic<bool> rawDataCapture{false};
    mutable std::mutex mutex_;
    platform::UniqueFd file_;     // under mutex_
    std::filesystem::path path_;  // under mutex_
};

}  // namespace gps
