#pragma once
// Two-, three- and four-float vectors: the value types of positions,
// velocities, normals, axes and four-float parameters. Plain values, safe on
// any thread.

#include <cmath>
#include <limits>

// The guarded reciprocal below and the tests of singular matrices rely on
// infinities and NaNs behaving as IEEE 754 says; fast-math breaks both.
#if defined(__FAST_MATH__)
#error "The math library needs IEEE floating point: build without -ffast-math."
#endif
static_assert(std::numeric_limits<float>::is_iec559, "IEEE 754 floats required");

class NMat4;

// 1/length, or 0 when that reciprocal is not finite (a zero or denormal
// length), so a normalised zero vector stays zero instead of turning NaN.
inline float NGuardedReciprocal(float length)
{
    const float r = 1.0f / length;
    return r > std::numeric_limits<float>::max() ? 0.0f : r;
}

class NVec2;
class NVec3;
class NVec4;

class NVec2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr NVec2() = default;
    constexpr NVec2(float ax, float ay) : x(ax), y(ay) {}
    explicit constexpr NVec2(const NVec3& v);
    explicit constexpr NVec2(const NVec4& v);

    constexpr NVec2 operator+(const NVec2& o) const { return {x + o.x, y + o.y}; }
    constexpr NVec2 operator-(const NVec2& o) const { return {x - o.x, y - o.y}; }
    constexpr NVec2 operator-() const { return {-x, -y}; }
    constexpr NVec2 operator*(float f) const { return {x * f, y * f}; }
    constexpr NVec2 operator/(float f) const { return {x / f, y / f}; }
    constexpr NVec2& operator+=(const NVec2& o) { x += o.x; y += o.y; return *this; }
    constexpr NVec2& operator-=(const NVec2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr NVec2& operator*=(float f) { x *= f; y *= f; return *this; }
    constexpr NVec2& operator/=(float f) { x /= f; y /= f; return *this; }
    constexpr bool operator==(const NVec2& o) const = default;

    // The same value as NMat4::operator*(NVec2): order does not matter.
    NVec2 operator*(const NMat4& m) const;
    NVec2& operator*=(const NMat4& m);

    constexpr float dot(const NVec2& o) const { return x * o.x + y * o.y; }
    constexpr float lengthSq() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSq()); }
};

class NVec3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr NVec3() = default;
    constexpr NVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    explicit constexpr NVec3(const NVec2& v, float az = 0.0f) : x(v.x), y(v.y), z(az) {}
    explicit constexpr NVec3(const NVec4& v);

    constexpr NVec3 operator+(const NVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr NVec3 operator-(const NVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr NVec3 operator-() const { return {-x, -y, -z}; }
    constexpr NVec3 operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr NVec3 operator/(float f) const { return {x / f, y / f, z / f}; }
    constexpr NVec3& operator+=(const NVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr NVec3& operator-=(const NVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr NVec3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    constexpr NVec3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    constexpr bool operator==(const NVec3& o) const = default;

    // The same value as NMat4::operator*(NVec3): order does not matter.
    NVec3 operator*(const NMat4& m) const;
    NVec3& operator*=(const NMat4& m);

    constexpr float dot(const NVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr NVec3 cross(const NVec3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float lengthSq() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSq()); }
};

class NVec4
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr NVec4() = default;
    constexpr NVec4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    explicit constexpr NVec4(const NVec2& v, float az = 0.0f, float aw = 0.0f)
        : x(v.x), y(v.y), z(az), w(aw) {}
    explicit constexpr NVec4(const NVec3& v, float aw = 0.0f) : x(v.x), y(v.y), z(v.z), w(aw) {}

    constexpr NVec4 operator+(const NVec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr NVec4 operator-(const NVec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr NVec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr NVec4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    constexpr NVec4 operator/(float f) const { return {x / f, y / f, z / f, w / f}; }
    constexpr NVec4& operator+=(const NVec4& o)
    {
        x += o.x; y += o.y; z += o.z; w += o.w;
        return *this;
    }
    constexpr NVec4& operator-=(const NVec4& o)
    {
        x -= o.x; y -= o.y; z -= o.z; w -= o.w;
        return *this;
    }
    constexpr NVec4& operator*=(float f) { x *= f; y *= f; z *= f; w *= f; return *this; }
    constexpr NVec4& operator/=(float f) { x /= f; y /= f; z /= f; w /= f; return *this; }
    constexpr bool operator==(const NVec4& o) const = default;

    // The same value as NMat4::operator*(NVec4): order does not matter.
    NVec4 operator*(const NMat4& m) const;
    NVec4& operator*=(const NMat4& m);

    constexpr float dot(const NVec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr float lengthSq() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSq()); }
};

constexpr NVec2::NVec2(const NVec3& v) : x(v.x), y(v.y) {}
constexpr NVec2::NVec2(const NVec4& v) : x(v.x), y(v.y) {}
constexpr NVec3::NVec3(const NVec4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr NVec2 operator*(float f, const NVec2& v) { return v * f; }
constexpr NVec3 operator*(float f, const NVec3& v) { return v * f; }
constexpr NVec4 operator*(float f, const NVec4& v) { return v * f; }

constexpr float Dot(const NVec2& a, const NVec2& b) { return a.dot(b); }
constexpr float Dot(const NVec3& a, const NVec3& b) { return a.dot(b); }
constexpr float Dot(const NVec4& a, const NVec4& b) { return a.dot(b); }
constexpr NVec3 Cross(const NVec3& a, const NVec3& b) { return a.cross(b); }

// Component by component product (scaling one vector by another).
constexpr NVec3 CompMul(const NVec3& a, const NVec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// v scaled to unit length; a zero vector stays zero.
NVec2 Normalize(const NVec2& v);
NVec3 Normalize(const NVec3& v);
NVec4 Normalize(const NVec4& v);

// v projected onto the line of `onto`; v itself, unchanged, when `onto` is zero.
NVec3 Projection(const NVec3& v, const NVec3& onto);

// Up to four numbers separated by blanks; missing ones are 0. Null or empty
// text gives the zero vector.
NVec4 atov(const char* text);
