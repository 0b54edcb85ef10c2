#pragma once
// The text side of effect files, apart from GL: the file names an effect
// name stands for, the techniques and passes of a description, and the
// values of pass state files that need more than a keyword lookup.

#include "content/NXMLTools.h"
#include "core/NString.h"
#include "render/NShaderParams.h"

#include <cstdint>
#include <vector>

class NEffectFiles
{
public:
    // Longest path the engine builds, terminator included.
    static constexpr int MaxPath = 260;

    struct Technique
    {
        NString name;
        std::vector<NString> passes;
    };

    // The effect name less its ".fxo" ending; false for a null or too short name.
    static bool BaseName(const char* effectName, NString& base);
    // base + "_GLSL.xml".
    static NString DescriptionName(const NString& base);
    // base + "_" + technique + "_" + pass + suffix ("_VS.glsl", "_PS.glsl", "_State.ini").
    static NString PassFileName(const NString& base, const NString& technique, const NString& pass,
                                const char* suffix);

    // True when a name read from content may become part of a file name: no
    // folder separators, no "..", no control bytes.
    static bool IsSafeName(const char* name);

    // The named techniques of a description and their named passes, in file
    // order. Unnamed ones are skipped (a technique with its passes); names
    // that are unsafe, or that would make a pass file name longer than
    // MaxPath for this base, are refused with a log line.
    static void ReadDescription(const NUtilVector<NXMLTree*>& trees, const NString& base,
                                std::vector<Technique>& techniques);

    // A "Uniforms" value "type,count,scope"; missing parts give type 0,
    // count 1 and scope 0.
    static void ParseUniform(const char* value, EShaderParamType& type, int32_t& count, EParamScope& scope);

    // A "BorderColor" value: two skipped characters then alpha, red, green
    // and blue as hexadecimal pairs, each / 255 and clamped to 0..1. False,
    // with the colour untouched, for a value shorter than ten characters.
    static bool ParseBorderColor(const char* value, float rgba[4]);

    // An "AlphaRef" value: a decimal integer / 255, clamped to 0..1.
    static float ParseAlphaRef(const char* value);
};
