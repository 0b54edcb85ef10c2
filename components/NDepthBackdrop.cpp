/*
 * Builds an entity that carries one depth-backdrop quad from the game, files that quad in the
 * game's default backdrop group, and deletes it with the entity. InstallFactory lets the game make
 * these entities through function pointers.
 */
#include "components/NDepthBackdrop.h"

#include "app/NBaseGame.h"
#include "components/NRenderableComponent.h"
#include "render/NDepthBackdropQuad.h"
#include "render/NRenderer.h"

NDepthBackdrop::NDepthBackdrop()
{
    // Added before any early return, so the destructor still finds the component when no game or
    // quad was there.
    NRenderableComponent* const component = AddComponent<NRenderableComponent>();
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    NRenderableInterface* const quad = game->GetNewDepthBackdropRenderable();
    if (quad == nullptr)
        return;
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(quad, game->GetDefaultBackdropGroupName());
    component->AddRenderable(quad, gNullStr);
}

NDepthBackdrop::~NDepthBackdrop()
{
    if (NRenderableComponent* const component = GetComponent<NRenderableComponent>())
        component->DeleteRenderables();
}

void NDepthBackdrop::InstallFactory()
{
    NBaseGame::DepthBackdropFactory = &Create;
    // Converts the backdrop pointer to its NEntity base for the game.
    NBaseGame::DepthBackdropEntity = [](NDepthBackdrop* backdrop) -> NEntity* { return backdrop; };
}
