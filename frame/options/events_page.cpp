/*
 * Shows which event each of four modem lines signals, and the inversion, from glide::EventOptions.
 * before_ holds the values read from the store and services, and values_ is the copy the radio
 * groups edit. Saving refuses line choices that HasConflict reports, and OnApply passes both
 * copies to EventOptions::Apply.
 */
#include "frame/options/events_page.h"

#include <utility>

#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"
#include "resources/ids/strings_options.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_general::events_page::kEventsPage;
using xrc::options_general::events_page::kFirstCarrier;
using xrc::options_general::events_page::kFirstCts;
using xrc::options_general::events_page::kFirstDsr;
using xrc::options_general::events_page::kFirstRing;
using xrc::options_general::events_page::kInvert;
// One entry per line, in the order CTS, DSR, RING, carrier; each is the id of the first radio of
// that line's group, and id + 1 is its second radio.
constexpr int kFirstButtons[4] = {kFirstCts, kFirstDsr, kFirstRing, kFirstCarrier};
using ids::kIdsEventConflictCaption;
using ids::kIdsEventConflict;
using ids::kIdsEventConflictCaption;
using xrc::options_general::kInvert;

}  // namespace

COptionsEvents::COptionsEvents(platform::SettingsStore& store, gps::PortReaderServices& services,
                               services::StringTable strings)
    : COptionsPage(store, kEventsPage, "Events"),
      services_(services),
      before_(glide::EventOptions::FromStore(store, services)),
      values_(before_),
      strings_(std::move(strings)) {}

// The second choice of each line is a spare "none": a stored 1 shows as 0.
void COptionsEvents::OnInitDialog() {
    for (int i = 0; i < 4; ++i) {
        if (values_.lines[static_cast<std::size_t>(i)] == 1) values_.lines[static_cast<std::size_t>(i)] = 0;
        Show(kFirstButtons[i] + 1, false);
    }
    Layout();
}

void COptionsEvents::DoDataExchange(gui::CDataExchange* pDX) {
    // Each line's value is the index of its checked radio within the group.
    for (int i = 0; i < 4; ++i) gui::DDX_Radio(pDX, kFirstButtons[i], values_.lines[static_cast<std::size_t>(i)]);
    gui::DDX_Check(pDX, kInvert, values_.invert);
    // The conflict check runs only when saving, after every field has passed, and only when
    // values_ reports a conflict.
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || !values_.HasConflict()) return;
    platform::ShowMessageBox(
        nullptr, strings_.Text(kIdsEventConflict), strings_.Text(kIdsEventConflictCaption),
        platform::mb::kOk | platform::mb::kIconExclamation | platform::mb::kTopmost);
    // A failed exchange keeps the page open, and the edited values are not taken.
    pDX->Fail();
}

void COptionsEvents::OnApply() {
    values_.Apply(Store(), before_, services_);
}

}  // namespace frame
