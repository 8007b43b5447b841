#pragma once
// Message and error boxes, and the dialog and close hooks.
//
// The boxes are built here and shown by the caller (the frame or start-up),
// which decides whether and when the pilot sees them.

#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "services/string_table.h"

namespace services {

// The box with the caption and text of string resources captionId and
// textId from `strings`: error icon, task-modal, topmost.
[[nodiscard]] platform::MessageBoxRequest BoxFromIds(const StringTable& strings, unsigned captionId,
                                                     unsigned textId);

// The box for errno: its system text ("unknown error %d" when the system
// has none) under `caption` (empty: the application name), error icon,
// topmost.
[[nodiscard]] platform::MessageBoxRequest LastErrorBox(std::wstring_view caption);

// Called first by dialogs when they initialise; nothing to do here.
void InitDialogStub(void* dialog);
// Asked by the main frame before it closes; always agrees (returns 1).
int CanCloseStub(void* frame);

}  // namespace services
