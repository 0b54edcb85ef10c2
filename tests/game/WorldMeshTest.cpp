// The room's tile meshes. The frame an animated tile shows is checked as
// arithmetic; the rest runs in the started game, reading the meshes' GL
// buffers back: the static quads of given cells with the replace rules and
// their conditions, the animated tiles in batches through the one dynamic
// buffer, their phases and frames, the buffers renewed after a device
// reset, and a room drawn into a picture of its own that must show the tile
// sheet's pixels cell by cell.

#include "RoomFixtures.h"

#include "game/GameHarness.h"
#include "game/Player.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "render/NIndBuf.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NVertBuf.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using RoomFixtures::DrawRoom;

namespace
{
XMLDef_Anim Anim(int x, int y, int frames, float time, float phase)
{
    XMLDef_Anim anim;
    anim.x = x;
    anim.y = y;
    anim.frames = frames;
    anim.time = time;
    anim.phase = phase;
    return anim;
}

XMLDef_Replace Rule(int x, int y, int newx, int newy, const char* cond)
{
    XMLDef_Replace rule;
    rule.x = x;
    rule.y = y;
    rule.newx = newx;
    rule.newy = newy;
    rule.cond = NHashedString(cond);
    return rule;
}

void SetTile(GrisumRoom& room, int x, int y, int column, int row)
{
    room.cells[x][y][0] = column;
    room.cells[x][y][1] = row;
}

std::vector<float> ReadFloats(NVertBuf& buffer, int stream, size_t count)
{
    std::vector<float> out(count);
    const float* const mapped = static_cast<const float*>(buffer.lockStream(stream, false, true));
    if (mapped == nullptr)
        return {};
    for (size_t i = 0; i < count; ++i)
        out[i] = mapped[i];
    buffer.unlockStream(stream);
    return out;
}

std::string Number(float v)
{
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// A quad as "x y z / column row" (its top-left corner and the tile its
// texture rectangle covers), or why it is not a whole tile.
std::string Quad(const std::vector<float>& positions, const std::vector<float>& uvs, size_t quad)
{
    const float* const p = &positions[quad * 12];
    const float* const t = &uvs[quad * 8];
    const float column = t[0] * 32.0f;
    const float row = t[1] * 32.0f;
    // The other corners: 8 pixels and one tile across.
    const bool square = p[3] == p[0] + 8 && p[4] == p[1] && p[6] == p[0] && p[7] == p[1] + 8 && p[9] == p[0] + 8 &&
                        p[10] == p[1] + 8 && p[2] == p[5] && p[2] == p[8] && p[2] == p[11];
    const bool tile = t[2] * 32.0f == column + 1 && t[3] * 32.0f == row && t[4] * 32.0f == column &&
                      t[5] * 32.0f == row + 1 && t[6] * 32.0f == column + 1 && t[7] * 32.0f == row + 1;
    if (!square || !tile)
        return "not a tile quad";
    return Number(p[0]) + " " + Number(p[1]) + " " + Number(p[2]) + " / " + Number(column) + " " + Number(row);
}

// Records each batch instead of drawing it: its size and the tiles' frames
// as read back from the dynamic buffer.
class RecordingDynWorldMesh : public DynWorldMesh
{
public:
    std::vector<int> batches;
    // Per quad drawn, in order: the column its texture rectangle starts at.
    std::vector<int> columns;
    std::vector<std::string> quads;

protected:
    void DrawBatch(NRenderer*, int quadCount) override
    {
        batches.push_back(quadCount);
        const std::vector<float> positions = ReadFloats(*vertexBuffer, 0, size_t(quadCount) * 12);
        const std::vector<float> uvs = ReadFloats(*vertexBuffer, 1, size_t(quadCount) * 8);
        for (int q = 0; q < quadCount && !uvs.empty(); ++q)
        {
            columns.push_back(int(std::lround(uvs[size_t(q) * 8] * 32.0f)));
            quads.push_back(Quad(positions, uvs, size_t(q)));
        }
    }
};

class WorldMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-game"};
};

// The game's player, made for the body when the game has none yet.
struct BodyPlayer
{
    explicit BodyPlayer(GrisumGame& g) : game(g)
    {
        if (game.player == nullptr)
        {
            game.player = new Player();
            made = true;
        }
    }
    ~BodyPlayer()
    {
        if (made)
        {
            delete game.player;
            game.player = nullptr;
        }
    }
    GrisumGame& game;
    bool made = false;
};
} // namespace

TEST(DynWorldMeshFrameTest, FramesStepThroughTheCycleAndBadEntriesShowTheFirst)
{
    struct Case
    {
        XMLDef_Anim anim;
        float phase, t;
        int frame;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // time is the length of the whole cycle.
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.0f, 0},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.24f, 0},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.25f, 1},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.5f, 2},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.75f, 3},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 0.99f, 3},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 1.0f, 0},
        {Anim(0, 2, 4, 1.0f, 0.0f), 0.7f, 1.3f, 1},
        // The tile's phase, scaled by the entry's.
        {Anim(0, 2, 4, 1.0f, 1.0f), 0.5f, 0.0f, 2},
        {Anim(0, 2, 4, 1.0f, 0.5f), 0.5f, 0.0f, 1},
        {Anim(0, 2, 3, 0.6f, 1.0f), 0.9f, 0.3f, 1},
        // A negative phase still lands in the cycle.
        {Anim(0, 2, 4, 1.0f, -1.0f), 0.3f, 0.0f, 2},
        // Entries the tileset file may hold that have no cycle: first frame.
        {Anim(0, 2, 0, 1.0f, 0.0f), 0.5f, 3.0f, 0},
        {Anim(0, 2, -2, 1.0f, 0.0f), 0.5f, 3.0f, 0},
        {Anim(0, 2, 4, 0.0f, 0.0f), 0.5f, 3.0f, 0},
        {Anim(0, 2, 4, -1.0f, 0.0f), 0.5f, 3.0f, 0},
        {Anim(0, 2, 4, nan, 0.0f), 0.5f, 3.0f, 0},
        {Anim(0, 2, 0, 0.0f, 0.0f), 0.5f, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "frames " << c.anim.frames << " time " << c.anim.time << " phase "
                                        << c.anim.phase << " tile phase " << c.phase << " t " << c.t);
        EXPECT_EQ(DynWorldMesh::FrameAt(c.anim, c.phase, c.t), c.frame);
    }
    // Cycles far too short for the game time's precision stay in range.
    for (const float time : {1e-30f, 1e-38f})
    {
        const int frame = DynWorldMesh::FrameAt(Anim(0, 2, 7, time, 0.0f), 0.25f, 3.0e6f);
        EXPECT_GE(frame, 0);
        EXPECT_LT(frame, 7);
    }
}

TEST_F(WorldMeshTest, TheRoomMeshHoldsEveryCellWithTheFirstReplaceRuleThatHolds)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            BodyPlayer body(game);
            Player& player = *game.player;
            GrisumWorld& world = game.world;
            GrisumRoom& room = world.rooms[0][0];
            SetTile(room, 0, 0, 1, 0);
            SetTile(room, 39, 23, 31, 31);
            SetTile(room, 10, 5, 9, 0);
            SetTile(room, 11, 5, 11, 0);
            SetTile(room, 12, 5, 13, 0);
            SetTile(room, 13, 5, 15, 0);
            SetTile(room, 14, 5, 17, 0);
            world.replaces.count = 0;
            world.replaces.push(Rule(9, 0, 10, 0, "magenta"));
            world.replaces.push(Rule(9, 0, 20, 1, ""));
            world.replaces.push(Rule(11, 0, 12, 0, "cyan"));
            world.replaces.push(Rule(13, 0, 14, 0, "sigil"));
            world.replaces.push(Rule(15, 0, 16, 0, "someday"));
            world.replaces.push(Rule(17, 0, 18, 0, ""));
            world.curRoomX = 0;
            world.curRoomY = 0;

            WorldMesh& mesh = *game.worldEntity->GetMesh();
            const auto readRoom = [&](const char* state) {
                game.CompileRoom();
                NVertBuf* const vertices = mesh.vertexBuffer;
                if (vertices == nullptr || mesh.indexBuffer == nullptr)
                {
                    report.push_back(std::string(state) + "=no buffers");
                    return;
                }
                report.push_back(std::string(state) + " sizes=" + std::to_string(vertices->vertexCount) + " " +
                                 std::to_string(mesh.indexBuffer->indexCount) + " " +
                                 std::to_string(vertices->streamCount) + (vertices->dynamic ? " dynamic" : " static"));
                const std::vector<float> positions = ReadFloats(*vertices, 0, size_t(WorldMesh::Vertices) * 3);
                const std::vector<float> uvs = ReadFloats(*vertices, 1, size_t(WorldMesh::Vertices) * 2);
                if (positions.empty() || uvs.empty())
                    return;
                for (const auto& [x, y] : {std::make_pair(0, 0), std::make_pair(39, 23), std::make_pair(10, 5),
                                           std::make_pair(11, 5), std::make_pair(12, 5), std::make_pair(13, 5),
                                           std::make_pair(14, 5), std::make_pair(20, 20)})
                {
                    report.push_back(std::string(state) + " " + std::to_string(x) + "," + std::to_string(y) + "=" +
                                     Quad(positions, uvs, size_t(x * 24 + y)));
                }
                const uint16_t* const indices = mesh.indexBuffer->lock();
                std::string first;
                for (int i = 0; i < 12 && indices != nullptr; ++i)
                    first += std::to_string(indices[i]) + " ";
                if (indices != nullptr)
                {
                    first += "... " + std::to_string(indices[5759]);
                    mesh.indexBuffer->unlock();
                }
                report.push_back(std::string(state) + " indices=" + first);
            };

            readRoom("plain");
            const NVertBuf* const built = mesh.vertexBuffer;
            harness.Step(3);
            harness.DrawFrame();
            report.push_back(std::string("kept=") + (mesh.vertexBuffer == built ? "yes" : "no"));
            player.redOn = true;
            player.blueOn = true;
            room.sigilrank = 3;
            readRoom("switched");
            player.redOn = false;
            room.sigilrank = 1;
            readRoom("sigil settled");
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "plain sizes"), "3840 5760 2 static");
    EXPECT_EQ(Reported(lines, "plain indices"), "0 2 1 1 2 3 4 6 5 5 6 7 ... 3839");
    EXPECT_EQ(Reported(lines, "plain 0,0"), "0 0 15 / 1 0");
    EXPECT_EQ(Reported(lines, "plain 39,23"), "312 184 15 / 31 31");
    EXPECT_EQ(Reported(lines, "plain 20,20"), "160 160 15 / 0 0");
    // Red and blue off, the room's sigil rank 0: the magenta rule does not
    // hold, so the later rule for the same tile does; so does the empty
    // condition; an unknown condition never.
    EXPECT_EQ(Reported(lines, "plain 10,5"), "80 40 15 / 20 1");
    EXPECT_EQ(Reported(lines, "plain 11,5"), "88 40 15 / 11 0");
    EXPECT_EQ(Reported(lines, "plain 12,5"), "96 40 15 / 13 0");
    EXPECT_EQ(Reported(lines, "plain 13,5"), "104 40 15 / 15 0");
    EXPECT_EQ(Reported(lines, "plain 14,5"), "112 40 15 / 18 0");
    EXPECT_EQ(Reported(lines, "kept"), "yes") << "the static mesh is built once per room";
    // Both switches on and a sigil rank the player is far from: the earlier
    // of the two rules that hold wins.
    EXPECT_EQ(Reported(lines, "switched 10,5"), "80 40 15 / 10 0");
    EXPECT_EQ(Reported(lines, "switched 11,5"), "88 40 15 / 12 0");
    EXPECT_EQ(Reported(lines, "switched 12,5"), "96 40 15 / 14 0");
    EXPECT_EQ(Reported(lines, "switched 13,5"), "104 40 15 / 15 0");
    EXPECT_EQ(Reported(lines, "sigil settled 10,5"), "80 40 15 / 20 1");
    EXPECT_EQ(Reported(lines, "sigil settled 11,5"), "88 40 15 / 12 0");
    EXPECT_EQ(Reported(lines, "sigil settled 12,5"), "96 40 15 / 13 0") << "the next sigil rank is settled";
    // With the built content the graphics driver leaves blocks behind at its
    // end, so the status is not a leak check here; the world entities' own
    // memory is checked by the compilation tests, which run without GL.
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(WorldMeshTest, AnimatedTilesGoInBatchesWithSharedPhasesAndTheirFramesAndSurviveADeviceReset)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            BodyPlayer body(game);
            GrisumWorld& world = game.world;
            world.anims.count = 0;
            world.anims.push(Anim(0, 2, 4, 1.0f, 0.0f));
            world.anims.push(Anim(0, 2, 9, 1.0f, 0.0f));  // the same marker: the first entry wins
            world.anims.push(Anim(6, 2, 64, 1.0e6f, 1.0f)); // frames spread by the phase alone
            world.anims.push(Anim(11, 2, 0, 0.0f, 0.5f));  // no cycle
            world.replaces.count = 0;
            world.replaces.push(Rule(0, 2, 3, 3, "")); // not for the animated tiles
            // 130 tiles whose frames the phase alone spreads: columns 0-4
            // and rows 0-9 of column 5.
            GrisumRoom& room = DrawRoom(world, 0, 0, {});
            for (int i = 0; i < 130; ++i)
                SetTile(room, i / 24, i % 24, 6, 2);

            RecordingDynWorldMesh mesh;
            mesh.ConstructFromLineDefs(world, 0, 0);
            report.push_back("tiles=" + std::to_string(mesh.tiles.count));
            game.stepTime = 0.0f;
            mesh.RenderWith(NRenderer::Instance, nullptr);
            std::string batches;
            for (const int b : mesh.batches)
                batches += std::to_string(b) + " ";
            report.push_back("batches=" + batches);
            if (mesh.columns.size() == 130)
            {
                // Column 6 + 1 + frame. Tiles 0 and 128 share a phase, and
                // so do 1 and 129.
                report.push_back("first=" + mesh.quads[0] + " | " + mesh.quads[129]);
                report.push_back(std::string("shared=") +
                                 (mesh.columns[0] == mesh.columns[128] && mesh.columns[1] == mesh.columns[129] ? "yes"
                                                                                                                : "no"));
                int differ = 0;
                for (size_t i = 1; i < 128; ++i)
                    differ += mesh.columns[i] != mesh.columns[0] ? 1 : 0;
                report.push_back("differ=" + std::to_string(differ));
            }

            // A cycling tile at (6, 0) and one without a cycle at (7, 0).
            DrawRoom(world, 0, 0, {});
            SetTile(room, 6, 0, 0, 2);
            SetTile(room, 7, 0, 11, 2);
            mesh.ConstructFromLineDefs(world, 0, 0);
            std::string frames;
            for (const float t : {0.0f, 0.2f, 0.3f, 0.6f, 0.8f, 1.0f, 1.1f})
            {
                game.stepTime = t;
                mesh.batches.clear();
                mesh.columns.clear();
                mesh.quads.clear();
                mesh.RenderWith(NRenderer::Instance, nullptr);
                if (mesh.columns.size() != 2)
                {
                    frames += "? ";
                    continue;
                }
                frames += std::to_string(mesh.columns[0] - 1) + " ";
                if (t == 0.0f)
                {
                    report.push_back("cycling=" + mesh.quads[0]);
                    report.push_back("frozen=" + mesh.quads[1]);
                }
            }
            report.push_back("frames=" + frames);

            // A device reset renews the buffers and draws the phases anew; the
            // game's own mesh is on the renderer's list.
            DynWorldMesh& own = *game.dynWorldEntity->GetMesh();
            std::vector<float> before(own.phases, own.phases + DynWorldMesh::BatchQuads);
            NRenderer* const renderer = NRenderer::Instance;
            renderer->ReleaseDynamicResources();
            report.push_back(std::string("released=") + (own.vertexBuffer == nullptr ? "yes" : "no"));
            renderer->RenewDynamicResources();
            report.push_back(std::string("renewed=") +
                             (own.vertexBuffer != nullptr && own.indexBuffer != nullptr ? "yes" : "no"));
            report.push_back(std::string("phases=") +
                             (std::vector<float>(own.phases, own.phases + DynWorldMesh::BatchQuads) != before ? "new"
                                                                                                               : "same"));
            bool inRange = true;
            for (const float p : own.phases)
                inRange = inRange && p >= 0.0f && p < 1.0f;
            report.push_back(std::string("range=") + (inRange ? "yes" : "no"));
            game.stepTime = 0.0f;
            mesh.batches.clear();
            mesh.ReleaseDynamic();
            mesh.RenewDynamic();
            mesh.RenderWith(renderer, nullptr);
            report.push_back("after reset=" + std::to_string(mesh.batches.size()));

            // A room without animated tiles draws nothing.
            DrawRoom(world, 0, 0, {});
            mesh.ConstructFromLineDefs(world, 0, 0);
            mesh.batches.clear();
            mesh.RenderWith(renderer, nullptr);
            report.push_back("empty=" + std::to_string(mesh.tiles.count) + " " + std::to_string(mesh.batches.size()));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "tiles"), "130");
    EXPECT_EQ(Reported(lines, "batches"), "128 2 ");
    EXPECT_EQ(Reported(lines, "shared"), "yes");
    EXPECT_GT(std::stoi(Reported(lines, "differ").c_str()), 100) << "each position has a phase of its own";
    // The first tile at (0, 0) and the 130th at (5, 9), in front at depth 12.
    EXPECT_EQ(Reported(lines, "first").substr(0, 9), "0 0 12 / ");
    EXPECT_NE(Reported(lines, "first").find(" | 40 72 12 / "), std::string::npos);
    EXPECT_EQ(Reported(lines, "cycling"), "48 0 12 / 1 2");
    EXPECT_EQ(Reported(lines, "frozen"), "56 0 12 / 12 2") << "an entry without a cycle shows its first frame";
    EXPECT_EQ(Reported(lines, "frames"), "0 0 1 2 3 0 0 ");
    EXPECT_EQ(Reported(lines, "released"), "yes");
    EXPECT_EQ(Reported(lines, "renewed"), "yes");
    EXPECT_EQ(Reported(lines, "phases"), "new");
    EXPECT_EQ(Reported(lines, "range"), "yes");
    EXPECT_EQ(Reported(lines, "after reset"), "1");
    EXPECT_EQ(Reported(lines, "empty"), "0 0");
    // With the built content the graphics driver leaves blocks behind at its
    // end, so the status is not a leak check here; the world entities' own
    // memory is checked by the compilation tests, which run without GL.
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(WorldMeshTest, ADemoRoomDrawsTheTileSheetsPixelsCellByCell)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            BodyPlayer body(game);
            RoomFixtures::OpenCampaign(game, "demo.gam");
            GrisumWorld& world = game.world;
            // The room of lava, torches and crystals, and the flame pedestals
            // that the always-rule lights.
            world.curRoomX = 1;
            world.curRoomY = 1;
            game.CompileRoom();

            // The world passes are not this test's: a pass of its own draws
            // the world group into a frame of its own, as the room's pass will.
            NRenderer* const renderer = NRenderer::Instance;
            const NHashedString group("World Background Group");
            const NHashedString passName("Room Picture Test Pass");
            const bool ownGroup = renderer->GetRenderGroup(group) == nullptr;
            if (ownGroup)
                renderer->CreateRenderGroup(group);
            NRenderTarget* target = new NRenderTarget(NHashedString("Room Picture Test"), 320, 200,
                                                      NTextureFormat(2), false, true);
            NRenderPass* const pass = renderer->CreateRenderPass(passName);
            pass->targets.push(target);
            pass->clearColour = true;
            pass->colour = NColor8(255, 0, 255, 255);
            pass->viewport.height = 0.96f;
            renderer->AddGroupToRenderPass(group, passName);
            NMesh* const meshes[] = {game.worldEntity->GetMesh(), game.dynWorldEntity->GetMesh()};
            for (NMesh* mesh : meshes)
                renderer->AddRenderableToRenderGroup(mesh, group);

            harness.Step(40);
            harness.DrawFrame();
            int width = 0;
            int height = 0;
            std::vector<NColor8> pixels;
            report.push_back(std::string("read=") +
                             (harness.ReadTarget("Room Picture Test", width, height, pixels) ? "yes" : "no"));

            // What each cell must show: its tile (the pedestal lit), or the
            // frame an animated tile is at.
            const DynWorldMesh& animated = *game.dynWorldEntity->GetMesh();
            report.push_back("animated=" + std::to_string(animated.tiles.count));
            GrisumTile shown[40][24];
            // The animation each animated cell shows, or null.
            const XMLDef_Anim* animOf[40][24] = {};
            int others = 0;
            for (int x = 0; x < 40; ++x)
            {
                for (int y = 0; y < 24; ++y)
                {
                    GrisumTile tile = world.GetTileAt(1, 1, x, y);
                    if (tile == GrisumTile{15, 0})
                        tile = GrisumTile{16, 0};
                    others += tile == GrisumTile{9, 0} || tile == GrisumTile{11, 0} || tile == GrisumTile{13, 0};
                    shown[x][y] = tile;
                }
            }
            report.push_back("other rules=" + std::to_string(others));
            for (uint32_t i = 0; i < animated.tiles.count; ++i)
            {
                const AnimatedTile& tile = animated.tiles[i];
                const XMLDef_Anim& anim = world.anims[uint32_t(tile.anim)];
                const int frame = DynWorldMesh::FrameAt(anim, animated.phases[i % 128], game.stepTime);
                shown[int(tile.x) / 8][int(tile.y) / 8] = GrisumTile{anim.x + 1 + frame, anim.y};
                animOf[int(tile.x) / 8][int(tile.y) / 8] = &anim;
            }
            int mismatches = 0;
            int cleared = 0;
            std::string firstMismatch = "none";
            if (width == 320 && height == 200)
            {
                for (int py = 0; py < 200; ++py)
                {
                    for (int px = 0; px < 320; ++px)
                    {
                        const NColor8 got = pixels[size_t(py) * 320 + size_t(px)];
                        if (py >= 192)
                        {
                            cleared += got.r == 255 && got.g == 0 && got.b == 255;
                            continue;
                        }
                        const GrisumTile& tile = shown[px / 8][py / 8];
                        const NColor8 want = world.tiles.getPixel(8 * tile.x + px % 8, 8 * tile.y + py % 8);
                        if (got.r == want.r && got.g == want.g && got.b == want.b)
                            continue;
                        // An animated cell may show another frame of its own
                        // animation than the one expected at the read-back;
                        // the phases and frames are checked on their own above.
                        bool otherFrame = false;
                        if (const XMLDef_Anim* anim = animOf[px / 8][py / 8])
                        {
                            for (int f = 0; f < anim->frames && !otherFrame; ++f)
                            {
                                const NColor8 frameTexel =
                                    world.tiles.getPixel(8 * (anim->x + 1 + f) + px % 8, 8 * anim->y + py % 8);
                                otherFrame = got.r == frameTexel.r && got.g == frameTexel.g && got.b == frameTexel.b;
                            }
                        }
                        if (otherFrame)
                            continue;
                        if (mismatches++ == 0)
                            firstMismatch = std::to_string(px) + "," + std::to_string(py);
                    }
                }
            }
            report.push_back("mismatches=" + std::to_string(mismatches) + " first " + firstMismatch);
            report.push_back("cleared=" + std::to_string(cleared));
            if (const char* const path = std::getenv("GRISUM_ROOM_PICTURE"))
            {
                NImage picture;
                picture.init(width, height, 3, 0);
                for (int py = 0; py < height; ++py)
                    for (int px = 0; px < width; ++px)
                        picture.setPixel(px, py, pixels[size_t(py) * size_t(width) + size_t(px)]);
                picture.saveBMP(path);
            }

            for (NMesh* mesh : meshes)
                renderer->RemoveRenderableFromRenderGroup(mesh, group);
            renderer->DestroyRenderPass(passName);
            if (ownGroup)
                renderer->DestroyRenderGroup(group);
            target->free(false);
            delete target;
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "read"), "yes");
    EXPECT_EQ(Reported(lines, "animated"), "28") << "16 lava, 4 torch and 8 crystal cells";
    EXPECT_EQ(Reported(lines, "other rules"), "0");
    EXPECT_EQ(Reported(lines, "mismatches"), "0 first none");
    EXPECT_EQ(Reported(lines, "cleared"), "2560") << "the text line's 8 rows are the pass's, not the room's";
    // With the built content the graphics driver leaves blocks behind at its
    // end, so the status is not a leak check here; the world entities' own
    // memory is checked by the compilation tests, which run without GL.
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}
