#include "gps/port_dialog_feed.h"

#include <algorithm>

namespace gps {

void PortDialogFeed::DropOldestHalf() {
    const std::size_t half = text_.size() / 2;
    std::copy(text_.begin() + static_cast<std::ptrdiff_t>(half), text_.end(), text_.begin());
    length_ -= half;
}

bool PortDialogFeed::Feed(std::span<const std::uint8_t> bytes) {
    if (!open_) return false;
    bool lineEnd = false;
    for (const std::uint8_t byte : bytes) {
        if (byte == '$') {
            length_ = 0;
        } else if (byte == '\r' || byte == '\n') {
            lineEnd = true;
        } else {
            if (length_ == text_.size()) DropOldestHalf();
            text_[length_++] = static_cast<char>(byte);
        }
    }
    return lineEnd;
}

}  // namespace gps
