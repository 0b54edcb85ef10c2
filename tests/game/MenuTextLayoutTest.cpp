// Every page the game can show, in the running game under the virtual display
// at a 16:9 and at a 4:3 window: each stock and game menu, each control group
// of the bindings screen, the binding prompt of every control, each
// confirmation the menus ask, every campaign page, the sigils, the ending
// and failure texts once typed, and the title with a save to continue. On each page every text the frame queued on
// the game's fonts, measured by the font that draws it, lies inside the
// visible screen, and no two texts of the page overlap. With
// GRISUM_TEST_PICTURES set to a folder, each page's window is saved there as
// "<aspect>_<page>.bmp".

#include "game/DrawnTextLayout.h"
#include "game/GameHarness.h"

#include "RoomFixtures.h"

#include "game/CampaignMenu.h"
#include "game/DifficultyMenu.h"
#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/FuturaFont.h"
#include "game/GameFont.h"
#include "game/TitleFont.h"
#include "game/GrisumAboutMenu.h"
#include "game/GrisumSupportMenu.h"
#include "game/GrisumTitleScreenMenu.h"
#include "game/Player.h"
#include "game/SigilMenu.h"
#include "app/NSubroutineMgr.h"
#include "content/NStreamMgr.h"
#include "input/NControlConfig.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultControlGroupsMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "render/NFont.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
NMenuMgr* Menus() { return NMenuMgr::GetInstance(); }

// One page's texts checked: "page=<name> <count>" and a "fault=" line per
// fault, named after the page.
class PageChecker
{
public:
    PageChecker(GameHarness& harness, std::vector<std::string>& report, std::string aspect)
        : harness(harness), report(report), aspect(std::move(aspect))
    {
    }

    // The frame just stepped, as the window shows it. A crawl (the about
    // and support pages' long typed text) rises through the page from below
    // the screen past the buttons, as its page places it: it must fit the
    // screen's width, and is left out of the rest.
    void Check(const std::string& page, const char* crawl = nullptr)
    {
        GrisumGame& game = harness.Game();
        std::vector<DrawnText> menuTexts;
        CollectDrawnTexts(game.menuFont, menuTexts);
        CollectDrawnTexts(game.titleFont, menuTexts);
        // The campaign menu parks its page controls far below the screen
        // when there is one page: drawn nowhere near it on purpose.
        menuTexts.erase(std::remove_if(menuTexts.begin(), menuTexts.end(),
                                       [](const DrawnText& t) { return t.top >= CampaignMenu::OffScreen; }),
                        menuTexts.end());
        std::vector<DrawnText> frameTexts;
        CollectDrawnTexts(game.gameFont, frameTexts);
        const VisibleArea visible = VisibleMenuArea(game.GetGameAspect());
        std::vector<std::string> faults;
        if (crawl != nullptr)
        {
            const auto isCrawl = [crawl](const DrawnText& t) { return std::string(crawl).rfind(t.text, 0) == 0; };
            for (const DrawnText& t : menuTexts)
                if (isCrawl(t) && (t.left < visible.left || t.right > visible.right))
                    faults.push_back("crawl wider than the screen: " + t.text.substr(0, 40));
            menuTexts.erase(std::remove_if(menuTexts.begin(), menuTexts.end(), isCrawl), menuTexts.end());
        }
        for (const std::string& fault : LayoutFaults(menuTexts, visible))
            faults.push_back(fault);
        for (const std::string& fault : LayoutFaults(frameTexts, VisibleArea{0.0f, 0.0f, 320.0f, 200.0f}))
            faults.push_back("in the frame, " + fault);
        report.push_back("page=" + page + " " + std::to_string(menuTexts.size() + frameTexts.size()));
        for (const std::string& fault : faults)
            report.push_back("fault=" + aspect + " " + page + ": " + fault);
        if (std::getenv("GRISUM_TEST_PICTURES") == nullptr)
            return;
        harness.DrawFrame();
        int width = 0, height = 0;
        std::vector<NColor8> pixels;
        if (harness.ReadWindow(width, height, pixels))
            SavePictureWhenAsked(pixels, width, height, aspect + "_" + page);
    }

    // Opens the menu, lets it settle and checks the page.
    template <class T> T* Open(T* menu, const std::string& page)
    {
        Menus()->OpenMenu(menu, MenuNav_Forward);
        harness.SettleMenus();
        harness.Step(1);
        Check(page);
        return menu;
    }
    // Accept on that button of the top menu; checks the page that opens, if
    // one does, and closes it again.
    void AcceptAndCheck(int index, const std::string& page)
    {
        NGameMenu* const before = Menus()->TopMenu();
        before->Selection = index;
        Menus()->MessageTopMenu(MenuMsg_Accept, nullptr);
        harness.SettleMenus();
        if (Menus()->TopMenu() == before)
            return;
        harness.Step(1);
        Check(page);
        Close();
    }
    void Close()
    {
        Menus()->CloseMenu(MenuNav_Back);
        harness.SettleMenus();
    }

private:
    GameHarness& harness;
    std::vector<std::string>& report;
    const std::string aspect;
};

int IndexNamed(const NGameMenu& menu, const char* name)
{
    for (uint32_t i = 0; i < menu.Buttons.count; ++i)
        if (menu.Buttons[i]->Name == NHashedString(name))
            return int(i);
    return -1;
}

void CheckStockPages(GameHarness& harness, PageChecker& pages)
{
    GrisumGame& game = harness.Game();
    NGameMenu* const title = pages.Open(game.GetTitleScreenMenu(false), "title");
    // The title's lines are typed in.
    harness.Step(8 * GameHarness::StepsPerSecond);
    pages.Check("title");
    pages.AcceptAndCheck(IndexNamed(*title, "Exit"), "confirm_exit");

    NGameMenu* const pause = pages.Open(game.GetPauseMenu(), "pause");
    pages.AcceptAndCheck(IndexNamed(*pause, "Title"), "confirm_title");
    pages.Open(game.GetOptionsMenu(), "options");

    const struct
    {
        NGameMenu* (GrisumGame::*factory)();
        const char* page;
        const char* section;
    } optionPages[] = {
        {&GrisumGame::GetGameOptionsMenu, "game_options", "GameOptionsMenu"},
        {&GrisumGame::GetVideoMenu, "video", "VideoMenu"},
        {&GrisumGame::GetBrightnessMenu, "brightness", "BrightnessMenu"},
        {&GrisumGame::GetAudioMenu, "audio", "AudioMenu"},
        {&GrisumGame::GetMouseControlsMenu, "mouse", "MouseMenu"},
    };
    for (const auto& option : optionPages)
    {
        NGameMenu* const menu = pages.Open((game.*option.factory)(), option.page);
        // The question the page asks when it is left with changes.
        NDefaultConfirmationMenu::TryConfirmChanges(menu, true, option.section, nullptr, nullptr);
        harness.SettleMenus();
        harness.Step(1);
        pages.Check(std::string("confirm_") + option.page);
        pages.Close();
        pages.Close();
    }

    pages.Open(game.GetTopLevelControlsMenu(), "controls");
    pages.Open(game.GetJoysticksMenu(), "joysticks");
    pages.Close();
    auto* const groups = pages.Open(static_cast<NDefaultControlGroupsMenu*>(game.GetControlGroupsMenu()), "groups");
    pages.AcceptAndCheck(NDefaultControlGroupsMenu::ResetIndex, "confirm_reset_controls");
    pages.AcceptAndCheck(NDefaultControlGroupsMenu::ClearIndex, "confirm_clear_controls");
    const NControlConfig* const config = NControlConfig::GetInstance();
    std::vector<int> groupButtons;
    for (NUtilMapConstIter<int32_t, int32_t> it(groups->GroupButtons); it.onEntry(); it.next())
        groupButtons.push_back(it.current->key);
    for (const int button : groupButtons)
    {
        groups->Selection = button;
        Menus()->MessageTopMenu(MenuMsg_Accept, nullptr);
        harness.SettleMenus();
        harness.Step(1);
        const std::string group = config->GetGroupName(groups->SelectedGroupIndex).getString();
        pages.Check("group_" + group);
        std::vector<std::pair<int, int>> controls;
        for (NUtilMapConstIter<int32_t, int32_t> it(groups->ControlButtons); it.onEntry(); it.next())
            controls.emplace_back(it.current->key, it.current->value);
        for (const auto& [index, control] : controls)
            pages.AcceptAndCheck(index, "bind_" + group + "_" +
                                            config->GetControlName(NHashedString(group.c_str()), control).getString());
    }
    pages.Close();
    pages.Close();
    pages.Close();
    pages.Close();

    auto* const about = pages.Open(static_cast<GrisumAboutMenu*>(game.GetAboutMenu()), "about");
    about->AboutText.Update(100000.0f);
    harness.Step(1);
    pages.Check("about", about->AboutText.GetDisplay());
    pages.Close();
    auto* const support = pages.Open(static_cast<GrisumSupportMenu*>(game.GetSupportMenu()), "support");
    support->SupportText.Update(100000.0f);
    harness.Step(1);
    pages.Check("support", support->SupportText.GetDisplay());
    // Each link asks before it opens its address; the unnamed Back leaves.
    for (uint32_t i = 0; i < support->Buttons.count; ++i)
        if (support->Buttons[i]->Selectable() && support->Buttons[i]->Name != NHashedString())
            pages.AcceptAndCheck(int(i), "confirm_link_" + std::to_string(i));
    harness.CloseEverything();
}

void CheckGamePages(GameHarness& harness, PageChecker& pages, std::vector<std::string>& report)
{
    CampaignMenu* const campaigns = pages.Open(new CampaignMenu(), "campaigns_1");
    for (int page = 2; page <= campaigns->GetNumPages(); ++page)
    {
        campaigns->Selection = 2;
        Menus()->MessageTopMenu(MenuMsg_Accept, nullptr);
        harness.SettleMenus();
        harness.Step(1);
        pages.Check("campaigns_" + std::to_string(page));
    }
    pages.Open(new DifficultyMenu(), "difficulty");
    harness.CloseEverything();
    pages.Open(new SigilMenu(NString("sigil_egg"), false), "sigil_egg");
    harness.CloseEverything();
    pages.Open(new SigilMenu(NString("sigil_end"), true), "sigil_end");
    harness.CloseEverything();

    const auto typeOut = [&](NSubroutine* cinematic, const char* name, const TypedFont& typed, const char* page) {
        if (!NSubroutineMgr::GetInstance()->RunSubroutine(cinematic, NHashedString(name), 0))
            return;
        for (int frame = 0; frame < 120 * GameHarness::StepsPerSecond && !typed.IsFinished(); ++frame)
            harness.Step(1);
        harness.Step(1);
        pages.Check(page);
        harness.CloseEverything();
    };
    // The ending at its tallest: a time taken that wraps, the most deaths, a
    // hint of two rows (rooms never entered), then what Enter does.
    GrisumGame& game = harness.Game();
    game.world.roomCount = 5;
    game.world.treasureCount = 5;
    game.player->playTime = 3.0e9f;
    game.player->deaths = 2147483647;
    auto* const ending = new EndingCinematic();
    typeOut(ending, EndingCinematic::Name, ending->GetTyped(), "ending");
    auto* const failure = new FailureCinematic();
    typeOut(failure, FailureCinematic::Name, failure->GetTyped(), "failure");

    // With a save, the title offers to continue and shows what was saved.
    RoomFixtures::OpenCampaign(game, "demo.gam");
    NUtilVector<NString> campaignFiles;
    NStreamMgr::GetInstance()->ListFiles(campaignFiles, "*.gam", false);
    for (const NString& path : campaignFiles)
        game.world.campaignFile = path;
    game.player->checkpointRoom[0] = game.world.startRoomX;
    game.player->checkpointRoom[1] = game.world.startRoomY;
    game.player->deaths = 2;
    game.hardMode = false;
    game.lessHardMode = false;
    game.player->SaveGame();
    NGameMenu* const title = pages.Open(game.GetTitleScreenMenu(false), "title_with_save");
    if (IndexNamed(*title, "Continue") < 0)
        report.push_back("fault=no game to continue on the title");
    harness.Step(8 * GameHarness::StepsPerSecond);
    pages.Check("title_with_save");
    harness.CloseEverything();
}

// Both halves, the stock pages and the game's own pages, run in one game per
// aspect: the start-up costs several times what the pages do, and each half
// leaves the menus closed for the next.
class MenuTextLayoutTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-text-layout"};
};

TEST_P(MenuTextLayoutTest, EveryPagesTextsLieOnTheScreenApart)
{
    const std::string aspect = GetParam();
    HarnessOptions options;
    options.video = aspect == "16x9" ? "WidthWindowed: 1280\r\nHeightWindowed: 720\r\n"
                                     : "WidthWindowed: 960\r\nHeightWindowed: 720\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [aspect](GameHarness& harness, std::vector<std::string>& report) {
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            PageChecker pages(harness, report, aspect);
            CheckStockPages(harness, pages);
            report.push_back(std::string("menus after the stock pages=") +
                             (harness.CloseEverything() ? "closed" : "open"));
            CheckGamePages(harness, pages, report);
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "menus after the stock pages"), "closed");
    const std::vector<std::string> shown = AllReported(lines, "page");
    std::string visited;
    for (const std::string& page : shown)
        visited += page.substr(0, page.find(' ')) + " ";
    // Every kind of page was reached, each with texts, except the sigils,
    // which are pictures alone.
    const char* const pagesReached[] = {
        "title ", "confirm_exit ", "confirm_title ", "options ", "game_options ", "video ", "brightness ", "audio ",
        "mouse ", "confirm_mouse ", "controls ", "joysticks ", "groups ", "confirm_reset_controls ",
        "confirm_clear_controls ", "group_Gameplay ", "bind_Gameplay_Jump ", "about ", "support ", "confirm_link_",
        "campaigns_1 ", "difficulty ", "sigil_egg ", "sigil_end ", "ending ", "failure ", "title_with_save "};
    for (const char* page : pagesReached)
        EXPECT_NE(visited.find(page), std::string::npos) << page << " in " << visited;
    for (const std::string& page : shown)
        if (page.rfind("sigil_", 0) != 0)
            EXPECT_NE(page.substr(page.find(' ')), " 0") << page;
    for (const std::string& fault : AllReported(lines, "fault"))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuTextLayoutTest, ::testing::Values("16x9", "4x3"));

// The check itself, on a small page: what it must find and what it must let
// pass.
TEST(DrawnTextLayoutTest, FindsTextsOffTheScreenAndOverlapsButNotTextsThatOnlyTouch)
{
    const VisibleArea screen{0.0f, 0.0f, 1024.0f, 768.0f};
    const struct
    {
        std::vector<DrawnText> texts;
        size_t faults;
    } cases[] = {
        {{{"Yes", 280, 412, 360, 468}, {"No", 664, 412, 744, 468}}, 0},
        // Rows that share an edge.
        {{{"Game", 460, 188, 564, 244}, {"Video", 450, 244, 574, 300}}, 0},
        {{{"No", 464, 412, 560, 468}, {"Cancel", 556, 412, 980, 468}}, 1},
        {{{"Return to the title", -40, 300, 1064, 342}}, 1},
        {{{"Back", 48, 700, 160, 770}}, 1},
        {{{"a", 0, 0, 10, 10}, {"b", 5, 5, 15, 15}, {"c", 8, 8, 20, 20}}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutFaults(c.texts, screen).size(), c.faults) << c.texts.front().text;
    const VisibleArea wide = VisibleMenuArea(16.0f / 9.0f);
    EXPECT_FLOAT_EQ(wide.left, -170.6667f);
    EXPECT_FLOAT_EQ(wide.right, 1194.6667f);
    EXPECT_FLOAT_EQ(wide.top, 0.0f);
    const VisibleArea narrow = VisibleMenuArea(1.25f);
    EXPECT_FLOAT_EQ(narrow.left, 0.0f);
    EXPECT_FLOAT_EQ(narrow.top, -25.6f);
}
} // namespace
