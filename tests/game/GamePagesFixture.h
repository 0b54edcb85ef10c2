#pragma once
// What the tests of the game's own menus share, without a window: the game
// object (with no fonts, so nothing is drawn), the built content folder as
// the first content source with the engine's and the game's menu strings,
// a renderer holding the menus' groups and the carousel's wedge group, the
// menu manager installed as the game's menu service, a recording desktop
// opener, and frames that drive the manager the way the frame loop does.

#include "app/ConsoleTestDoubles.h"
#include "app/NSubroutineMgr.h"
#include "audio/NAudioMgr.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "game/GrisumGame.h"
#include "game/GrisumRenderNames.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderGroup.h"
#include "render/NRenderer.h"

#include "support/FakeInputBackend.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/RenderSingletons.h"

#include "support/MenuStackDriver.h"

#include <gtest/gtest.h>

#include <string>

class GamePagesTest : public ::testing::Test, public MenuStackDriver
{
protected:
    void SetUp() override
    {
        NRenderer::ShutDown = false;
        NInputHandler::SetBackend(&input);
        NCore::Instance = game = new GrisumGame();
        game->desktopWidth = 1920;
        game->desktopHeight = 1080;
        game->Fullscreen = false;
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        NLocMgr::GetInstance()->AddStringFile("Menus.txt", true);
        NLocMgr::GetInstance()->AddStringFile("GrisumMenus.txt", true);
        CreateMenuGroups(*game);
        NRenderer::GetInstance()->CreateRenderGroup(NHashedString(GrisumRenderNames::CarouselWedgeGroup));
        InstallMenus();
    }
    void TearDown() override
    {
        RemoveMenus();
        delete NCore::Instance;
        NLocMgr::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        RenderSingletons::DestroyAll();
        NTickableManager::DestroyInstance();
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
    }

    // The message to the top menu as the manager hands it on, then the
    // frames until every request has run.
    void Press(EMenuMessage code)
    {
        mgr->MessageTopMenu(code, nullptr);
        Settle();
    }
    // Accept on the button at that index of the top menu.
    void AcceptAt(int index)
    {
        mgr->TopMenu()->Selection = index;
        Press(MenuMsg_Accept);
    }

    static std::string TextOf(const NMenuButton* button) { return button->Text.c_str(); }
    static std::string Menus(const char* file, const char* section, const char* key)
    {
        return NLocMgr::GetInstance()
            ->GetString(NHashedString(file), NHashedString(section), NHashedString(key))
            .c_str();
    }
    // Whether the named group holds the renderable.
    static bool InGroup(const NRenderableInterface* renderable, NHashedString group)
    {
        const NRenderGroup* const found = NRenderer::GetInstance()->GetRenderGroup(group);
        if (found == nullptr)
            return false;
        for (const NRenderableInterface* held : found->renderables)
            if (held == renderable)
                return true;
        return false;
    }

    RecordingMessageBoxSink boxes;
    FakeInputBackend input;
    RecordingOpener opener;
    RecordingConsole console;
    GrisumGame* game = nullptr;
};
