#pragma once
// NSpriteComponent: a textured sprite built from definition data ("Sheet" the
// texture file, "Name" its key in the texture cache) on the game's sprite
// template and material, put into the game's sprite group and filed in the
// entity's renderable component under the null name. It answers the sprite's
// "wvpMat" from the entity's spatial and camera components and its "uvMat"
// from the animation component; other parameters go down its own chain.
//
// Lifetime: the renderable component's DeleteRenderables deletes the sprite,
// and the sprite tells this component so. A sprite still alive when this
// component is destroyed (an entity built only from definitions, destroyed
// without DeleteRenderables) leaves every render group and is deleted here,
// so no group keeps a sprite whose informant is gone and none is deleted twice.

#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"
#include "render/NShaderParamInformant.h"

class NSprite;

class NSpriteComponent : public NSerialComponent, public NShaderParamInformant
{
    N_RTTI_CLASS(NSpriteComponent, NSerialComponent)

public:
    NSpriteComponent();
    ~NSpriteComponent() override;

    // Event children; then, when both "Name" and "Sheet" are given, a new
    // sprite replaces the old one (which is deleted).
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The sprite texture's size in texels; (0, 0) without sprite or texture.
    NVec2 GetTextureDimensions() const;
    // The sprite, or null (none made, or deleted by DeleteRenderables).
    NSprite* GetSprite() const;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

private:
    class ComponentSprite;
    friend class ComponentSprite;

    // Takes the sprite out of every group and out of the renderable
    // component, then deletes it.
    void DestroySprite();

    ComponentSprite* sprite = nullptr; // cleared when the sprite is deleted elsewhere
};
