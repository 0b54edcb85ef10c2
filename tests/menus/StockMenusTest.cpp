// The engine's stock title, pause, options, about and game-options menus,
// made by the application's factories and driven through the real manager:
// their layouts, where accept and cancel lead, the confirmed exit and reset,
// the title's fade of the scene, and the hooks that open the stock menus
// (the splash's end and the "uitest" console command).

#include "StockMenuFixture.h"

#include "app/NSubroutineMgr.h"
#include "content/NStreamMgr.h"
#include "game/FuturaFont.h"
#include "menus/NDefaultAboutMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultGameOptionsMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NDefaultTitleScreenMenu.h"
#include "menus/NMenuTextEntry.h"
#include "render/NMesh.h"
#include "support/AllocationCounter.h"

#include <cstring>

using Names = std::vector<std::string>;
using Ys = std::vector<float>;

// Each factory is checked through a pointer to member, so one loop covers four menus. In every
// case the rows step 56 units apart, every button sits at x 512, and each menu has one underlay.
// In the about menu the unnamed first button sits at 576, below the other two.
TEST_F(StockMenuTest, TheFactoriesMakeTheStockMenusLaidOutWithAndWithoutDemoMode)
{
    struct Case
    {
        const char* what;
        bool demo;
        NGameMenu* (NBaseGame::*factory)();
        Names names;
        Ys ys;
    };
    // GetTitleScreenMenu takes an argument, so it can't share the factory pointer type in Case and
    // is wrapped here instead.
    auto title = [](NBaseGame* g) { return g->GetTitleScreenMenu(false); };
    // Demo mode drops the pause menu's options row and leaves the rest of the layout unchanged.
    // The lone game-options button at 576 is the one that later tests accept at index 0 as Back.
    const Case cases[] = {
        {"pause", false, &NBaseGame::GetPauseMenu, {"resume", "options", "title"}, {328, 384, 440}},
        {"pause in demo mode", true, &NBaseGame::GetPauseMenu, {"resume", "title"}, {328, 384}},
        {"options", false, &NBaseGame::GetOptionsMenu, Names(7, ""), {216, 272, 328, 384, 440, 496, 552}},
        {"about", false, &NBaseGame::GetAboutMenu, {"", "", "sitebutton"}, {576, 192, 256}},
        {"game options", false, &NBaseGame::GetGameOptionsMenu, {""}, {576}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game->demoMode = c.demo;
        NGameMenu* const menu = (game->*c.factory)();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ButtonNames(*menu), c.names);
        EXPECT_EQ(ButtonYs(*menu), c.ys);
        for (const NMenuButton* button : menu->Buttons)
            EXPECT_EQ(button->x, 512.0f);
        EXPECT_EQ(menu->Underlays.count, 1u);
        delete menu;
    }
    // Demo mode leaves the title with only its new-game row, still at y 520.
    for (bool demo : {false, true})
    {
        game->demoMode = demo;
        NGameMenu* const menu = title(game);
        ASSERT_NE(dynamic_cast<NDefaultTitleScreenMenu*>(menu), nullptr);
        EXPECT_EQ(ButtonNames(*menu), (demo ? Names{"newgame"} : Names{"newgame", "options", "exit"}));
        EXPECT_EQ(ButtonYs(*menu), (demo ? Ys{520} : Ys{520, 576, 632}));
        delete menu;
    }
    // Without an override, the support factory gives no menu; the Donate test below relies on
    // this.
    EXPECT_EQ(game->GetSupportMenu(), nullptr);
}

TEST_F(StockMenuTest, CancelOnTheTitleDoesNothingAndOnThePauseMenuResumes)
{
    Open(game->GetTitleScreenMenu(false));
    CancelKey();
    EXPECT_NE(TopAs<NDefaultTitleScreenMenu>(), nullptr);
    EXPECT_EQ(mgr->MenuStack.count, 1u);

    // The fades finish before the pause menu opens, so its pause is the only one counted.
    mgr->CloseAll(MenuNav_Back);
    Settle();
    Open(game->GetPauseMenu());
    ASSERT_TRUE(game->GamePaused());
    // Cancel on the pause menu closes it and lifts the pause, while cancel on the title leaves the
    // title as the only menu on the stack.
    CancelKey();
    EXPECT_TRUE(mgr->Empty());
    EXPECT_FALSE(game->GamePaused()) << "the game resumes";
}

// The options menu hides the title's quad when it covers the title, and cancelling back to the
// title shows the quad again.
TEST_F(StockMenuTest, TheTitleQuadShowsWhileTheTitleIsOnTop)
{
    auto* const title = Open(static_cast<NDefaultTitleScreenMenu*>(game->GetTitleScreenMenu(false)));
    ASSERT_NE(title->TitleQuad, nullptr);
    EXPECT_TRUE(title->TitleQuad->visible);
    AcceptAt(1); // Options, on top of it
    EXPECT_NE(TopAs<NDefaultOptionsMenu>(), nullptr);
    EXPECT_FALSE(title->TitleQuad->visible);
    CancelKey();
    ASSERT_EQ(mgr->TopMenu(), title);
    EXPECT_TRUE(title->TitleQuad->visible);
}

TEST_F(StockMenuTest, AConfirmedExitQuitsOnceTheTitleIsRevealedAndOpensNothing)
{
    NGameMenu* const title = Open(game->GetTitleScreenMenu(false));
    AcceptAt(2); // Exit
    // The exit question can't be dismissed by a cancel choice, and its cursor starts on No (index
    // 1), so a stray accept does not quit.
    auto* const question = TopAs<NDefaultConfirmationMenu>();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->HasCancelChoice);
    EXPECT_EQ(question->Selection, 1) << "No first";
    EXPECT_TRUE(Game().quitTops.empty());
    AcceptAt(0); // Yes
    // QuitGame records the top menu at the moment it runs. Seeing the title there shows the
    // question had fully closed before the quit.
    EXPECT_EQ(Game().quitTops, std::vector<NGameMenu*>{title}) << "quit with the title revealed";
    EXPECT_TRUE(mgr->Empty()) << "and nothing opened after";
    EXPECT_TRUE(Game().resets.empty());
}

TEST_F(StockMenuTest, ADeclinedResetReturnsToThePauseMenu)
{
    for (bool byCancelKey : {false, true})
    {
        SCOPED_TRACE(byCancelKey ? "cancel key" : "No");
        NGameMenu* const pause = Open(game->GetPauseMenu());
        // Index 2 is Title on the normal pause menu. Its confirmation is declined either by the
        // cancel key or by No at index 1.
        AcceptAt(2); // Title
        ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
        if (byCancelKey)
            CancelKey();
        else
            AcceptAt(1);
        EXPECT_EQ(mgr->TopMenu(), pause);
        EXPECT_EQ(mgr->MenuStack.count, 1u);
        EXPECT_TRUE(Game().resets.empty());
        // The menus are cleared between rounds, so each round opens the pause menu on an empty
        // stack.
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

TEST_F(StockMenuTest, AConfirmedResetOpensATitleThatShowsWithoutTheBackdropFadingIn)
{
    struct Case
    {
        bool demo;
        bool backdropFades;
    };
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.demo ? "demo mode" : "normal");
        game->demoMode = c.demo;
        Game().resets.clear();
        Open(game->GetPauseMenu());
        // Demo mode removes Options, which moves Title from index 2 to 1.
        AcceptAt(c.demo ? 1 : 2); // Title
        ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
        mgr->TopMenu()->Selection = 0; // Yes
        // Input is fed without settling, so the reset is checked before any frame runs. Accepting
        // Yes resets at once with the flag true, unlike a new game, which passes false.
        mgr->ProcessInput(0.0f, 0.0f, true, false, false);
        EXPECT_EQ(Game().resets, std::vector<bool>{true}) << "the game resets at once";
        // The question fades out, then every menu closes and the title opens.
        while (TopAs<NDefaultTitleScreenMenu>() == nullptr && now < 5.0f)
            Frame();
        ASSERT_NE(TopAs<NDefaultTitleScreenMenu>(), nullptr);
        EXPECT_EQ(mgr->MenuStack.count, 1u);
        ASSERT_EQ(mgr->FadeState, MenuState_FadingIn);
        // 0.125 s is taken as half of the title's fade-in. In the normal game the backdrop stays
        // opaque while the title slides; in demo mode the backdrop follows the menu opacity and
        // nothing slides.
        now += 0.125f;
        mgr->Update(now); // half way into the title
        if (c.backdropFades)
        {
            EXPECT_FLOAT_EQ(mgr->GetOpacityForBackdrop(), mgr->Opacity);
            EXPECT_EQ(mgr->SlideOffset, 0.0f) << "the title does not slide in when opened normally";
        }
        else
        {
            EXPECT_EQ(mgr->GetOpacityForBackdrop(), 1.0f) << "the backdrop stays";
            EXPECT_GT(mgr->SlideOffset, 0.0f) << "the title slides in";
        }
        EXPECT_LT(mgr->Opacity, 1.0f);
        // One pause is counted across the whole sequence, even though the pause menu was replaced
        // by the title.
        EXPECT_EQ(game->pauseCount, 1) << "paused again once";
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

TEST_F(StockMenuTest, TheTitleFadesTheSceneInAlongASmootherstepCurveOverOneAndAHalfSeconds)
{
    game->fadeOut = 0.0f;
    NGameMenu* const title = game->GetTitleScreenMenu(false);
    // Each update advances 0.125 s, so three updates make 0.375 s, a quarter of the 1.5 s fade.
    // For example, at t = 0.25 the curve 6t⁵−15t⁴+10t³ gives 6/1024 − 15/256 + 10/64 ≈ 0.103516.
    game->engineDelta = 0.125f;
    // Smootherstep of the time left: 0.75, 0.5 and 0.25 of the fade remain.
    const float expected[] = {0.103516f, 0.5f, 0.896484f};
    for (int quarter = 0; quarter < 3; ++quarter)
    {
        for (int frame = 0; frame < 3; ++frame)
            title->Handle(MenuMsg_Update, nullptr);
        EXPECT_NEAR(game->fadeOut, expected[quarter], 1e-5) << "at " << 0.375f * float(quarter + 1) << " s";
    }
    for (int frame = 0; frame < 3; ++frame)
        title->Handle(MenuMsg_Update, nullptr);
    EXPECT_EQ(game->fadeOut, 1.0f) << "at 1.5 s";
    // Once the fade is complete, every update pins fadeOut back to 1 and overrides whatever value
    // was written in between.
    for (int frame = 0; frame < 8; ++frame)
    {
        game->fadeOut = 0.25f; // whatever else set it
        title->Handle(MenuMsg_Update, nullptr);
        EXPECT_EQ(game->fadeOut, 1.0f);
    }
    delete title;
}

TEST_F(StockMenuTest, NewGameStartsOnlyWhenTheGameSaysItMay)
{
    for (bool starts : {true, false})
    {
        SCOPED_TRACE(starts ? "starts" : "refused");
        Game().newGameStarts = starts;
        Game().resets.clear();
        Open(game->GetTitleScreenMenu(false));
        AcceptAt(0);
        // A refused start (OnNewGameStart returning false) leaves the title open and skips the
        // reset. An accepted start closes every menu and resets with false.
        EXPECT_EQ(mgr->Empty(), starts);
        EXPECT_EQ(Game().resets, starts ? std::vector<bool>{false} : std::vector<bool>{});
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
    // Both rounds ask the game, so newGames counts the refused attempt as well.
    EXPECT_EQ(Game().newGames, 2);
}

TEST_F(StockMenuTest, TheOptionsListOpensEachPageForwardAndBackCloses)
{
    struct Case
    {
        int index;
        bool opensAbout;
        bool opensGameOptions;
    };
    // Index 0 of the options list opens the game options page and index 4 opens the about page.
    // Cancel from either page returns to the list, and BackIndex closes the list, leaving the
    // stack empty.
    for (const Case c : {Case{0, false, true}, Case{4, true, false}})
    {
        NGameMenu* const options = Open(game->GetOptionsMenu());
        AcceptAt(c.index);
        EXPECT_EQ(TopAs<NDefaultAboutMenu>() != nullptr, c.opensAbout) << c.index;
        EXPECT_EQ(TopAs<NDefaultGameOptionsMenu>() != nullptr, c.opensGameOptions) << c.index;
        CancelKey();
        EXPECT_EQ(mgr->TopMenu(), options) << "cancel comes back";
        AcceptAt(NDefaultOptionsMenu::BackIndex);
        EXPECT_TRUE(mgr->Empty());
    }
    // The pause menu's Options opens the list.
    Open(game->GetPauseMenu());
    // Index 1 is Options on the normal pause menu.
    AcceptAt(1);
    EXPECT_NE(TopAs<NDefaultOptionsMenu>(), nullptr);
}

TEST_F(StockMenuTest, DonateWithTheEnginesSupportFactoryChangesNothing)
{
    // A menu sits under the options list, so a fade-out or close of the list would show in the
    // stack and MenuColor. The log is cleared so that any menu event after Donate would appear.
    NGameMenu* const below = Open(Make("Below"));
    NGameMenu* const options = Open(game->GetOptionsMenu());
    log.clear();
    // Index 5 is Donate. With GetSupportMenu returning null, five frames later the list is still
    // on top, idle and fully opaque.
    AcceptAt(5);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(mgr->TopMenu(), options);
    EXPECT_EQ(mgr->MenuStack.count, 2u);
    EXPECT_EQ(mgr->MenuStack[0], below);
    EXPECT_EQ(mgr->FadeState, MenuState_Idle);
    EXPECT_EQ(mgr->MenuColor, NColor8(255, 255, 255, 255)) << "the list did not fade out";
    EXPECT_TRUE(log.empty());
}

TEST_F(StockMenuTest, TheGameOptionsPageClosesAtOnceWithoutChanges)
{
    // Both cancel and the page's only button (Back, index 0) return straight to the menu below.
    NGameMenu* const below = Open(Make("Below"));
    Open(game->GetGameOptionsMenu());
    CancelKey();
    EXPECT_EQ(mgr->TopMenu(), below) << "cancel";
    Open(game->GetGameOptionsMenu());
    AcceptAt(0);
    EXPECT_EQ(mgr->TopMenu(), below) << "Back";
}

TEST_F(StockMenuTest, TheSplashEndsInTheStockTitleMenu)
{
    class ShortSplash : public NDefaultSplashCinematic
    {
    public:
        // A 0.5 s splash finishes well within the ten 0.1 s steps, which reach 1.0 s.
        ShortSplash() { duration = 0.5f; }
    };
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    ASSERT_TRUE(subroutines->RunSubroutine(new ShortSplash(), NDefaultSplashCinematic::SplashName(), 0));
    for (int step = 0; step < 10; ++step)
        subroutines->Update_Game(0.1f * float(step + 1), 0.1f);
    // The splash subroutine has ended and leaves the stock title as the only menu.
    EXPECT_FALSE(subroutines->IsSubroutineRunning(NDefaultSplashCinematic::SplashName()));
    Settle();
    ASSERT_EQ(mgr->MenuStack.count, 1u);
    EXPECT_NE(TopAs<NDefaultTitleScreenMenu>(), nullptr);
}

TEST_F(StockMenuTest, TheUITestCommandsOpenTheTextEntryMenuWithoutCancel)
{
    game->RegisterConsoleCommands();
    // Both spellings of the command open the same text-entry menu with the same header and "foo"
    // in its field, and it has no cancel choice.
    for (const char* command : {"uitest", "testui"})
    {
        SCOPED_TRACE(command);
        game->consoleCommand(command);
        Settle();
        auto* const menu = TopAs<NDefaultTextEntryMenu>();
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->HasCancelChoice);
        EXPECT_STREQ(menu->HeaderLabel->Text.c_str(), "enter 'update' text");
        EXPECT_STREQ(menu->Field->Text.c_str(), "foo");
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

class TitleTextTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        StockMenuTest::SetUp();
        // The real menu font is read from the content folder, and the ASSERT stops the test if its
        // glyph table did not load. TearDown destroys the stream manager only after the base
        // teardown has removed the menus and the application.
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        font.LoadMapping(FuturaFont::GlyphTable);
        ASSERT_GT(font.metrics.height, 0) << "the menu font's glyph table was not found";
        Game().font = &font;
        Game().textualTitle = true;
    }
    void TearDown() override
    {
        StockMenuTest::TearDown();
        NStreamMgr::DestroyInstance();
    }
    FuturaFont font;
};

TEST_F(TitleTextTest, TheProjectNameIsDrawnAcross768UnitsAndAnEmptyNameNotAtAll)
{
    for (const char* name : {"Grisum", "A much longer project name", ""})
    {
        SCOPED_TRACE(name);
        Game().projectName = name;
        NGameMenu* const title = game->GetTitleScreenMenu(false);
        // Clearing the font's queue first means only the strings drawn by this one update are
        // examined.
        font.Tick_CommitUpdate(0.0f, 0); // a fresh frame's queue
        title->Handle(MenuMsg_Update, nullptr);
        std::vector<NFont::QueuedString> drawn;
        for (const NFont::QueuedString& queued : font.GetQueue())
            if (queued.x == 128.0f || queued.x == 132.0f) // the name and its shadow
                drawn.push_back(queued);
        // An empty name queues nothing, and its title is still deleted before the next name.
        if (name[0] == 0)
        {
            EXPECT_TRUE(drawn.empty());
            delete title;
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << "the shadow, then the name";
        const NFont::QueuedString& text = drawn[1];
        EXPECT_EQ(std::string(text.text, size_t(text.length)), name);
        EXPECT_EQ(drawn[0].x, text.x + 4.0f);
        EXPECT_EQ(drawn[0].y, text.y + 4.0f);
        EXPECT_EQ(text.x, 128.0f);
        EXPECT_EQ(text.xScale, text.yScale);
        // Measured at the queued scale, the text spans 768 units, from x 128 to 896, whatever the
        // name's length.
        float w = 0.0f, h = 0.0f;
        font.MeasureText(name, int(strlen(name)), w, h, text.xScale, text.yScale, 0.0f, 0.0f, int(strlen(name)));
        EXPECT_NEAR(w, 768.0f, 0.5f);
        // The vertical placement does not use the width-fitting scale. It uses the scale that
        // makes a line LineUnits tall, which centres the line on y 192.
        const float lineScale = NMenuButton::LineUnits / float(font.metrics.height);
        float lineW = 0.0f, lineH = 0.0f;
        font.MeasureText(name, int(strlen(name)), lineW, lineH, lineScale, lineScale, 0.0f, 0.0f, int(strlen(name)));
        EXPECT_FLOAT_EQ(text.y, 192.0f - lineH / 2.0f);
        delete title;
    }
}

TEST_F(TitleTextTest, AFrameOfTheTitleMenuAllocatesNothing)
{
    Open(game->GetTitleScreenMenu(false));
    // The first four frames are a warm-up, so allocations made on first use fall outside the
    // count.
    game->engineDelta = 0.1f;
    for (int i = 0; i < 4; ++i)
    {
        font.Tick_CommitUpdate(0.0f, 0);
        Frame();
    }
    ASSERT_GT(font.GetQueue().count, 6u) << "the buttons and the name are drawn";
    AllocationCounter counter;
    // Twenty more frames of 0.1 s bring the total to 2.4 s, past the 1.5 s fade. So this checks
    // both the frames during the fade and the frames after it pins fadeOut at 1.
    for (int i = 0; i < 20; ++i) // through the end of the scene's fade-in
    {
        font.Tick_CommitUpdate(0.0f, 0);
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(game->fadeOut, 1.0f);
}
