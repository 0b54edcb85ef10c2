#include "core/NVecMath.h"

#include "core/NMat4.h"
#include "core/NText.h"

#include <cstdlib>

NVec2 NVec2::operator*(const NMat4& m) const { return m * *this; }
NVec3 NVec3::operator*(const NMat4& m) const { return m * *this; }
NVec4 NVec4::operator*(const NMat4& m) const { return m * *this; }

NVec2& NVec2::operator*=(const NMat4& m)
{
    *this = m * *this;
    return *this;
}

NVec3& NVec3::operator*=(const NMat4& m)
{
    *this = m * *this;
    return *this;
}

NVec4& NVec4::operator*=(const NMat4& m)
{
    *this = m * *this;
    return *this;
}

NVec2 Normalize(const NVec2& v) { return v * NGuardedReciprocal(v.length()); }
NVec3 Normalize(const NVec3& v) { return v * NGuardedReciprocal(v.length()); }
NVec4 Normalize(const NVec4& v) { return v * NGuardedReciprocal(v.length()); }

NVec3 Projection(const NVec3& v, const NVec3& onto)
{
    const float ontoSq = onto.lengthSq();
    if (!(ontoSq > 0.0f))
        return v;
    return onto * (v.dot(onto) / ontoSq);
}

namespace
{
const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}
}  // namespace

NVec4 atov(const char* text)
{
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (text)
    {
        const char* p = SkipBlanks(text);
        for (int read = 0; read < 4 && *p; ++read)
        {
            // strtof rather than strtod: a huge number becomes infinity
            // instead of an out-of-range double to float conversion.
            char* end = nullptr;
            values[read] = std::strtof(p, &end);
            // The next number starts after the next blank that follows the
            // one just read; with no blank left the text is finished.
            const char* q = end;
            while (*q && !IsBlank(*q))
                ++q;
            if (!*q)
                break;
            p = SkipBlanks(q);
        }
    }
    return {values[0], values[1], values[2], values[3]};
}
