#pragma once
// What the stock menu tests share: an application object that records the
// game flow the menus drive (new game, reset, quit, the title's text) and
// hands out a test font as its menu font, and a fixture that drives the
// manager through menu input the way the frame loop does.

#include "MenuFixture.h"

#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "menus/NMenuButton.h"
#include "support/FakeInputBackend.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <typeinfo>
#include <vector>

class StockMenuGame : public PauseCountingGame
{
public:
    NFont* GetDefaultMenuFont() override { return font; }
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
    bool DrawTextualTitle() override { return textualTitle; }
    const char* GetProjectName() override { return projectName; }

    NFont* font = nullptr;
    bool newGameStarts = true;
    int newGames = 0;
    std::vector<bool> resets;
    std::vector<NGameMenu*> quitTops;
    bool textualTitle = false;
    const char* projectName = "Grisum";
};

class StockMenuTest : public MenuTest
{
protected:
    // Keys from a fake keyboard; the pause the menus ask for changes the
    // cursor through it, never through a video system that is not there.
    void SetUp() override
    {
        NInputHandler::SetBackend(&keys);
        MenuTest::SetUp();
    }
    void TearDown() override
    {
        // The manager's last menus resume the game through the input
        // handler, which goes before the application object.
        NMenuMgr::DestroyInstance();
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        NControlConfig::DestroyInstance();
        MenuTest::TearDown();
    }
    PauseCountingGame* MakeGame() override { return new StockMenuGame(); }
    StockMenuGame& Game() { return *static_cast<StockMenuGame*>(game); }

    // Accept on the button at that index of the top menu, then the frames
    // until every fade and request has run.
    void AcceptAt(int index)
    {
        mgr->TopMenu()->Selection = index;
        mgr->ProcessInput(0.0f, 0.0f, true, false, false);
        Settle();
    }
    void CancelKey()
    {
        mgr->ProcessInput(0.0f, 0.0f, false, true, false);
        Settle();
    }

    FakeInputBackend keys;

    // The buttons' names in lower case (a name keeps the spelling of its
    // first use in the process).
    static std::vector<std::string> ButtonNames(const NGameMenu& menu)
    {
        std::vector<std::string> names;
        for (const NMenuButton* button : menu.Buttons)
        {
            std::string name = button->Name == gNullStr ? "" : button->Name.getString();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(tolower(c)); });
            names.push_back(name);
        }
        return names;
    }
    static std::vector<float> ButtonYs(const NGameMenu& menu)
    {
        std::vector<float> ys;
        for (const NMenuButton* button : menu.Buttons)
            ys.push_back(button->y);
        return ys;
    }
};
