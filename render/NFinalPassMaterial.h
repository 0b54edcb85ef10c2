#pragma once
// The final pass: draws the composed frame to the back buffer, turned by
// the screen rotation and with the brightness setting applied.

#include "core/NMat4.h"
#include "render/NRiftAwarePassMaterial.h"

class NFinalPassMaterial : public NRiftAwarePassMaterial
{
public:
    NFinalPassMaterial();
    ~NFinalPassMaterial() override;
    NFinalPassMaterial(const NFinalPassMaterial&) = delete;
    NFinalPassMaterial& operator=(const NFinalPassMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The matrix of a rotation in quarter turns: 0 none, 1 right, 2 half a
    // turn, 3 left. The rotation comes from a file the user may edit, so a
    // value outside 0 to 3 draws unturned, as the application would store it.
    const NMat4& GetRotationMatrix(int rotation) const;

    NMat4 rotations[4];
};
