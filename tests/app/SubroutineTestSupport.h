#pragma once
// The setting of the subroutine and splash tests: an application of the
// test's class running whole frames on a hand-stepped clock, keys from the
// fake input backend, the engine controls bound as by default, and every
// singleton the frames make gone again afterwards.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"

#include "audio/NAudioMgr.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NText.h"
#include "core/NTickable.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"

#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <cstring>

template <class Game, class Base = ::testing::Test>
class SubroutineFrameTest : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        std::memset(keys.keys, 0, sizeof keys.keys);
        NInputHandler::SetBackend(&keys);
        gTimer->SetClock(&clock);
        gTimer->init();
        NCore::Instance = game = new Game();
        game->AllocateRings();
        game->startupThrottlingDone = true;
        SetGameRate(0.0f);
        NEngineControls::CreateControls();
        NEngineControls::SetUpDefaultControlBindings();
    }

    void TearDown() override
    {
        NSubroutineMgr::DestroyInstance();
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        delete NCore::Instance;
        game = nullptr;
        NCore::WantsToQuit = false;
        NControlConfig::DestroyInstance();
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        NTickableManager::DestroyInstance();
        NStringMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        // Fonts and logo materials made by a test bring up the renderer's
        // caches even without a window; the next test starts without them.
        RenderSingletons::DestroyAll();
        gTimer->SetClock(nullptr);
        gTimer->init();
        Base::TearDown();
    }

    // Variable steps with 0, else that many fixed steps a second. The first
    // fixed rate of a process warns with a box (the frame loop's tests check
    // its text): recorded here.
    void SetGameRate(float fixedGameFPS)
    {
        RecordingMessageBoxSink fixedRateWarning;
        game->MinGameFPS = 10.0f;
        game->FixedEngineFPS = 0.0f;
        game->FixedGameFPS = fixedGameFPS;
        NBaseGame::ConfigCallback_FPS();
    }

    void Frame(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        game->RunFrame();
    }

    FakeClock clock;
    FakeInputBackend keys;
    Game* game = nullptr;
};
