/*
 * Sets the PCM format of a sample buffer and sizes the buffer from that format. Multimedia result
 * codes become texts, and unless the buffer is quiet they are also queued as message boxes for
 * TakeBoxes.
 */
#include "recorder/pcm_buffer.h"

#include <new>

#include "platform/message_box.h"
#include "platform/utf.h"

namespace recorder {

std::string_view MmErrorText(int code) {
    switch (code) {
        case 0:
            // Success has an empty text, so ReportError(0) clears the text while still recording
            // the result.
            return "";
        case mm::kBadDeviceId:
            return "Specified device identifier is out of range.";
        case mm::kAllocated:
            return "Specified resource is already allocated.";
        case mm::kNoDriver:
            return "No device driver is present. ";
        case mm::kNoMemory:
            return "Unable to allocate or lock memory. ";
        case mm::kNotSupported:
            return "Specified device is synchronous and does not support pausing. ";
        case mm::kBadFormat:
            return "Attempted to open with an unsupported waveform-audio format.";
        case mm::kStillPlaying:
            return "The buffer pointed to by the pwh parameter is still in the queue.";
        case mm::kUnprepared:
            return "The buffer pointed to by the pwh parameter hasn't been prepared. ";
        case mm::kSync:
            return "The device is synchronous but waveOutOpen was calledwithout using the "
                   "WAVE_ALLOWSYNC flag. ";
        default:
            return "Unspecified error";
    }
}

void CPcmBuffer::SetFormat(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels) {
    format_.formatTag = 1;
    format_.channels = channels;
    format_.samplesPerSecond = rate;
    format_.bitsPerSample = bits;
    // These are bytes per frame and per second. Two channels of 16 bits at 44100 Hz give 4 and
    // 176400.
    format_.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format_.averageBytesPerSecond = rate * channels * bits / 8;
}

bool CPcmBuffer::AllocateBuffer(std::uint32_t ms) {
    buffer_.clear();
    // Clearing and shrinking first asks for the old storage to be dropped before the new size is
    // taken. On failure, the buffer stays empty and bytesRecorded_ stays zero.
    buffer_.shrink_to_fit();
    bytesRecorded_ = 0;
    // The product is computed in 64 bits so that long durations do not overflow. At 8000 Hz, one
    // channel and 8 bits for 500 ms, 8000*1*8*500/8000 gives 4000 bytes.
    const std::uint64_t bytes = std::uint64_t{format_.samplesPerSecond} * format_.channels *
                                format_.bitsPerSample * ms / 8000;
    try {
        buffer_.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CPcmBuffer::ReportError(int code) {
    lastResult_ = code;
    errorText_ = MmErrorText(code);
    // The code and the text are kept even when quiet; only the box is left out.
    if (quiet_) return;
    boxes_.push_back({platform::FromUtf8(errorText_), L"MM error",
                      platform::mb::kIconHand | platform::mb::kTopmost});
}

}  // namespace recorder
