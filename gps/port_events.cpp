#include "gps/port_events.h"

#include <utility>

namespace gps {

void PortEvents::SetPolling(bool polling) {
    polling_ = polling;
    WakeReader();
}

void PortEvents::SetGpsPortEventMask(bool useRxFlag) {
    const std::uint32_t receive = useRxFlag ? comm_event::kRxFlag : comm_event::kRxChar;
    receiveEvent_ = receive;
    eventMask_ = comm_event::kLineEvents | receive;
    WakeReader();
}

void PortEvents::SetReaderWake(std::shared_ptr<const platform::WakeEvent> wake) {
    const std::lock_guard lock(wakeMutex_);
    wake_ = std::move(wake);
}

void PortEvents::WakeReader() {
    const std::lock_guard lock(wakeMutex_);
    if (wake_ && wake_->Valid()) wake_->Signal();
}

}  // namespace gps
