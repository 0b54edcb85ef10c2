/*
 * Builds a plain entity with renderable, camera and spatial components. It hands each renderable
 * to the renderer and to its renderable component under a generated name. It steps its spatial
 * component in the commit half of the tick, and gives its renderables their matrices as their
 * deferred informant.
 */
#include "components/NPlainEntity.h"

#include "app/NBaseGame.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "render/NCamera.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

#include <cstdio>

int32_t NPlainEntity::PlainEntityRenderableNum = 0;

NPlainEntity::NPlainEntity()
{
    AddComponent<NRenderableComponent>();
    NCameraComponent* const camera = AddComponent<NCameraComponent>();
    AddComponent<NSpatialComponent>();
    NBaseGame* const game = NBaseGame::GetInstance();
    // Without a game, the camera component holds null.
    camera->camera = game != nullptr ? game->GetCamera() : nullptr;
}

NPlainEntity::~NPlainEntity()
{
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>())
        renderables->RemoveRenderables();
}

void NPlainEntity::AddRenderable(NRenderableInterface* renderable, NMaterialInterface* material,
                                 NHashedString group)
{
    if (renderable == nullptr)
        return;
    // Each call overwrites this, so it names the last group given.
    renderGroupName = group;
    renderable->SetDeferredSPI(static_cast<NShaderParamInformant*>(this));
    if (material != nullptr)
        renderable->material = material;
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(renderable, group);
    char name[32];
    // Example: with the counter at 7 the name is "__PLAIN_7". The counter then moves to 8 whether
    // or not a renderable component takes the name.
    std::snprintf(name, sizeof name, "__PLAIN_%d", PlainEntityRenderableNum);
    ++PlainEntityRenderableNum;
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>())
        renderables->AddRenderable(renderable, NHashedString(name));
}

void NPlainEntity::Tick_CalcUpdate(float, unsigned char) {}

void NPlainEntity::Tick_CommitUpdate(float delta, unsigned char groups)
{
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (spatial == nullptr)
        return;
    // Both bits may come in one call; the integration step then runs before the interpolation.
    if ((groups & TickGroup_GameFixed) != 0)
        spatial->Integrate(delta);
    if ((groups & TickGroup_Render) != 0) {
        const NBaseGame* const game = NBaseGame::GetInstance();
        // Without a game, the fraction is 1.
        spatial->Interpolate(game != nullptr ? game->interpolation : 1.0f);
    }
}

bool NPlainEntity::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString WorldMat("worldMat");
    const NHashedString name = mapping->GetName();
    if (name != WvpMat && name != WorldMat)
        return NShaderParamInformant::SetParam(mapping, passName, first);
    const NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    // Without a spatial component, both matrices are a default-built NMat4.
    const NMat4 world = spatial != nullptr ? spatial->GetWorldMatrix() : NMat4();
    if (name == WorldMat) {
        mapping->SetMatrixValue(world);
        return true;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    // The camera is picked per pass, so each pass draws with its own view-projection; with no
    // camera the world matrix is sent alone.
    NCamera* const camera = game != nullptr ? game->GetCameraForPass(passName) : nullptr;
    mapping->SetMatrixValue(camera != nullptr ? world * camera->getViewProjMatrix() : world);
    return true;
}
