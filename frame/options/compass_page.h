#pragma once
// The compass options page (template 210): the limits of steady, straight
// flight under which heading samples are used, the heading correction and
// whether HDG headings are true. Its values are glide/compass_options.h;
// this is its window. UI thread only.

#include "frame/options/options_page.h"
#include "glide/compass_options.h"
#include "services/string_table.h"

namespace frame {

class COptionsCompass final : public COptionsPage {
  public:
    // Edits `settings` (the program's), which outlive the page.
    // Speeds are shown in the speed unit of `units`; applying starts the
    // heading method of `wind` anew. The unit's name comes from `strings`.
    COptionsCompass(platform::SettingsStore& store,
                    core::SharedValue<gps::CompassSettings>& settings,
                    const core::UnitSettings& units, glide::WindState& wind,
                    services::StringTable strings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    core::SharedValue<gps::CompassSettings>& settings_;
    glide::WindState& wind_;
    glide::CompassOptions values_;
    const services::StringTable strings_;
};

}  // namespace frame
