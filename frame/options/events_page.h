#pragma once
// The events options page (template 219): which IGC event each modem line
// signals and whether the lines count inverted. Its values are
// glide/event_options.h; this is its window. UI thread only.

#include "frame/options/options_page.h"
#include "glide/event_options.h"
#include "services/string_table.h"

namespace frame {

class COptionsEvents final : public COptionsPage {
  public:
    // The inversion is `services`' (the port's), which outlive the page;
    // the conflict box takes its texts from `strings`.
    COptionsEvents(platform::SettingsStore& store, gps::PortReaderServices& services,
                   services::StringTable strings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    gps::PortReaderServices& services_;
    glide::EventOptions before_;
    glide::EventOptions values_;
    const services::StringTable strings_;
};

}  // namespace frame
