// Small menu text in the running game under the virtual display, at a 16:9
// and at a small 4:3 window: a description under the difficulty choices
// (the three from the string table, then short texts ending in punctuation,
// each also started a little further along the line) shows every character
// it holds, read back from the window: each glyph but the space lights at
// least one pixel of the pixels its quad covers.

#include "game/GameHarness.h"

#include "game/ChoiceMenuParts.h"
#include "game/DifficultyMenu.h"
#include "game/FuturaFont.h"
#include "menus/NMenuMgr.h"
#include "render/NFont.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr float MenuWidth = 1024.0f;
constexpr float MenuHeight = 768.0f;
// The description's top, as the difficulty menu draws it.
constexpr float DescriptionTop = 512.0f;

float Width(NFont& font, const std::string& text)
{
    float w = 0.0f;
    float h = 0.0f;
    const int n = static_cast<int>(text.size());
    font.MeasureText(text.c_str(), n, w, h, ChoiceMenuParts::DescriptionScale, ChoiceMenuParts::DescriptionScale,
                     0.0f, 0.0f, n);
    return w;
}

// The characters of text that light no pixel of the window where the
// description drawn centred on the menus' x = 512 places them.
std::string Unshown(NFont& font, const std::string& text, int width, int height, const std::vector<NColor8>& pixels)
{
    // Menu space fitted inside the window, centred.
    const float scale = std::min(float(width) / MenuWidth, float(height) / MenuHeight);
    const float left = (float(width) - MenuWidth * scale) / 2.0f;
    const float top = (float(height) - MenuHeight * scale) / 2.0f;
    const float s = ChoiceMenuParts::DescriptionScale;
    const float x0 = 512.0f - Width(font, text) / 2.0f;
    std::string unshown;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const NFontMapping* const glyph = font.FindGlyph(static_cast<unsigned char>(text[i]));
        if (text[i] == ' ' || glyph == nullptr)
            continue;
        const float gx = x0 + Width(font, text.substr(0, i)) + glyph->leftBearing * s;
        // The pixels whose centres the quad covers.
        const int px0 = int(std::ceil(left + gx * scale - 0.5f));
        const int px1 = int(std::floor(left + (gx + glyph->width * s) * scale - 0.5f));
        const int py0 = int(std::ceil(top + DescriptionTop * scale - 0.5f));
        const int py1 = int(std::floor(top + (DescriptionTop + float(font.metrics.height) * s) * scale - 0.5f));
        bool lit = false;
        for (int y = std::max(py0, 0); y <= py1 && y < height && !lit; ++y)
            for (int x = std::max(px0, 0); x <= px1 && x < width && !lit; ++x)
                lit = pixels[size_t(y) * size_t(width) + size_t(x)].r > 128;
        if (!lit)
            unshown += text[i];
    }
    return unshown;
}

class SmallMenuTextTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-small-menu-text"};
};
} // namespace

TEST_P(SmallMenuTextTest, EveryCharacterOfADescriptionShowsOnTheScreen)
{
    const std::string size = GetParam();
    HarnessOptions options;
    options.video = size == "1280x720" ? "WidthWindowed: 1280\r\nHeightWindowed: 720\r\n"
                                       : "WidthWindowed: 800\r\nHeightWindowed: 600\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            NFont* const font = harness.Game().menuFont;
            if (!harness.CloseEverything() || font == nullptr)
                return;
            auto* const menu = new DifficultyMenu();
            NMenuMgr::GetInstance()->OpenMenu(menu, MenuNav_Forward);
            harness.SettleMenus();
            std::vector<std::string> texts;
            for (const NString& description : menu->descriptions)
                texts.emplace_back(description.c_str());
            const char* const shortTexts[] = {"Yes.", "No!", "Why?", "Wait:", "One, two; three.", "A.",
                                              "X.X", "run.", "Go on...", "Sure?!", "(so).", "i.e. 'this'."};
            // Each short text also one to three spaces along: the centred
            // line then starts at another fraction of a pixel.
            for (const char* text : shortTexts)
                for (const char* lead : {"", " ", "  ", "   "})
                    texts.push_back(std::string(lead) + text);
            report.push_back("texts=" + std::to_string(texts.size()));
            menu->Selection = DifficultyMenu::HardButton;
            for (const std::string& text : texts)
            {
                menu->descriptions[DifficultyMenu::HardButton - DifficultyMenu::NormalButton] = text.c_str();
                harness.Step(1);
                harness.DrawFrame();
                int width = 0;
                int height = 0;
                std::vector<NColor8> pixels;
                if (!harness.ReadWindow(width, height, pixels))
                {
                    report.push_back("unread=" + text);
                    continue;
                }
                const std::string unshown = Unshown(*font, text, width, height, pixels);
                if (!unshown.empty())
                    report.push_back("unshown=\"" + text + "\" loses \"" + unshown + "\"");
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "texts"), "51");
    EXPECT_EQ(AllReported(lines, "unread"), std::vector<std::string>{});
    EXPECT_EQ(AllReported(lines, "unshown"), std::vector<std::string>{}) << size;
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

INSTANTIATE_TEST_SUITE_P(Windows, SmallMenuTextTest, ::testing::Values("1280x720", "800x600"));
