// Hazards, spawners and spawned hazards in compiled rooms at 60 steps per
// second: animation, the mirrored sheet, killing the player, the launch
// timetable, bounces and breaking, leaving the room, and the demo's room of
// spikes run for half a minute.

#include "MovingEntityScene.h"
#include "RoomFixtures.h"

#include "collision/NCollisionBox.h"
#include "components/NAnimComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/Effect.h"
#include "game/Hazard.h"
#include "game/HazardSpawner.h"

#include "support/AllocationCounter.h"

#include <cmath>
#include <set>

namespace
{
class HazardTest : public RoomSceneTest
{
protected:
    void SetUp() override
    {
        RoomSceneTest::SetUp();
        // Out of the way of the hazards, until a test puts it in their way,
        // and taking no steps of its own: it neither falls nor comes back
        // from a death, so what these tests count is the hazards' doing.
        game.player->spatial->current.position = NVec3(280.0f, 30.0f, 0.0f);
        game.player->spatial->Init();
        game.player->SetSuppressTick(true);
    }
    void TearDown() override
    {
        NSpatialComponent::MyGlobalCallback = nullptr;
        RoomSceneTest::TearDown();
    }

    // A spawner of 8 x 8 rocks (its definition's box 20 x 20, which launched
    // hazards do not use) with the attributes given.
    HazardSpawner* MakeSpawner(const std::string& attributes)
    {
        return Make<HazardSpawner>("<entity type=\"spawner\" texfile=\"hazard_rock.bmp\" texname=\"Texture_Droplet\" "
                                   "width=\"8\" height=\"8\" boxwidth=\"20\" boxheight=\"20\" animframes=\"4\" "
                                   "animtime=\"0.3\" " +
                                   attributes + " />");
    }

    // The one spawned hazard in the room, or null.
    SpawnedHazard* TheSpawned()
    {
        SpawnedHazard* found = nullptr;
        for (NEntity* entity : game.dynamicEntities)
        {
            if (SpawnedHazard* const hazard = entity != nullptr ? Cast<SpawnedHazard>(entity) : nullptr)
            {
                EXPECT_EQ(found, nullptr) << "one spawned hazard";
                found = hazard;
            }
        }
        return found;
    }

    // Steps until the spawner has launched; the step count it took.
    int StepUntilLaunched(int most = 600)
    {
        for (int step = 1; step <= most; ++step)
        {
            Steps(1);
            if (CountDynamic<SpawnedHazard>() > 0)
                return step;
        }
        ADD_FAILURE() << "nothing launched";
        return -1;
    }

    // The vertical offset of the hazard sheet's rows "uvMat" shows.
    float RowTop(Hazard& hazard) { return Ask(hazard.sprite, "uvMat").matrix.m[13]; }

    // Hits of moves counted per mover by the global hit hook.
    static inline NEntity* counted = nullptr;
    static inline int hits = 0;
    static void CountHits(NEntity* mover, NEntity*)
    {
        hits += mover == counted ? 1 : 0;
    }
};

const char* const Corridor[] = {
    "########################################", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "###################..##################", "###################..##################",
    "###################..##################", "###################..##################",
};

std::vector<std::string> RoomWithAHole()
{
    return std::vector<std::string>(std::begin(Corridor), std::end(Corridor));
}
} // namespace

TEST_F(HazardTest, AStillHazardStaysAndAnimatesForEver)
{
    BoxRoom();
    Hazard* const hazard = Make<Hazard>("<entity type=\"hazard\" texfile=\"hazard_fireball.bmp\" "
                                        "texname=\"Texture_Flame\" width=\"8\" height=\"8\" boxwidth=\"6\" "
                                        "boxheight=\"6\" x=\"100\" y=\"100\" animframes=\"4\" animtime=\"0.4\" />");
    ASSERT_EQ(hazard->spatial->current.velocity, NVec3());
    // Ten seconds of frames, then the last pass: every one of its four frames
    // shows, 6 frames of 1/60 s each.
    for (int frame = 0; frame < 600; ++frame)
    {
        Steps(1);
        Draw(Step);
    }
    int shown[4] = {};
    for (int frame = 0; frame < 24; ++frame)
    {
        Steps(1);
        Draw(Step);
        const float u = Ask(hazard->sprite, "uvMat").matrix.m[12];
        const int index = int(std::lround(u * 4.0f));
        ASSERT_TRUE(index >= 0 && index < 4) << u;
        ++shown[index];
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(shown[i], 6, 1) << "frame " << i;
    EXPECT_TRUE(hazard->anim->playing);
    EXPECT_EQ(hazard->spatial->current.position, NVec3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(hazard->spatial->render.position, NVec3(100.0f, 100.0f, 0.0f));
}

TEST_F(HazardTest, AMirroredHazardShowsTheTopHalfMovingRightAndTheBottomHalfMovingLeft)
{
    BoxRoom();
    // 48 pixels a second to the right; its box's right edge (x + 6) meets the
    // wall at 312 after 26 pixels, in step 33.
    Hazard* const hazard = Make<Hazard>("<entity type=\"hazard\" texfile=\"hazard_bat.bmp\" texname=\"Texture_Saw\" "
                                        "width=\"16\" height=\"16\" boxwidth=\"12\" boxheight=\"12\" dx=\"1\" dy=\"0\" "
                                        "speed=\"48\" animframes=\"4\" animtime=\"0.4\" mirrored=\"true\" x=\"280\" "
                                        "y=\"100\" />");
    EXPECT_EQ(Ask(hazard->sprite, "uvMat").matrix.m[5], 0.5f) << "half the sheet high";
    for (int step = 1; step <= 32; ++step)
    {
        Steps(1);
        Draw(Step);
        EXPECT_EQ(RowTop(*hazard), 0.0f) << step;
    }
    Steps(1);
    Draw(Step);
    EXPECT_NEAR(hazard->spatial->current.velocity.x, -48.0f, 1e-3f);
    EXPECT_EQ(RowTop(*hazard), 0.5f);
    Steps(60);
    Draw(Step, 0.5f);
    EXPECT_EQ(RowTop(*hazard), 0.5f);
    EXPECT_NEAR(hazard->spatial->render.position.x, hazard->spatial->current.position.x + 0.4f, 0.01f)
        << "drawn half-way through the last step";
    // The 0.4 pixels of step 33 beyond the wall came back, then 60 steps left.
    EXPECT_NEAR(hazard->spatial->current.position.x, 306.0f - 0.4f - 0.8f * 60.0f, 0.05f);
}

TEST_F(HazardTest, TouchingTheLivingPlayerKillsItOnce)
{
    BoxRoom();
    Land(NVec3(200.0f, 153.0f, 0.0f));
    Hazard* const hazard = Make<Hazard>("<entity type=\"hazard\" texfile=\"hazard_bat.bmp\" texname=\"Texture_Saw\" "
                                        "width=\"16\" height=\"16\" boxwidth=\"12\" boxheight=\"12\" dx=\"1\" dy=\"0\" "
                                        "speed=\"48\" animframes=\"4\" animtime=\"0.4\" x=\"160\" y=\"150\" />");
    // A platform in its way is passed over without harm.
    MakePlatform(176.0f, 140.0f, 0.0f, 0.0f, 0.0f);
    // Its right edge (x + 6) meets the player's left edge (196) after 30
    // pixels: in step 38 at 0.8 pixels a step.
    Steps(37);
    EXPECT_EQ(ThePlayer().deaths, 0);
    Steps(1);
    EXPECT_EQ(ThePlayer().deaths, 1);
    EXPECT_FLOAT_EQ(ThePlayer().deathTimer, 0.6f);
    // It passes through the player, who stays dying: no second death.
    Steps(60);
    EXPECT_GT(hazard->spatial->current.position.x, 210.0f);
    EXPECT_EQ(ThePlayer().deaths, 1);
    EXPECT_EQ(NotesOfPriority(7), std::vector<int>{9}) << "the death tune: A2 B A B A B A B A";
    int deathsCounted = 0;
    for (const RecordingAchievements::Increment& increment : achievements.Increased)
        deathsCounted += increment.name == "stat_deaths" ? int(increment.amount) : 0;
    EXPECT_EQ(deathsCounted, 1);
    EXPECT_EQ(std::count(achievements.Set.begin(), achievements.Set.end(), "ACH_DIED"), 1);
}

TEST_F(HazardTest, ASpawnerLaunchesAfterStaggerTimesRateThenEveryRate)
{
    BoxRoom();
    // The timer starts at (1 - 0.25) x 2 = 1.5 and must pass 2: it reaches
    // exactly 2 after 30 steps, so the first launch is in step 31, and each
    // next one 120 steps (2 s) later.
    HazardSpawner* const spawner =
        MakeSpawner("x=\"160\" y=\"40\" dx=\"1\" dy=\"-1\" speed=\"60\" grav=\"240\" rate=\"2\" stagger=\"0.25\" "
                    "lifetime=\"6\" bounces=\"3\"");
    ASSERT_FLOAT_EQ(spawner->spawnTimer, 1.5f);
    std::vector<int> launchSteps;
    // Hazards told apart by their handles: the allocator hands the address
    // of a broken hazard to the next one.
    std::set<uint32_t> seen;
    for (int step = 1; step <= 400; ++step)
    {
        const size_t tunes = audio.Tunes.size();
        Steps(1);
        for (NEntity* entity : game.dynamicEntities)
        {
            SpawnedHazard* const hazard = entity != nullptr ? Cast<SpawnedHazard>(entity) : nullptr;
            if (hazard == nullptr || !seen.insert(hazard->GetHandle().GetKey()).second)
                continue;
            launchSteps.push_back(step);
            // What the spawner gives it: the sprite's size as its box, not
            // the definition's box; its lifetime and bounces (the launch
            // step's own tick already taken off the lifetime).
            EXPECT_EQ(hazard->spatial->current.scale, NVec3(8.0f, 8.0f, 1.0f));
            EXPECT_EQ(hazard->box->GetHalfExtents(), NVec3(4.0f, 4.0f, 1.0f));
            EXPECT_EQ(hazard->spatial->current.acceleration.y, 240.0f);
            EXPECT_NEAR(hazard->lifetime, 6.0f - Step, 1e-5f);
            EXPECT_EQ(hazard->bounces, 3);
            EXPECT_EQ(hazard->anim->GetSeqFrames(), 4);
            EXPECT_NEAR(hazard->spatial->previous.position.x, 160.0f, 1e-4f) << "launched from the spawner";
            EXPECT_NEAR(hazard->spatial->previous.position.y, 40.0f, 1e-4f);
        }
        if (audio.Tunes.size() != tunes)
        {
            ASSERT_EQ(audio.Tunes.size(), tunes + 1) << step;
            EXPECT_EQ(audio.Tunes.back().priority, 1);
            EXPECT_FALSE(audio.Tunes.back().loop);
            EXPECT_EQ(launchSteps.back(), step);
        }
    }
    EXPECT_EQ(launchSteps, (std::vector<int>{31, 151, 271, 391}));
    EXPECT_EQ(NotesOfPriority(1), std::vector<int>(4, 2)) << "E4 E2 each";
}

TEST_F(HazardTest, ASpawnerOfRateZeroNeverLaunchesAndAHugeBacklogLaunchesABoundedNumber)
{
    BoxRoom();
    MakeSpawner("x=\"160\" y=\"40\" rate=\"0\" stagger=\"-5\"");
    Steps(600);
    EXPECT_EQ(CountDynamic<SpawnedHazard>(), 0);
    EXPECT_TRUE(audio.Tunes.empty());

    // A step longer than the rate launches several: 1/60 s at a rate of
    // 0.005 s from 0 is three, with 0.00167 s left over.
    HazardSpawner* const fast = MakeSpawner("x=\"160\" y=\"40\" rate=\"0.005\" stagger=\"1\" lifetime=\"6\"");
    Steps(1);
    EXPECT_EQ(CountDynamic<SpawnedHazard>(), 3);
    EXPECT_EQ(TunesOfPriority(1), 3);
    EXPECT_NEAR(fast->spawnTimer, Step - 0.015f, 1e-5f);
    fast->rate = 0.0f;
    game.ClearDynamicEntities(false);

    // A stagger far below 0 puts a million launches due at once: one step
    // launches at most its bound and keeps the timer's phase.
    HazardSpawner* const backlog = MakeSpawner("x=\"160\" y=\"40\" rate=\"1\" stagger=\"-1000000\" lifetime=\"6\"");
    Steps(1);
    EXPECT_EQ(CountDynamic<SpawnedHazard>(), HazardSpawner::MaxLaunchesPerStep);
    EXPECT_GE(backlog->spawnTimer, 0.0f);
    EXPECT_LE(backlog->spawnTimer, 1.0f);
}

TEST_F(HazardTest, BouncesRunOutOnWallsWithExactlyOneHitEffect)
{
    // A corridor 80 pixels wide: a rock launched right at 120 pixels a
    // second meets the right wall after 36 pixels, then the left one.
    std::vector<std::string> rows = RoomWithAHole();
    for (int y = 9; y < 14; ++y)
        rows[size_t(y)] = "##########" + std::string(10, '.') + std::string(20, '#');
    rows[8] = std::string(40, '#');
    rows[14] = std::string(40, '#');
    Room(rows);
    struct Case
    {
        int bounces;
        // The wall contact that breaks it: 1 the right wall, 2 the left.
        int breakingContact;
    };
    for (const Case c : {Case{2, 2}, Case{0, 1}, Case{1, 1}})
    {
        SCOPED_TRACE(testing::Message() << "bounces " << c.bounces);
        game.ClearDynamicEntities(false);
        MakeSpawner("x=\"120\" y=\"92\" dx=\"1\" dy=\"0\" speed=\"120\" rate=\"1000\" stagger=\"0.00001\" "
                    "lifetime=\"20\" bounces=\"" +
                    std::to_string(c.bounces) + "\"");
        ASSERT_GT(StepUntilLaunched(), 0);
        SpawnedHazard* const hazard = TheSpawned();
        ASSERT_NE(hazard, nullptr);
        const NHandle handle = hazard->GetHandle();
        int contact = 0;
        float lastVelocity = hazard->spatial->current.velocity.x;
        for (int step = 0; step < 120 && handle.Get() != nullptr; ++step)
        {
            const bool wasDeleted = hazard->deletion->IsDeleted();
            const NVec3 at = hazard->spatial->current.position;
            Steps(1);
            if (handle.Get() == nullptr)
            {
                ++contact;
                EXPECT_FALSE(wasDeleted);
                EXPECT_EQ(contact, c.breakingContact);
                EXPECT_EQ(CountDynamic<Effect>(), 1) << "one hit effect";
                Effect* effect = nullptr;
                for (NEntity* entity : game.dynamicEntities)
                    effect = entity != nullptr && Cast<Effect>(entity) != nullptr ? Cast<Effect>(entity) : effect;
                ASSERT_NE(effect, nullptr);
                EXPECT_EQ(effect->spatial->current.scale, NVec3(8.0f, 8.0f, 1.0f));
                EXPECT_NEAR(effect->spatial->current.position.x, c.breakingContact == 1 ? 156.0f : 84.0f, 1.5f);
                EXPECT_NEAR(effect->spatial->current.position.y, at.y, 1e-3f);
                break;
            }
            if ((hazard->spatial->current.velocity.x > 0.0f) != (lastVelocity > 0.0f))
            {
                ++contact;
                lastVelocity = hazard->spatial->current.velocity.x;
                EXPECT_EQ(CountDynamic<Effect>(), 0);
                EXPECT_EQ(hazard->bounces, c.bounces - contact);
            }
        }
        EXPECT_EQ(handle.Get(), nullptr) << "broken";
    }
}

TEST_F(HazardTest, HitsAfterTheBreakingOneInTheSameMoveMakeNoSecondEffect)
{
    BoxRoom();
    // Ten pixels a step on each axis into the top-left corner: the box
    // (half 4) meets the left wall (x 12) after 8 and the ceiling (y 12)
    // after 9, both in the launch step's move.
    MakeSpawner("x=\"20\" y=\"21\" dx=\"-1\" dy=\"-1\" speed=\"848.528137\" rate=\"1000\" stagger=\"0.00001\" "
                "lifetime=\"20\" bounces=\"1\"");
    // The hazard is made inside a step and moves in it; the hook takes the
    // first spawned hazard that hits anything as the one to count.
    hits = 0;
    counted = nullptr;
    NSpatialComponent::MyGlobalCallback = [](NEntity* mover, NEntity* other) {
        if (counted == nullptr && Cast<SpawnedHazard>(mover) != nullptr)
            counted = mover;
        CountHits(mover, other);
    };
    for (int step = 0; step < 30 && counted == nullptr; ++step)
        Steps(1);
    EXPECT_GE(hits, 2) << "two walls in one move";
    EXPECT_EQ(CountDynamic<SpawnedHazard>(), 0) << "broken and swept in its first step";
    EXPECT_EQ(CountDynamic<Effect>(), 1);
}

TEST_F(HazardTest, FallingOutOfTheBottomRemovesItWithoutAnEffect)
{
    // A hole 16 pixels wide in the floor under the spawner; the rock falls
    // from y 100 under 240 pixels a second squared, which the step's
    // integration follows exactly: after n steps it is 120 (n / 60)^2 lower,
    // beyond 192 + 8 (the room and its height) first at n = 55.
    Room(RoomWithAHole());
    MakeSpawner("x=\"160\" y=\"100\" grav=\"240\" rate=\"1000\" stagger=\"0.00001\" lifetime=\"20\" bounces=\"1\"");
    ASSERT_GT(StepUntilLaunched(), 0);
    SpawnedHazard* const hazard = TheSpawned();
    ASSERT_NE(hazard, nullptr);
    const NHandle handle = hazard->GetHandle();
    Steps(53);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_NEAR(hazard->spatial->current.position.y, 100.0f + 120.0f * 0.9f * 0.9f, 0.01f);
    EXPECT_EQ(hazard->bounces, 1) << "nothing touched in the hole";
    Steps(1);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(CountDynamic<Effect>(), 0);
}

TEST_F(HazardTest, ASpawnedHazardKeepsItsBouncesOnTheDyingPlayerAndBreaksOnTheLivingOne)
{
    BoxRoom();
    for (const bool dying : {true, false})
    {
        SCOPED_TRACE(dying ? "dying" : "living");
        game.ClearDynamicEntities(false);
        Land(NVec3(200.0f, 153.0f, 0.0f));
        ThePlayer().deathTimer = dying ? 0.3f : 0.0f;
        ThePlayer().deaths = 0;
        MakeSpawner("x=\"170\" y=\"150\" dx=\"1\" dy=\"0\" speed=\"60\" rate=\"1000\" stagger=\"0.00001\" "
                    "lifetime=\"20\" bounces=\"2\"");
        ASSERT_GT(StepUntilLaunched(), 0);
        SpawnedHazard* const hazard = TheSpawned();
        ASSERT_NE(hazard, nullptr);
        const NHandle handle = hazard->GetHandle();
        // Its right edge (x + 4) meets the player's left edge (196) after 22
        // pixels; the player does not stop it.
        Steps(50);
        if (dying)
        {
            ASSERT_NE(handle.Get(), nullptr);
            EXPECT_EQ(hazard->bounces, 2);
            EXPECT_GT(hazard->spatial->current.position.x, 215.0f) << "passed through";
            EXPECT_EQ(ThePlayer().deaths, 0);
            EXPECT_EQ(CountDynamic<Effect>(), 0);
        }
        else
        {
            EXPECT_EQ(handle.Get(), nullptr);
            EXPECT_EQ(ThePlayer().deaths, 1);
            EXPECT_FLOAT_EQ(ThePlayer().deathTimer, 0.6f);
            EXPECT_EQ(CountDynamic<Effect>(), 1);
        }
    }
}

TEST_F(HazardTest, TheDemosRoomOfSpikesRunsHalfAMinute)
{
    RoomFixtures::OpenCampaign(game, "demo.gam");
    game.world.curRoomX = 1;
    game.world.curRoomY = 0;
    game.CompileRoom();
    HazardSpawner* spawner = nullptr;
    for (NEntity* entity : game.dynamicEntities)
        spawner = entity != nullptr && Cast<HazardSpawner>(entity) != nullptr ? Cast<HazardSpawner>(entity) : spawner;
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->rate, 2.0f);
    ASSERT_EQ(spawner->lifetime, 6.0f);
    // A hazard lives at most its lifetime, and one comes every rate.
    const int most = int(std::ceil(spawner->lifetime / spawner->rate));
    std::set<uint32_t> seen;
    int launches = 0;
    int mostAlive = 0;
    for (int frame = 0; frame < 900; ++frame)
    {
        for (int i = 0; i < 2; ++i)
        {
            Steps(1);
            int alive = 0;
            for (NEntity* entity : game.dynamicEntities)
            {
                if (entity == nullptr || Cast<SpawnedHazard>(entity) == nullptr)
                    continue;
                ++alive;
                launches += seen.insert(entity->GetHandle().GetKey()).second ? 1 : 0;
            }
            mostAlive = std::max(mostAlive, alive);
            ASSERT_LE(alive, most) << "step " << frame * 2 + i + 1;
        }
        Draw(1.0f / 30.0f, 1.0f);
    }
    // 30 s: launches in steps 31 + 120 k up to 1800, k 0 to 14.
    EXPECT_EQ(launches, 15);
    EXPECT_EQ(TunesOfPriority(1), launches);
    EXPECT_GE(mostAlive, 1);
}

TEST_F(HazardTest, StepsOfMovingPlatformsAndHazardsAllocateNothingOnceSettled)
{
    BoxRoom();
    // Platforms rebounding from each other and the walls, one carrying the
    // player, hazards crossing them, and a rock bouncing for ever.
    MakePlatform(60.0f, 60.0f, 1.0f, 0.0f, 50.0f);
    MakePlatform(140.0f, 60.0f, -1.0f, 0.0f, 40.0f);
    Platform* const lift = MakePlatform(200.0f, 120.0f, 1.0f, 0.0f, 45.0f);
    Land(NVec3(200.0f, 109.0f, 0.0f));
    ASSERT_EQ(ThePlayer().basing->base, lift);
    for (int i = 0; i < 4; ++i)
        Make<Hazard>("<entity type=\"hazard\" texfile=\"hazard_bat.bmp\" texname=\"Texture_Saw\" width=\"16\" "
                     "height=\"16\" boxwidth=\"12\" boxheight=\"12\" dx=\"1\" dy=\"" +
                     std::to_string(i % 2 == 0 ? 1 : -1) + "\" speed=\"50\" animframes=\"4\" animtime=\"0.4\" x=\"" +
                     std::to_string(40 + 60 * i) + "\" y=\"30\" />");
    MakeSpawner("x=\"100\" y=\"30\" dx=\"1\" dy=\"-1\" speed=\"80\" grav=\"240\" rate=\"1000\" stagger=\"0.00001\" "
                "lifetime=\"100000\" bounces=\"100000000\"");
    for (int frame = 0; frame < 300; ++frame)
    {
        Steps(2);
        Draw(1.0f / 30.0f);
    }
    ASSERT_EQ(CountDynamic<SpawnedHazard>(), 1);
    const int bouncesBefore = TheSpawned()->bounces;
    uint64_t allocations = 0;
    {
        const AllocationCounter counter;
        for (int frame = 0; frame < 300; ++frame)
        {
            Steps(2);
            Draw(1.0f / 30.0f);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_LT(TheSpawned()->bounces, bouncesBefore) << "the steps did bounce";
}
