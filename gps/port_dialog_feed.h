#pragma once
// The GPS port dialog shows the sentence arriving on the port while it is
// open: the reader feeds it every byte received and posts
// WM_APP_SERIALDATA when a line has ended; the dialog then reads the text.
// The text restarts at each '$' and is capped: a stream without '$' keeps
// only its newest bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace gps {

inline constexpr std::size_t kDialogTextLimit = 1024;

// The dialog's state; the port holds it under its lock and the dialog and
// the reader reach it through the port (GpsPort::SetDialogOpen, DialogText,
// FeedDialog).
class PortDialogFeed {
  public:
    void SetOpen(bool open) { open_ = open; }
    bool Open() const { return open_; }

    // The text of the current sentence (without its '$' and line end).
    std::string Text() const { return std::string(text_.data(), length_); }

    // Feeds received bytes to the dialog's text when the dialog is open.
    // True when they held a line end (CR or LF), so the dialog is to be told.
    bool Feed(std::span<const std::uint8_t> bytes);

  private:
    // A long stream without '$' keeps its newest bytes, so the dialog's
    // line stays live.
    void DropOldestHalf();

    bool open_ = false;
    std::array<char, kDialogTextLimit> text_{};
    std::size_t length_ = 0;
};

}  // namespace gps
