#pragma once
// The rounded controller buttons (their atlas is bound by the material).

#include "render/NGlyphSet.h"

class NXboxGlyphs : public NGlyphSet
{
public:
    NXboxGlyphs() { AddControllerGlyphs(); }
};
