#pragma once
// The two meshes that draw the current room's tiles from the 256 x 256-pixel
// tile sheet (32 x 32 tiles of 8 x 8 pixels).
//
// WorldMesh: the 40 x 24 cells as 960 quads in static buffers, built once per
// room with the replace rules applied and never touched per frame.
//
// DynWorldMesh: the room's animated tiles, re-filled on every drawn frame in
// batches of up to 128 quads through one preallocated dynamic buffer. The
// frames of an animated tile are the tiles to the right of its marker tile,
// and each room position runs with a fixed random phase offset scaled by
// the animation's phase.
//
// Both: stream 0 positions (three floats), stream 1 texture coordinates (two
// floats, TEXCOORD0); each quad's vertices top-left, top-right, bottom-left,
// bottom-right, drawn as the triangles (0, 2, 1) and (1, 2, 3).

#include "core/NUtilVector.h"
#include "render/NMesh.h"

#include <cstdint>

class GrisumWorld;
struct XMLDef_Anim;

class WorldMesh : public NMesh
{
public:
    static constexpr int Quads = 40 * 24;
    static constexpr int Vertices = Quads * 4;
    static constexpr int Indices = Quads * 6;
    // Depth of the static tiles, behind the animated ones.
    static constexpr float Depth = 15.0f;

    WorldMesh() = default;
    // Frees the buffers it built.
    ~WorldMesh() override;
    WorldMesh(const WorldMesh&) = delete;
    WorldMesh& operator=(const WorldMesh&) = delete;

    // Rebuilds the buffers for room (roomX, roomY): each cell, x outer and y
    // inner, as the tile GetTileAt gives, or the new tile of the first
    // replace rule for it whose condition holds (empty: always; "cyan":
    // while blue is on; "magenta": while red is on; "sigil": unless the room
    // exists and its sigil rank is 0, the player's, or one more; any other:
    // never).
    void ConstructFromLineDefs(const GrisumWorld& world, int roomX, int roomY);
};

// One animated tile of the room: its cell's top-left corner in room pixels,
// its depth and its entry in the world's animated tiles.
struct AnimatedTile
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 12.0f;
    int anim = 0;
};

class DynWorldMesh : public NMesh
{
public:
    static constexpr int BatchQuads = 128;
    static constexpr float Depth = 12.0f;

    // Builds the dynamic buffers and draws the phases.
    DynWorldMesh();
    // Frees the buffers and leaves the renderer's list of dynamic resources.
    ~DynWorldMesh() override;
    DynWorldMesh(const DynWorldMesh&) = delete;
    DynWorldMesh& operator=(const DynWorldMesh&) = delete;

    // Lists the animated tiles of room (roomX, roomY): each cell, x outer and
    // y inner, whose tile (as GetTileAt gives it; replace rules do not
    // apply) is the marker of one of the world's animated tiles, with the
    // first such entry. The world is kept for drawing.
    void ConstructFromLineDefs(const GrisumWorld& world, int roomX, int roomY);

    // Writes and draws the tiles in batches of up to BatchQuads quads, each
    // showing its frame at the game time (the sum of the fixed steps run).
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
    void ReleaseDynamic() override;
    // A dynamic vertex buffer for BatchQuads quads, its index buffer, new
    // random phases, and a place on the renderer's list of dynamic resources.
    void RenewDynamic() override;

    // The frame an animation shows at game time t with the given phase:
    // frames × (phase × anim.phase + t / anim.time), whole part, modulo
    // frames. An entry without frames or with a time that is not positive
    // shows its first frame.
    static int FrameAt(const XMLDef_Anim& anim, float phase, float t);

    NUtilVector<AnimatedTile> tiles;
    float phases[BatchQuads] = {};

protected:
    // Hands the batch just written to the renderer: quads quads from the
    // start of the buffers.
    virtual void DrawBatch(NRenderer* renderer, int quads);

private:
    // The world whose animated tiles the list indexes; not owned.
    const GrisumWorld* world = nullptr;
};
