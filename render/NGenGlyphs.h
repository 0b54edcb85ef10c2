#pragma once
// The generic controller buttons (their atlas is bound by the material).

#include "render/NGlyphSet.h"

class NGenGlyphs : public NGlyphSet
{
public:
    NGenGlyphs() { AddControllerGlyphs(); }
};
