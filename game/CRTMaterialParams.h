#pragma once
// The values the materials of the CRT frame chain answer alike, read from
// their sources at every draw: the game camera's depth range and position,
// the game's settings, the bloom step for the current game size and the
// menus' backdrop opacity. Each setter leaves the parameter unset when its
// source is missing, so the effect keeps the value it was last given.

#include "core/NHashedString.h"
#include "core/NVecMath.h"

class GrisumGame;
class NCamera;
class NShaderParamMapping;

namespace CRTMaterialParams
{
// The application's camera, or null without an application or a camera.
NCamera* GameCamera();
// The application object as the game, or null when it is something else.
const GrisumGame* Game();

// "nearPlaneDepth": the game camera's near clip distance.
bool SetNearPlaneDepth(NShaderParamMapping* mapping);
// "invNearFarPlaneDepth": 1 / (far clip - near clip) of the game camera.
bool SetInvNearFarPlaneDepth(NShaderParamMapping* mapping);
// "camPos": the game camera's position as (x, y, z, 0).
bool SetCameraPosition(NShaderParamMapping* mapping);
// "overscan": 1 / OverscanPercent, a plain float division (0 gives infinity).
bool SetOverscan(NShaderParamMapping* mapping);
// "lightBrightness": SpecularLight.
bool SetLightBrightness(NShaderParamMapping* mapping);
// "BloomScale": (0.025 * H / W, 0.025, 0, 0) for the current game size W x H.
// While the width is 0 (a minimised window) nothing is sent: the effect
// keeps the last step rather than an infinite one.
bool SetBloomScale(NShaderParamMapping* mapping);
// "PauseOpacity": the menus' backdrop opacity, 0 with no menu open.
bool SetPauseOpacity(NShaderParamMapping* mapping);
// "BloomMix": the weights of the frame and of the enlarged bloom with which
// the final quad lays the bloom back in place of "Bloom Buffer Pass 2":
// (1, 1 - P) while that pass is on, P the backdrop's opacity, else (1, 0)
// (the paused pass still blends into the colour buffer itself). Nothing is
// sent without a renderer.
bool SetBloomMix(NShaderParamMapping* mapping);
// The mix for the pass's switch and the opacity, as plain arithmetic.
NVec4 BloomMix(bool plainPass, float opacity);
// A texture parameter bound to the render target or texture of that name.
bool SetTexture(NShaderParamMapping* mapping, NHashedString texture);

// The post-process effect's own names, as its three materials answer them:
// the buffer the material reads ("ColorBuffer" bound to the "Color Buffer"
// target, or "BloomBuffer" to the "Bloom Buffer" target), nothing for the
// other buffer, and "BloomScale" and "PauseOpacity" only for a bloom
// material. False in known when the name is none of these four; else known
// is true and the result is the answer.
enum class PostProcessReads
{
    ColorBuffer,
    BloomBuffer,
};
bool SetPostProcessParam(NShaderParamMapping* mapping, PostProcessReads reads, bool bloom, bool& known);

// Each answers true when it set the parameter.
} // namespace CRTMaterialParams
