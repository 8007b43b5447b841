#include "services/message_services.h"

#include <cerrno>

#include "platform/sys_error.h"
#include "services/string_resources.h"

namespace services {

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

}  // namespace services
