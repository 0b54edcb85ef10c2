#pragma once
// The engine's default font, its HUD material and an offscreen picture that
// draws it: the set-up of the tests that look at text a component draws. The
// test installs its application object before Open; Close deletes it.

#include "app/NBaseGame.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NRenderer.h"
#include "support/OffscreenPicture.h"

#include <memory>
#include <string>

struct FontPicture
{
    // Sizes the game to width x height, adds the built content folder, opens
    // the picture cleared to clear and draws the font in the named group.
    // Empty when all of it worked, else what failed ("no X display" when
    // there is none).
    std::string Open(NBaseGame& game, int width, int height, NColor8 clear, const char* group)
    {
        game.gameWidth = game.backBufferWidth = width;
        game.gameHeight = game.backBufferHeight = height;
        game.gameAspect = float(width) / float(height);
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        std::string failure;
        if (!picture.Open(width, height, clear, failure))
            return failure;
        font = std::make_unique<NDefaultFont>();
        if (font->metrics.height <= 0)
            return "the engine's glyph table was not found";
        material.reset(NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>());
        font->material = material.get();
        const NHashedString groupName(group);
        picture.AddGroup(groupName);
        picture.renderer->AddRenderableToRenderGroup(font.get(), groupName);
        return "";
    }
    // Undoes Open, frees the managers the drawing made and deletes the
    // application object.
    void Close()
    {
        if (picture.renderer != nullptr && font)
            picture.renderer->RemoveRenderableFromAll(font.get());
        font.reset();
        material.reset();
        picture.Close();
        NGlyphSetMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        delete NCore::Instance;
        NStreamMgr::DestroyInstance();
    }

    OffscreenPicture picture;
    std::unique_ptr<NDefaultFont> font;
    std::unique_ptr<NDefaultFontMaterial> material;
};
