#pragma once
// The base of the game's sprite instances (AdjustableSprite, PlayerSprite).
// Every live one is listed, so that the shared sprite quad and the shared
// sprite material can detach every sprite still drawn with them when they go
// first: such a sprite then clears no effect parameters and releases no
// template when it is destroyed, instead of reaching into freed objects.
// Listing and unlisting take no allocation (the list runs through the sprites).

#include "render/NRenderableInst.h"

class NMaterialInterface;
class NRenderable;

class GameSprite : public NRenderableInst
{
public:
    GameSprite();
    ~GameSprite() override;
    GameSprite(const GameSprite&) = delete;
    GameSprite& operator=(const GameSprite&) = delete;

    // Every live sprite drawn with the material as its own material forgets
    // it; called just before the material is deleted.
    static void ForgetMaterial(const NMaterialInterface* material);
    // Every live sprite attached to the template is detached from it (the
    // template counts it off); called just before the template is deleted.
    static void ForgetTemplate(const NRenderable* renderable);
    // The number of live sprites (tests and shutdown checks).
    static int LiveCount();

private:
    GameSprite* previous = nullptr;
    GameSprite* next = nullptr;
    static GameSprite* first;
};
