#pragma once
// Drives the real menu manager without a window the way the frame loop does:
// frames 0.1 s apart, a menu opened and its fade let end, the top menu looked
// at as the menu it should be. The menu tests' fixtures build on it.

#include "app/NBaseGame.h"
#include "app/NDefaultSplashCinematic.h"
#include "app/NMenuService.h"
#include "app/NShutdown.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderer.h"

class MenuStackDriver
{
public:
    virtual ~MenuStackDriver() = default;

protected:
    // The groups the menus put their backdrop, underlays and pictures in.
    static void CreateMenuGroups(NBaseGame& game)
    {
        NRenderer* const renderer = NRenderer::GetInstance();
        renderer->CreateRenderGroup(game.GetMenuBackdropGroupName());
        renderer->CreateRenderGroup(game.GetMenuUnderlayGroupName());
        renderer->CreateRenderGroup(game.GetDefaultTitleScreenGroupName());
    }

    // The real menu manager, answering the application's menu questions.
    void InstallMenus()
    {
        NMenuMgr::InstallHooks();
        mgr = NMenuMgr::GetInstance();
    }
    // The manager and every hook it installed gone again.
    void RemoveMenus()
    {
        NMenuMgr::DestroyInstance();
        mgr = nullptr;
        NMenuService::Installed = nullptr;
        NShutdown::DestroyMenuMgr = nullptr;
        NDefaultSplashCinematic::OpenTitleMenu = nullptr;
    }

    // Opens the menu onto the stack and lets its fade-in end.
    template <class Menu> Menu* Open(Menu* menu)
    {
        mgr->OpenMenu(menu, MenuNav_Forward);
        Settle();
        return menu;
    }
    // Frames until no fade runs and nothing is queued.
    void Settle()
    {
        for (int i = 0; i < 20 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
            Frame();
    }
    void Frame()
    {
        BeforeFrame();
        now += 0.1f;
        mgr->Update(now);
    }
    template <class T> T* TopAs() { return dynamic_cast<T*>(mgr->TopMenu()); }

    // What the frame loop does before the menus' update, in a fixture that needs it.
    virtual void BeforeFrame() {}

    NMenuMgr* mgr = nullptr;
    float now = 0.0f;
};
