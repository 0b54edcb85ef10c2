/*
 * Chooses the sigil's picture file from its name and builds the calibration-style material on that
 * file.
 */
#include "game/SigilMaterial.h"

SigilMaterial::SigilMaterial(const NString& name) : NDefaultCalibrationMaterial(PictureFile(name)) {}

const char* SigilMaterial::PictureFile(const NString& name)
{
    if (name ^ "sigil_end")
        return "sigil_end.dds";
    if (name ^ "sigil_egg")
        return "sigil_egg.dds";
    return "";
}
