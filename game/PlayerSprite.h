#pragma once
// PlayerSprite: the player's sprite. It loads the player's three sheets (one
// per difficulty) and their EGA twins when it is made, and names the one for
// the running difficulty and the EGAMode preference as "DiffuseMap" at every
// draw. Every other parameter goes to its deferred informant, the player.

#include "game/GameSprite.h"

class PlayerSprite : public GameSprite
{
public:
    struct Sheet
    {
        const char* textureName;
        const char* file;
    };
    // Normal, Hard and LessHard, each then in its EGA look.
    static constexpr int SheetCount = 6;
    static const Sheet Sheets[SheetCount];

    PlayerSprite();
    // Flushes its material's parameters (when the material is still there)
    // and gives the six textures back.
    ~PlayerSprite() override;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The texture name "DiffuseMap" takes now.
    static NHashedString CurrentSheet();

private:
    bool loaded = false;
};
