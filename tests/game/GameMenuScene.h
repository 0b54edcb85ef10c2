#pragma once
// What the tests of the game's own menus share: the game object with its
// preferences, the built content folder as the first source with the game's
// string tables, the real menu manager installed as the application's menu
// service, the game's menu and title fonts read from their glyph tables
// (without a window, so their queues are read instead of pictures), a
// temporary per-user folder for the save, and a game that records the flow
// the menus start (new game, reset, quit) instead of running it.

#include "app/NSubroutineMgr.h"
#include "app/RegisteredGameTest.h"
#include "audio/NAudioMgr.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "game/FuturaFont.h"
#include "game/GrisumGame.h"
#include "game/GrisumTitleScreenMenu.h"
#include "game/TitleFont.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderer.h"

#include "support/MenuStackDriver.h"

#include <functional>
#include <string>
#include <vector>

class MenuFlowGame : public GrisumGame
{
public:
    bool OnNewGameStart() override
    {
        ++newGames;
        return newGameStarts;
    }
    void ResetGame(bool flag) override { resets.push_back(flag); }
    void QuitGame() override
    {
        // What was on top when the game quit; the real quit ends the run.
        NMenuMgr* const mgr = NMenuMgr::Existing();
        quitTops.push_back(mgr != nullptr ? mgr->TopMenu() : nullptr);
    }
    NGameMenu* GetSupportMenu() override { return makeSupport ? makeSupport() : nullptr; }

    bool newGameStarts = true;
    int newGames = 0;
    std::vector<bool> resets;
    std::vector<NGameMenu*> quitTops;
    std::function<NGameMenu*()> makeSupport;
};

class GameMenuTest : public RegisteredGameTest<MenuFlowGame>, public MenuStackDriver
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<MenuFlowGame>::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        game.AddLocStringFiles();
        NLocMgr::GetInstance()->SetDefaultPath("", false);
        NRenderer::ShutDown = false;
        CreateMenuGroups(game);
        InstallMenus();

        game.menuFont = new FuturaFont();
        game.menuFont->LoadMapping(FuturaFont::GlyphTable);
        ASSERT_GT(game.menuFont->metrics.height, 0) << "the menu font's glyph table was not found";
        game.titleFont = new TitleFont();
        game.titleFont->LoadMapping(TitleFont::GlyphTable);
        ASSERT_GT(game.titleFont->metrics.height, 0) << "the title font's glyph table was not found";
        // Each case starts as a run does: its first title fades in. The
        // value is the process's, so it is given back as found.
        keptFade = GrisumTitleScreenMenu::HackSoWeOnlyFadeInTheFirstTime;
        GrisumTitleScreenMenu::HackSoWeOnlyFadeInTheFirstTime = GrisumTitleScreenMenu::FadeTime;
    }
    void TearDown() override
    {
        RemoveMenus();
        game.DeleteAssets();
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        RegisteredGameTest<MenuFlowGame>::TearDown();
        GrisumTitleScreenMenu::HackSoWeOnlyFadeInTheFirstTime = keptFade;
    }

    // Each font's queue started afresh as the engine's tick does.
    void BeforeFrame() override
    {
        game.menuFont->Tick_CommitUpdate(0.0f, 0);
        game.titleFont->Tick_CommitUpdate(0.0f, 0);
    }
    void Press(float horizontal, bool accept = false, bool cancel = false)
    {
        mgr->ProcessInput(horizontal, 0.0f, accept, cancel, false);
        Settle();
    }
    void AcceptAt(int index)
    {
        mgr->TopMenu()->Selection = index;
        Press(0.0f, true);
    }

    // The save file's path in the per-user folder.
    std::string SavePath()
    {
        NString path;
        EXPECT_TRUE(SaveRecord::Path(path));
        return path.c_str();
    }

    static std::vector<std::string> Texts(const NGameMenu& menu)
    {
        std::vector<std::string> texts;
        for (const NMenuButton* button : menu.Buttons)
            texts.emplace_back(button->Text.c_str());
        return texts;
    }

    float keptFade = 0.0f;
};
