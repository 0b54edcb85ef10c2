/*
 * Turns an effect file name into the names of its description and pass files, reads technique and
 * pass names out of a parsed description, and parses three kinds of state value. ReadDescription
 * relies on IsSafeName and on MaxPath: it checks each name's length against the longest suffix, so
 * that every pass file name later built with PassFileName fits. The helpers in the unnamed
 * namespace split comma lists, read hex digits and clamp to 0..1. ParseUniform and ParseAlphaRef
 * fall back to defaults on missing or non-numeric parts.
 */
#include "render/NEffectFiles.h"

#include "core/NLogger.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The longest of the three pass suffixes, so one length check covers every pass file name.
const char* const LongestSuffix = "_State.ini";

// The last "name" attribute of the element, compared ignoring case.
NString NameOf(const NXMLTree& element)
{
    // Stays empty when no attribute matches, and callers treat that as unnamed.
    NString name;
    for (uint32_t i = 0; i < element.Attributes.count; ++i) {
        if (strcasecmp(element.Attributes[i]->Name.c_str(), "name") == 0)
            name = element.Attributes[i]->Value;
    }
    return name;
}

void Refuse(const char* what, const NString& base)
{
    // Room for MaxPath plus the message text; snprintf cuts off anything longer.
    char line[NEffectFiles::MaxPath + 128];
    snprintf(line, sizeof line, "Effect \"%s\": a %s name that cannot be part of a file name was skipped",
             base.c_str(), what);
    // Without a logger, the refusal is silent.
    if (NLogger* log = NLogger::GetInstance())
        log->Write(line);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Copies the comma-separated part at index (spaces around it dropped) into out.
bool Part(const char* text, int index, char* out, size_t size)
{
    // Skips index commas to reach the part; e.g. index 2 of "float, 4 , rendinst" gives
    // "rendinst", and index 3 gives false because there is no third comma.
    const char* start = text;
    for (int i = 0; i < index; ++i) {
        start = strchr(start, ',');
        if (!start)
            return false;
        ++start;
    }
    const char* end = strchr(start, ',');
    if (!end)
        end = start + strlen(start);
    while (start < end && (*start == ' ' || *start == '\t'))
        ++start;
    while (end > start && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // Copies at most size − 1 characters so the terminator fits; e.g. a 40-character part in a
    // 32-byte buffer keeps 31.
    const size_t length = size_t(end - start) < size - 1 ? size_t(end - start) : size - 1;
    memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

int32_t ParseInt32(const char* text, int32_t fallback)
{
    errno = 0;
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    // Text with no leading digits gives the fallback; digits followed by other text still give the
    // number, e.g. "12px" gives 12.
    if (end == text)
        return fallback;
    // Clamped because long may be wider than 32 bits.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}
}

bool NEffectFiles::BaseName(const char* effectName, NString& base)
{
    if (!effectName)
        return false;
    const size_t length = strlen(effectName);
    if (length < 4)
        return false;
    // The last four characters are dropped; e.g. "__DRUX_Final_Pass.fxo" gives
    // "__DRUX_Final_Pass", and a four-character name gives an empty base.
    base = NString(effectName, int(length - 4));
    return true;
}

NString NEffectFiles::DescriptionName(const NString& base)
{
    return base + "_GLSL.xml";
}

NString NEffectFiles::PassFileName(const NString& base, const NString& technique, const NString& pass,
                                   const char* suffix)
{
    return base + "_" + technique + "_" + pass + suffix;
}

bool NEffectFiles::IsSafeName(const char* name)
{
    // A ".." anywhere is refused, even inside a longer name such as "a..b".
    if (!name || strstr(name, ".."))
        return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        // Control bytes, DEL and both kinds of slash are refused; bytes at or above 0x80 pass.
        if (*c < 0x20 || *c == 0x7F || *c == '/' || *c == '\\')
            return false;
    }
    return true;
}

void NEffectFiles::ReadDescription(const NUtilVector<NXMLTree*>& trees, const NString& base,
                                   std::vector<Technique>& techniques)
{
    // The base, two underscores and the longest suffix make the fixed part of every pass file
    // name; e.g. base "Title" gives 5 + 2 + 10 = 17, and the >= comparison leaves room for the
    // terminator.
    const size_t fixed = size_t(base.GetLength()) + 2 + strlen(LongestSuffix);
    for (uint32_t t = 0; t < trees.count; ++t) {
        const NXMLTree& element = *trees[t];
        // Only elements of the given list named "technique", in any letter case, are read; other
        // elements are skipped.
        if (strcasecmp(element.Name.c_str(), "technique") != 0)
            continue;
        Technique technique;
        technique.name = NameOf(element);
        // An unnamed technique is dropped together with all of its passes.
        if (technique.name.IsEmpty())
            continue;
        // The technique name is checked on its own first, so its passes are only read when it
        // fits.
        if (!IsSafeName(technique.name.c_str()) || fixed + size_t(technique.name.GetLength()) >= size_t(MaxPath)) {
            Refuse("technique", base);
            continue;
        }
        for (uint32_t p = 0; p < element.Children.count; ++p) {
            const NXMLTree& child = *element.Children[p];
            if (strcasecmp(child.Name.c_str(), "pass") != 0)
                continue;
            NString pass = NameOf(child);
            if (pass.IsEmpty())
                continue;
            if (!IsSafeName(pass.c_str()) ||
                fixed + size_t(technique.name.GetLength()) + size_t(pass.GetLength()) >= size_t(MaxPath)) {
                Refuse("pass", base);
                continue;
            }
            // A technique whose passes were all refused is still kept, with an empty pass list.
            technique.passes.push_back(pass);
        }
        techniques.push_back(technique);
    }
}

void NEffectFiles::ParseUniform(const char* value, EShaderParamType& type, int32_t& count, EParamScope& scope)
{
    type = ShaderParamType_Unknown;
    count = 1;
    scope = ParamScope_Material;
    if (!value)
        return;
    char word[32];
    if (Part(value, 0, word, sizeof word)) {
        // The type is the word's position in this list plus one; e.g. "matrix" becomes
        // EShaderParamType(4), and an unknown word keeps ShaderParamType_Unknown.
        static const char* const Types[] = {"int", "float", "vector", "matrix", "bool", "texture"};
        for (int i = 0; i < 6; ++i) {
            if (strcasecmp(word, Types[i]) == 0)
                type = EShaderParamType(i + 1);
        }
    }
    if (Part(value, 1, word, sizeof word))
        count = ParseInt32(word, 1);
    if (Part(value, 2, word, sizeof word)) {
        // An unrecognised scope word leaves the material scope.
        if (strcasecmp(word, "matinst") == 0)
            scope = ParamScope_MaterialInstance;
        else if (strcasecmp(word, "renderable") == 0)
            scope = ParamScope_Renderable;
        else if (strcasecmp(word, "rendinst") == 0 || strcasecmp(word, "instance") == 0)
            scope = ParamScope_RenderableInstance;
    }
}

bool NEffectFiles::ParseBorderColor(const char* value, float rgba[4])
{
    // strnlen stops at 10, because only the first ten characters are ever read.
    if (!value || strnlen(value, 10) < 10)
        return false;
    float argb[4];
    for (int i = 0; i < 4; ++i) {
        // Characters 0 and 1 are skipped; e.g. "0xFF804020" gives alpha 1, red 128 / 255 ≈ 0.502,
        // green 64 / 255 ≈ 0.251 and blue 32 / 255 ≈ 0.125.
        const int high = HexDigit(value[2 + 2 * i]);
        const int low = HexDigit(value[3 + 2 * i]);
        argb[i] = Clamp01(float(high * 16 + low) / 255.0f);
    }
    // Read alpha-first, returned with alpha last.
    rgba[0] = argb[1];
    rgba[1] = argb[2];
    rgba[2] = argb[3];
    rgba[3] = argb[0];
    return true;
}

float NEffectFiles::ParseAlphaRef(const char* value)
{
    // E.g. "128" gives about 0.502, non-numeric text gives 0, and negative values clamp to 0.
    return value ? Clamp01(float(ParseInt32(value, 0)) / 255.0f) : 0.0f;
}
