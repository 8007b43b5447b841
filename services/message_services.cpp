/*
 * Builds message box requests for the caller to show, from string-table ids or from errno's system
 * text; the dialog and close hooks do nothing.
 */
#include "services/message_services.h"

#include <cerrno>

#include "platform/sys_error.h"

namespace services {

platform::MessageBoxRequest BoxFromIds(const StringTable& strings, unsigned captionId,
                                       unsigned textId) {
    return {strings.Text(textId), strings.Text(captionId),
            platform::mb::kIconHand | platform::mb::kTaskModal | platform::mb::kTopmost};
}

platform::MessageBoxRequest LastErrorBox(std::wstring_view caption) {
    // errno is read when this is called, so nothing may run in between that changes it.
    return {platform::SystemErrorText(errno), std::wstring(caption),
            platform::mb::kIconHand | platform::mb::kTopmost};
}

void InitDialogStub(void* /*dialog*/) {}

int CanCloseStub(void* /*frame*/) {
    return 1;
}

}  // namespace services
