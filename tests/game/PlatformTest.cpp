// Platforms in a compiled room at 60 steps per second: rebounds from walls
// and from each other, what does not stop them, pushing the player, carrying
// a rider, and crumbling counted in drawn frames at 30 per second.

#include "MovingEntityScene.h"

#include "entity/NDeleteComponent.h"
#include "game/Hazard.h"
#include "game/Platform.h"

#include <cmath>

namespace
{
class PlatformTest : public RoomSceneTest
{
protected:
    void SetUp() override
    {
        RoomSceneTest::SetUp();
        BoxRoom();
    }

    // The platform sheet's rows "uvMat" shows: from top to bottom, as
    // fractions of the sheet.
    std::pair<float, float> Rows(Platform& platform)
    {
        const NMat4 m = Ask(platform.sprite, "uvMat").matrix;
        return {m.m[13], m.m[5] + m.m[13]};
    }

    // A crumbling platform standing still at (100, 100) with the player
    // standing on it (the player's box bottom on its top, y 96).
    Platform* StoodOnCrumbler(const std::string& frames, const std::string& time)
    {
        Platform* const platform =
            MakePlatform(100.0f, 100.0f, 0.0f, 0.0f, 0.0f,
                         "crumbles=\"true\" animframes=\"" + frames + "\" animtime=\"" + time + "\"");
        Land(NVec3(100.0f, 89.0f, 0.0f));
        return platform;
    }
};
} // namespace

TEST_F(PlatformTest, AWallReversesTheVelocityAlongItsNormalOnly)
{
    // The right edge (x + 16) starts 31.5 from the wall at 312 and moves 1
    // pixel a step to the right and 0.5 down: it reaches the wall half-way
    // through step 32, and the rest of that step is reflected.
    Platform* const platform = MakePlatform(264.5f, 100.0f, 2.0f, 1.0f, 60.0f * std::sqrt(1.25f));
    const NVec3 v0 = platform->spatial->current.velocity;
    ASSERT_NEAR(v0.x, 60.0f, 1e-3f);
    ASSERT_NEAR(v0.y, 30.0f, 1e-3f);
    for (int step = 1; step <= 31; ++step)
    {
        Steps(1);
        EXPECT_NEAR(platform->spatial->current.velocity.x, 60.0f, 1e-3f) << step;
    }
    Steps(1);
    const NSpatialComponent& spatial = *platform->spatial;
    EXPECT_NEAR(spatial.current.velocity.x, -60.0f, 1e-3f);
    EXPECT_NEAR(spatial.current.velocity.y, 30.0f, 1e-3f);
    EXPECT_NEAR(spatial.current.position.x, 295.5f, 0.05f);
    EXPECT_NEAR(spatial.current.position.y, 116.0f, 0.05f);
    for (int step = 33; step <= 60; ++step)
    {
        Steps(1);
        EXPECT_LE(spatial.current.position.x, 296.0f) << step;
    }
    EXPECT_NEAR(spatial.current.position.x, 295.5f - 28.0f, 0.05f);
}

TEST_F(PlatformTest, TwoPlatformsMeetingHeadOnReboundFromEachOther)
{
    // 68 pixels between their edges closing at 80 pixels per second: they
    // meet at 0.85 s (x 134 and 166), then part at 40 each.
    Platform* const left = MakePlatform(100.0f, 100.0f, 1.0f, 0.0f, 40.0f);
    Platform* const right = MakePlatform(200.0f, 100.0f, -1.0f, 0.0f, 40.0f);
    for (int step = 1; step <= 60; ++step)
    {
        Steps(1);
        const float gap = right->spatial->current.position.x - left->spatial->current.position.x;
        EXPECT_GE(gap, 32.0f - 0.05f) << "they never overlap; step " << step;
        if (step <= 50)
        {
            EXPECT_GT(left->spatial->current.velocity.x, 0.0f) << step;
        }
        if (step >= 52)
        {
            EXPECT_NEAR(left->spatial->current.velocity.x, -40.0f, 1e-3f) << step;
            EXPECT_NEAR(right->spatial->current.velocity.x, 40.0f, 1e-3f) << step;
        }
    }
    EXPECT_NEAR(left->spatial->current.position.x, 128.0f, 0.1f);
    EXPECT_NEAR(right->spatial->current.position.x, 172.0f, 0.1f);
}

TEST_F(PlatformTest, AHazardsBoxDoesNotStopAPlatform)
{
    Platform* const platform = MakePlatform(100.0f, 100.0f, 1.0f, 0.0f, 60.0f);
    Hazard* const hazard = Make<Hazard>("<entity type=\"hazard\" texfile=\"hazard_fireball.bmp\" "
                                        "texname=\"Texture_Flame\" width=\"8\" height=\"8\" boxwidth=\"6\" "
                                        "boxheight=\"6\" x=\"140\" y=\"100\" animframes=\"4\" animtime=\"0.4\" />");
    Steps(60);
    // A drawn frame a quarter of the way into the next step shows the
    // platform a quarter of the last step's move on from where it began.
    Draw(Step, 0.25f);
    EXPECT_NEAR(platform->spatial->render.position.x, 159.0f + 0.25f, 0.01f);
    EXPECT_NEAR(platform->spatial->current.position.x, 160.0f, 0.05f);
    EXPECT_NEAR(platform->spatial->current.velocity.x, 60.0f, 1e-3f);
    EXPECT_EQ(hazard->spatial->current.position, NVec3(140.0f, 100.0f, 0.0f));
    EXPECT_LE(ThePlayer().deathTimer, 0.0f);
}

TEST_F(PlatformTest, APlatformRunningIntoTheStandingPlayerPushesItAlongButNeverThroughAWall)
{
    // The player stands on the floor at x 200 (its box 196 to 204); the
    // platform's right edge starts at 166.5 and moves 1 pixel a step: it
    // reaches the player half-way through step 30, which pushes the player
    // by the half step the platform did not travel.
    Land(NVec3(200.0f, 153.0f, 0.0f));
    ASSERT_NEAR(PlayerAt().y, 154.0f, 0.05f);
    Platform* const platform = MakePlatform(150.5f, 150.0f, 1.0f, 0.0f, 60.0f);
    Steps(29);
    EXPECT_FLOAT_EQ(PlayerAt().x, 200.0f);
    Steps(1);
    EXPECT_NEAR(PlayerAt().x, 200.5f, 0.05f);
    // From then on a whole step at a time, the player's edge on the platform's.
    for (int step = 31; step <= 100; ++step)
    {
        Steps(1);
        EXPECT_NEAR(PlayerAt().x, 200.5f + float(step - 30), 0.1f) << step;
        EXPECT_NEAR(PlayerAt().x - platform->spatial->current.position.x, 20.0f, 0.1f) << step;
        EXPECT_NEAR(PlayerAt().y, 154.0f, 0.05f) << step;
    }
    // At the wall (x 312) the player stops, the platform passes over it and
    // rebounds from the wall.
    for (int step = 101; step <= 200; ++step)
    {
        Steps(1);
        EXPECT_LE(PlayerAt().x, 308.0f) << step;
    }
    EXPECT_NEAR(PlayerAt().x, 308.0f, 0.05f);
    EXPECT_LT(platform->spatial->current.velocity.x, 0.0f);
}

TEST_F(PlatformTest, ARiderKeepsItsOffsetWhileCarried)
{
    // A platform moving right and down by turns bouncing from the right wall
    // within the 100 steps, with the player standing on it 10 pixels right of
    // its middle.
    Platform* const platform = MakePlatform(250.0f, 100.0f, 3.0f, 1.0f, 90.0f);
    Land(NVec3(260.0f, 89.0f, 0.0f));
    ASSERT_EQ(ThePlayer().basing->base, platform);
    const NVec3 offset = PlayerAt() - platform->spatial->current.position;
    EXPECT_NEAR(offset.y, -10.0f, 0.05f);
    bool rebounded = false;
    for (int step = 1; step <= 100; ++step)
    {
        Steps(1);
        const NVec3 now = PlayerAt() - platform->spatial->current.position;
        EXPECT_NEAR(now.x, offset.x, 1e-3f) << step;
        EXPECT_NEAR(now.y, offset.y, 1e-3f) << step;
        rebounded = rebounded || platform->spatial->current.velocity.x < 0.0f;
    }
    EXPECT_TRUE(rebounded);
    EXPECT_EQ(ThePlayer().basing->base, platform);
}

TEST_F(PlatformTest, ACrumblingPlatformVanishesAfterItsTimeOfDrawnFramesAndDropsItsRider)
{
    Platform* const platform = StoodOnCrumbler("4", "0.5");
    ASSERT_TRUE(platform->crumbling);
    ASSERT_EQ(ThePlayer().basing->base, platform);
    EXPECT_EQ(TunesOfPriority(3), 1) << "the crumbling starts";
    // Steps alone do not count.
    Steps(30);
    EXPECT_EQ(platform->crumbleElapsed, 0.0f);
    EXPECT_EQ(Rows(*platform), std::make_pair(0.0f, 0.25f));

    // Two steps a drawn frame, 1/30 s each: after k frames the frame shown
    // is trunc(4 k / 15); the fifteenth ends the half second.
    for (int k = 1; k <= 14; ++k)
    {
        Steps(2);
        Draw(1.0f / 30.0f);
        const float top = float(4 * k / 15) * 0.25f;
        EXPECT_EQ(Rows(*platform), std::make_pair(top, top + 0.25f)) << k;
        EXPECT_FALSE(platform->deletion->IsDeleted()) << k;
        if (k == 5)
        {
            // Standing on it again changes nothing.
            const float elapsed = platform->crumbleElapsed;
            Land(NVec3(100.0f, 89.0f, 0.0f));
            EXPECT_EQ(platform->crumbleElapsed, elapsed);
            EXPECT_EQ(TunesOfPriority(3), 1);
        }
    }
    EXPECT_EQ(TunesOfPriority(2), 0);
    Steps(2);
    Draw(1.0f / 30.0f);
    EXPECT_TRUE(platform->deletion->IsDeleted());
    EXPECT_FALSE(platform->sprite->visible);
    EXPECT_EQ(ThePlayer().basing->base, nullptr);
    EXPECT_EQ(platform->basing->children.count, 0u);
    EXPECT_EQ(NotesOfPriority(2), std::vector<int>{4}) << "the collapse: E3 D C B2";
    EXPECT_EQ(NotesOfPriority(3), std::vector<int>{4}) << "the start: G3 F E D";
    EXPECT_EQ(Rows(*platform), std::make_pair(0.75f, 1.0f)) << "the last frame stays";
    Draw(1.0f / 30.0f);
    EXPECT_EQ(TunesOfPriority(2), 1) << "once";

    // The next step frees it; the rider falls through where it was to the floor.
    Steps(1);
    EXPECT_FALSE(InDynamicEntities(platform));
    const NVec3 from = PlayerAt();
    game.player->spatial->DoSweptMove(from, from + NVec3(0.0f, 100.0f, 0.0f));
    EXPECT_NEAR(PlayerAt().y, 154.0f, 0.05f);
    EXPECT_EQ(TunesOfPriority(3), 1);
}

TEST_F(PlatformTest, MissingFramesOrTimeAndPlatformsThatDoNotCrumble)
{
    // Without frames the whole sheet shows through the countdown.
    Platform* const noFrames = StoodOnCrumbler("0", "0.5");
    ASSERT_TRUE(noFrames->crumbling);
    for (int k = 1; k <= 14; ++k)
    {
        Steps(2);
        Draw(1.0f / 30.0f);
        EXPECT_EQ(Rows(*noFrames), std::make_pair(0.0f, 1.0f)) << k;
    }
    Steps(2);
    Draw(1.0f / 30.0f);
    EXPECT_TRUE(noFrames->deletion->IsDeleted());
    Steps(1);

    // With a time of 0 it collapses on the first drawn frame of crumbling,
    // showing its first frame, never a matrix of infinities, until then.
    Platform* const noTime = StoodOnCrumbler("4", "0");
    ASSERT_TRUE(noTime->crumbling);
    const NMat4 m = Ask(noTime->sprite, "uvMat").matrix;
    for (const float element : m.m)
        EXPECT_TRUE(std::isfinite(element));
    EXPECT_EQ(Rows(*noTime), std::make_pair(0.0f, 0.25f));
    Draw(0.0f);
    EXPECT_TRUE(noTime->deletion->IsDeleted());
    EXPECT_EQ(ThePlayer().basing->base, nullptr);
    Steps(1);

    // A platform that does not crumble always shows its whole sheet, and
    // standing on it starts nothing.
    Platform* const solid = MakePlatform(100.0f, 100.0f, 0.0f, 0.0f, 0.0f, "animframes=\"4\" animtime=\"0.5\"");
    Land(NVec3(100.0f, 89.0f, 0.0f));
    EXPECT_EQ(ThePlayer().basing->base, solid);
    EXPECT_FALSE(solid->crumbling);
    for (int k = 0; k < 30; ++k)
    {
        Steps(2);
        Draw(1.0f / 30.0f);
    }
    const NMat4 identity = Ask(solid->sprite, "uvMat").matrix;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], NMat4().m[i]) << i;
    EXPECT_FALSE(solid->deletion->IsDeleted());
}

TEST_F(PlatformTest, APlatformWhosePathIsAllButUprightKeepsMovingAndRebounds)
{
    // Its path moves 1e-9 sideways per unit it rises or falls, from x 0,
    // where so small a step still shows: its moves look past the room's
    // far columns at heights beyond any cell number. The room is open on
    // the left, so that the platform there meets only the ceiling and floor.
    std::vector<std::string> rows;
    rows.push_back(std::string(40, '#'));
    for (int y = 1; y < 20; ++y)
        rows.push_back(std::string(39, '.') + "#");
    for (int y = 20; y < 24; ++y)
        rows.push_back(std::string(40, '#'));
    Room(rows);
    for (const float dy : {1.0f, -1.0f})
    {
        SCOPED_TRACE(dy > 0.0f ? "falling" : "rising");
        Platform* const platform =
            Make<Platform>("<entity type=\"platform\" texfile=\"platform.bmp\" texname=\"Texture_Platform\" "
                           "width=\"32\" height=\"8\" boxwidth=\"32\" boxheight=\"8\" x=\"0\" y=\"100\" "
                           "dx=\"0.000000001\" dy=\"" +
                           std::to_string(dy) + "\" speed=\"60\" />");
        ASSERT_NE(platform, nullptr);
        const NSpatialComponent& spatial = *platform->spatial;
        ASSERT_GT(spatial.current.velocity.x, 0.0f);
        ASSERT_LT(spatial.current.velocity.x, 1e-6f);
        // A pixel a step: the floor's top (160) is 56 steps away, the
        // ceiling's bottom (8) 88; each step is bounded, 100 of them.
        bool rebounded = false;
        for (int step = 1; step <= 100; ++step)
        {
            const float before = spatial.current.position.y;
            Steps(1);
            const float moved = spatial.current.position.y - before;
            ASSERT_NEAR(std::fabs(moved), 1.0f, 0.05f) << step;
            rebounded = rebounded || spatial.current.velocity.y * dy < 0.0f;
            ASSERT_NEAR(spatial.current.position.x, 0.0f, 1e-3f) << step;
        }
        EXPECT_TRUE(rebounded);
        platform->deletion->TryDelete(false);
        Steps(1);
    }
}
