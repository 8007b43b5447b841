#pragma once
// The glide information panel (window name "SettingsChange", id 262) inside
// the position page: one line for the selected glide value, a close button
// (1306, "OK") and a spin control (1305) that steps the value. The rules are
// GlideInfoModel's; this window loads the values when a mode opens and
// writes back what each step or tap changed. UI thread only.

#include <wx/window.h>

#include <functional>

#include "core/settings_values.h"
#include "frame/glide_info_model.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "platform/drawing_tools.h"
#include "platform/settings_store.h"
#include "texts/display_texts.h"

class wxButton;
class wxSpinEvent;

namespace frame {

class PositionSpin;

class CGlideInfoWnd : public wxWindow {
  public:
    static constexpr int kId = 262;
    static constexpr int kCloseButtonId = 1306;
    static constexpr int kSpinId = 1305;

    // `manualMacCready` (glide_info_values.h) and `circling`, the circling
    // settings the panel reads and edits, are the owner's; what it writes
    // back reads the fix published on `board`, changes the wind, the polar
    // and the MacCready of `glide` and writes `texts`, the speed to fly allowing for the wind as
    // `navigation` says, in `units`, and stores the automatic MacCready's switch in `store`; all
    // outlive the panel.
    CGlideInfoWnd(wxWindow* owner, const wxPoint& position, const wxSize& size,
                  platform::SettingsStore& store, float& manualMacCready,
                  core::SharedValue<core::CirclingSettings>& circling,
                  const core::SharedValue<core::NavigationSettings>& navigation,
                  const core::SharedValue<core::UnitSettings>& units, const gps::NavBoard& board,
                  glide::GlideState& glide, texts::DisplayTexts& texts);

    // Selects mode (0 MacCready ... 4 glide ratio; others select 0) over
    // the values in force, and repaints.
    void OpenMode(int mode);
    int Mode() const { return model_.Mode(); }
    const GlideInfoModel& Model() const { return model_; }
    std::wstring Line() const { return model_.Line(); }

    void StepSelectedValue(int delta);
    // x, y in the panel's own coordinates.
    void HandleTap(int x, int y);
    // Writes the changed wind's texts, clears the key state and hides.
    void OnCloseButton();
    void SetLineFont(const platform::Font& font);

    // The owner opens the mode after the given one (a tap on the text).
    std::function<void(int mode)> onNextMode;
    // Clears the main window's pending-key state.
    std::function<void()> onClearPendingKeys;

    // The handheld keys' two flags, cleared on every show.
    bool keyFlags[2] = {false, false};

  private:
    void Apply(unsigned change);
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnShow(wxShowEvent& event);
    void OnSize(wxSizeEvent& event);
    void ClearKeys();

    platform::SettingsStore& store_;
    const gps::NavBoard& board_;
    glide::GlideState& glide_;
    texts::DisplayTexts& texts_;
    const core::SharedValue<core::NavigationSettings>& navigation_;
    const core::SharedValue<core::UnitSettings>& units_;
    GlideInfoModel model_;
    platform::Font font_;
    wxButton* close_ = nullptr;   // owned by the window
    PositionSpin* spin_ = nullptr;
    float& manualMacCready_;
    core::SharedValue<core::CirclingSettings>& circling_;
};

}  // namespace frame
