// The demo campaigns as the build writes them, read through the world: the
// campaign files name the map and definition files, the map opens with its
// rooms, counts and entities, collating again changes nothing, and the
// thumbnail sheet gives the exact type colours with full alpha.

#include "game/GrisumWorld.h"

#include "RoomFixtures.h"
#include "app/RegisteredGameTest.h"
#include "content/NINIFile.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "game/GrisumGame.h"
#include "game/Player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
class DemoCampaignTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
    }
    void TearDown() override
    {
        delete game.player;
        game.player = nullptr;
        NStreamMgr::DestroyInstance();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    // Reads the campaign file and its content file as the campaign flow does,
    // loads the three XML files and opens the map.
    void OpenCampaign(const char* campaign) { RoomFixtures::OpenCampaign(game, campaign, &startX, &startY); }

    // Per room: its coordinates, entity count and remap count, then the
    // world's definition lists and counts.
    std::vector<int> Shape()
    {
        const GrisumWorld& world = game.world;
        std::vector<int> out = {int(world.entityTemplates.count), int(world.selects.count), int(world.anims.count),
                                int(world.replaces.count), world.treasureCount, world.roomCount,
                                world.totalRoomCount};
        for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(game.world.rooms); column.onEntry(); column.next())
            for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            {
                out.insert(out.end(), {column.current->key, room.current->key, int(room.current->value.entities.count),
                                       int(room.current->value.remaps.count)});
            }
        return out;
    }

    int startX = -100, startY = -100;
};

int CountType(const GrisumRoom& room, int type, const char* subtype = nullptr)
{
    int n = 0;
    for (uint32_t i = 0; i < room.entities.count; ++i)
        if (room.entities[i].type == type && (!subtype || room.entities[i].subtype == NString(subtype)))
            ++n;
    return n;
}
} // namespace

TEST_F(DemoCampaignTest, TheDemoMapOpensWithItsRoomsCountsAndEntities)
{
    OpenCampaign("demo.gam");
    const GrisumWorld& world = game.world;
    EXPECT_EQ(std::make_pair(startX, startY), std::make_pair(0, 0));
    ASSERT_NE(world.FindRoom(startX, startY), nullptr);

    // Sixteen rooms; four are secret and two untitled, so ten count; five
    // treasures (the gold, red, blue and heart of the main rooms and the
    // vault's gold).
    EXPECT_EQ(world.totalRoomCount, 16);
    EXPECT_EQ(world.roomCount, 10);
    EXPECT_EQ(world.treasureCount, 5);

    struct Case
    {
        int x, y;
        int entities;
        int type;
        const char* subtype;
        int ofType;
    };
    const Case cases[] = {
        {0, 0, 3, XMLDef_Entity::TypeTreasure, "gold", 1},
        {0, 0, 3, XMLDef_Entity::TypePlatform, nullptr, 1},
        {1, 0, 5, XMLDef_Entity::TypeSpawner, nullptr, 1},
        {1, 0, 5, XMLDef_Entity::TypePowerup, "doublejump", 1},
        {1, 0, 5, XMLDef_Entity::TypeTreasure, "red", 1},
        {2, 0, 6, XMLDef_Entity::TypePowerup, nullptr, 5},
        {2, 0, 6, XMLDef_Entity::TypeTreasure, "blue", 1},
        {4, 0, 2, XMLDef_Entity::TypePowerup, "winorb", 1},
        {4, 0, 2, XMLDef_Entity::TypePowerup, "loseorb", 1},
        {0, 1, 9, XMLDef_Entity::TypeTeleport, nullptr, 8},
        {0, 1, 9, XMLDef_Entity::TypeTreasure, "heart", 1},
        // The flame pedestals' replace rule places one hazard on each.
        {1, 1, 2, XMLDef_Entity::TypeHazard, nullptr, 2},
        {-1, -2, 2, XMLDef_Entity::TypeTeleport, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        const GrisumRoom* room = world.FindRoom(c.x, c.y);
        ASSERT_NE(room, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(int(room->entities.count), c.entities) << c.x << "," << c.y;
        EXPECT_EQ(CountType(*room, c.type, c.subtype), c.ofType) << c.x << "," << c.y << " type " << c.type;
    }

    // Templates carry through: the mirrored saw keeps its sheet and speed,
    // the lettered teleports their letter, the dynamic one its flag.
    const GrisumRoom& gallery = *world.FindRoom(1, 0);
    EXPECT_TRUE(gallery.entities[0].mirrored);
    EXPECT_EQ(gallery.entities[0].texfile, NString("hazard_bat.bmp"));
    EXPECT_FLOAT_EQ(gallery.entities[0].speed, 48.0f);
    const GrisumRoom& letters = *world.FindRoom(0, 1);
    std::string spelt;
    int dynamic = 0;
    for (uint32_t i = 0; i < letters.entities.count; ++i)
    {
        spelt += letters.entities[i].dynchar.c_str();
        dynamic += letters.entities[i].dyndest ? 1 : 0;
    }
    EXPECT_EQ(spelt, "KLOVA ");
    EXPECT_EQ(dynamic, 1);
    ASSERT_EQ(letters.remaps.count, 1u);
    EXPECT_EQ(letters.remaps[0].dx, -1);

    // Room flags read by the room and title rules.
    EXPECT_TRUE(world.FindRoom(1, 1)->dyntitle);
    EXPECT_TRUE(world.FindRoom(1, 1)->title.IsEmpty());
    EXPECT_FALSE(world.FindRoom(1, 2)->dyntitle);
    EXPECT_TRUE(world.FindRoom(1, 2)->title.IsEmpty());
    const GrisumRoom& listening = *world.FindRoom(2, 1);
    EXPECT_TRUE(listening.listening);
    EXPECT_EQ(std::make_pair(listening.tx, listening.ty), std::make_pair(2, 2));
    EXPECT_EQ(listening.wordrank, 1);
    EXPECT_EQ(listening.symbolrank, 2);
    const GrisumRoom& sigil = *world.FindRoom(2, 2);
    EXPECT_EQ(sigil.sigilrank, 1);
    EXPECT_FALSE(sigil.sigiltitle.IsEmpty());
    EXPECT_EQ(sigil.onpause, NString("sigil_egg"));
    EXPECT_TRUE(sigil.dynhints);
    EXPECT_EQ(world.FindRoom(3, 2)->onpause, NString("sigil_end"));
    EXPECT_EQ(world.FindRoom(3, 0)->title, NString("Secret Cat Level"));
    for (const auto& [x, y] : {std::make_pair(-1, -2), std::make_pair(-1, -3), std::make_pair(3, -4),
                               std::make_pair(-1, -4)})
    {
        ASSERT_NE(world.FindRoom(x, y), nullptr) << x << "," << y;
        EXPECT_TRUE(world.FindRoom(x, y)->secret) << x << "," << y;
    }

    // The four replace rules and their conditions, in file order.
    ASSERT_EQ(world.replaces.count, 4u);
    EXPECT_EQ(world.replaces[0].cond, NHashedString("magenta"));
    EXPECT_EQ(world.replaces[1].cond, NHashedString("cyan"));
    EXPECT_EQ(world.replaces[2].cond, NHashedString("sigil"));
    EXPECT_EQ(world.replaces[3].cond, NHashedString(""));
    EXPECT_EQ(world.replaces[3].entities.count, 1u);
}

TEST_F(DemoCampaignTest, CollatingOrOpeningAgainChangesNothing)
{
    OpenCampaign("demo.gam");
    const std::vector<int> once = Shape();
    // Collating again rebuilds the definition lists rather than adding to
    // them (the rooms' own lists are rebuilt by opening the map, which
    // recreates the rooms first).
    game.world.CollateAllXMLData();
    const std::vector<int> collated = Shape();
    EXPECT_EQ(std::vector<int>(collated.begin(), collated.begin() + 4), std::vector<int>(once.begin(), once.begin() + 4));
    game.world.OpenMapFile("demo.map");
    EXPECT_EQ(Shape(), once);
    game.world.OpenMapFile("demo.map");
    EXPECT_EQ(Shape(), once);
}

TEST_F(DemoCampaignTest, TheMapRoundTripsThroughTheWorldsWriter)
{
    OpenCampaign("demo.gam");
    // The world writes back exactly the bytes the content generator wrote:
    // same header, same record order and cells.
    std::vector<uint8_t> written = game.world.WriteMapBytes();
    std::ifstream stream(GRISUM_CONTENT_DIR "/demo.map", std::ios::binary);
    ASSERT_TRUE(stream.good());
    const std::vector<uint8_t> original{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, original);
}

TEST_F(DemoCampaignTest, TheMiniCampaignHasOneRoom)
{
    OpenCampaign("mini.gam");
    EXPECT_EQ(game.world.totalRoomCount, 1);
    EXPECT_EQ(game.world.roomCount, 1);
    ASSERT_NE(game.world.FindRoom(0, 0), nullptr);
    EXPECT_EQ(CountType(*game.world.FindRoom(0, 0), XMLDef_Entity::TypePowerup, "winorb"), 1);
}

TEST_F(DemoCampaignTest, ThumbnailsGiveTypeColoursWithFullAlpha)
{
    OpenCampaign("demo.gam");
    GrisumWorld& world = game.world;
    world.thumbs.loadBMP("tiles_thumbs.bmp");
    auto rgba = [&](int x, int y) {
        const NColor8 c = world.GetThumbColorForTile(GrisumTile{x, y});
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    EXPECT_EQ(rgba(0, 0), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(rgba(5, 0), (std::vector<int>{170, 85, 0, 255}));
    EXPECT_EQ(rgba(3, 0), (std::vector<int>{170, 0, 0, 255}));
    // A cell's type is solid whenever alpha is below 255, so every tile the
    // rooms draw must read with full alpha, or empty cells turn solid.
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(world.rooms); column.onEntry(); column.next())
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            for (int x = 0; x < GrisumRoom::Width; ++x)
                for (int y = 0; y < GrisumRoom::Height; ++y)
                {
                    const int* cell = room.current->value.cells[x][y];
                    ASSERT_EQ(rgba(cell[0], cell[1])[3], 255)
                        << "room " << column.current->key << "," << room.current->key << " cell " << x << "," << y;
                }
}
