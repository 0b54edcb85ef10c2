/*
 * Builds a sprite renderable from definition data and registers it with the renderer's group and
 * the entity's renderable component. The component then answers the sprite's shader parameters.
 * Ownership of the sprite is shared with DeleteRenderables through a back-pointer. ComponentSprite
 * clears the component's pointer when it is deleted elsewhere. DestroySprite cuts that link before
 * deleting the sprite itself.
 */
#include "components/NSpriteComponent.h"

#include "app/NBaseGame.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NEntity.h"
#include "render/NRenderable.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"
#include "render/NSprite.h"

// The sprite this component makes: it tells the component when something
// else (DeleteRenderables) deletes it, so the component never touches it again.
class NSpriteComponent::ComponentSprite : public NSprite
{
public:
    explicit ComponentSprite(NSpriteComponent* maker) : component(maker) {}
    ~ComponentSprite() override
    {
        // The check on sprite == this keeps a sprite that was already replaced from clearing the
        // pointer to its successor.
        if (component != nullptr && component->sprite == this)
            component->sprite = nullptr;
    }

    NSpriteComponent* component;
};

NSpriteComponent::NSpriteComponent() = default;

NSpriteComponent::~NSpriteComponent()
{
    if (sprite != nullptr)
        DestroySprite();
}

void NSpriteComponent::DestroySprite()
{
    // The member is cleared and the back-pointer cut before the delete. Without this, the sprite's
    // destructor would write into this component, and a second DestroySprite could delete the same
    // sprite again.
    ComponentSprite* const gone = sprite;
    sprite = nullptr;
    gone->component = nullptr;
    // The sprite leaves every render group first, so no group draws it after it is deleted.
    if (NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromAll(gone);
    // While the entity is being destroyed its components are out of reach,
    // and the renderable component's map dies without deleting anything.
    if (owner != nullptr) {
        // Unfiling keeps the renderable component from holding a pointer to the deleted sprite.
        if (NRenderableComponent* const renderables = owner->GetComponent<NRenderableComponent>())
            renderables->Unfile(gone);
    }
    delete gone;
}

void NSpriteComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    // The base class handles the event children first. Without both keys, any existing sprite is
    // left unchanged.
    NDefinedComponent::ApplyDefinitionData(node);
    static const NHashedString NameKey("Name");
    static const NHashedString SheetKey("Sheet");
    const NString& name = node.GetKeyValue(NameKey);
    const NString& sheet = node.GetKeyValue(SheetKey);
    if (name.IsEmpty() || sheet.IsEmpty())
        return;
    if (sprite != nullptr)
        DestroySprite();

    NBaseGame* const game = NBaseGame::GetInstance();
    // The new sprite is made even without a game instance; it then has no template or material,
    // and its group is the null name.
    sprite = new ComponentSprite(this);
    if (game != nullptr) {
        NRenderableInterface* const shape = game->GetSpriteRenderableTemplate();
        sprite->SetTemplate(shape != nullptr ? shape->GetTemplate() : nullptr);
        sprite->material = game->GetSpriteRenderableMaterial();
    }
    // The sprite's unanswered parameters come to this component's SetParam.
    sprite->SetDeferredSPI(static_cast<NShaderParamInformant*>(this));
    const NHashedString group = game != nullptr ? game->GetSpriteRenderableGroupName() : gNullStr;
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(sprite, group);

    // The sprite is filed under the null name, and its texture is loaded only when a renderable
    // component is found. Without one, the sprite is in a render group but has no texture.
    if (NRenderableComponent* const renderables = Resolve<NRenderableComponent>(this)) {
        renderables->AddRenderable(sprite, gNullStr);
        sprite->LoadTex(sheet, NHashedString(name.c_str()));
    }
}

NHashedString NSpriteComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Sprite");
    return tag;
}

void NSpriteComponent::CollateSerialData(NDefFileNode&) {}

NVec2 NSpriteComponent::GetTextureDimensions() const
{
    return sprite != nullptr ? sprite->GetTextureDimensions() : NVec2(0.0f, 0.0f);
}

bool NSpriteComponent::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString UvMat("uvMat");
    const NHashedString name = mapping->GetName();
    if (name == WvpMat) {
        NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
        const NCameraComponent* const camera = Resolve<NCameraComponent>(this);
        // The world matrix times the camera's view-projection gives wvpMat. When either the
        // spatial or the camera component is missing, the identity matrix is sent instead.
        mapping->SetMatrixValue(spatial != nullptr && camera != nullptr
                                    ? spatial->GetWorldMatrix() * camera->GetModifiedViewProj()
                                    : NMat4());
        return true;
    }
    if (name == UvMat) {
        const NAnimComponent* const anim = Resolve<NAnimComponent>(this);
        // The texture matrix of the animation component supplies the sprite's sheet cell. Without
        // an animation component the identity is used, which keeps the whole texture.
        mapping->SetMatrixValue(anim != nullptr ? anim->GetTextureMatrix() : NMat4());
        return true;
    }
    // The NShaderParamInformant base class answers all other names.
    return NShaderParamInformant::SetParam(mapping, passName, first);
}

NSprite* NSpriteComponent::GetSprite() const { return sprite; }
