#pragma once
// The map options pages: the map itself (template 178), thermal mode (206)
// and the reachable outline (292). Their values and conversions are the
// plain maps_options.h, thermal_options.h and outline_options.h; these are
// their windows. UI thread only.

#include "frame/options/maps_options.h"
#include "frame/options/options_page.h"
#include "frame/options/outline_options.h"
#include "frame/options/thermal_options.h"

namespace frame {

class CKOR_VANoptionsMaps final : public CScrolledPropertyPage {
  public:
    // `views`: the main window's link to the map, which outlives the page.
    CKOR_VANoptionsMaps(platform::SettingsStore& store, ViewLink& views,
                        const FrameSettings& settings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    ViewLink& views_;
    FrameSettings settings_;
    MapsOptions values_;
    const MapsOptions opened_ = values_;
};

class COptionsThermalMode final : public CScrolledPropertyPage {
  public:
    // `views`: the main window's link to the map, which outlives the page.
    COptionsThermalMode(platform::SettingsStore& store, ViewLink& views,
                        const FrameSettings& settings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    ViewLink& views_;
    FrameSettings settings_;
    ThermalModeOptions values_;
    const ThermalModeOptions opened_ = values_;
};

class CReachableOutlineOptions final : public COptionsPage {
  public:
    // The MacCready is shown in the climb unit of `units`; `views` (the
    // main window's link, which outlives the page) shows the outline.
    CReachableOutlineOptions(platform::SettingsStore& store, ViewLink& views,
                             core::SharedValue<glide::ReachableOutlineSettings>& settings,
                             const core::SharedValue<core::UnitSettings>& units);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    ViewLink& views_;
    core::SharedValue<glide::ReachableOutlineSettings>& settings_;
    const core::SharedValue<core::UnitSettings>& units_;
    OutlineOptions values_;
    const OutlineOptions opened_ = values_;
};

}  // namespace frame
