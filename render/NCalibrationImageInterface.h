#pragma once
// What the brightness menu needs of a calibration picture's material: the
// picture's width / height.

#include "render/NMaterial.h"

class NCalibrationImageInterface : public NMaterial
{
public:
    NCalibrationImageInterface() = default;
    ~NCalibrationImageInterface() override = default;

    virtual float GetImageRatio() = 0;
};
