#include "core/NColor.h"

#include <cmath>

namespace
{
// Digit value of a hexadecimal character; every other character counts as 0.
uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint32_t>(c - 'a' + 10);
    return 0;
}

// Truncates toward zero and clamps to a byte; NaN gives 0. Clamping happens
// in float so the conversion never sees an out-of-range value.
uint8_t ClampToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}
}  // namespace

NColor32f::NColor32f(const NColor8& c)
    : r(c.r * 0.003921569f), g(c.g * 0.003921569f), b(c.b * 0.003921569f), a(c.a * 0.003921569f)
{
}

NColor8::NColor8(const NColor32f& c)
    : r(ClampToByte(c.r * 255.0f)),
      g(ClampToByte(c.g * 255.0f)),
      b(ClampToByte(c.b * 255.0f)),
      a(ClampToByte(c.a * 255.0f))
{
}

NColor8& NColor8::operator*=(const NColor32f& factor)
{
    r = ClampToByte(r * factor.r);
    g = ClampToByte(g * factor.g);
    b = ClampToByte(b * factor.b);
    a = ClampToByte(a * factor.a);
    return *this;
}

namespace
{
uint8_t DivideChannel(uint8_t byte, float divisor)
{
    return divisor == 0.0f ? 0 : ClampToByte(byte / divisor);
}
}  // namespace

NColor8& NColor8::operator/=(const NColor32f& divisor)
{
    r = DivideChannel(r, divisor.r);
    g = DivideChannel(g, divisor.g);
    b = DivideChannel(b, divisor.b);
    a = DivideChannel(a, divisor.a);
    return *this;
}

uint8_t NColor8::FromHexHelper_HalfByte(const char*& p)
{
    if (!p || !*p)
        return 0;
    return static_cast<uint8_t>(HexDigit(*p++));
}

uint8_t NColor8::FromHexHelper_Byte(const char*& p)
{
    const uint8_t high = FromHexHelper_HalfByte(p);
    const uint8_t low = FromHexHelper_HalfByte(p);
    return static_cast<uint8_t>(high << 4 | low);
}

NColor8 NColor8::FromHex(const char* text)
{
    const char* p = text;
    if (p && *p == '#')
        ++p;
    NColor8 c;
    c.r = FromHexHelper_Byte(p);
    c.g = FromHexHelper_Byte(p);
    c.b = FromHexHelper_Byte(p);
    c.a = FromHexHelper_Byte(p);
    return c;
}

int atox(const char* text)
{
    if (!text)
        return 0;
    // Unsigned, so shifting out the high digits wraps instead of overflowing.
    uint32_t value = 0;
    for (const char* p = text; *p; ++p)
        value = value * 16u + HexDigit(*p);
    return static_cast<int>(value);
}
