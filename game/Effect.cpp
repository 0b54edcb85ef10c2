/*
 * The effect entity and its fixed looks. Spawn builds an effect, loads the look's sheet, sizes it,
 * sets the animation's frame count and length, and hands the effect to the game's dynamic
 * entities. When the pass ends, the callback hides the sprite and asks for deletion.
 */
#include "game/Effect.h"

#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "core/NCore.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"

// Each look gives a file, a texture name, a size, a frame count and seconds for one pass. Landing
// dust runs 4 frames in 0.3 s, 0.075 s a frame; the eight-frame looks run 0.6 s, also 0.075 s a
// frame.
const Effect::Look Effect::LandingDust = {"effect_land.bmp", "Texture_Land", NVec3(16.0f, 4.0f, 1.0f), 4, 0.3f};
const Effect::Look Effect::TeleportFlash = {"effect_teleport.bmp", "Texture_Teleport", NVec3(16.0f, 16.0f, 1.0f), 8,
                                            0.6f};
const Effect::Look Effect::Pickup = {"effect_grab.bmp", "Texture_Grabbed", NVec3(16.0f, 16.0f, 1.0f), 8, 0.6f};
const Effect::Look Effect::TreasureGrab = {"effect_cashgrab.bmp", "Texture_CashGrab", NVec3(8.0f, 16.0f, 1.0f), 8,
                                           0.6f};
const Effect::Look Effect::SaveIcon = {"savedisk.bmp", "Texture_SaveDisk", NVec3(16.0f, 16.0f, 1.0f), 8, 0.6f};
const Effect::Look Effect::HazardBreak = {"effect_hit.bmp", "Texture_Hit", NVec3(8.0f, 8.0f, 1.0f), 4, 0.3f};

Effect::Effect() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(deletion);
    AddRecorded(anim);
    ShowSprite(new EffectSprite());
    PlaceSpatial(NVec3(16.0f, 24.0f, 1.0f), &GameEntity::IgnoreCollision);
    anim->SetFinishedCallback(&Effect::OnAnimFinished);
}

Effect* Effect::Spawn(const Look& look, const NVec3& position)
{
    // Without a core there is nowhere to put the effect, so nothing is allocated.
    NCore* const core = NCore::Instance;
    if (core == nullptr)
        return nullptr;
    Effect* const effect = new Effect();
    effect->spatial->current.position = position;
    effect->GetAdjustableSprite()->LoadTex(NString(look.file), NHashedString(look.textureName));
    effect->spatial->current.scale = look.scale;
    // Position and scale are both written before the spatial component's Init.
    effect->spatial->Init();
    effect->anim->HACK_GrisumFixup(look.frames, look.seconds, false, false);
    // From here the core's dynamic entity list holds the effect; the caller gets it back only to
    // adjust it.
    core->dynamicEntities.push(effect);
    return effect;
}

void Effect::OnAnimFinished(NEntity* entity)
{
    Effect* const effect = Cast<Effect>(entity);
    if (effect == nullptr)
        return;
    // Deletion is only requested here and happens later, so the sprite is hidden at once to keep a
    // finished effect off screen meanwhile.
    effect->deletion->TryDelete(false);
    effect->SetSpriteVisible(false);
}
