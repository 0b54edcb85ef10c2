#pragma once
// NZRBIntroSplashShiny: the makers' logo over 4.5 s: a camera flies around the
// 3D logo, the flat logo fades in over it, and the stinger sounds once.

#include "app/NDefaultSplashCinematic.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "render/NShaderParamInformant.h"

class NResSensCamera;
class NMesh;

class NZRBIntroSplashShiny : public NDefaultSplashCinematic, public NShaderParamInformant
{
public:
    // Where the splash camera stands at one moment of the fly-in.
    struct CameraPose
    {
        float fov = 0.0f; // degrees
        NVec3 target;
        NVec3 position;
    };

    // The camera's starting point, and how far the logo is from it.
    static constexpr float StartX = -0.425f;
    static constexpr float StartY = -0.0875f;
    static constexpr float StartDistance = 2.3576908f;

    // 4.5 s (none under "QuickStart"), blocking input.
    NZRBIntroSplashShiny();

    // The timed Init, the logo quad, the 3D logo, the camera, the stinger.
    void Init() override;
    // The next screen; then the stinger unloaded, the meshes released and the
    // camera deleted.
    void Deinit() override;
    // The timed update, the stinger once past 0.2 s, the fly-in.
    bool Update(float time, float delta) override;
    // "wvpMat", "worldMat", "camPos", "ModColor", "MeshModColor"; others go
    // to the informant base.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The flat logo's and the 3D logo's brightness at elapsed e of duration d.
    static float LogoFade(float e, float d);
    static float MeshFade(float e, float d);
    // The camera at elapsed e of duration d: the lens narrows from 120 to 5
    // degrees while the camera swings from behind the logo to its front.
    static CameraPose FlyIn(float e, float d);

    NMesh* logoQuad = nullptr;
    NMesh* logoMesh = nullptr;
    NResSensCamera* camera = nullptr;
    bool stingerPlayed = false;

private:
    bool stingerLoaded = false;
};
