#pragma once
// Making and deleting the game's own drawables that carry their material:
// the fonts the game and its cinematics build, and anything else deleted
// with its material.

#include "core/NHashedString.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NRenderer.h"

namespace DrawnObjects
{
// A font of the given kind with its glyph table and a new material of the
// given kind, put in the render group.
template <class Font, class Material>
Font* MakeFont(NHashedString group)
{
    Font* const font = new Font();
    font->LoadMapping(Font::GlyphTable);
    font->material = NHUDMaterialFactory::BuildHUDMaterial<Material>();
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(font, group);
    return font;
}

// Takes the drawable out of every group, deletes its material and then it.
template <class T>
void DeleteDrawn(T*& drawn)
{
    if (drawn == nullptr)
        return;
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->RemoveRenderableFromAll(drawn);
    delete drawn->material;
    drawn->material = nullptr;
    delete drawn;
    drawn = nullptr;
}
} // namespace DrawnObjects
