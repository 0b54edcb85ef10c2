/*
 * Loads the final pass effect for the material's lifetime and answers its parameters: the final
 * pass texture's name as the backbuffer, a rotation matrix picked by the core's screen rotation,
 * and the core's brightness factor. The constructor writes only the upper-left 2 × 2 entries of
 * elements 1 to 3, so every other entry, and all of element 0, keeps the matrix's default.
 * GetRotationMatrix picks among the four.
 */
#include "render/NFinalPassMaterial.h"

#include "core/NCore.h"
#include "render/NShaderParams.h"

namespace
{
const NHashedString& CacheName()
{
    static const NHashedString name("__Final_Pass Shader");
    return name;
}
}

NFinalPassMaterial::NFinalPassMaterial()
{
    // Row vectors: a quarter turn right takes (x, y) to (y, -x).
    rotations[1].m[0] = 0.0f;
    rotations[1].m[1] = -1.0f;
    rotations[1].m[4] = 1.0f;
    rotations[1].m[5] = 0.0f;
    // Half turn: both axes are negated, and the off-diagonal entries keep their default.
    rotations[2].m[0] = -1.0f;
    rotations[2].m[5] = -1.0f;
    // Three quarter turns: (x, y) goes to (-y, x).
    rotations[3].m[0] = 0.0f;
    rotations[3].m[1] = 1.0f;
    rotations[3].m[4] = -1.0f;
    rotations[3].m[5] = 0.0f;
    LoadEffect("__DRUX_Final_Pass.fxo", CacheName(), NHashedString("FinalPassTechnique"));
}

NFinalPassMaterial::~NFinalPassMaterial()
{
    UnloadEffect(CacheName());
}

const NMat4& NFinalPassMaterial::GetRotationMatrix(int rotation) const
{
    // A rotation outside 0 to 3, e.g. 4 or -1, falls back to element 0.
    return rotations[rotation >= 0 && rotation <= 3 ? rotation : 0];
}

bool NFinalPassMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                  NShaderParamInformant* first)
{
    static const NHashedString Backbuffer("FinalPassBackbuffer");
    static const NHashedString Target("__DRUX_Final_Pass_Texture");
    static const NHashedString TateMat("tateMat");
    static const NHashedString Brightness("Brightness");

    const NHashedString name = mapping->GetName();
    if (name == Backbuffer) {
        // Answered with the render target's cache name rather than a texture pointer.
        mapping->SetStringValue(Target);
        return true;
    }
    const NCore& app = NCore::Current();
    if (name == TateMat) {
        mapping->SetMatrixValue(GetRotationMatrix(app.GetScreenRotation()));
        return true;
    }
    if (name == Brightness) {
        mapping->SetFloatValue(app.GetBrightnessFactor());
        return true;
    }
    return NRiftAwarePassMaterial::SetParam(mapping, passName, first);
}
