#pragma once
// Colours as four bytes (NColor8) or four floats nominally 0 … 1 (NColor32f),
// both red, green, blue, alpha; plus the hexadecimal text readers that share
// one digit table (colour codes and hexadecimal attributes).

#include <cstdint>

class NColor8;

class NColor32f
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr NColor32f() = default;
    constexpr NColor32f(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Each byte times 1/255.
    explicit NColor32f(const NColor8& c);

    constexpr bool operator==(const NColor32f& o) const = default;
};

class NColor8
{
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr NColor8() = default;
    constexpr NColor8(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Each float times 255, cut toward zero and clamped to 0 … 255.
    explicit NColor8(const NColor32f& c);

    // Per channel, clamped to 0 … 255; dividing by zero gives 0.
    NColor8& operator*=(const NColor32f& factor);
    NColor8& operator/=(const NColor32f& divisor);

    constexpr bool operator==(const NColor8& o) const = default;

    // "#RRGGBBAA" (the hash sign optional): channels missing at the end of the
    // text are 0, so six digits give alpha 0. Null text gives all zeros.
    static NColor8 FromHex(const char* text);
    // One hex digit at p (0 for any other character), p moved past it; a null
    // pointer or the end of the text gives 0 and leaves p.
    static uint8_t FromHexHelper_HalfByte(const char*& p);
    // Two digits at p as high and low nibble, with the same rules per digit.
    static uint8_t FromHexHelper_Byte(const char*& p);
};

// Hexadecimal text to a 32-bit value: each character shifts the value by one
// digit and adds its digit value (0 for non-digits); only the last eight
// digits remain. Null or empty text gives 0; "FFFFFFFF" gives −1.
int atox(const char* text);
