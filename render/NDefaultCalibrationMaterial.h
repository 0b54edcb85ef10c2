#pragma once
// The stock calibration picture: fitted to the menus' 4:3 area and following
// the menu's slide and fade. The placement arithmetic is public so that it
// can be checked apart from any texture. A game's own full-screen pictures
// are drawn the same way from another file through the protected
// constructor; they share the calibration effect and texture cache names.

#include "core/NMat4.h"
#include "render/NCalibrationImageInterface.h"

class NTexture;

class NDefaultCalibrationMaterial : public NCalibrationImageInterface
{
public:
    // The game's calibration picture (GetDefaultCalibrationTextureFilename).
    NDefaultCalibrationMaterial();
    ~NDefaultCalibrationMaterial() override;
    NDefaultCalibrationMaterial(const NDefaultCalibrationMaterial&) = delete;
    NDefaultCalibrationMaterial& operator=(const NDefaultCalibrationMaterial&) = delete;

    // Texture width / height; 0 without a texture or for one of no height.
    float GetImageRatio() override;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The picture's matrix: image ratio, screen aspect, the menu's slide
    // offset, the picture's scale and its vertical offset.
    static NMat4 Placement(float imageRatio, float aspect, float slide, float scale, float offset);

    NTexture* texture = nullptr; // held through the texture cache

protected:
    // The picture of that file instead; null loads nothing.
    explicit NDefaultCalibrationMaterial(const char* pictureFile);
};
