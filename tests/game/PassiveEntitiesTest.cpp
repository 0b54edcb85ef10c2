// Teleports, power-ups, treasure and checkpoints as their definitions make
// them, their animations as the game's frames run them (60 per second, one
// fixed step each), the checkpoint's cycle and the one-shot effects.

#include "EntityFixture.h"

#include "collision/NCollisionBox.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NRenderableComponent.h"
#include "content/NXMLTools.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Checkpoint.h"
#include "game/Effect.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"
#include "render/NTexture.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Fixture on top of EntityTest that builds entities from XML text the way the world's factory
// does, runs whole game frames, and predicts in frames how long a timed animation lasts.
class PassiveEntitiesTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        // Tests read and set state on this player, such as redOn in the definitions test, so each
        // test gets its own player before any entity is built.
        game.player = new Player();
        // There to be touched; it takes no steps of its own, which with no
        // room around it would let it fall out of the room into the next.
        game.player->SetSuppressTick(true);
    }

    // The entity the factory makes of one "entity" element; null for none.
    NEntity* Build(const std::string& xml)
    {
        NXMLFile file;
        // A parse failure is recorded but does not stop the test, so the tree count is still
        // checked before the first tree is used.
        EXPECT_TRUE(file.ParseTreesFromText(file.Trees, xml.c_str(), int(xml.size()), nullptr)) << xml;
        if (file.Trees.count == 0)
            return nullptr;
        XMLDef_Entity def;
        // Only the first parsed element is used: ParseEntityNode fills the definition and
        // GetEntity makes the entity from it. Callers either hold the result in a unique_ptr or
        // push it into game.dynamicEntities.
        game.world.ParseEntityNode(*file.Trees[0], def);
        return game.world.GetEntity(def);
    }

    void Frames(int count)
    {
        // A count of zero or less runs no frame.
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // The number of frames at 60 per second after which the drawn time,
    // added up as the animation adds it, reaches the duration.
    static int FramesToReach(float duration)
    {
        // The time is summed in float steps of 1/60, as the animation sums it, rather than
        // computed as duration times 60, because float rounding can move the result by one frame.
        // A duration of zero or less gives 0 frames.
        float elapsed = 0.0f;
        int frames = 0;
        while (elapsed < duration)
        {
            elapsed += 1.0f / 60.0f;
            ++frames;
        }
        return frames;
    }
};
} // namespace

TEST_F(PassiveEntitiesTest, DefinitionsGiveTheirDataExactly)
{
    // With redOn set, the redswitch case below is expected to make no entity at all.
    game.player->redOn = true;
    struct Case
    {
        const char* xml;
        const char* made; // class name, or null for nothing
        int kind;
    };
    // Subtypes match by exact case: "Red" falls back to Gold, the same as a treasure with no
    // subtype, and "Walljump" gives Powerup::Other.
    const Case cases[] = {
        {"<entity type=\"treasure\" subtype=\"red\" />", "Treasure", Treasure::Red},
        {"<entity type=\"treasure\" subtype=\"Red\" />", "Treasure", Treasure::Gold},
        {"<entity type=\"treasure\" subtype=\"blue\" />", "Treasure", Treasure::Blue},
        {"<entity type=\"treasure\" subtype=\"heart\" />", "Treasure", Treasure::Heart},
        {"<entity type=\"treasure\" />", "Treasure", Treasure::Gold},
        {"<entity type=\"powerup\" subtype=\"redswitch\" />", nullptr, 0},
        {"<entity type=\"powerup\" subtype=\"antiredswitch\" />", "Powerup", Powerup::AntiRedSwitch},
        {"<entity type=\"powerup\" subtype=\"Walljump\" />", "Powerup", Powerup::Other},
        {"<entity type=\"powerup\" subtype=\"loseorb\" />", "Powerup", Powerup::LoseOrb},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const std::unique_ptr<NEntity> made(Build(c.xml));
        // Whether an entity was made must match the case; on a mismatch the ASSERT ends the whole
        // test.
        ASSERT_EQ(made != nullptr, c.made != nullptr);
        if (made == nullptr)
            continue;
        EXPECT_EQ(made->GetClassName(), NHashedString(c.made));
        // Cast gives null for any other class, so for each case only the block for its own class
        // runs.
        if (Treasure* const treasure = Cast<Treasure>(made.get()))
        {
            EXPECT_EQ(treasure->kind, c.kind);
            // Every treasure built from a definition is expected to start with id 0.
            EXPECT_EQ(treasure->id, 0);
        }
        if (Powerup* const powerup = Cast<Powerup>(made.get())) {
            EXPECT_EQ(powerup->kind, c.kind);
        }
    }

    // A teleport's destination, letter and flag; one without a letter has none.
    std::unique_ptr<NEntity> made(Build("<entity type=\"teleport\" x=\"8\" y=\"16\" destwx=\"-1\" destwy=\"2\""
                                        " destrx=\"200\" destry=\"104\" dynchar=\" \" dyndest=\"true\""
                                        " texfile=\"teleport.bmp\" texname=\"Texture_TeleportPad\" width=\"16\""
                                        " height=\"24\" boxwidth=\"8\" boxheight=\"10\" />"));
    Teleport* teleport = Cast<Teleport>(made.get());
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->destRoom[0], -1);
    EXPECT_EQ(teleport->destRoom[1], 2);
    EXPECT_EQ(NVec3(teleport->destPos[0], teleport->destPos[1], teleport->destPos[2]), NVec3(200.0f, 104.0f, 0.0f));
    // A dynchar of one space is kept as that space and not trimmed to empty.
    EXPECT_EQ(teleport->dynChar, NString(" "));
    EXPECT_TRUE(teleport->dynDest);
    EXPECT_EQ(teleport->spatial->render.position, NVec3(8.0f, 16.0f, 0.0f));
    // The box comes from boxwidth 8 and boxheight 10, halved to 4 and 5, with a depth of 1.
    EXPECT_EQ(teleport->box->GetHalfExtents(), NVec3(4.0f, 5.0f, 1.0f));
    EXPECT_EQ(teleport->GetAdjustableSprite()->normalKey, NHashedString("Texture_TeleportPad"));
    // A bare teleport element checks the defaults when no letter or flag is given.
    made.reset(Build("<entity type=\"teleport\" />"));
    teleport = Cast<Teleport>(made.get());
    ASSERT_NE(teleport, nullptr);
    EXPECT_TRUE(teleport->dynChar.IsEmpty());
    EXPECT_FALSE(teleport->dynDest);
}

TEST_F(PassiveEntitiesTest, TeleportsAndPowerupsLoopTheirAnimation)
{
    for (const char* type : {"teleport", "powerup"})
    {
        SCOPED_TRACE(type);
        game.dynamicEntities.push(
            Build(std::string("<entity type=\"") + type + "\" animframes=\"4\" animtime=\"0.4\" />"));
        // The entity just pushed is the last one in the list; the static_cast relies on the
        // factory having made a GameEntity.
        GameEntity* const entity = static_cast<GameEntity*>(game.dynamicEntities[game.dynamicEntities.count - 1]);
        ASSERT_NE(entity->anim, nullptr);
        EXPECT_TRUE(entity->anim->playing);
        // 2.5 s later it still plays, showing the frame of its place in the pass.
        Frames(150);
        EXPECT_TRUE(entity->anim->playing);
        EXPECT_NEAR(entity->anim->elapsed, 0.1f, 1e-3f);
        EXPECT_EQ(entity->anim->GetCurrSeqFrame(), 1);
        EXPECT_TRUE(entity->sprite->visible);
    }
    // The loop leaves one entity per type, so both are still alive after their frames.
    EXPECT_EQ(game.dynamicEntities.count, 2u);
}

TEST_F(PassiveEntitiesTest, AnimationsWithoutFramesOrTimeShowTheirFirstFrame)
{
    // No frames or no time in the definitions: the one frame is the whole
    // sheet, and a checkpoint whose pass takes no time never ends it.
    for (const char* xml : {"<entity type=\"teleport\" animframes=\"0\" animtime=\"0.4\" />",
                            "<entity type=\"powerup\" animframes=\"-3\" animtime=\"0\" />",
                            "<entity type=\"checkpoint\" animframes=\"0\" animtime=\"0\" />"})
    {
        SCOPED_TRACE(xml);
        game.dynamicEntities.push(Build(xml));
    }
    // Index 2 is the checkpoint, the third definition pushed.
    Checkpoint* const checkpoint = Cast<Checkpoint>(game.dynamicEntities[2]);
    ASSERT_NE(checkpoint, nullptr);
    checkpoint->Activate();
    // An effect of no frames still ends with its one pass.
    const Effect::Look frameless = {"effect_hit.bmp", "Texture_Hit", NVec3(8.0f, 8.0f, 1.0f), 0, 0.1f};
    // Only the handle is kept, because the effect is freed during the frames; Get returns null
    // once it is gone.
    const NHandle effect = Effect::Spawn(frameless, NVec3(10.0f, 10.0f, 0.0f))->GetHandle();
    Frames(600);
    EXPECT_EQ(effect.Get(), nullptr);
    for (NEntity* const entity : game.dynamicEntities)
    {
        GameEntity* const drawn = static_cast<GameEntity*>(entity);
        // An identity UV matrix means the sprite shows the whole sheet as its one frame.
        const Answer uv = Ask(drawn->sprite, "uvMat");
        EXPECT_EQ(uv.matrix, NMat4()) << entity->GetClassName().getString();
    }
    // The zero-length pass keeps the checkpoint active and not ready even though rearmTimer has
    // run down, so readiness needs the pass to end as well as the timer.
    EXPECT_TRUE(checkpoint->active);
    EXPECT_FALSE(checkpoint->IsReady());
    EXPECT_LE(checkpoint->rearmTimer, 0.0f);
}

TEST_F(PassiveEntitiesTest, ACheckpointIsReadyAgainOnceItsPassAndItsRearmTimeAreBothOver)
{
    // A pass shorter than the rearm time, then a longer one.
    for (const float pass : {0.3f, 0.9f})
    {
        SCOPED_TRACE(pass);
        // Clearing between the two passes leaves the new checkpoint at index 0.
        game.ClearDynamicEntities(false);
        game.dynamicEntities.push(Build("<entity type=\"checkpoint\" animframes=\"8\" animtime=\"" +
                                        std::to_string(pass) + "\" />"));
        Checkpoint* const checkpoint = Cast<Checkpoint>(game.dynamicEntities[0]);
        ASSERT_NE(checkpoint, nullptr);
        // Built, not started: ready at frame 0.
        EXPECT_FALSE(checkpoint->anim->playing);
        EXPECT_TRUE(checkpoint->IsReady());
        // Without Activate, 30 frames leave the animation on frame 0.
        Frames(30);
        EXPECT_EQ(checkpoint->anim->GetCurrSeqFrame(), 0);

        checkpoint->Activate();
        EXPECT_TRUE(checkpoint->active);
        EXPECT_FALSE(checkpoint->IsReady());
        const int passFrames = FramesToReach(pass);
        // The frame counts for the pass and for the rearm time are summed the same way the
        // checkpoint sums them, so the expected switch frames match exactly.
        const int rearmFrames = FramesToReach(Checkpoint::RearmTime);
        // 70 frames, about 1.17 s, cover the end of the 0.9 s pass (roughly 54 frames) and let the
        // check also cover the frames after it.
        for (int frame = 1; frame <= 70; ++frame)
        {
            Frame();
            const bool passOver = frame >= passFrames;
            EXPECT_EQ(checkpoint->active, !passOver) << "frame " << frame;
            if (passOver)
            {
                EXPECT_EQ(checkpoint->anim->GetCurrSeqFrame(), 0) << "frame " << frame;
                EXPECT_FALSE(checkpoint->anim->playing) << "frame " << frame;
            }
            else if (frame > passFrames / 2 + 1)
            {
                EXPECT_GT(checkpoint->anim->GetCurrSeqFrame(), 0) << "frame " << frame;
            }
            // The checkpoint is ready only when both are over: the rearm time ends the wait for
            // the short pass, and the pass ends it for the long one.
            EXPECT_EQ(checkpoint->IsReady(), passOver && frame >= rearmFrames) << "frame " << frame;
        }
    }
}

TEST_F(PassiveEntitiesTest, AnEffectShowsOnePassThenHidesAndIsSweptAtTheNextStep)
{
    // A snapshot of the loaded textures, so the test can check that freeing the effect releases
    // what spawning it loaded.
    const TextureCounts before = CountTextures();
    Effect* const effect = Effect::Spawn(Effect::TeleportFlash, NVec3(100.0f, 60.0f, -4.0f));
    ASSERT_NE(effect, nullptr);
    const NHandle handle = effect->GetHandle();
    ASSERT_EQ(game.dynamicEntities.count, 1u);
    const int passFrames = FramesToReach(0.6f);
    // The summed count for 0.6 s is about 36 frames and is allowed to be off by up to 1.5 frames.
    EXPECT_NEAR(passFrames / 60.0f, 0.6f, 1.5f / 60.0f);

    Frames(passFrames - 1);
    EXPECT_TRUE(effect->sprite->visible);
    EXPECT_FALSE(effect->deletion->deleted);
    // One frame before the end of the pass, the 8-frame flash shows its last frame, index 7.
    EXPECT_EQ(effect->anim->GetCurrSeqFrame(), 7);

    // The drawn frame that ends the pass hides it and marks it ...
    Frame();
    // The effect is marked for deletion but still reachable through its handle during the frame
    // that hid it.
    ASSERT_EQ(handle.Get(), effect);
    EXPECT_FALSE(effect->sprite->visible);
    EXPECT_TRUE(effect->deletion->deleted);
    EXPECT_EQ(game.dynamicEntities.count, 1u);
    // ... and the next step's sweep frees it.
    Frame();
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(game.dynamicEntities.count, 0u);
    EXPECT_EQ(CountTextures(), before);
}

TEST_F(PassiveEntitiesTest, TheSixEffectsComeFromOneHelper)
{
    struct Case
    {
        // Each Look is held by reference, so the test checks the shared definitions themselves and
        // not copies.
        const Effect::Look& look;
        const char* file;
        const char* name;
        NVec3 scale;
        int frames;
        float seconds;
    };
    const Case cases[] = {
        {Effect::LandingDust, "effect_land.bmp", "Texture_Land", NVec3(16, 4, 1), 4, 0.3f},
        {Effect::TeleportFlash, "effect_teleport.bmp", "Texture_Teleport", NVec3(16, 16, 1), 8, 0.6f},
        {Effect::Pickup, "effect_grab.bmp", "Texture_Grabbed", NVec3(16, 16, 1), 8, 0.6f},
        {Effect::TreasureGrab, "effect_cashgrab.bmp", "Texture_CashGrab", NVec3(8, 16, 1), 8, 0.6f},
        {Effect::SaveIcon, "savedisk.bmp", "Texture_SaveDisk", NVec3(16, 16, 1), 8, 0.6f},
        {Effect::HazardBreak, "effect_hit.bmp", "Texture_Hit", NVec3(8, 8, 1), 4, 0.3f},
    };
    const TextureCounts before = CountTextures();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.look.file, c.file);
        const NVec3 at(12.0f, 34.0f, 4.0f);
        Effect* const effect = Effect::Spawn(c.look, at);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(game.dynamicEntities[game.dynamicEntities.count - 1], effect);
        EXPECT_EQ(effect->spatial->render.position, at);
        EXPECT_EQ(effect->spatial->render.scale, c.scale);
        const AdjustableSprite* const sprite = effect->GetAdjustableSprite();
        EXPECT_EQ(sprite->normalKey, NHashedString(c.name));
        // The EGA look is the normal texture name with "EGA_" in front.
        EXPECT_EQ(sprite->egaKey, NHashedString((std::string("EGA_") + c.name).c_str()));
        // Both looks are the game's content.
        EXPECT_GT(NTexMgr::Instance->get(sprite->normalKey)->width, 0);
        EXPECT_GT(NTexMgr::Instance->get(sprite->egaKey)->width, 0);
        // Each effect's one sequence is stored under the empty name gNullStr.
        const AnimSequence* const sequence = effect->anim->GetSequence(gNullStr);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(int(sequence->frames.count), c.frames);
        EXPECT_FLOAT_EQ(sequence->duration, c.seconds);
        EXPECT_TRUE(effect->anim->playing);
        // Effects have no collision box, so they cannot be touched.
        EXPECT_EQ(effect->box, nullptr);
    }
    // All of them gone after their passes, their textures with them.
    Frames(40);
    EXPECT_EQ(game.dynamicEntities.count, 0u);
    EXPECT_EQ(CountTextures(), before);
}
