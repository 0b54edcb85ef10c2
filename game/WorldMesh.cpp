/*
 * Builds and draws the current room's tile geometry for the two tile meshes.
 * WorldMesh::ConstructFromLineDefs decides each replace rule's condition once, from the room and
 * the player's switches, then writes one quad per cell into static buffers.
 * DynWorldMesh::ConstructFromLineDefs only records which cells hold an animation's marker tile and
 * keeps a pointer to the world. RenderWith refills the single preallocated dynamic buffer for each
 * batch of up to BatchQuads quads and draws that batch, picking frames through FrameAt.
 * RenewDynamic builds that buffer and ReleaseDynamic frees it; RenderWith returns early while it
 * is missing.
 */
#include "game/WorldMesh.h"

#include "core/NCore.h"
#include "core/NRandom.h"
#include "game/GrisumGame.h"
#include "game/GrisumWorld.h"
#include "game/Player.h"
#include "render/NIndBuf.h"
#include "render/NRenderer.h"
#include "render/NVertBuf.h"

#include <cmath>
#include <vector>

namespace
{
// The sheet is 256 pixels square; a tile is 8.
constexpr float TexelsPerSheet = 256.0f;
constexpr float TilePixels = 8.0f;

// The run's switches and sigil rank; all off without a player.
struct PlayerState
{
    bool redOn = false;
    bool blueOn = false;
    int sigilRank = 0;
};

// NCore::Instance is cast to the game type; if it is not a GrisumGame, or the game has no player,
// the defaults are returned (both switches off, rank 0).
PlayerState ReadPlayer()
{
    PlayerState state;
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    if (game != nullptr && game->player != nullptr)
    {
        state.redOn = game->player->redOn;
        state.blueOn = game->player->blueOn;
        state.sigilRank = game->player->sigilRank;
    }
    return state;
}

// Both the empty name and gNullStr mean no condition. For "sigil", take a player of rank 3: a room
// of rank 0, 3 or 4 is settled and the rule does not apply, a room of rank 5 applies it, and a
// missing room always applies it.
bool ConditionHolds(NHashedString cond, const GrisumRoom* room, const PlayerState& player)
{
    static const NHashedString Cyan("cyan");
    static const NHashedString Magenta("magenta");
    static const NHashedString Sigil("sigil");
    static const NHashedString Empty("");
    if (cond == Empty || cond == gNullStr)
        return true;
    if (cond == Cyan)
        return player.blueOn;
    if (cond == Magenta)
        return player.redOn;
    if (cond == Sigil)
    {
        const bool settled = room != nullptr && (room->sigilrank == 0 || room->sigilrank == player.sigilRank ||
                                                 room->sigilrank == player.sigilRank + 1);
        return !settled;
    }
    return false;
}

// Positions and texture coordinates of one quad, in the shared vertex order.
void WriteQuad(float* positions, float* uvs, float x, float y, float z, float u0, float v0, float u1, float v1)
{
    // Corners are written in the shared order top-left, top-right, bottom-left, bottom-right, so
    // one quad fills 12 position floats and 8 uv floats.
    const float xs[4] = {x, x + TilePixels, x, x + TilePixels};
    const float ys[4] = {y, y, y + TilePixels, y + TilePixels};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
    {
        positions[i * 3 + 0] = xs[i];
        positions[i * 3 + 1] = ys[i];
        positions[i * 3 + 2] = z;
        uvs[i * 2 + 0] = us[i];
        uvs[i * 2 + 1] = vs[i];
    }
}

// Quad q uses vertices 4q to 4q+3; for q = 2 the indices are 8, 10, 9, 9, 10, 11. Vertex numbers
// are uint16_t, so a quad count's 4 × quads must stay within 65536.
std::vector<uint16_t> QuadIndices(int quads)
{
    std::vector<uint16_t> indices(size_t(quads) * 6);
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t v = uint16_t(4 * q);
        uint16_t* const out = &indices[size_t(q) * 6];
        out[0] = v;
        out[1] = uint16_t(v + 2);
        out[2] = uint16_t(v + 1);
        out[3] = uint16_t(v + 1);
        out[4] = uint16_t(v + 2);
        out[5] = uint16_t(v + 3);
    }
    return indices;
}
} // namespace

// ---- WorldMesh ---------------------------------------------------------------------

WorldMesh::~WorldMesh()
{
    DeleteBuffers();
}

void WorldMesh::ConstructFromLineDefs(const GrisumWorld& world, int roomX, int roomY)
{
    // Dropping the previous buffers first means that each room compilation replaces the last
    // room's geometry.
    DeleteBuffers();
    const PlayerState player = ReadPlayer();
    const GrisumRoom* const room = world.FindRoom(roomX, roomY);
    // The conditions depend on the room and the player only: settled once.
    std::vector<char> applies(world.replaces.count);
    for (uint32_t r = 0; r < world.replaces.count; ++r)
        applies[r] = ConditionHolds(world.replaces[r].cond, room, player) ? 1 : 0;

    GrisumTile tiles[GrisumRoom::Width][GrisumRoom::Height];
    world.GetRoomTiles(roomX, roomY, tiles);
    std::vector<float> positions(size_t(Vertices) * 3);
    std::vector<float> uvs(size_t(Vertices) * 2);
    // The quad counter moves with y inside x, so a cell's quad is x × Height + y. With a height of
    // 24, cell (1, 0) is quad 24.
    int quad = 0;
    for (int x = 0; x < GrisumRoom::Width; ++x)
    {
        for (int y = 0; y < GrisumRoom::Height; ++y, ++quad)
        {
            GrisumTile tile = tiles[x][y];
            // The first applicable rule whose source tile matches wins. The replacement tile is
            // not matched against the rules again, so rules never chain.
            for (uint32_t r = 0; r < world.replaces.count; ++r)
            {
                const XMLDef_Replace& rule = world.replaces[r];
                if (applies[r] && rule.x == tile.x && rule.y == tile.y)
                {
                    tile = GrisumTile{rule.newx, rule.newy};
                    break;
                }
            }
            // For sheet tile (3, 2): u = 24 and v = 16, giving texture coordinates 24/256 to
            // 32/256 across and 16/256 to 24/256 down.
            const float u = TilePixels * float(tile.x);
            const float v = TilePixels * float(tile.y);
            WriteQuad(&positions[size_t(quad) * 12], &uvs[size_t(quad) * 8], TilePixels * float(x),
                      TilePixels * float(y), Depth, u / TexelsPerSheet, v / TexelsPerSheet,
                      (u + TilePixels) / TexelsPerSheet, (v + TilePixels) / TexelsPerSheet);
        }
    }
    const std::vector<uint16_t> indices = QuadIndices(Quads);
    const NVertStr streams[2] = {
        NVertStr{positions.data(), int32_t(3 * sizeof(float)), StreamUsage_Position, false},
        NVertStr{uvs.data(), int32_t(2 * sizeof(float)), StreamUsage_TexCoord0, false},
    };
    BuildStaticBuffers(streams, Vertices, indices.data(), Indices);
}

// ---- DynWorldMesh ------------------------------------------------------------------

DynWorldMesh::DynWorldMesh()
{
    // Buffers exist from construction, so RenderWith can run before the first room is listed.
    RenewDynamic();
}

DynWorldMesh::~DynWorldMesh()
{
    // Freeing the buffers happens before leaving the renderer's list, whether or not a renderer
    // still exists.
    ReleaseDynamic();
    // During shutdown the device may be gone already: nothing to leave then.
    if (NRenderer::Instance != nullptr)
        NRenderer::Instance->UnregisterDynamicResource(this);
}

void DynWorldMesh::ConstructFromLineDefs(const GrisumWorld& newWorld, int roomX, int roomY)
{
    // The world is referenced, not copied. RenderWith reads its anims on every frame, so the world
    // must stay alive while this mesh draws.
    world = &newWorld;
    // Resetting the count reuses the list for the new room instead of appending to the last one's
    // tiles.
    tiles.count = 0;
    GrisumTile cells[GrisumRoom::Width][GrisumRoom::Height];
    newWorld.GetRoomTiles(roomX, roomY, cells);
    for (int x = 0; x < GrisumRoom::Width; ++x)
    {
        for (int y = 0; y < GrisumRoom::Height; ++y)
        {
            const GrisumTile tile = cells[x][y];
            // Only the first animation whose marker equals the cell's tile is used; at most one
            // entry is listed per cell.
            for (uint32_t a = 0; a < newWorld.anims.count; ++a)
            {
                if (newWorld.anims[a].x != tile.x || newWorld.anims[a].y != tile.y)
                    continue;
                AnimatedTile animated;
                animated.x = TilePixels * float(x);
                animated.y = TilePixels * float(y);
                animated.z = Depth;
                animated.anim = int(a);
                tiles.push(animated);
                break;
            }
        }
    }
}

// Example: frames 4, time 2, anim.phase 1, phase 0.3, t 1.1. Then cycles = 0.3 + 0.55 = 0.85, and
// 4 × 0.85 = 3.4 floors to 3, so frame 3 is shown. The sum is computed in double.
int DynWorldMesh::FrameAt(const XMLDef_Anim& anim, float phase, float t)
{
    // A cycle of no frames or of no (or no finite) length has nothing to
    // step through: the first frame stays.
    if (anim.frames <= 0 || !(anim.time > 0.0f) || !std::isfinite(anim.time))
        return 0;
    const double cycles = double(phase) * double(anim.phase) + double(t) / double(anim.time);
    const double whole = std::floor(double(anim.frames) * cycles);
    // A non-finite product, for instance from a non-finite anim.phase, falls back to the first
    // frame.
    if (!std::isfinite(whole))
        return 0;
    double frame = std::fmod(whole, double(anim.frames));
    // fmod keeps the sign of whole, so a negative count is brought into [0, frames). For example,
    // -1 becomes 3 with 4 frames.
    if (frame < 0.0)
        frame += double(anim.frames);
    return int(frame);
}

void DynWorldMesh::RenderWith(NRenderer* renderer, NRenderableInst*)
{
    // Both streams are locked below, so a buffer with fewer than two streams is not drawn.
    if (renderer == nullptr || world == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr ||
        vertexBuffer->streamCount < 2)
        return;
    const float t = NCore::Instance != nullptr ? NCore::Instance->stepTime : 0.0f;
    const uint32_t total = tiles.count;
    // With 300 tiles the batches hold 128, 128 and 44 quads. Each batch overwrites the start of
    // both streams and is drawn before the next batch reuses them.
    for (uint32_t first = 0; first < total; first += BatchQuads)
    {
        const int quads = int(total - first < uint32_t(BatchQuads) ? total - first : uint32_t(BatchQuads));
        float* const positions = static_cast<float*>(vertexBuffer->lockStream(0, true, false));
        float* const uvs = static_cast<float*>(vertexBuffer->lockStream(1, true, false));
        int written = 0;
        if (positions != nullptr && uvs != nullptr)
        {
            for (int q = 0; q < quads; ++q)
            {
                const uint32_t i = first + uint32_t(q);
                const AnimatedTile& tile = tiles[i];
                // The world may have lost the entry since the room was built.
                if (tile.anim < 0 || uint32_t(tile.anim) >= world->anims.count)
                    continue;
                const XMLDef_Anim& anim = world->anims[uint32_t(tile.anim)];
                // Phases are indexed by position modulo BatchQuads, so tiles 5 and 133 share the
                // same phase.
                const int frame = FrameAt(anim, phases[i % BatchQuads], t);
                // The world refuses entries past the sheet when it reads them;
                // one set by other means still must not overflow here.
                const float u = TilePixels * float(int64_t(anim.x) + 1 + frame);
                const float v = TilePixels * float(anim.y);
                WriteQuad(positions + written * 12, uvs + written * 8, tile.x, tile.y, tile.z, u / TexelsPerSheet,
                          v / TexelsPerSheet, (u + TilePixels) / TexelsPerSheet, (v + TilePixels) / TexelsPerSheet);
                ++written;
            }
        }
        // Only a stream that locked is unlocked. If either lock failed, nothing is written and
        // DrawBatch receives 0 and draws nothing.
        if (positions != nullptr)
            vertexBuffer->unlockStream(0);
        if (uvs != nullptr)
            vertexBuffer->unlockStream(1);
        DrawBatch(renderer, written);
    }
}

// Each quad is two triangles, and the batch always starts at quad 0 of both buffers, which is why
// RenderWith writes every batch from the start.
void DynWorldMesh::DrawBatch(NRenderer* renderer, int quads)
{
    if (quads <= 0)
        return;
    renderer->setVertexBuffer(vertexBuffer);
    renderer->setIndexBuffer(indexBuffer);
    renderer->render(quads * 2);
}

void DynWorldMesh::ReleaseDynamic()
{
    DeleteBuffers();
}

void DynWorldMesh::RenewDynamic()
{
    // Any buffers already held are dropped, so renewing replaces them rather than keeping two
    // sets.
    DeleteBuffers();
    // Zeros until the first batch is written.
    std::vector<float> positions(size_t(BatchQuads) * 4 * 3);
    std::vector<float> uvs(size_t(BatchQuads) * 4 * 2);
    const NVertStr streams[2] = {
        NVertStr{positions.data(), int32_t(3 * sizeof(float)), StreamUsage_Position, true},
        NVertStr{uvs.data(), int32_t(2 * sizeof(float)), StreamUsage_TexCoord0, true},
    };
    // The buffer holds BatchQuads × 4 = 512 vertices, with index data for the same 128 quads.
    vertexBuffer = new NVertBuf(streams, 2, BatchQuads * 4, false);
    const std::vector<uint16_t> indices = QuadIndices(BatchQuads);
    indexBuffer = new NIndBuf(indices.data(), int32_t(indices.size()), false);
    // Rounding to float must not carry the largest draws up to 1.
    for (float& phase : phases)
        phase = std::fmin(float(double(NRandom::Rand()) / 2147483648.0), std::nextafter(1.0f, 0.0f));
    // Registration happens only when a renderer instance exists at renewal time.
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->RegisterDynamicResource(this);
}
