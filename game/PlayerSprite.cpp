/*
 * Loads the player's six sprite sheets when a renderer exists and gives them back on destruction,
 * and answers the "DiffuseMap" shader parameter with the sheet that the running game's flags
 * choose. Every other parameter falls through to the base informant. CurrentSheet is static, so it
 * can be called without a sprite.
 */
#include "game/PlayerSprite.h"

#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

const PlayerSprite::Sheet PlayerSprite::Sheets[SheetCount] = {
    {"Texture_PlayerSprite", "capmansheet.bmp"},
    {"Texture_PlayerSprite_YOLO", "swagmansheet.bmp"},
    {"Texture_PlayerSprite_YOLNT", "catmansheet.bmp"},
    {"Texture_PlayerSprite_EGA", "ega_capmansheet.bmp"},
    {"Texture_PlayerSprite_YOLO_EGA", "ega_swagmansheet.bmp"},
    {"Texture_PlayerSprite_YOLNT_EGA", "ega_catmansheet.bmp"},
};

PlayerSprite::PlayerSprite()
{
    NRenderer* const renderer = NRenderer::GetInstance();
    if (renderer == nullptr)
        return;
    for (const Sheet& sheet : Sheets)
        renderer->loadTexture(sheet.file, NHashedString(sheet.textureName), nullptr);
    // Set only after every sheet was loaded, so the destructor never unloads textures that a
    // renderer-less construction skipped.
    loaded = true;
}

PlayerSprite::~PlayerSprite()
{
    // Runs before the loaded check, so it happens even when no textures were loaded.
    FlushParams();
    if (!loaded)
        return;
    // Only a renderer still there holds the cache the textures went into.
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        for (const Sheet& sheet : Sheets)
            renderer->unloadTexture(NHashedString(sheet.textureName));
    }
}

NHashedString PlayerSprite::CurrentSheet()
{
    // The names interned once, in the order of Sheets.
    static const NHashedString names[SheetCount] = {
        NHashedString(Sheets[0].textureName), NHashedString(Sheets[1].textureName),
        NHashedString(Sheets[2].textureName), NHashedString(Sheets[3].textureName),
        NHashedString(Sheets[4].textureName), NHashedString(Sheets[5].textureName),
    };
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    // Index 0 is the normal sheet, used when no GrisumGame is running.
    int sheet = 0;
    if (game != nullptr)
    {
        // hardMode is checked first, so it wins when both flags are set.
        if (game->hardMode)
            sheet = 1;
        else if (game->lessHardMode)
            sheet = 2;
        // The EGA twins sit three places later in Sheets. For example, lessHardMode with EGAMode
        // gives 2 + 3 = 5, which is "Texture_PlayerSprite_YOLNT_EGA".
        if (game->EGAMode)
            sheet += 3;
    }
    // The index always lies in 0 … 5: at most 2 before the EGA offset of 3.
    return names[sheet];
}

bool PlayerSprite::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString DiffuseMap("DiffuseMap");
    if (mapping->GetName() == DiffuseMap)
    {
        mapping->SetStringValue(CurrentSheet());
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
