/*
 * Builds a four-corner unit quad as a static mesh from two vertex streams, positions and texture
 * coordinates, and on destruction first detaches it as a sprite template, then frees its buffers.
 */
#include "game/GrisumSprite.h"

#include "game/GameSprite.h"

GrisumSprite::GrisumSprite()
{
    static const float positions[VertexCount * 3] = {
        -0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f,
    };
    static const float texCoords[VertexCount * 2] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    // Two triangles, 0-2-1 and 1-2-3, share the diagonal between corners 1 and 2.
    static const uint16_t indices[IndexCount] = {0, 2, 1, 1, 2, 3};
    // The streams point at static arrays, so the data they refer to outlives the constructor.
    NVertStr streams[2];
    streams[0].data = positions;
    streams[0].elementSize = 3 * sizeof(float);
    streams[0].usage = StreamUsage_Position;
    streams[1].data = texCoords;
    streams[1].elementSize = 2 * sizeof(float);
    streams[1].usage = StreamUsage_TexCoord0;
    BuildStaticBuffers(streams, VertexCount, indices, IndexCount);
}

GrisumSprite::~GrisumSprite()
{
    // Detaching comes before freeing the buffers, so no sprite is left using this mesh as a
    // template once it is gone.
    GameSprite::ForgetTemplate(this);
    DeleteBuffers();
}
