#pragma once
// The effect the bloom and final post-process materials share: one file
// loaded under one cache name, counted once per material, so it stays
// loaded until the last of the three is gone.

#include "render/NRenderer.h"

namespace PostProcessEffect
{
inline constexpr const char* File = "post.fxo";
inline constexpr const char* CacheName = "Post Process Shader";

// The shared effect, loaded or found in the renderer's cache (counted once
// more); null without a renderer.
inline NShader* Load()
{
    NRenderer* const renderer = NRenderer::GetInstance();
    return renderer != nullptr ? renderer->loadShader(File, NHashedString(CacheName)) : nullptr;
}
} // namespace PostProcessEffect
