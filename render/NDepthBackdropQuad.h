#pragma once
// The depth backdrop's mesh: a quad over the whole screen at the far end of
// the depth range, with a material the application makes. It owns both its
// buffers and its material.

#include "render/NMesh.h"

class NDepthBackdropQuad : public NMesh
{
public:
    NDepthBackdropQuad();
    // Deletes the material and the buffers.
    ~NDepthBackdropQuad() override;
    NDepthBackdropQuad(const NDepthBackdropQuad&) = delete;
    NDepthBackdropQuad& operator=(const NDepthBackdropQuad&) = delete;
};
