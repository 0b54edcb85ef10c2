#pragma once
// What the menu tests share: an application object that counts its pauses,
// a renderer without a window holding the menus' groups, the menu manager
// installed as the application's menu service, and a menu that records
// every message it gets (with an optional reaction) and counts how many
// such menus are alive.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "audio/NAudioMgr.h"
#include "core/NTickable.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderer.h"
#include "support/MenuStackDriver.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class PauseCountingGame : public NBaseGame
{
public:
    using NBaseGame::HandleEvent;
    using NBaseGame::TakeNewPresses;
    void PauseGame(bool pause) override
    {
        (pause ? pauses : resumes)++;
        NBaseGame::PauseGame(pause);
    }
    int pauses = 0;
    int resumes = 0;
};

using MessageLog = std::vector<std::pair<std::string, int>>;

class RecordingMenu : public NGameMenu
{
public:
    RecordingMenu(std::string menuName, MessageLog* messages) : name(std::move(menuName)), log(messages) { ++Alive; }
    ~RecordingMenu() override { --Alive; }

    void Handle(const EMenuMessage& code, void* data) override
    {
        // Every frame's update would drown the sequences.
        if (log != nullptr && code != MenuMsg_Update)
            log->emplace_back(name, static_cast<int>(code));
        NGameMenu::Handle(code, data);
        if (react)
            react(code);
    }

    static inline int Alive = 0;
    std::string name;
    MessageLog* log;
    std::function<void(int)> react;
};

class MenuTest : public ::testing::Test, public MenuStackDriver
{
protected:
    void SetUp() override
    {
        NRenderer::ShutDown = false;
        NCore::Instance = game = MakeGame();
        CreateMenuGroups(*game);
        InstallMenus();
        RecordingMenu::Alive = 0;
    }
    void TearDown() override
    {
        RemoveMenus();
        EXPECT_EQ(RecordingMenu::Alive, 0) << "a menu outlived its manager";
        delete NCore::Instance;
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        RenderSingletons::DestroyAll();
        NTickableManager::DestroyInstance();
    }

    // The application object the test runs with.
    virtual PauseCountingGame* MakeGame() { return new PauseCountingGame(); }
    RecordingMenu* Make(const std::string& name) { return new RecordingMenu(name, &log); }

    PauseCountingGame* game = nullptr;
    MessageLog log;
};
