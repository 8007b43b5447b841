#pragma once
// The wind options page (template 211): how and when the wind is estimated.
// Its values and the trigger choices each method allows are
// glide/wind_options.h; this is its window. UI thread only.

#include "frame/options/options_page.h"
#include "glide/wind_options.h"
#include "services/string_table.h"

class wxCommandEvent;

namespace frame {

class COptionsWinds final : public CScrolledPropertyPage {
  public:
    // Edits `settings` (the program's), which outlive the page.
    // Speeds are shown in the speed unit of `units`; applying the heading
    // method starts that of `wind` anew.
    // The unit's name comes from `strings`.
    COptionsWinds(platform::SettingsStore& store, core::SharedValue<gps::WindSettings>& settings,
                  const core::SharedValue<core::UnitSettings>& units, glide::WindState& wind,
                  services::StringTable strings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnMethod(wxCommandEvent& event);
    void ShowTriggerChoices(int method);

    core::SharedValue<gps::WindSettings>& settings_;
    const core::SharedValue<core::UnitSettings>& units_;
    glide::WindState& wind_;
    glide::WindOptions values_;
    const services::StringTable strings_;
};

}  // namespace frame
