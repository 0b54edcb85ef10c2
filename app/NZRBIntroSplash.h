#pragma once
// NZRBIntroSplash: the makers' logo as a flat picture that fades in and out
// over 2.5 s, then the title screen. It answers the shader parameters its
// logo material passes on.

#include "app/NDefaultSplashCinematic.h"
#include "core/NHashedString.h"
#include "render/NShaderParamInformant.h"

class NMesh;

class NZRBIntroSplash : public NDefaultSplashCinematic, public NShaderParamInformant
{
public:
    // 2.5 s (none under "QuickStart"), blocking input.
    NZRBIntroSplash();

    // The timed Init, then the logo quad in the title-screen group.
    void Init() override;
    // The next screen, then the quad released.
    void Deinit() override;
    // "ModColor": the fade; others go to the informant base.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // f^3 (f (6f - 15) + 10): the fades' curve on 0 .. 1.
    static float Smootherstep(float f);
    // The logo's brightness at elapsed e of duration d: black for 0.2 s, in
    // over 0.3 d, full, out over the last 0.3 d.
    static float Fade(float e, float d);

    // The logo quad, with a new logo material informed by splash, added to the
    // application's title-screen group. Null without a running renderer.
    static NMesh* BuildLogoQuad(NShaderParamInformant* splash);
    // Takes the mesh out of every render group, deletes its material, frees
    // and deletes its buffers, deletes it and clears the pointer.
    static void ReleaseMesh(NMesh*& mesh);

    NMesh* logoQuad = nullptr;
};
