#pragma once
// The effect the bloom and final post-process materials share: one file
// loaded under one cache name, counted once per material, so it stays
// loaded until the last of the three is gone.

namespace PostProcessEffect
{
inline constexpr const char* File = "post.fxo";
inline constexpr const char* CacheName = "Post Process Shader";
} // namespace PostProcessEffect
