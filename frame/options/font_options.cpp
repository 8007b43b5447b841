/*
 * Converts between the running font settings and the fonts page's editable values, and writes
 * edited values back. FromRunning turns the three absolute sizes into offsets from their bases and
 * classifies the current turn letters into the two check boxes. Apply rebuilds that same view from
 * the running state so it can tell whether the pilot changed the letter choice or the notes box.
 * It then clamps the offsets, updates the shared values and the store, and has the views make
 * their fonts again. ParseSizeOffset turns typed text into a clamped offset for the live preview.
 */
#include "frame/options/font_options.h"

#include <algorithm>
#include <cstdint>

#include "core/settings_values.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "map/settings_values.h"
#include "platform/ddx_text.h"
#include "platform/numbers.h"

namespace frame {
namespace {

constexpr char kFonts[] = "Options\\Fonts";
constexpr char16_t kLeftGuillemet = u'\u00AB';
constexpr char16_t kRightGuillemet = u'\u00BB';

}  // namespace

FontOptions FontOptions::FromRunning(const platform::SettingsStore& store, TurnLetters letters,
                                     const map::MapFontSettings& mapFont,
                                     const glide::DisplayTextSettings& display,
                                     std::wstring_view fontFamily) {
    FontOptions o;
    o.letters = letters;
    o.family = fontFamily;
    // Sizes become offsets from the bases; for example, a running baseSize of 18 shows as -2.
    o.mainOffset = display.baseSize - kMainBase;
    o.mapOffset = mapFont.baseMapSize - kMapBase;
    o.listOffset = display.baseListSize - kListBase;
    o.mapBold = mapFont.mapBold;
    o.notesBold = static_cast<int>(store.GetInt(kFonts, "notesBold", 0));
    const char16_t left = display.goLeft;
    const char16_t right = display.goRight;
    // Any pair other than L/R first counts as guillemets, including a pair set elsewhere that
    // neither box describes.
    o.guillemets = left != u'L' || right != u'R' ? 1 : 0;
    // A pair equal to the language's own letters moves to the language box instead. When the
    // language offers only L/R, this never applies.
    if (letters.Offered() && left == letters.left && right == letters.right) {
        o.guillemets = 0;
        o.languageLetters = 1;
    }
    return o;
}

void FontOptions::Apply(platform::SettingsStore& store, ViewLink& views,
                        core::SharedValue<map::MapFontSettings>& mapFont,
                        core::SharedValue<glide::DisplayTextSettings>& displayText,
                        core::SharedText& fontFamily) const {
    // This is what the page would show for the running state now. The letter and notes choices
    // below count as changed only against it.
    const FontOptions shown =
        FromRunning(store, letters, mapFont.Get(), displayText.Get(), fontFamily.Get());
    fontFamily.Set(family);
    // An out-of-range offset is clamped before the base is added; for example, a main offset of
    // -10 becomes -8, giving 12.
    const int baseSize = std::clamp(mainOffset, kMainRange.minimum, kMainRange.maximum) + kMainBase;
    const int baseMapSize = std::clamp(mapOffset, kMapRange.minimum, kMapRange.maximum) + kMapBase;
    const int baseListSize =
        std::clamp(listOffset, kListRange.minimum, kListRange.maximum) + kListBase;
    mapFont.Set({mapBold, baseMapSize});
    store.WriteSignedInt(kFonts, "mapBold", mapBold);
    store.WriteSignedInt(kFonts, "baseSize", baseSize);
    store.WriteSignedInt(kFonts, "baseMapSize", baseMapSize);
    store.WriteSignedInt(kFonts, "baseListSize", baseListSize);
    store.WriteString(kFonts, "Family", family);

    // A pair the page cannot show (set elsewhere) stays while the choice is
    // left as it was.
    const bool lettersChanged =
        guillemets != shown.guillemets || languageLetters != shown.languageLetters;
    // These are used when the choice changed and both boxes are now clear, which returns to plain
    // L/R.
    char16_t left = u'L';
    char16_t right = u'R';
    if (lettersChanged) {
        if (guillemets != 0) {
            left = kLeftGuillemet;
            right = kRightGuillemet;
        } else if (languageLetters != 0) {
            left = letters.left;
            right = letters.right;
        }
    }
    // This is filled inside Update so that the stored letters below are the pair actually kept,
    // which is the old one when the choice is unchanged.
    glide::DisplayTextSettings display;
    displayText.Update([&](glide::DisplayTextSettings& s) {
        s.baseSize = baseSize;
        s.baseListSize = baseListSize;
        if (lettersChanged) {
            s.goLeft = left;
            s.goRight = right;
        }
        display = s;
    });
    store.WriteSignedInt(kFonts, "goLeft", static_cast<int>(display.goLeft));
    store.WriteSignedInt(kFonts, "goRight", static_cast<int>(display.goRight));

    views.CreateMapFont();
    views.CreateViewFonts(display.baseSize, family);
    // The notes font is only remade when the box differs from the stored value.
    if (notesBold != shown.notesBold) views.SetNotesFont(notesBold != 0);
    store.WriteSignedInt(kFonts, "notesBold", notesBold);
    views.SetListFontFace(family);
}

// The text is taken by value because the folding rewrites it in place. Full-width digits count
// like ASCII ones. For the main range, "9" gives 5, and text with no number returns `current`.
int ParseSizeOffset(std::wstring text, int current, FontOptions::Range range) {
    platform::FoldFullWidth(text);
    const auto scanned = platform::ScanInt(text);
    if (!scanned) return current;
    return std::clamp(static_cast<int>(scanned->value), range.minimum, range.maximum);
}

}  // namespace frame
