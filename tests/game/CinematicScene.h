#pragma once
// The cinematics' scene: the player in the demo campaign's start room with
// the game's strings loaded, a main camera as the game's assets set it up,
// and the subroutines updated step by step with the menus' skip control
// pressed or not.

#include "PlayerScene.h"

#include "app/NSubroutineMgr.h"
#include "app/NTimedSubroutine.h"
#include "content/NLocMgr.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "render/NResSensCamera.h"

class CinematicSceneTest : public PlayerSceneTest
{
public:
    static std::string String(const char* section, const char* key)
    {
        return NLocMgr::GetInstance()
            ->GetString(NHashedString("GrisumGame"), NHashedString(section), NHashedString(key))
            .c_str();
    }

protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        NLocMgr::GetInstance()->AddStringFile("GrisumGame.txt", true);
        int startX = 0, startY = 0;
        RoomFixtures::OpenCampaign(game, "demo.gam", &startX, &startY);
        game.world.startRoomX = startX;
        game.world.startRoomY = startY;
        Enter(startX, startY);
        camera = new NResSensCamera(45.0f * 0.017453292f, 1.333333f, 0.1f, 20.0f);
        camera->useWorldUp = false;
        camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
        game.camera = camera;
    }
    void TearDown() override
    {
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        game.camera = nullptr;
        delete camera;
        camera = nullptr;
        PlayerSceneTest::TearDown();
    }

    // One update of the running subroutines as a frame's fixed step makes
    // it, in a frame of its own, with the skip control pressed or not.
    void SubroutineStep(bool pressSkip)
    {
        NNamedControl* const accept =
            NControlConfig::GetInstance()->FindControl(NEngineControls::Menus(), NHashedString("Accept"));
        ASSERT_NE(accept, nullptr);
        accept->previousValue = 0.0f;
        accept->value = pressSkip ? 1.0f : 0.0f;
        ++game.frameCount;
        game.stepTime += Step;
        NSubroutineMgr::GetInstance()->Update_Game(game.stepTime, Step);
        accept->value = 0.0f;
    }
    // Steps until the cinematic's elapsed time reaches the seconds.
    void RunUntil(NTimedSubroutine* cinematic, float seconds)
    {
        while (cinematic->elapsed < seconds)
            SubroutineStep(false);
    }

    NResSensCamera* camera = nullptr;
};
