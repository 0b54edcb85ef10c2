/*
 * The longer splash: a camera flies in on a 3D logo while it fades in and out, the flat logo fades
 * in over it, and the stinger sound plays once. Init builds the flat quad, the 3D mesh and its
 * material, the camera and the sound. Each Update advances the base timer, fires the stinger once
 * and poses the camera through FlyIn. SetParam answers both materials' requests from the camera
 * and from the fades of the same elapsed time. Deinit unloads the sound and frees the meshes and
 * the camera.
 */
#include "app/NZRBIntroSplashShiny.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/NBaseGame.h"
#include "app/NZRBIntroSplash.h"
#include "app/ZRB_Mesh_Material.h"
#include "audio/NAudioMgr.h"
#include "core/NMat4.h"
#include "render/NResSensCamera.h"
#include "render/NM3D.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

namespace
{
NHashedString StingerName()
{
    // Built once and shared by load, play and unload, so all three use the same name.
    static const NHashedString name("ZRB Stinger");
    return name;
}

float Clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }
} // namespace

NZRBIntroSplashShiny::NZRBIntroSplashShiny()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    duration = game != nullptr && game->QuickStart ? 0.0f : 4.5f;
    bBlocksInput = true;
}

// With d = 4.5: l = 1.275 and start = 1.15625. The logo is black until 1.156 s, rises to full at
// 2.431 s, stays full until 3.175 s and falls to 0 at end = 4.45 s.
float NZRBIntroSplashShiny::LogoFade(float e, float d)
{
    const float shortened = d - 0.25f;
    const float l = 0.3f * shortened;
    const float start = 0.225f * shortened + 0.2f;
    const float end = d - 0.05f;
    float f = 0.0f;
    if (e <= 2.0f * l + 0.2f)
        f = Clamp01((e - start) / l);
    else if (e < end - l)
        f = 1.0f;
    else
        f = Clamp01((end - e) / l);
    return NZRBIntroSplash::Smootherstep(f);
}

// With d = 4.5: g = 1.275 and h = 1.475. The 3D logo rises from 0.2 s to full at 1.475 s, then
// falls, (2.75 - e) / 1.275, to 0 at 2.75 s, while the flat logo is taking over.
float NZRBIntroSplashShiny::MeshFade(float e, float d)
{
    const float g = 0.3f * (d - 0.25f);
    const float h = g + 0.2f;
    const float f = e <= h ? Clamp01((e - 0.2f) / g) : Clamp01((g + h - e) / g);
    return NZRBIntroSplash::Smootherstep(f);
}

NZRBIntroSplashShiny::CameraPose NZRBIntroSplashShiny::FlyIn(float e, float d)
{
    // With d = 4.5 the flight runs from 0.2 s to 1.9 s, and the pose then holds.
    const float end = 0.4f * (d - 0.25f) + 0.2f;
    const float f = e <= end ? Clamp01((e - 0.2f) / (end - 0.2f)) : 1.0f;
    const float g = NZRBIntroSplash::Smootherstep(f);
    CameraPose pose;
    pose.fov = 120.0f - 115.0f * g;
    pose.target = NVec3(StartX * g, StartY * g, 0.0f);
    const float halfLens = pose.fov * 0.5f * std::numbers::pi_v<float> / 180.0f;
    // Dividing by tan(halfLens) cancels the lens. The visible half-height at the target is
    // distance * tan(halfLens) = StartDistance * (0.31 + 0.69 g), so the framing widens smoothly
    // from 0.31 to 1 times StartDistance while the fov narrows.
    const float distance = (StartDistance / std::tan(halfLens)) * (0.31f + 0.69f * g);
    // At g = 0 the camera is on the -z side of the target; at g = 1 (turn = pi) it is on the +z
    // side at the full distance.
    const float turn = std::numbers::pi_v<float> * g;
    pose.position = NVec3(pose.target.x, pose.target.y - distance * std::sin(turn),
                          pose.target.z - distance * std::cos(turn));
    return pose;
}

void NZRBIntroSplashShiny::Init()
{
    NDefaultSplashCinematic::Init();
    // The flat quad needs no camera, so it is built even when the 3D part below is skipped.
    logoQuad = NZRBIntroSplash::BuildLogoQuad(this);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (NRenderer* const renderer = NRenderer::Instance; renderer != nullptr && game != nullptr)
    {
        logoMesh = new NMesh();
        // A missing or refused file leaves the mesh without buffers: it then
        // draws nothing and the flat logo still shows.
        LoadM3D("zrb.m3d", logoMesh);
        ZRB_Mesh_Material* const material = new ZRB_Mesh_Material();
        material->SetDeferredSPI(this);
        logoMesh->material = material;
        // The 3D logo goes in the default group, not in the title-screen group that holds the flat
        // quad.
        renderer->AddRenderableToRenderGroup(logoMesh, game->GetDefaultGroupName());

        // Follows the game resolution while the splash runs.
        const float aspect = game->gameHeight > 0
                                 ? static_cast<float>(game->gameWidth) / static_cast<float>(game->gameHeight)
                                 : 4.0f / 3.0f;
        camera = new NResSensCamera(std::numbers::pi_v<float> / 2.0f, aspect, 0.1f, 100.0f);
        camera->setUp(NVec3(1.0f, 0.0f, 0.0f));
        camera->setPos(NVec3(StartX, StartY, StartDistance));
        camera->setForward(NVec3(0.0f, 0.0f, -1.0f));
    }
    // The flag is set only when LoadSound returns a sound, so Deinit unloads only what was loaded.
    // Without a game there is no stinger.
    if (game != nullptr)
        stingerLoaded = NAudioMgr::GetInstance()->LoadSound("zrb.wav", StingerName(), game->GetAudioGroupSFX(),
                                                            false) != nullptr;
}

bool NZRBIntroSplashShiny::Update(float time, float delta)
{
    const bool going = NDefaultSplashCinematic::Update(time, delta);
    // The flag is set before playing, so the stinger plays once, as the fades leave their 0.2 s of
    // black.
    if (!stingerPlayed && elapsed > 0.2f)
    {
        stingerPlayed = true;
        NAudioMgr::GetInstance()->PlaySound(StingerName(), false);
    }
    // The camera is null when Init found no renderer or game; the fly-in is then skipped.
    if (camera != nullptr)
    {
        const CameraPose pose = FlyIn(elapsed, duration);
        camera->setFOV(pose.fov);
        camera->setPos(pose.position);
        camera->lookAt(pose.target);
    }
    return going;
}

void NZRBIntroSplashShiny::Deinit()
{
    NDefaultSplashCinematic::Deinit();
    if (stingerLoaded)
    {
        NAudioMgr::GetInstance()->UnloadSound(StingerName());
        stingerLoaded = false;
    }
    NZRBIntroSplash::ReleaseMesh(logoQuad);
    // The meshes are released before the camera is deleted.
    NZRBIntroSplash::ReleaseMesh(logoMesh);
    delete camera;
    camera = nullptr;
}

bool NZRBIntroSplashShiny::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                    NShaderParamInformant* first)
{
    static const NHashedString wvpMat("wvpMat");
    static const NHashedString worldMat("worldMat");
    static const NHashedString camPos("camPos");
    static const NHashedString modColor("ModColor");
    static const NHashedString meshModColor("MeshModColor");
    const NHashedString name = mapping->GetName();
    // Without a camera, wvpMat and camPos fall through to the base.
    if (name == wvpMat && camera != nullptr)
    {
        mapping->SetMatrixValue(camera->getViewProjMatrix());
        return true;
    }
    if (name == worldMat)
    {
        mapping->SetMatrixValue(NMat4());
        return true;
    }
    if (name == camPos && camera != nullptr)
    {
        const NVec3& position = camera->getPos();
        mapping->SetVectorValue(NVec4(position.x, position.y, position.z, 0.0f));
        return true;
    }
    if (name == modColor || name == meshModColor)
    {
        // Both colours come from the same elapsed time, so the hand-over from the 3D logo to the
        // flat logo stays in step.
        const float v = name == modColor ? LogoFade(elapsed, duration) : MeshFade(elapsed, duration);
        mapping->SetVectorValue(NVec4(v, v, v, 1.0f));
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
