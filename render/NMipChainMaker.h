#pragma once
// NMipChainMaker: rebuilds the lower levels of a render target's colour
// texture from its first level by drawing each level from the one above it,
// a linear sample at every texel's centre (the 2 x 2 average on even sides).
// It stands in for the driver's own mipmap generation, whose first use makes
// a software driver compile shaders of its own in the middle of the first
// frame; this one program is small and made once per context.
//
// Every GL state it touches is put back: program, framebuffers, viewport,
// enables, colour mask, polygon mode, the array buffer and the texture's
// level range, filters and wrap. Vertex attribute arrays other than the
// first are disabled and the first is left enabled: the caller rebinds its
// vertex buffer afterwards. Make answers false, drawing nothing, when the
// program could not be built; the caller then asks the driver instead.

#include <cstdint>

class NProgramCache;

class NMipChainMaker
{
public:
    // With a program cache, the program is loaded from it when it holds it
    // and kept in it when built.
    explicit NMipChainMaker(NProgramCache* programs = nullptr) : cache(programs) {}
    ~NMipChainMaker() = default;
    NMipChainMaker(const NMipChainMaker&) = delete;
    NMipChainMaker& operator=(const NMipChainMaker&) = delete;

    // Rebuilds levels 1 to levels - 1 of the 2D texture bound on the active
    // unit, whose first level is width x height. Needs the context current
    // and framebuffer objects of the core kind.
    bool Make(unsigned texture, int width, int height, int levels);
    // Deletes the program and framebuffer while their context is current
    // (destroying the maker without it makes no GL call).
    void Release();

private:
    bool Build();
    // Takes linked as the program and makes the framebuffer.
    bool Built(unsigned linked);

    NProgramCache* cache;
    unsigned program = 0;
    unsigned framebuffer = 0;
    int samplerLocation = -1;
    bool failed = false; // built once without success: never tried again
};
