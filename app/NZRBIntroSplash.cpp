/*
 * Shows a flat logo quad that fades in and out over the timed splash, then hands on to the base
 * cinematic's next screen. Init builds the quad with a logo material informed by this splash,
 * Deinit releases it. While the quad draws, the material's unanswered "ModColor" request reaches
 * SetParam, which answers it from the base's elapsed time through Fade. BuildLogoQuad and
 * ReleaseMesh are static so the shiny splash can reuse them.
 */
#include "app/NZRBIntroSplash.h"

#include <algorithm>

#include "app/NBaseGame.h"
#include "app/NZRBMaterial.h"
#include "core/NVecMath.h"
#include "render/NIndBuf.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"
#include "render/NVertBuf.h"
#include "render/NVertStr.h"

NZRBIntroSplash::NZRBIntroSplash()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    // Under QuickStart a zero duration ends the splash at once.
    duration = game != nullptr && game->QuickStart ? 0.0f : 2.5f;
    bBlocksInput = true;
}

float NZRBIntroSplash::Smootherstep(float f) { return f * f * f * (f * (6.0f * f - 15.0f) + 10.0f); }

float NZRBIntroSplash::Fade(float e, float d)
{
    // With d = 2.5, r = 0.75: black until 0.2 s, rising until 0.95 s, full until 1.75 s, then
    // falling to 0 at 2.5 s. At e = 0.575, f = 0.5 and Smootherstep(0.5) = 0.5.
    const float r = 0.3f * d;
    float f = 1.0f;
    if (e <= 0.2f)
        f = 0.0f;
    else if (e <= 0.2f + r)
        f = (e - 0.2f) / r;
    else if (e >= d - r)
        f = (d - e) / r;
    return Smootherstep(std::clamp(f, 0.0f, 1.0f));
}

NMesh* NZRBIntroSplash::BuildLogoQuad(NShaderParamInformant* splash)
{
    NRenderer* const renderer = NRenderer::Instance;
    NBaseGame* const game = NBaseGame::GetInstance();
    if (renderer == nullptr || game == nullptr)
        return nullptr;
    // A square from -1 to 1 that the material's wvpMat scales to the logo's size. Texture v = 0 is
    // at the top edge (y = 1).
    static const float positions[] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
    static const float texCoords[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    // These are two triangles sharing the 1-2 diagonal.
    static const uint16_t indices[] = {0, 2, 1, 1, 2, 3};
    NVertStr streams[2];
    streams[0].data = positions;
    streams[0].elementSize = 3 * sizeof(float);
    streams[0].usage = StreamUsage_Position;
    streams[1].data = texCoords;
    streams[1].elementSize = 2 * sizeof(float);
    streams[1].usage = StreamUsage_TexCoord0;

    NMesh* const mesh = new NMesh();
    mesh->vertexBuffer = new NVertBuf(streams, 2, 4, false);
    mesh->indexBuffer = new NIndBuf(indices, 6, false);
    NZRBMaterial* const material = new NZRBMaterial();
    // The material passes the parameters it does not answer to this splash, which is how ModColor
    // reaches SetParam.
    material->SetDeferredSPI(splash);
    mesh->material = material;
    renderer->AddRenderableToRenderGroup(mesh, game->GetDefaultTitleScreenGroupName());
    return mesh;
}

void NZRBIntroSplash::ReleaseMesh(NMesh*& mesh)
{
    if (mesh == nullptr)
        return;
    // The mesh leaves every render group before its material and buffers go, so no group keeps a
    // pointer to a freed mesh.
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->RemoveRenderableFromAll(mesh);
    delete mesh->material;
    mesh->material = nullptr;
    mesh->DeleteBuffers();
    delete mesh;
    // Clearing the caller's pointer makes a second release of the same member return early.
    mesh = nullptr;
}

void NZRBIntroSplash::Init()
{
    NDefaultSplashCinematic::Init();
    // The base Init runs first, so the quad is built once the timed splash is set up.
    logoQuad = BuildLogoQuad(this);
}

void NZRBIntroSplash::Deinit()
{
    NDefaultSplashCinematic::Deinit();
    // The base Deinit runs first, and the quad is released only afterwards.
    ReleaseMesh(logoQuad);
}

bool NZRBIntroSplash::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString modColor("ModColor");
    if (mapping->GetName() == modColor)
    {
        const float v = Fade(elapsed, duration);
        mapping->SetVectorValue(NVec4(v, v, v, 1.0f));
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
