/*
 * Turns the display texts into the position page's painted fields. TakePositionTexts copies every
 * text one paint needs, under the display texts' lock, into a PositionTexts value.
 * ChangedPositionLines compares two such values and returns the line boxes that must be redrawn,
 * and PaintPositionFields draws a value onto a canvas in the line modes given by PositionPaint,
 * optionally only inside those boxes. The edit-mode helpers build the altitude edit's two lines
 * from parts the caller supplies, and MakePositionFonts derives all the page's fonts from one base
 * height.
 */
#include "frame/position_painter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/numbers.h"
#include "platform/utf.h"
#include "texts/display_texts.h"

namespace frame {
namespace {

using platform::PixelRect;

constexpr int kFontWeight = 900;
constexpr std::size_t kPainterFaceNameLength = 31;
// Width in pixels kept free at a line's right end for the MacCready or wind mark; SecondLine
// shortens the MacCready text by the same amount so the text and the mark do not overlap.
constexpr int kMarkBox = 15;

void Left(platform::Canvas& canvas, const PixelRect& rect, std::wstring_view text) {
    canvas.DrawText(text, rect, platform::kTextLeft | platform::kTextVCenter);
}

void Right(platform::Canvas& canvas, const PixelRect& rect, std::wstring_view text) {
    canvas.DrawText(text, rect, platform::kTextRight | platform::kTextVCenter);
}

// The three cells show the same texts whether they lie in the top or the second line; only the
// rectangles passed in differ.
void Cells(platform::Canvas& canvas, const std::array<PixelRect, 3>& cells, const PositionTexts& texts) {
    Left(canvas, cells[0], texts.groundSpeed);
    Right(canvas, cells[1], texts.altitudeCell);
    Right(canvas, cells[2], texts.cycling);
}

void TopLine(platform::Canvas& canvas, const PositionLayout& layout, const PositionPaint& paint,
             const PositionTexts& texts) {
    const PixelRect& line = layout.topLine;
    // Thermal mode overrides every top-line mode: the drift goes on the left and the blank text on
    // the right.
    if (paint.thermalMode) {
        Left(canvas, line, texts.drift);
        Right(canvas, line, texts.blank);
        return;
    }
    // While the second line shows the leg (mode 4), the task text moves into the top line's
    // alternative rectangle, whatever the top mode is.
    if (paint.secondMode == 4) {
        Left(canvas, layout.topLineAlternative, texts.task);
        Right(canvas, layout.topLineAlternative, texts.taskVariant);
        return;
    }
    switch (paint.topMode) {
        case 1:
            Left(canvas, line, texts.time);
            Right(canvas, line, texts.flightTime);
            break;
        case 2:
            Left(canvas, line, texts.task);
            Right(canvas, line, texts.taskVariant);
            break;
        case 3: Cells(canvas, layout.topCells, texts); break;
        case 4: Left(canvas, line, texts.ownTeamCode); break;
        // Mode 0 and any unknown value show longitude and latitude, with the blank text in the tag
        // box between them.
        default:
            Left(canvas, line, texts.longitude);
            Left(canvas, layout.topTag, texts.blank);
            Right(canvas, line, texts.latitude);
            break;
    }
}

// A zero mark draws nothing; any other character is centred in a kMarkBox-wide box flush with the
// line's right edge.
void Mark(platform::Canvas& canvas, const PixelRect& line, wchar_t mark) {
    if (mark == 0) return;
    const PixelRect box{line.right - kMarkBox, line.top, line.right, line.bottom};
    canvas.DrawText(std::wstring(1, mark), box, platform::kTextCenter | platform::kTextVCenter);
}

void SecondLine(platform::Canvas& canvas, const PositionLayout& layout, const PositionPaint& paint,
                const PositionTexts& texts) {
    const PixelRect& line = layout.secondLine;
    switch (paint.secondMode) {
        case 1: {
            // With its mark shown the buttons are hidden; without it the
            // text ends where they begin should they lie on the line.
            const PixelRect& spin = layout.macCreadySpin;
            // The spin control counts as lying on the line when it overlaps the line vertically
            // and starts left of the line's right edge.
            const bool spinOnLine = spin.top < line.bottom && spin.bottom > line.top &&
                                    spin.left < line.right;
            // The text's right edge: with a mark, 15 px are left for it; otherwise it stops 2 px
            // before an overlapping spin control; otherwise it is the full line. For example, a
            // line ending at 240 with mark 'a' gives 225.
            const int right = paint.macCreadyMark != 0 ? line.right - kMarkBox
                              : spinOnLine            ? spin.left - 2
                                                      : line.right;
            const PixelRect text{line.left, line.top, right, line.bottom};
            Left(canvas, text, texts.vario);
            Right(canvas, text, texts.macCready);
            Mark(canvas, line, paint.macCreadyMark);
            break;
        }
        case 2:
            Left(canvas, line, texts.wind);
            Mark(canvas, line, paint.windMark);
            break;
        case 3: Left(canvas, line, texts.instrument); break;
        case 4: Left(canvas, layout.secondLineAlternative, texts.leg); break;
        // Mode 0 and any unknown value show the three cells.
        default: Cells(canvas, layout.secondCells, texts); break;
    }
}

}  // namespace

PositionFonts MakePositionFonts(int baseSize, std::wstring_view faceName) {
    // The face name is cut to 31 characters before conversion; an empty name falls back to the
    // default Font's face.
    std::string face = platform::ToUtf8(faceName.substr(0, kPainterFaceNameLength));
    if (face.empty()) face = platform::Font{}.face;
    const auto font = [&](int height, int escapement = 0) {
        return platform::Font{face, height, kFontWeight, escapement};
    };
    // The heights follow the order of PositionFonts' fields. For a base of 16 they are 12, 12, 12,
    // 14, 15 and 16, and only the first font gets the escapement 900.
    return {font(baseSize - 4, 900), font(baseSize - 4), font(baseSize - 4),
            font(baseSize - 2),      font(baseSize - 1), font(baseSize)};
}

// Index 0 and any index outside 1-10 give the altitude-thousands text, so an out-of-range
// altString still paints a text.
std::wstring CyclingText(const texts::DisplayTexts& source, int index) {
    switch (index) {
        case 1:
            return source.AirspeedText.Get();
        case 2:
            return source.AirMassStfText.Get();
        case 3:
            return source.GroundStfText.Get();
        case 4:
            return source.ThermalClimbText.Get();
        case 5:
            return source.GlideRatioText.Get();
        case 6:
            return source.GroundClearanceText.Get();
        case 7:
            return source.FlightLevelText.Get();
        case 8:
            return source.DestinationDistanceText.Get();
        case 9:
            return source.SpeedToFlyValueText.Get();
        case 10:
            return source.TemperatureText.Get();
        default:
            return source.AltitudeThousandsText.Get();
    }
}

// For example, label L"T", distance 123.46 and unit L"km" give L"T:123.5km".
std::wstring EditTopLine(std::wstring_view label, double distanceShown, std::wstring_view unitName) {
    return std::wstring(label) + platform::FormatC(L":%0.1f", distanceShown) + std::wstring(unitName);
}

std::wstring TimeSinceStartText(double fixHours, double startHours) {
    // The fix time must be strictly later than the start, and the start must not be negative. A
    // NaN in either value fails the first test and gives an empty text.
    if (!(fixHours > startHours) || startHours < 0.0) return {};
    // For example, fix 2.5 h and start 1.4 h give 66 minutes, written "1h06".
    const double minutes = std::round((fixHours - startHours) * 60.0);
    return platform::FormatC(L"%0.0lfh%02.0f", std::floor(minutes / 60.0), std::fmod(minutes, 60.0));
}

std::wstring EditSecondLine(const PositionTextRequest& request, std::wstring_view firstStatistic,
                            std::wstring_view thirdStatistic) {
    // The left part is the third statistic. When the start time is shown, it becomes the start
    // time (or, before the start, still the third statistic) followed by "T", and both gaps shrink
    // by one space.
    std::wstring left(thirdStatistic);
    const wchar_t* macCreadyGap = L"    ";
    const wchar_t* statisticGap = L"   ";
    if (request.editStartTime) {
        left = (request.startTime.empty() ? left : request.startTime) + L"T";
        macCreadyGap = request.startTime.empty() ? L"   " : L"  ";
        statisticGap = L"  ";
    }
    // For example, start time "1h06" and MacCready 1.5 give "1h06T  1.5". With editFirstStatistic,
    // the first statistic follows the statistic gap instead of the MacCready.
    if (request.editFirstStatistic) return left + statisticGap + std::wstring(firstStatistic);
    return left + macCreadyGap + platform::FormatC(L"%0.1f", double{request.macCreadyShown});
}

PositionTexts TakePositionTexts(const texts::DisplayTexts& source,
                                const PositionTextRequest& request) {
    // The lock is held for the whole copy, so every text of the snapshot comes from one state and
    // none is read partway through a write.
    const std::scoped_lock lock(source.DisplayTextLock);
    PositionTexts texts;
    texts.longitude = source.LongitudeText.Get();
    texts.latitude = source.LatitudeText.Get();
    texts.blank = source.BlankText.Get();
    texts.time = source.TimeText.Get();
    texts.flightTime = source.FlightTimeText.Get();
    texts.task = source.TaskText.Get();
    // taskVariant 1 shows the task distance, 2 the statistic at index 3, and 0 or any other value
    // the statistic at index 2.
    switch (request.modes.taskVariant) {
        case 1:
            texts.taskVariant = source.TaskDistanceText.Get();
            break;
        case 2:
            texts.taskVariant = source.TaskStatText[3].Get();
            break;
        default:
            texts.taskVariant = source.TaskStatText[2].Get();
            break;
    }
    texts.leg = source.LegText.Get();
    texts.groundSpeed = source.GroundSpeedText.Get();
    texts.altitudeCell = source.TrackText.Get();
    texts.cycling = CyclingText(source, request.modes.altString);
    texts.vario = source.VarioText.Get();
    texts.macCready = source.MacCreadyText.Get();
    texts.wind = source.WindText.Get();
    texts.instrument = source.InstrumentText.Get();
    texts.drift = source.DriftText.Get();
    texts.ownTeamCode = source.OwnTeamCodeText.Get();
    texts.destinationPrefix = source.DestinationPrefixText.Get();
    texts.destinationName = source.DestinationNameText.Get();
    texts.requiredGlide = source.RequiredGlideText.Get();
    texts.destinationLine = source.DestinationLineText.Get();
    // The edit's top line is not a display text; it is taken exactly as the caller built it.
    texts.editTop = request.taskDistanceLine;
    texts.editSecond =
        EditSecondLine(request, source.TaskStatText[0].Get(), source.TaskStatText[2].Get());
    return texts;
}

std::vector<PixelRect> ChangedPositionLines(const PositionLayout& layout,
                                            const PositionTexts& before,
                                            const PositionTexts& after) {
    std::vector<PixelRect> changed;
    // For one line: if any of its texts differs, the union of all its rectangles is added. This
    // covers every place the line can be drawn in any mode, so the result does not depend on the
    // paint modes.
    const auto line = [&](std::initializer_list<std::wstring PositionTexts::*> texts,
                          std::initializer_list<PixelRect> rects) {
        if (std::ranges::none_of(texts, [&](auto text) { return before.*text != after.*text; }))
            return;
        PixelRect box = *rects.begin();
        for (const PixelRect& r : rects)
            box = platform::Union(box, r);
        changed.push_back(box);
    };
    using T = PositionTexts;
    // The cell texts belong to both the top and the second group because the cells can be drawn in
    // either line.
    line({&T::longitude, &T::latitude, &T::blank, &T::time, &T::flightTime, &T::task,
          &T::taskVariant, &T::groundSpeed, &T::altitudeCell, &T::cycling, &T::ownTeamCode,
          &T::drift},
         {layout.topLine, layout.topLineAlternative, layout.topTag, layout.topCells[0],
          layout.topCells[1], layout.topCells[2]});
    line({&T::vario, &T::macCready, &T::wind, &T::instrument, &T::leg, &T::groundSpeed,
          &T::altitudeCell, &T::cycling},
         {layout.secondLine, layout.secondLineAlternative, layout.secondCells[0],
          layout.secondCells[1], layout.secondCells[2]});
    line({&T::destinationPrefix, &T::destinationNumber, &T::destinationName},
         {layout.destinationLine});
    const PixelRect& glide = layout.glideLine;
    line({&T::requiredGlide, &T::destinationLine},
         {glide, PixelRect{layout.glideLineRightPart, glide.top, glide.right, glide.bottom}});
    line({&T::editTop}, {layout.editTopLine});
    line({&T::editSecond}, {layout.editSecondLine});
    // The boxes come out in the order top, second, destination, glide, edit top, edit second, each
    // at most once; an unchanged line adds nothing.
    return changed;
}

void PaintPositionFields(platform::Canvas& canvas, const PositionLayout& layout,
                         const PositionPaint& paint, const PositionTexts& texts,
                         const PositionFonts& fonts, const std::vector<PixelRect>* only) {
    // Any clip left from an earlier paint is cleared first, so a paint with a null `only` covers
    // the whole canvas. With `only`, the white fill and all text are limited to those parts.
    canvas.ResetClip();
    if (only != nullptr) canvas.ClipToParts(*only);
    canvas.FillRect(canvas.Bounds(), platform::Brush::Solid(platform::kWhite));
    canvas.SetBackgroundMode(platform::BackgroundMode::kTransparent);
    canvas.SetTextColour(platform::kBlack);
    canvas.SetFont(fonts.field);
    // The altitude edit paints only its two lines: no separator, destination or glide line.
    if (paint.mode == ViewMode::kAltitudeEdit) {
        Left(canvas, layout.editTopLine, texts.editTop);
        Left(canvas, layout.editSecondLine, texts.editSecond);
        return;
    }
    TopLine(canvas, layout, paint, texts);
    canvas.SetFont(fonts.cell);
    SecondLine(canvas, layout, paint, texts);

    canvas.SetPen(platform::Pen::Solid(platform::kBlack));
    // The separator runs from x 16 to 10 pixels short of the layout width.
    canvas.MoveTo({16, layout.separatorY});
    canvas.LineTo({kPositionLayoutWidth - 10, layout.separatorY});

    if (paint.destinationExists) {
        // A name too long for the line is written smaller rather than cut,
        // down to two thirds of the line's own size.
        const std::wstring destination =
            texts.destinationPrefix + texts.destinationNumber + texts.destinationName;
        platform::Font font = fonts.destination;
        // For example, a destination font 15 high shrinks one pixel per step down to 10. If the
        // text still does not fit at 10, it is drawn at that size and cut at the line's rectangle.
        const int smallest = font.height * 2 / 3;
        canvas.SetFont(font);
        while (font.height > smallest &&
               canvas.TextExtent(destination).width > layout.destinationLine.Width()) {
            --font.height;
            canvas.SetFont(font);
        }
        Left(canvas, layout.destinationLine, destination);
    }
    // The glide line is painted only once a fix has been received.
    if (paint.fixReceived) {
        canvas.SetFont(fonts.field);
        const PixelRect& glide = layout.glideLine;
        Left(canvas, glide, texts.requiredGlide);
        Right(canvas, PixelRect{layout.glideLineRightPart, glide.top, glide.right, glide.bottom},
              texts.destinationLine);
    }
}

}  // namespace frame
