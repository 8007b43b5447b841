#include "services/message_services.h"

#include <atomic>
#include <cerrno>

#include "platform/sys_error.h"
#include "services/string_resources.h"

namespace services {
namespace {

std::atomic<MessagePump> g_pump{nullptr};

}  // namespace

platform::MessageBoxRequest BoxFromIds(unsigned captionId, unsigned textId) {
    return {LoadResourceString(textId), LoadResourceString(captionId),
            platform::mb::kIconHand | platform::mb::kTaskModal | platform::mb::kTopmost};
}

platform::MessageBoxRequest LastErrorBox(std::wstring_view caption) {
    return {platform::SystemErrorText(errno), std::wstring(caption),
            platform::mb::kIconHand | platform::mb::kTopmost};
}

void InitDialogStub(void* /*dialog*/) {}

int CanCloseStub(void* /*frame*/) {
    return 1;
}

void SetMessagePump(MessagePump pump) {
    g_pump.store(pump);
}

int PumpMessagesUntilQuit(void* window) {
    const MessagePump pump = g_pump.load();
    return pump != nullptr ? pump(window) : 0;
}

}  // namespace services
