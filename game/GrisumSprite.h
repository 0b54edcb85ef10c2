#pragma once
// GrisumSprite: the unit quad every entity sprite is drawn with as its
// template. Centred on the origin from (-0.5, -0.5) to (0.5, 0.5) with the
// texture's (0, 0) at the first corner, so an entity's spatial scale is its
// sprite's size in pixels and a texture matrix picks the frame. It makes its
// own static buffers and frees them when it goes; the sprites still attached
// to it are detached first.

#include "render/NMesh.h"

#include <cstdint>

class GrisumSprite : public NMesh
{
public:
    static constexpr int32_t VertexCount = 4;
    static constexpr int32_t IndexCount = 6;

    GrisumSprite();
    ~GrisumSprite() override;
    GrisumSprite(const GrisumSprite&) = delete;
    GrisumSprite& operator=(const GrisumSprite&) = delete;
};
