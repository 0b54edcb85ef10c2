// What the game's entity sprites answer when they are drawn: the texture of
// the normal or the EGA look by the preference at every draw (and nothing
// loaded for the switch), the player's sheet by difficulty, the world-view-
// projection through the room camera, each entity's frame ("uvMat": the
// animation's, the treasure's quarter, the player's pose), and what a sprite
// does when it outlives the material or the quad it was drawn with.

#include "EntityFixture.h"

#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Checkpoint.h"
#include "game/Effect.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/PlayerSprite.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"
#include "render/NImage.h"
#include "render/NTexture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
class EntitySpriteTest : public EntityTest
{
protected:
    // Two small sheets of different sizes, a normal one and its EGA twin, in
    // a source of their own.
    void MakeSheets()
    {
        for (const auto& [file, size] : {std::make_pair("sheet.bmp", 4), std::make_pair("ega_sheet.bmp", 8)})
        {
            NImage image;
            ASSERT_TRUE(image.init(size, size, 3, -1));
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    image.setPixel(x, y, NColor8(40, 80, 120, 255));
            ASSERT_TRUE(image.saveBMP(user.Path(file).c_str()));
            image.free();
        }
        NStreamMgr::GetInstance()->AddSourceFolder((user.Root() + "/").c_str());
    }

    // The texture coordinate the frame matrix gives the quad's (u, v).
    static NVec2 Frame(const NMat4& m, float u, float v)
    {
        return NVec2(u * m.m[0] + v * m.m[4] + m.m[12], u * m.m[1] + v * m.m[5] + m.m[13]);
    }
};

void ExpectMatrixNear(const NMat4& actual, const NMat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

std::vector<std::function<GameEntity*()>> RoomEntityMakers()
{
    return {[] { return new Checkpoint(); }, [] { return new Effect(); },  [] { return new Hazard(); },
            [] { return new Platform(); },   [] { return new Powerup(); }, [] { return new Teleport(); },
            [] { return new Treasure(); }};
}
} // namespace

TEST_F(EntitySpriteTest, EverySpriteSwitchesToItsEGATwinAtTheNextDrawWithoutLoading)
{
    MakeSheets();
    std::vector<std::unique_ptr<GameEntity>> entities;
    for (const auto& make : RoomEntityMakers())
    {
        entities.emplace_back(make());
        entities.back()->GetAdjustableSprite()->LoadTex(NString("sheet.bmp"), NHashedString("Texture_Sheet"));
    }
    // Both looks are loaded once per sprite, each from its own file.
    const TextureCounts loaded = CountTextures();
    EXPECT_EQ(loaded, (TextureCounts{{"Texture_Sheet", 7}, {"EGA_Texture_Sheet", 7}}));
    EXPECT_EQ(NTexMgr::Instance->get(NHashedString("Texture_Sheet"))->width, 4);
    EXPECT_EQ(NTexMgr::Instance->get(NHashedString("EGA_Texture_Sheet"))->width, 8);

    for (const bool ega : {false, true, false})
    {
        game.EGAMode = ega;
        for (const auto& entity : entities)
        {
            SCOPED_TRACE(entity->GetClassName().getString());
            const Answer answer = Ask(entity->sprite, "DiffuseMap");
            EXPECT_TRUE(answer.answered);
            EXPECT_EQ(answer.text, NHashedString(ega ? "EGA_Texture_Sheet" : "Texture_Sheet"));
        }
        EXPECT_EQ(CountTextures(), loaded);
    }
    entities.clear();
    EXPECT_TRUE(CountTextures().empty());
}

TEST_F(EntitySpriteTest, ThePlayersSheetFollowsTheDifficultyAndTheLook)
{
    Player player;
    const TextureCounts loaded = CountTextures();
    ASSERT_EQ(loaded.size(), 6u);
    for (const PlayerSprite::Sheet& sheet : PlayerSprite::Sheets)
    {
        EXPECT_EQ(loaded.at(sheet.textureName), 1) << sheet.textureName;
        // The sheets are the game's content: each was found.
        EXPECT_GT(NTexMgr::Instance->get(NHashedString(sheet.textureName))->width, 0) << sheet.file;
    }
    struct Case
    {
        bool hard, lessHard, ega;
        const char* sheet;
    };
    const Case cases[] = {
        {false, false, false, "Texture_PlayerSprite"},       {false, false, true, "Texture_PlayerSprite_EGA"},
        {true, false, false, "Texture_PlayerSprite_YOLO"},   {true, false, true, "Texture_PlayerSprite_YOLO_EGA"},
        {false, true, false, "Texture_PlayerSprite_YOLNT"},  {false, true, true, "Texture_PlayerSprite_YOLNT_EGA"},
        {true, true, false, "Texture_PlayerSprite_YOLO"},    {false, false, false, "Texture_PlayerSprite"},
    };
    for (const Case& c : cases)
    {
        game.hardMode = c.hard;
        game.lessHardMode = c.lessHard;
        game.EGAMode = c.ega;
        EXPECT_EQ(Ask(player.sprite, "DiffuseMap").text, NHashedString(c.sheet)) << c.sheet;
    }
    EXPECT_EQ(CountTextures(), loaded);
}

TEST_F(EntitySpriteTest, WorldViewProjectionGoesThroughTheRoomCamera)
{
    Treasure treasure;
    treasure.spatial->current.position = NVec3(40.0f, 50.0f, 0.0f);
    treasure.spatial->Init();
    const Answer answer = Ask(treasure.sprite, "wvpMat");
    ASSERT_TRUE(answer.answered);
    ExpectMatrixNear(answer.matrix, treasure.spatial->GetWorldMatrix() * game.roomCamera->getViewProjMatrix());
    // The quad's top-left corner, (32, 38) in the room, lands where the
    // 320 x 192 room picture has it: x from -1 at the left, y from 1 at the top.
    const NMat4& m = answer.matrix;
    const float x = -0.5f * m.m[0] - 0.5f * m.m[4] + m.m[12];
    const float y = -0.5f * m.m[1] - 0.5f * m.m[5] + m.m[13];
    const float w = -0.5f * m.m[3] - 0.5f * m.m[7] + m.m[15];
    EXPECT_NEAR(x / w, (32.0f - 160.0f) / 160.0f, 1e-5f);
    EXPECT_NEAR(y / w, (96.0f - 38.0f) / 96.0f, 1e-5f);
}

TEST_F(EntitySpriteTest, AnimatedEntitiesShowTheirAnimationsFrame)
{
    for (const auto& make : RoomEntityMakers())
    {
        const std::unique_ptr<GameEntity> entity(make());
        SCOPED_TRACE(entity->GetClassName().getString());
        const Answer answer = Ask(entity->sprite, "uvMat");
        ASSERT_TRUE(answer.answered);
        if (entity->anim == nullptr)
            continue;
        entity->anim->HACK_GrisumFixup(8, 0.5f, false, false);
        entity->anim->Advance(0.2f);
        // 0.2 s of 0.5 s over eight frames: frame 3.
        const NVec2 left = Frame(Ask(entity->sprite, "uvMat").matrix, 0.0f, 1.0f);
        const NVec2 right = Frame(Ask(entity->sprite, "uvMat").matrix, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(left.x, 0.375f);
        EXPECT_FLOAT_EQ(right.x, 0.5f);
        EXPECT_FLOAT_EQ(right.y, 1.0f);
    }
}

TEST_F(EntitySpriteTest, DrawnFramesBlendTheSpatialStateAndADyingPlayerStaysPut)
{
    Teleport teleport;
    Player player;
    for (GameEntity* const entity : {static_cast<GameEntity*>(&teleport), static_cast<GameEntity*>(&player)})
    {
        entity->spatial->current.position = NVec3(10.0f, 20.0f, 0.0f);
        entity->spatial->Init();
        entity->spatial->current.position = NVec3(30.0f, 20.0f, 0.0f);
    }
    player.deathTimer = 0.5f;
    game.interpolation = 0.25f;
    game.gameDelta = 1.0f / 60.0f;
    game.update_render();
    EXPECT_EQ(teleport.spatial->render.position, NVec3(15.0f, 20.0f, 0.0f));
    EXPECT_EQ(player.spatial->render.position, NVec3(10.0f, 20.0f, 0.0f));
    player.deathTimer = 0.0f;
    game.update_render();
    EXPECT_EQ(player.spatial->render.position, NVec3(15.0f, 20.0f, 0.0f));
}

TEST_F(EntitySpriteTest, ATreasureShowsTheQuarterOfItsKind)
{
    Treasure treasure;
    for (int kind = 0; kind < 4; ++kind)
    {
        treasure.kind = kind;
        const NMat4 m = Ask(treasure.sprite, "uvMat").matrix;
        EXPECT_FLOAT_EQ(Frame(m, 0.0f, 0.0f).x, 0.25f * float(kind)) << kind;
        EXPECT_FLOAT_EQ(Frame(m, 1.0f, 1.0f).x, 0.25f * float(kind + 1)) << kind;
        EXPECT_FLOAT_EQ(Frame(m, 1.0f, 1.0f).y, 1.0f) << kind;
    }
}

TEST_F(EntitySpriteTest, APlatformShowsItsCrumblingFrameFromTheTop)
{
    Platform platform;
    struct Case
    {
        bool crumbles;
        int frames;
        float time, elapsed;
        // The sheet's rows shown: from top to bottom, as fractions.
        float top, bottom;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {false, 4, 0.5f, 0.3f, 0.0f, 1.0f},  {true, 4, 0.5f, 0.0f, 0.0f, 0.25f},
        {true, 4, 0.5f, 0.2f, 0.25f, 0.5f},  {true, 4, 0.5f, 0.49f, 0.75f, 1.0f},
        {true, 4, 0.5f, 0.6f, 0.75f, 1.0f},  {true, 0, 0.5f, 0.2f, 0.0f, 1.0f},
        {true, 4, 0.0f, 0.2f, 0.0f, 0.25f},  {true, 4, 0.5f, nan, 0.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.crumbles << " " << c.frames << " " << c.time << " " << c.elapsed);
        platform.crumbles = c.crumbles;
        platform.crumbleFrames = c.frames;
        platform.crumbleTime = c.time;
        platform.crumbleElapsed = c.elapsed;
        const NMat4 m = Ask(platform.sprite, "uvMat").matrix;
        EXPECT_FLOAT_EQ(Frame(m, 0.0f, 0.0f).y, c.top);
        EXPECT_FLOAT_EQ(Frame(m, 1.0f, 1.0f).y, c.bottom);
        EXPECT_FLOAT_EQ(Frame(m, 1.0f, 1.0f).x, 1.0f);
    }
}

TEST_F(EntitySpriteTest, ThePlayersPoseTableInItsOrderForBothFacings)
{
    Player player;
    struct State
    {
        const char* what;
        float death = 0.0f;
        bool grounded = true, wall = false, wallJumps = false;
        float land = 0.0f;
        NVec3 velocity;
        float runPhase = 0.0f;
        bool lookingDown = false;
        // Expected u, and v facing right (v facing left is 0.5 more).
        float u, v;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto s = [](const char* what) {
        State state;
        state.what = what;
        return state;
    };
    std::vector<State> states;
    auto add = [&](State state, float u, float v) {
        state.u = u;
        state.v = v;
        states.push_back(state);
    };
    // Dying: 15 changes per second of timer, 30 in its last 0.3 s, above
    // everything else.
    for (const auto& [timer, u] : {std::make_pair(0.6f, 0.125f), std::make_pair(0.45f, 0.0f),
                                   std::make_pair(0.29f, 0.0f), std::make_pair(0.1f, 0.125f)})
    {
        State dying = s("dying");
        dying.death = timer;
        dying.grounded = false;
        dying.wall = dying.wallJumps = true;
        dying.land = 0.2f;
        add(dying, u, 0.125f);
    }
    State wall = s("at a wall");
    wall.grounded = false;
    wall.wall = wall.wallJumps = true;
    wall.velocity = NVec3(0.0f, 81.0f, 0.0f);
    add(wall, 0.25f, 0.125f);
    for (const auto& [vy, u] : {std::make_pair(-81.0f, 0.125f), std::make_pair(0.0f, 0.0f), std::make_pair(81.0f, 0.25f)})
    {
        State air = s("in the air");
        air.grounded = false;
        air.wall = true; // a wall without wall jumps is just air
        air.velocity = NVec3(0.011f, vy, 0.0f);
        air.land = 0.2f;
        add(air, u, 0.375f);
    }
    State landing = s("landing");
    landing.land = 0.1f;
    landing.velocity = NVec3(50.0f, 0.0f, 0.0f);
    add(landing, 0.375f, 0.375f);
    for (const float vx : {0.011f, -0.011f})
    {
        State running = s("running");
        running.velocity = NVec3(vx, 0.0f, 0.0f);
        running.runPhase = 4.5f;
        running.lookingDown = true;
        add(running, 0.5f, 0.25f);
    }
    State slow = s("too slow to run");
    slow.velocity = NVec3(0.01f, 0.0f, 0.0f);
    slow.runPhase = 4.5f;
    add(slow, 0.0f, 0.0f);
    State down = s("looking down");
    down.lookingDown = true;
    add(down, 0.125f, 0.0f);
    // Timers and phases no int can hold show frame 0 of their row.
    for (const float timer : {inf, 3.0e9f, std::numeric_limits<float>::max()})
    {
        State dying = s("dying, beyond an int");
        dying.death = timer;
        add(dying, 0.0f, 0.125f);
    }
    State notANumber = s("a timer that is not a number is not dying");
    notANumber.death = nan;
    add(notANumber, 0.0f, 0.0f);
    for (const float phase : {inf, -inf, nan, 1.0e12f})
    {
        State running = s("running, phase beyond an int");
        running.velocity = NVec3(1.0f, 0.0f, 0.0f);
        running.runPhase = phase;
        add(running, 0.0f, 0.25f);
    }

    for (const State& state : states)
    {
        for (const bool left : {false, true})
        {
            SCOPED_TRACE(testing::Message() << state.what << " death " << state.death << " vy " << state.velocity.y
                                            << " phase " << state.runPhase << (left ? " left" : " right"));
            player.deathTimer = state.death;
            player.physics->grounded = state.grounded;
            player.physics->touchingWall = state.wall;
            player.physics->wallJumpEnabled = state.wallJumps;
            player.landTimer = state.land;
            player.spatial->current.velocity = state.velocity;
            player.runPhase = state.runPhase;
            player.lookingDown = state.lookingDown;
            player.facingLeft = left;
            const NMat4 m = Ask(player.sprite, "uvMat").matrix;
            // One eighth of the sheet, from the frame's corner.
            EXPECT_FLOAT_EQ(m.m[0], 0.125f);
            EXPECT_FLOAT_EQ(m.m[5], 0.125f);
            EXPECT_FLOAT_EQ(m.m[12], state.u);
            EXPECT_FLOAT_EQ(m.m[13], state.v + (left ? 0.5f : 0.0f));
        }
    }
}

TEST_F(EntitySpriteTest, ASpriteAsksItsMaterialWhenItGoesAndNothingOnceTheMaterialIsGone)
{
    // Alive: the sprite asks its material for the technique whose effect
    // it clears.
    delete new Teleport();
    EXPECT_EQ(material->techniqueAsks, 1);

    // The material goes first (as a late sprite meets it at shutdown): the
    // sprites let go of it and clear nothing.
    std::unique_ptr<Teleport> teleport(new Teleport());
    std::unique_ptr<Player> player(new Player());
    GameSprite::ForgetMaterial(material);
    EXPECT_EQ(teleport->sprite->GetMaterial(), nullptr);
    EXPECT_EQ(player->sprite->GetMaterial(), nullptr);
    const int asked = material->techniqueAsks;
    delete material;
    material = nullptr;
    game.spriteMaterial = nullptr;
    // The quad goes first too: the sprites are detached from it.
    delete game.spriteTemplate;
    game.spriteTemplate = nullptr;
    EXPECT_EQ(teleport->sprite->GetTemplate(), nullptr);
    teleport.reset();
    player.reset();
    EXPECT_EQ(asked, 1);
}

TEST_F(EntitySpriteTest, TheGamesShutdownOrderLetsEverySpriteGoFirst)
{
    game.player = new Player();
    game.dynamicEntities.push(new Teleport());
    ASSERT_NE(Effect::Spawn(Effect::SaveIcon, NVec3(304.0f, 16.0f, 0.0f)), nullptr);
    // A sprite no list owns outlives the assets.
    std::unique_ptr<Treasure> stray(new Treasure());
    game.DeleteAssets();
    EXPECT_EQ(game.player, nullptr);
    EXPECT_EQ(game.dynamicEntities.count, 0u);
    EXPECT_EQ(game.spriteTemplate, nullptr);
    EXPECT_EQ(game.spriteMaterial, nullptr);
    // The player, the teleport and the effect asked the live material; the
    // stray sprite lost it and the quad, and goes without touching either.
    material = nullptr;
    EXPECT_EQ(GameSprite::LiveCount(), 1);
    EXPECT_EQ(stray->sprite->GetMaterial(), nullptr);
    EXPECT_EQ(stray->sprite->GetTemplate(), nullptr);
    stray.reset();
    EXPECT_EQ(GameSprite::LiveCount(), 0);
}
