#pragma once
// The player in the demo campaign's rooms at 60 steps per second, steered by
// control values a test sets: the game's own "Gameplay" group registered as
// start-up registers it, and a tickable that runs before every other one in
// each step's calculate pass and writes the values (and the previous step's
// as the previous values) into the group's controls, after the step's
// control tick has read the (absent) devices. Holding or releasing a control
// is thus an edge on the next step, as a key press is.
//
// The expected figures come from the platformer's formulas for the player's
// jump table: a first jump of H1 = 33.6 pixels whose top is T = 0.325 s after
// take-off gives the launch speed 2 H1 / T and the rise gravity
// g = 2 H1 / T^2; a second jump of H2 = 21.6 starts at sqrt(2 H2 g).

#include "MovingEntityScene.h"
#include "RoomFixtures.h"
#include "support/RecordingConsoleLines.h"

#include "app/NConsoleOutput.h"
#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "collision/NPhysicsComponent.h"
#include "game/GameplayControls.h"
#include "input/NControlConfig.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace PlayerPhysics
{
constexpr float H1 = 33.6f;
constexpr float H2 = 21.6f;
constexpr float T = 0.325f;
constexpr float LaunchSpeed = 2.0f * H1 / T;
constexpr float Gravity = 2.0f * H1 / (T * T);
inline float SecondLaunchSpeed() { return std::sqrt(2.0f * H2 * Gravity); }
// The player's half height: standing on a floor whose top is at y, it is at
// y - 6.
constexpr float HalfHeight = 6.0f;
constexpr float HalfWidth = 4.0f;
} // namespace PlayerPhysics

// Writes the test's control values into the "Gameplay" controls at the start
// of each step's calculate pass.
class InjectedControls final : public NTickableGameFixed
{
public:
    InjectedControls() { SetPriority(INT_MIN); }

    void Set(NHashedString control, float value) { wanted[Index(control)] = value; }
    void ReleaseAll()
    {
        for (float& value : wanted)
            value = 0.0f;
    }

    void Tick_CalcUpdate(float, unsigned char groups) override
    {
        if ((groups & TickGroup_GameFixed) == 0)
            return;
        NControlConfig* const config = NControlConfig::GetInstance();
        for (int i = 0; i < 4; ++i)
        {
            NNamedControl* const control = config->FindControl(GameplayControls::Group(), Names()[i]);
            if (control == nullptr)
                continue;
            control->previousValue = last[i];
            control->value = wanted[i];
            last[i] = wanted[i];
        }
    }
    void Tick_CommitUpdate(float, unsigned char) override {}

private:
    static const NHashedString* Names()
    {
        static const NHashedString names[4] = {GameplayControls::MoveLeft(), GameplayControls::MoveRight(),
                                               GameplayControls::Jump(), GameplayControls::JumpDown()};
        return names;
    }
    static int Index(NHashedString control)
    {
        for (int i = 0; i < 4; ++i)
            if (Names()[i] == control)
                return i;
        ADD_FAILURE() << "not a gameplay control";
        return 0;
    }

    float wanted[4] = {};
    float last[4] = {};
};

class PlayerSceneTest : public RoomSceneTest
{
protected:
    void SetUp() override
    {
        RoomSceneTest::SetUp();
        game.CreateControls();
        NControlConfig::GetInstance()->ResetToDefaults();
        RoomFixtures::OpenCampaign(game, "demo.gam");
        injected = new InjectedControls();
    }
    void TearDown() override
    {
        delete injected;
        injected = nullptr;
        RoomSceneTest::TearDown();
    }

    // Makes the demo room current and compiles it.
    void Enter(int roomX, int roomY)
    {
        game.world.curRoomX = roomX;
        game.world.curRoomY = roomY;
        game.CompileRoom();
    }
    // Fixed steps of 1/60 s, each followed by a drawn frame, as the game
    // runs at 60 frames per second.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            RoomSceneTest::Steps(1);
            Draw(Step, 1.0f);
        }
    }

    // The player at rest at the position. Standing: it is let down on the
    // ground from just above and has landed, as a player that came down
    // there has (the landing's dust gone and its sounds and statistics
    // forgotten). In the air: at rest, its first jump spent.
    void Place(float x, float y, bool airborne = false)
    {
        NSpatialComponent& spatial = *game.player->spatial;
        spatial.current.position = NVec3(x, airborne ? y : y - 0.5f, 0.0f);
        game.player->physics->OnSpawn(true);
        if (airborne)
            return;
        for (int step = 0; step < 30 && !game.player->physics->grounded; ++step)
            Steps(1);
        EXPECT_TRUE(game.player->physics->grounded) << "placed on the ground at " << x << ", " << y;
        Steps(20);
        audio.Tunes.clear();
        achievements.Increased.clear();
    }

    // Marks the respawn point, which every compilation of a room sets.
    void MarkCompilation() { game.respawnPoint[0] = -1.0f; }
    bool Compiled() const { return game.respawnPoint[0] != -1.0f; }

    void Hold(NHashedString control, float value = 1.0f) { injected->Set(control, value); }
    void Release(NHashedString control) { injected->Set(control, 0.0f); }

    NVec3 Velocity() { return game.player->spatial->current.velocity; }
    bool InRoom(int x, int y) const { return game.world.curRoomX == x && game.world.curRoomY == y; }

    // The pitches of a play string as the tune parser reads them.
    static std::vector<int> Pitches(const char* playString)
    {
        NPCSTune tune;
        NPCSParser::ParsePlayString(NString(playString), tune);
        std::vector<int> pitches;
        for (const NPCSDatum& note : tune.notes)
            pitches.push_back(note.pitch);
        return pitches;
    }
    // The pitches of the tunes played at that priority, in order.
    std::vector<std::vector<int>> TunesAt(int priority) const
    {
        std::vector<std::vector<int>> tunes;
        for (const RecordingAudioObserver::Tune& tune : audio.Tunes)
            if (tune.priority == priority)
                tunes.push_back(tune.pitches);
        return tunes;
    }
    float StatisticTotal(const char* name) const
    {
        float total = 0.0f;
        for (const RecordingAchievements::Increment& increment : achievements.Increased)
            total += increment.name == name ? increment.amount : 0.0f;
        return total;
    }

    InjectedControls* injected = nullptr;
};
