/*
 * Implements the helpers shared by code-built entities: ShowSprite, PlaceSpatial and AddBox wire
 * the sprite, spatial and collision components a subclass has already added, the commit tick
 * interpolates drawn frames, and SetParam answers the sprite's matrix parameters from the spatial
 * and camera components.
 */
#include "game/GameEntity.h"

#include "app/NBaseGame.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "game/AdjustableSprite.h"
#include "game/GameSprite.h"
#include "game/GrisumGame.h"
#include "game/GrisumSprite.h"
#include "render/NCamera.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

const NHashedString& GameEntity::SpriteGroupName()
{
    static const NHashedString name("World Sprites Group");
    return name;
}

GameEntity::GameEntity(int tickPriority)
{
    SetPriority(tickPriority);
}

GameEntity::~GameEntity()
{
    // Renderables and primitives are deleted here, before the bases and components go; the sprite
    // and box pointers are then nulled as their objects are gone.
    if (renderable != nullptr)
        renderable->DeleteRenderables();
    sprite = nullptr;
    if (collision != nullptr)
        collision->DeletePrimitives();
    box = nullptr;
}

void GameEntity::ShowSprite(GameSprite* newSprite)
{
    sprite = newSprite;
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    // Without a GrisumGame the sprite gets no template and no material.
    sprite->SetTemplate(game != nullptr ? game->spriteTemplate : nullptr);
    sprite->material = game != nullptr ? game->spriteMaterial : nullptr;
    // The entity becomes the sprite's deferred informant, so parameters the sprite leaves
    // unanswered reach SetParam below.
    sprite->SetDeferredSPI(static_cast<NShaderParamInformant*>(this));
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(sprite, SpriteGroupName());
    if (camera != nullptr)
        camera->camera = game != nullptr ? game->roomCamera : nullptr;
    // The renderable component must already exist: it is used without a check, as spatial and
    // collision are in the helpers below.
    renderable->AddRenderable(sprite, gNullStr);
}

void GameEntity::PlaceSpatial(const NVec3& scale, void (*collisionCallback)(NEntity*, const NCollisionResult&))
{
    spatial->current.scale = scale;
    spatial->Init();
    spatial->SetCollisionCallback(collisionCallback);
}

NCollisionBox* GameEntity::AddBox(const NVec3& halfExtents, CollisionResponse response, NCollisionPairTest blocks,
                                  NCollisionPairTest responds)
{
    box = new NCollisionBox(halfExtents);
    box->SetController(spatial);
    box->SetCollisionResponseType(response);
    box->SetBlocksCallback(blocks);
    box->SetRespondsCallback(responds);
    collision->AddPrimitive(box, gNullStr);
    return box;
}

void GameEntity::Tick_CalcUpdate(float, unsigned char) {}

void GameEntity::Tick_CommitUpdate(float, unsigned char groups)
{
    // Only render-group ticks interpolate, by the step fraction; other groups do nothing here.
    if ((groups & TickGroup_Render) != 0)
        spatial->Interpolate(StepFraction());
}

bool GameEntity::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString UvMat("uvMat");
    const NHashedString name = mapping->GetName();
    if (name == WvpMat)
    {
        const NMat4 world = spatial->GetWorldMatrix();
        NCamera* const drawnBy = camera != nullptr ? camera->camera : nullptr;
        // With no camera component or no camera set, the world matrix alone is sent; otherwise the
        // world matrix is multiplied by the camera's view-projection.
        mapping->SetMatrixValue(drawnBy != nullptr ? world * drawnBy->getViewProjMatrix() : world);
        return true;
    }
    if (name == UvMat)
    {
        mapping->SetMatrixValue(TextureMatrix());
        return true;
    }
    // Any other name goes to the base informant, passing first along.
    return NShaderParamInformant::SetParam(mapping, passName, first);
}

NMat4 GameEntity::TextureMatrix() const
{
    // Identity when the class has no animation component.
    return anim != nullptr ? anim->GetTextureMatrix() : NMat4();
}

AdjustableSprite* GameEntity::GetAdjustableSprite() const
{
    // Null when there is no sprite or it is not an AdjustableSprite.
    return dynamic_cast<AdjustableSprite*>(sprite);
}

void GameEntity::SetSpriteVisible(bool visible)
{
    if (sprite != nullptr)
        sprite->visible = visible;
}

float GameEntity::StepFraction()
{
    const NBaseGame* const game = dynamic_cast<const NBaseGame*>(NCore::Instance);
    // Without an NBaseGame instance the fraction is 1, the whole step.
    return game != nullptr ? game->interpolation : 1.0f;
}

// Fixed callbacks: the touch does nothing, never blocks, and responds always or never.
void GameEntity::IgnoreCollision(NEntity*, const NCollisionResult&) {}
bool GameEntity::NeverBlocks(NCollisionInterface*, NCollisionInterface*) { return false; }
bool GameEntity::AlwaysResponds(NCollisionInterface*, NCollisionInterface*) { return true; }
bool GameEntity::NeverResponds(NCollisionInterface*, NCollisionInterface*) { return false; }
