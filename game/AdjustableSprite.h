#pragma once
// AdjustableSprite: an entity sprite with two looks, the normal sheet and its
// EGA twin ("ega_" before the file name, "EGA_" before the texture name). Both
// are loaded once; "DiffuseMap" names one of them by the game's EGAMode
// preference at every draw, so switching the look loads nothing. Every
// parameter it does not answer goes to its deferred informant, the entity.
// The entity sprite classes below only give each entity's sprite its class.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "game/GameSprite.h"

class AdjustableSprite : public GameSprite
{
public:
    AdjustableSprite() = default;
    // Clears the parameters its material's effect still holds (when the
    // material is still there), then gives both textures back.
    ~AdjustableSprite() override;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // Loads file under name and "ega_" + file under "EGA_" + name through
    // the texture cache. A sprite loaded before gives its two textures back
    // first, so every load stays balanced by one release.
    virtual void LoadTex(const NString& file, NHashedString name);

    // The texture names of the two looks; gNullStr before LoadTex.
    NHashedString normalKey;
    NHashedString egaKey;

private:
    void ReleaseTextures();
};

class CheckpointSprite : public AdjustableSprite
{
};
class EffectSprite : public AdjustableSprite
{
};
class HazardSprite : public AdjustableSprite
{
};
class PlatformSprite : public AdjustableSprite
{
};
class PowerupSprite : public AdjustableSprite
{
};
class TeleportSprite : public AdjustableSprite
{
};
class TreasureSprite : public AdjustableSprite
{
};
