// The campaign and difficulty menus in the running game: the campaigns of a
// content folder three to a page with wrapping page controls, the page label,
// titles made smaller to fit, the selected campaign's description and the
// path handed to the game; the three difficulties with their descriptions,
// the flags they set and Back to the campaign menu.

#include "game/GameHarness.h"

#include "game/CampaignMenu.h"
#include "game/ChoiceMenuParts.h"
#include "game/DifficultyMenu.h"
#include "game/FuturaFont.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "render/NFont.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
NMenuMgr* Menus() { return NMenuMgr::GetInstance(); }

template <class T> T* Open(GameHarness& harness, T* menu)
{
    Menus()->OpenMenu(menu, MenuNav_Forward);
    harness.SettleMenus();
    return menu;
}

void AcceptAt(GameHarness& harness, int selection)
{
    Menus()->TopMenu()->Selection = selection;
    Menus()->ProcessInput(0.0f, 0.0f, true, false, false);
    harness.SettleMenus();
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// What the page shows: its label, then the texts of its campaign buttons,
// with the long title written as "LONG".
std::string PageShown(const CampaignMenu& menu, const std::string& longTitle)
{
    std::string shown = menu.Buttons[3]->Text.c_str();
    for (uint32_t i = CampaignMenu::FirstCampaignButton; i < menu.Buttons.count; ++i)
    {
        std::string text = menu.Buttons[i]->Text.c_str();
        if (const size_t at = text.find(longTitle); !longTitle.empty() && at != std::string::npos)
            text.replace(at, longTitle.size(), "LONG");
        shown += "|" + text;
    }
    return shown;
}

// The text's width in menu units drawn at text scale 0.8: the font scale is
// 0.8 x 56 over the font's line height.
float ChoiceWidth(NFont* font, const std::string& text)
{
    const float fontScale = 0.8f * NMenuButton::LineUnits / static_cast<float>(font->metrics.height);
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(text.c_str(), static_cast<int>(text.size()), w, h, fontScale, fontScale, 0.0f, 0.0f,
                      static_cast<int>(text.size()));
    return w;
}

// The text the menu font queued this frame with its top at y (the shadow
// is queued one unit lower), or "(none)".
std::string QueuedAt(NFont* font, float y)
{
    for (const NFont::QueuedString& queued : font->GetQueue())
        if (queued.y == y)
            return Escaped(std::string(queued.text, static_cast<size_t>(queued.length)));
    return "(none)";
}

std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Every file of the built content folder but its campaigns, linked into a
// folder of the test's own, which gets the campaign files written below.
std::string ContentWithoutCampaigns(const TempUserFolder& user)
{
    namespace fs = std::filesystem;
    const fs::path folder = user.Path("content");
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(GRISUM_CONTENT_DIR))
        if (entry.is_regular_file() && entry.path().extension() != ".gam")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    return folder.string() + "/";
}

std::string CampaignFile(int n, const std::string& title, bool withDescription)
{
    const std::string number = std::to_string(n);
    std::string text = "FullTitle=Full " + number + "\r\nTitle=" + title + "\r\nAuthor=Author " + number +
                       "\r\nURL=url " + number + "\r\nMajorVersion=1\r\nMinorVersion=0\r\n";
    if (withDescription)
        text += "Description=Description " + number + "\r\n";
    return text;
}

// A title twice as wide as a choice may be drawn: "7. " and enough "W"s.
std::string TitleTwiceTooWide(NFont* font)
{
    std::string title;
    while (ChoiceWidth(font, "7. " + title) < 2.0f * 928.0f && title.size() < 1000)
        title += 'W';
    return title;
}

class ChoiceMenusTest : public ::testing::Test
{
protected:
    TempUserFolder user{"grisum-choice-menus"};
};
} // namespace

TEST(ChoiceMenuPartsTest, AChoiceWiderThan928IsMadeSmallerToFit)
{
    const struct
    {
        float width;
        float scale;
    } cases[] = {{0.0f, 0.8f}, {900.0f, 0.8f}, {928.0f, 0.8f}, {1856.0f, 0.4f}, {3712.0f, 0.2f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ChoiceMenuParts::FittedScale(c.width), c.scale) << c.width;
}

TEST_F(ChoiceMenusTest, SevenCampaignsMakeThreeWrappingPagesWithTheirTitlesAndDescriptions)
{
    HarnessOptions options;
    options.contentFolder = ContentWithoutCampaigns(user);
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(WriteAll(options.contentFolder + "campaign_" + std::to_string(n) + ".gam",
                             CampaignFile(n, "Title " + std::to_string(n), n != 3)));
    const std::string folder = options.contentFolder;
    const std::vector<std::string> lines = RunGame(
        user.DataHome(), options, [folder](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            if (!harness.CloseEverything() || game.menuFont == nullptr)
                return;
            // The seventh campaign's title is made with the font the menu measures with.
            const std::string longTitle = TitleTwiceTooWide(game.menuFont);
            WriteAll(folder + "campaign_7.gam", CampaignFile(7, longTitle, true));

            CampaignMenu* const menu = Open(harness, new CampaignMenu());
            report.push_back("pages=" + std::to_string(menu->GetNumPages()));
            report.push_back("opened=" + std::to_string(menu->Selection));
            for (uint32_t i = 0; i < menu->Buttons.count; ++i)
            {
                NMenuButton* const b = menu->Buttons[i];
                report.push_back("button=" + std::to_string(i) + " " + std::to_string(b->Pin) + " " + Number(b->x) +
                                 " " + Number(b->y) + " " + (b->Selectable() ? "button" : "label") + " " +
                                 Number(b->height / NMenuButton::LineUnits));
            }
            report.push_back("shown=" + PageShown(*menu, longTitle));
            // Forwards through every page and round, then back from the first to the last.
            for (int turn = 0; turn < 3; ++turn)
            {
                AcceptAt(harness, 2);
                report.push_back("shown=" + PageShown(*menu, longTitle));
            }
            AcceptAt(harness, 1);
            report.push_back("shown=" + PageShown(*menu, longTitle));
            const NMenuButton* const longButton = menu->Buttons[CampaignMenu::FirstCampaignButton];
            report.push_back("longwidth=" + Number(ChoiceWidth(game.menuFont, longButton->Text.c_str())));
            report.push_back("longscale=" + Number(longButton->height / NMenuButton::LineUnits));
            report.push_back("longdrawn=" + Number(longButton->width));
            AcceptAt(harness, 1);

            // Page 2 (index 1), its second campaign.
            report.push_back("page=" + std::to_string(menu->GetPage()));
            menu->Selection = 6;
            harness.Step(1);
            report.push_back("drawn=" + QueuedAt(game.menuFont, 368.0f));
            report.push_back("missing=" + Escaped(menu->descriptions[2].c_str()));
            AcceptAt(harness, 6);
            report.push_back("path=" + std::string(game.campaignPath.c_str()));
            report.push_back("continue=" + std::string(game.continueCampaign ? "yes" : "no"));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "pages"), "3");
    EXPECT_EQ(Reported(lines, "opened"), "5") << "the first campaign is selected on opening";
    // Index, pin, x, y, kind, scale (text height over 56 units); the three
    // campaigns 0.8 of the menu font's line height apart.
    EXPECT_EQ(AllReported(lines, "button"), (std::vector<std::string>{
                                                "0 6 48.000 720.000 button 0.600",
                                                "1 4 48.000 640.000 button 0.600",
                                                "2 5 976.000 640.000 button 0.600",
                                                "3 0 512.000 640.000 label 0.600",
                                                "4 2 512.000 32.000 label 1.200",
                                                "5 4 48.000 192.000 button 0.800",
                                                "6 4 48.000 236.800 button 0.800",
                                                "7 4 48.000 281.600 button 0.800",
                                            }));
    EXPECT_EQ(AllReported(lines, "shown"), (std::vector<std::string>{
                                               "1 / 3|1. Title 1|2. Title 2|3. Title 3",
                                               "2 / 3|4. Title 4|5. Title 5|6. Title 6",
                                               "3 / 3|7. LONG",
                                               "1 / 3|1. Title 1|2. Title 2|3. Title 3",
                                               "3 / 3|7. LONG",
                                           }));
    // Made smaller by 928 / w, so that it is drawn exactly 928 wide.
    const float longWidth = std::stof(Reported(lines, "longwidth"));
    EXPECT_GE(longWidth, 2.0f * 928.0f);
    EXPECT_NEAR(std::stof(Reported(lines, "longscale")), 0.8f * 928.0f / longWidth, 0.001f);
    EXPECT_NEAR(std::stof(Reported(lines, "longdrawn")), 928.0f, 0.01f);
    EXPECT_EQ(Reported(lines, "page"), "1");
    EXPECT_EQ(Reported(lines, "drawn"), "Full 5 (Title 5)\\nby Author 5\\nurl 5\\n\\nDescription 5");
    EXPECT_EQ(Reported(lines, "missing"), "Full 3 (Title 3)\\nby Author 3\\nurl 3\\n\\n");
    EXPECT_EQ(Reported(lines, "path"), folder + "campaign_5.gam");
    EXPECT_EQ(Reported(lines, "continue"), "no");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(ChoiceMenusTest, ThreeCampaignsMakeOnePageWhosePageControlsCannotBeReached)
{
    HarnessOptions options;
    options.contentFolder = ContentWithoutCampaigns(user);
    // A translation whose description text asks for a number where a text
    // comes and for one value more than there are.
    const std::string strings = options.contentFolder + "GrisumMenus.txt";
    std::string table = ReadAll(strings);
    const size_t at = table.find("CampaignDesc = ");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, table.find('\n', at) - at, "CampaignDesc = %s / %d / %s%s%s%s");
    std::filesystem::remove(strings);
    ASSERT_TRUE(WriteAll(strings, table));
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(WriteAll(options.contentFolder + "campaign_" + std::to_string(n) + ".gam",
                             CampaignFile(n, "Title " + std::to_string(n), true)));
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            if (!harness.CloseEverything())
                return;
            CampaignMenu* const menu = Open(harness, new CampaignMenu());
            report.push_back("shown=" + PageShown(*menu, ""));
            report.push_back("described=" + Escaped(menu->descriptions[0].c_str()));
            for (int i = 1; i <= 3; ++i)
                report.push_back("control=" + Number(menu->Buttons[i]->y) + " " +
                                 (menu->Buttons[i]->Selectable() ? "button" : "label"));
            // Every direction, several times over, from the first campaign.
            std::string visited;
            const float moves[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
            for (const auto& move : moves)
                for (int i = 0; i < 4; ++i)
                {
                    Menus()->ProcessInput(move[0], move[1], false, false, false);
                    visited += std::to_string(menu->Selection);
                }
            report.push_back("visited=" + visited);
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "shown"), "1 / 1|1. Title 1|2. Title 2|3. Title 3");
    // The mismatched conversion and the one beyond the five values are
    // written as they stand; the others take the values in their order.
    EXPECT_EQ(Reported(lines, "described"), "Full 1 / %d / Author 1url 1Description 1%s");
    EXPECT_EQ(AllReported(lines, "control"),
              (std::vector<std::string>{"10640.000 label", "10640.000 label", "10640.000 label"}));
    const std::string visited = Reported(lines, "visited");
    EXPECT_EQ(visited.find_first_of("1234"), std::string::npos) << visited;
    EXPECT_NE(visited.find_first_of("67"), std::string::npos) << "the selection moved at all: " << visited;
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(ChoiceMenusTest, EachDifficultySetsItsFlagsAndBackReturnsToTheCampaignMenu)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            if (!harness.CloseEverything() || game.menuFont == nullptr)
                return;
            DifficultyMenu* const menu = Open(harness, new DifficultyMenu());
            report.push_back("opened=" + std::to_string(menu->Selection));
            for (uint32_t i = 0; i < menu->Buttons.count; ++i)
            {
                NMenuButton* const b = menu->Buttons[i];
                report.push_back("button=" + std::string(b->Text.c_str()) + " " + std::to_string(b->Pin) + " " +
                                 (b->Selectable() ? "button" : "label"));
                // The choices are drawn centred on x = 512 (their corner is
                // placed on whole units), 0.8 of the menu font's line height apart.
                if (i >= 2)
                    report.push_back("choice=" + std::to_string(int(std::lround(b->left + b->width / 2))) + " " +
                                     Number(b->y) + " " + Number(b->height / NMenuButton::LineUnits));
            }
            for (int selection = 2; selection <= 4; ++selection)
            {
                menu->Selection = selection;
                harness.Step(1);
                report.push_back("drawn=" + QueuedAt(game.menuFont, 512.0f));
            }
            harness.CloseEverything();

            // Each choice from the opposite of what it must leave.
            for (int selection = 2; selection <= 4; ++selection)
            {
                Open(harness, new DifficultyMenu());
                game.hardMode = selection != 3;
                game.lessHardMode = selection != 4;
                Menus()->TopMenu()->Selection = selection;
                Menus()->ProcessInput(0.0f, 0.0f, true, false, false);
                report.push_back("chose=" + std::to_string(selection) + " hard " + (game.hardMode ? "1" : "0") +
                                 " lessHard " + (game.lessHardMode ? "1" : "0"));
                harness.CloseEverything();
            }

            CampaignMenu* const campaigns = Open(harness, new CampaignMenu());
            Open(harness, new DifficultyMenu());
            AcceptAt(harness, 0);
            report.push_back(std::string("back=") + (Menus()->TopMenu() == campaigns ? "campaigns" : "other") + " " +
                             std::to_string(Menus()->MenuStack.count));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "opened"), "2") << "Normal is selected on opening";
    EXPECT_EQ(AllReported(lines, "button"), (std::vector<std::string>{
                                                "Back 6 button",
                                                "Choose a Difficulty 2 label",
                                                "Normal 4 button",
                                                "Hard 4 button",
                                                "Nine Lives 4 button",
                                            }));
    for (const std::string& choice : AllReported(lines, "choice"))
        EXPECT_TRUE(choice.rfind("512 ", 0) == 0 || choice.rfind("511 ", 0) == 0) << choice;
    std::vector<std::string> rows;
    for (const std::string& choice : AllReported(lines, "choice"))
        rows.push_back(choice.substr(choice.find(' ') + 1));
    EXPECT_EQ(rows, (std::vector<std::string>{"256.000 0.800", "300.800 0.800", "345.600 0.800"}));
    EXPECT_EQ(AllReported(lines, "drawn"),
              (std::vector<std::string>{"Lives without end; every death returns you to the last checkpoint.",
                                        "One life only. A death ends the run.", "Nine lives. Spend them wisely."}));
    EXPECT_EQ(AllReported(lines, "chose"),
              (std::vector<std::string>{"2 hard 0 lessHard 0", "3 hard 1 lessHard 0", "4 hard 0 lessHard 1"}));
    EXPECT_EQ(Reported(lines, "back"), "campaigns 1");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}
