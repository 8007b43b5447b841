#pragma once
// The general options pages: the two miscellaneous pages, units, logging
// and the UTM ellipsoid. Each keeps its values in its plain model (misc_options.h,
// log_options.h, core/units_options.h, core/utm_options.h), taken from the
// running settings when the sheet is built; the page only moves them in and
// out of its controls. UI thread only.

#include "core/units_options.h"
#include "core/utm_options.h"
#include "frame/options/log_options.h"
#include "frame/options/misc2_options.h"
#include "frame/options/misc_options.h"
#include "frame/options/options_page.h"

class wxCommandEvent;

namespace frame {

class CKOR_VANoptionsMisc final : public CScrolledPropertyPage {
  public:
    // `board`: where the variation in use is read and a manual one set.
    CKOR_VANoptionsMisc(platform::SettingsStore& store, const FrameSettings& settings,
                        gps::NavBoard& board);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnUseUtm(wxCommandEvent& event);
    void OnUseGpsVariation(wxCommandEvent& event);
    void UpdateDecimalMinutes();

    FrameSettings settings_;
    gps::NavBoard& board_;
    MiscOptions values_;
};

class CKOR_VANoptionsUnits final : public COptionsPage {
  public:
    // Edits the program's `units`, which outlive the page.
    CKOR_VANoptionsUnits(platform::SettingsStore& store,
                         core::SharedValue<core::UnitSettings>& units);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    core::SharedValue<core::UnitSettings>& units_;
    core::UnitSettings values_;
};

class CKOR_VANoptionsLog final : public CScrolledPropertyPage {
  public:
    // The raw capture is the GPS port's `capture`, which outlives the page.
    CKOR_VANoptionsLog(platform::SettingsStore& store, const FrameSettings& settings,
                       gps::RawCapture& capture);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnFormat(wxCommandEvent& event);

    FrameSettings settings_;
    gps::RawCapture& capture_;
    LogOptions values_;
};

class CKOR_VANoptionsMisc2 final : public CScrolledPropertyPage {
  public:
    CKOR_VANoptionsMisc2(platform::SettingsStore& store, const FrameSettings& settings);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;

    FrameSettings settings_;
    Misc2Options values_;
};

class CKOR_VANoptionsUTM final : public COptionsPage {
  public:
    // `position` (the settings' position values) outlives the page.
    CKOR_VANoptionsUTM(platform::SettingsStore& store,
                       core::SharedValue<core::PositionSettings>& position);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;

    core::SharedValue<core::PositionSettings>& position_;
    core::UtmOptions values_;
};

}  // namespace frame
