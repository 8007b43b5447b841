// The lines of a list's labels and symbol names, converted and hashed once,
// and the same pixels drawn from them as from the elements' own texts.
#include "mapdata/label_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapdata/map_element_draw.h"

namespace mapdata {
namespace {

std::unique_ptr<CMapElement> Text(std::int32_t kindCode, std::wstring text) {
    auto element = std::make_unique<CMapTextElement>();
    element->kindCode = kindCode;
    element->text = std::move(text);
    return element;
}

// Labels split at '\' (an empty line kept), a symbol's name whole, UTF-8
// beyond ASCII, and nothing for an empty text or another kind.
ElementList Sample() {
    ElementList list;
    list.push_back(Text(kLabelCode, L"Alp\\\\Gam"));
    list.push_back(std::make_unique<CMapCircleElement>());
    list.push_back(Text(7, L"Na\\me"));
    list.push_back(Text(kLabelCode, L""));
    list.push_back(Text(kLabelCode, L"Z\u00fcrich\\"));
    list.push_back(Text(3, L""));
    return list;
}

TEST(LabelTextsTest, LinesAreTheTextsAsTheyAreDrawnAndHashed) {
    const ElementList list = Sample();
    LabelTexts texts;
    texts.Build(list);
    const std::vector<std::vector<std::string>> expected = {
        {"Alp", "", "Gam"}, {}, {"Na\\me"}, {}, {"Z\xC3\xBCrich", ""}, {}, {}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> got;
        for (const platform::HashedText& line : texts.Lines(i)) {
            got.push_back(line.utf8);
            EXPECT_EQ(line.hash, platform::HashText(line.utf8)) << i;
        }
        EXPECT_EQ(got, expected[i]) << i;  // the last: past the list
    }
    ElementList circles;
    circles.push_back(std::make_unique<CMapCircleElement>());
    texts.Build(circles);
    EXPECT_TRUE(texts.Lines(0).empty());
}

TEST(LabelTextsTest, ElementsDrawnFromTheirLinesHaveThePixelsOfTheirTexts) {
    ElementList list = Sample();
    // Two lines of a label in its cell.
    list.push_back(Text(kLabelCode, L"Top\\Bottom"));
    LabelTexts texts;
    texts.Build(list);
    platform::TextRunCache cache;
    const auto draw = [&](bool fromLines) {
        auto canvas = std::make_unique<platform::Canvas>(120, 90);
        canvas->FillRect(canvas->Bounds(), platform::Brush::Solid(platform::kWhite));
        canvas->UseTextRuns(&cache);
        MapDrawContext context;
        context.canvas = canvas.get();
        context.state.cx = 60.0F;
        context.state.cy = 45.0F;
        context.state.k = 400.0F;
        context.state.pixelsPerKm = 1.0F;
        context.state.visibleBox = {-180.0, -90.0, 180.0, 90.0};
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->Kind() != ElementKind::kText) continue;
            auto& text = static_cast<CMapTextElement&>(*list[i]);
            text.position = ScreenToUnitVector(context.state, 20.0F + 12.0F * static_cast<float>(i),
                                               15.0F + 10.0F * static_cast<float>(i));
            DrawMapElement(text, context,
                           fromLines ? texts.Lines(i) : std::span<const platform::HashedText>{});
        }
        canvas->Finish();
        return canvas;
    };
    const auto own = draw(false);
    const auto fromLines = draw(true);
    int inked = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
            ASSERT_EQ(own->Pixels().Pixel(x, y), fromLines->Pixels().Pixel(x, y)) << x << "," << y;
            inked += (own->Pixels().Pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0);
}

}  // namespace
}  // namespace mapdata
