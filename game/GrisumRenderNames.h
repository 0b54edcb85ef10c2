#pragma once
// The names of the game's render targets, passes and groups: the render
// graph builds them and the materials hand the targets to the renderer by
// these names as textures.

namespace GrisumRenderNames
{
// Render targets, each also cached as a texture under its name.
inline constexpr const char* CleanFrame = "Clean Frame";
inline constexpr const char* CompositeFrame1 = "Composite Frame 1";
inline constexpr const char* CompositeFrame2 = "Composite Frame 2";
inline constexpr const char* ColorBuffer = "Color Buffer";
inline constexpr const char* BloomBuffer = "Bloom Buffer";

// Render passes, in the order they draw (before the engine's default pass).
inline constexpr const char* WorldBackgroundPass = "World Background Pass";
inline constexpr const char* WorldSpritesPass = "World Sprites Pass";
inline constexpr const char* HUDPass = "HUD Pass";
inline constexpr const char* QuadPass = "Quad Pass";
inline constexpr const char* ScreenPass = "Screen Pass";
inline constexpr const char* CarouselWedgePass = "CarouselWedgePass";
inline constexpr const char* BloomPass1 = "Bloom Buffer Pass 1";
inline constexpr const char* BloomPass1Paused = "Bloom Buffer Pass 1 (Paused)";
inline constexpr const char* BloomPass2 = "Bloom Buffer Pass 2";
inline constexpr const char* BloomPass2Paused = "Bloom Buffer Pass 2 (Paused)";
inline constexpr const char* EditorPass = "EDITOR Pass";

// Render groups, in the order they are made (before the engine's groups).
inline constexpr const char* WorldBackgroundGroup = "World Background Group";
inline constexpr const char* WorldSpritesGroup = "World Sprites Group";
inline constexpr const char* FontGroup = "Font Group";
inline constexpr const char* QuadGroup = "Quad Group";
inline constexpr const char* ScreenGroup = "Screen Group";
inline constexpr const char* CarouselWedgeGroup = "CarouselWedgeGroup";
inline constexpr const char* MakeBloomObjects = "Make Bloom Objects";
inline constexpr const char* UseBloomObjects = "Use Bloom Objects";
inline constexpr const char* PostprocessObjects = "Postprocess Objects";
inline constexpr const char* NoCRTGroup = "No CRT Group";
inline constexpr const char* EditorObjects = "EDITOR Objects";
} // namespace GrisumRenderNames
