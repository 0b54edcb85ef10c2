#pragma once
// SigilMaterial: a room's sigil picture shown when the game is paused there.
// It is drawn exactly as the brightness calibration picture is (the same
// effect, placement by the game's calibration scale and offset, the menus'
// fade and slide), only from the sigil's own file. The names "sigil_end" and
// "sigil_egg", in any letter case, have a picture; any other name loads the
// empty file name, which gives no picture and an image ratio of 0.

#include "core/NString.h"
#include "render/NDefaultCalibrationMaterial.h"

class SigilMaterial : public NDefaultCalibrationMaterial
{
public:
    explicit SigilMaterial(const NString& name);

    // "sigil_end.dds", "sigil_egg.dds" or "" for the sigil's name.
    static const char* PictureFile(const NString& name);
};
