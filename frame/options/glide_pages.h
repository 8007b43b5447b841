#pragma once
// The options pages of the glide and task computations: the polar (template
// 204), the display cycle (235), the OLC leg weights (237) and the task
// options (236). Their values and conversions are the plain
// polar_options.h, show_queue_options.h, olc_options.h and task_options.h;
// these are their windows. UI thread only.

#include "frame/options/olc_options.h"
#include "frame/options/options_page.h"
#include "frame/options/polar_options.h"
#include "frame/options/show_queue_options.h"
#include "frame/options/task_options.h"
#include "services/string_table.h"

class wxCommandEvent;
class wxSpinEvent;

namespace frame {

class COptionsPolars final : public COptionsPage {
  public:
    // Shows and rewrites `polar` (the program's, which outlives the page).
    // The speed to fly follows the wind correction of `navigation` and is
    // shown in `units`, the glide-mode picture the constant glide speed of
    // `glide`; `views` (the main window's link, which outlives the page)
    // shows the picture and the speed to fly.
    // Its boxes take their texts from `strings`.
    COptionsPolars(platform::SettingsStore& store, ViewLink& views,
                   const core::SharedValue<core::NavigationSettings>& navigation,
                   const core::SharedValue<glide::GlideSettings>& glide, glide::PolarRecord& polar,
                   const core::SharedValue<core::UnitSettings>& units,
                   services::StringTable strings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnBallastSetting(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnBugsSpin(wxSpinEvent& event);
    void EnableBallast(bool ballastSetting);

    ViewLink& views_;
    const core::SharedValue<core::NavigationSettings>& navigation_;
    const core::SharedValue<glide::GlideSettings>& glide_;
    glide::PolarRecord& polar_;
    const core::SharedValue<core::UnitSettings>& units_;
    PolarOptions values_;
    const services::StringTable strings_;
};

class COptionsShowQueue final : public CScrolledPropertyPage {
  public:
    COptionsShowQueue(platform::SettingsStore& store,
                      core::SharedValue<glide::DisplayTextSettings>& display,
                      core::SharedValue<DisplayCycleSettings>& cycle);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    core::SharedValue<glide::DisplayTextSettings>& display_;
    core::SharedValue<DisplayCycleSettings>& cycle_;
    ShowQueueOptions values_;
};

class COptionsOLCdistance final : public COptionsPage {
  public:
    // `olc` and `worker` (the optimiser a change reaches) outlive the page.
    COptionsOLCdistance(platform::SettingsStore& store, core::SharedValue<nav::OlcSettings>& olc,
                        nav::OlcState& worker);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;

    core::SharedValue<nav::OlcSettings>& olc_;
    nav::OlcState& worker_;
    OlcOptions values_;
};

class COptionsTasks final : public CScrolledPropertyPage {
  public:
    // `views`: the main window's link (the goto line), which outlives the page.
    COptionsTasks(platform::SettingsStore& store, ViewLink& views,
                  core::SharedValue<nav::TaskSettings>& task,
                  core::SharedValue<core::NavigationSettings>& navigation,
                  const core::SharedValue<core::UnitSettings>& units);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    ViewLink& views_;
    core::SharedValue<nav::TaskSettings>& task_;
    core::SharedValue<core::NavigationSettings>& navigation_;
    const core::SharedValue<core::UnitSettings>& units_;
    TaskOptions values_;
    const TaskOptions opened_ = values_;
};

}  // namespace frame
