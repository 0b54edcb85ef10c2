#pragma once
// The dark band behind the developer console: from the top of the screen
// down to a height in pixels, black fading to dark grey downwards, opaque on
// the left and a quarter see-through on the right. It owns its buffers.

#include "core/NMat4.h"
#include "render/NMesh.h"

class NConsoleBackdrop : public NMesh
{
public:
    NConsoleBackdrop();
    ~NConsoleBackdrop() override;
    NConsoleBackdrop(const NConsoleBackdrop&) = delete;
    NConsoleBackdrop& operator=(const NConsoleBackdrop&) = delete;

    // The band reaches from y = 0 down to y = -height before the effect maps
    // pixels to the screen; 0 collapses it.
    void SetHeight(float height);

    // "wvpMat" is the height matrix.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    NMat4 heightMatrix;
};
