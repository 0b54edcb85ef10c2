// The demo campaigns' rooms placed as a room change places them: every
// definition of a room makes exactly the entity it lists (power-ups only
// while the player's state offers them), at its position, with its sprite
// size, box and texture names, drawn from sheets the content holds; the next
// room change frees them all and gives every texture reference back.

#include "EntityFixture.h"
#include "RoomFixtures.h"

#include "collision/NCollisionBox.h"
#include "collision/NSpatialComponent.h"
#include "content/NINIFile.h"
#include "game/AdjustableSprite.h"
#include "game/HazardSpawner.h"
#include "game/Treasure.h"
#include "render/NTexture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
class RoomEntitiesTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        game.player = new Player();
    }

    // The campaign's three definition files and its map, as a campaign start
    // reads them.
    void OpenCampaign(const char* campaign) { RoomFixtures::OpenCampaign(game, campaign); }

    // A room change: the room's entities leave with the dynamic entities,
    // then each definition the factory builds joins them, in order.
    void PlaceRoom(const GrisumRoom& room)
    {
        game.ClearDynamicEntities(false);
        for (const XMLDef_Entity& def : room.entities)
        {
            NEntity* const entity = game.world.GetEntity(def);
            if (entity == nullptr)
                continue;
            if (Treasure* const treasure = Cast<Treasure>(entity))
                treasure->id = def.treasureNumber;
            game.dynamicEntities.push(entity);
        }
    }

    // Whether the factory should build the definition for the fresh player.
    static bool Offered(const XMLDef_Entity& def)
    {
        if (def.type < XMLDef_Entity::TypePlatform || def.type > XMLDef_Entity::TypeTreasure)
            return false;
        return !(def.type == XMLDef_Entity::TypePowerup &&
                 (def.subtype == "antiredswitch" || def.subtype == "antiblueswitch"));
    }

    static const char* ClassOf(int type)
    {
        static const char* const names[] = {"", "Platform", "Hazard", "HazardSpawner", "Teleport",
                                            "Powerup", "Checkpoint", "Treasure"};
        return names[type];
    }

    void ExpectPlaced(const GrisumRoom& room)
    {
        uint32_t made = 0;
        for (const XMLDef_Entity& def : room.entities)
        {
            if (!Offered(def))
                continue;
            SCOPED_TRACE(testing::Message() << "entity " << made << " (" << def.name.c_str() << ")");
            ASSERT_LT(made, game.dynamicEntities.count);
            NEntity* const entity = game.dynamicEntities[made++];
            EXPECT_EQ(entity->GetClassName(), NHashedString(ClassOf(def.type)));
            const NVec3 position(def.x, def.y, def.z);
            if (HazardSpawner* const spawner = Cast<HazardSpawner>(entity))
            {
                EXPECT_EQ(spawner->spatial->render.position, position);
                EXPECT_EQ(spawner->texName, def.texname);
                continue;
            }
            GameEntity* const drawn = static_cast<GameEntity*>(entity);
            EXPECT_EQ(drawn->spatial->render.position, position);
            EXPECT_EQ(drawn->spatial->render.scale, NVec3(def.width, def.height, 1.0f));
            EXPECT_EQ(drawn->box->GetHalfExtents(), NVec3(def.boxHalfWidth, def.boxHalfHeight, 1.0f));
            const AdjustableSprite* const sprite = drawn->GetAdjustableSprite();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->normalKey, def.texname);
            EXPECT_EQ(sprite->egaKey, NHashedString((NString("EGA_") + def.texname.getString()).c_str()));
            // Both looks come from sheets the content holds.
            EXPECT_GT(NTexMgr::Instance->get(sprite->normalKey)->width, 0) << def.texfile.c_str();
            EXPECT_GT(NTexMgr::Instance->get(sprite->egaKey)->width, 0) << "ega_" << def.texfile.c_str();
            EXPECT_TRUE(InSpriteGroup(drawn->sprite));
        }
        EXPECT_EQ(game.dynamicEntities.count, made);
    }
};
} // namespace

TEST_F(RoomEntitiesTest, EachDemoRoomPlacesItsEntitiesAndTheNextRoomFreesThem)
{
    for (const char* campaign : {"demo.gam", "mini.gam"})
    {
        SCOPED_TRACE(campaign);
        OpenCampaign(campaign);
        const TextureCounts before = CountTextures();
        const uint32_t primitivesBefore = NGameOctree::GetInstance()->GetPrimitives().count;
        int rooms = 0, entities = 0;
        for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(game.world.rooms); column.onEntry(); column.next())
        {
            for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            {
                SCOPED_TRACE(testing::Message() << "room " << column.current->key << "," << room.current->key);
                PlaceRoom(room.current->value);
                ExpectPlaced(room.current->value);
                ++rooms;
                entities += int(game.dynamicEntities.count);
            }
        }
        EXPECT_GT(rooms, 0);
        if (std::string(campaign) == "demo.gam") {
            EXPECT_GT(entities, 30);
        }
        // Leaving the last room frees everything placed.
        game.ClearDynamicEntities(false);
        EXPECT_EQ(CountTextures(), before);
        EXPECT_EQ(NGameOctree::GetInstance()->GetPrimitives().count, primitivesBefore);
        EXPECT_EQ(GameSprite::LiveCount(), 1); // the player's
    }
}
