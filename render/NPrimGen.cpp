/*
 * Builds primitive shapes into an NPrimShape in memory and, through the Create variants, uploads
 * them into a mesh. A Build that takes counts checks them first, working the vertex total out in
 * 64 bits against the 16-bit index range. Then Reserve empties the shape, vertices go in through
 * AddVertex or directly, and triangles go in through AddTriangle, AddBands or AddGeoFace. The
 * sphere, torus, cube and geodesic sphere end with ComputeTangents. Create uploads only a shape
 * that built, so a rejected argument leaves the mesh as it was.
 */
#include "render/NPrimGen.h"

#include "render/NMesh.h"

#include <cmath>
#include <cstdint>

namespace
{
// The float values of a full and a half turn.
constexpr float FullTurn = 6.2831855f;
constexpr float HalfTurn = 3.1415927f;

// A vertex total must be 1 .. MaxVertices so every index fits 16 bits. A 255 by 255 sphere needs
// 256 * 256 = 65536 and passes; 256 by 255 needs 65792 and fails.
bool FitsIndices(int64_t vertices)
{
    return vertices > 0 && vertices <= int64_t(NPrimShape::MaxVertices);
}

// Starts from an empty shape, so a reused one keeps nothing from before. The quad and grid never
// write normals, which stay empty and so drop out of the uploaded streams.
void Reserve(NPrimShape& shape, int64_t vertices, int64_t indices, bool normals)
{
    shape = NPrimShape();
    shape.positions.reserve(size_t(vertices));
    shape.texCoords.reserve(size_t(vertices));
    if (normals)
        shape.normals.reserve(size_t(vertices));
    shape.indices.reserve(size_t(indices));
}

void AddTriangle(NPrimShape& shape, uint32_t a, uint32_t b, uint32_t c)
{
    shape.indices.push_back(uint16_t(a));
    shape.indices.push_back(uint16_t(b));
    shape.indices.push_back(uint16_t(c));
}

// Rows of `columns + 1` vertices, row after row: two triangles per cell,
// counter-clockwise for rows that run down the shape and columns that turn
// about it counter-clockwise.
void AddBands(NPrimShape& shape, int columns, int rows)
{
    for (int s = 0; s < rows; ++s) {
        for (int i = 0; i < columns; ++i) {
            // With columns 3 each row holds 4 vertices, the last repeating the first at u = 1. The
            // cell at row 1, column 2 has p = 6 and q = 10 and gives triangles (6, 10, 11) and (6,
            // 11, 7).
            const uint32_t p = uint32_t(s * (columns + 1) + i);
            const uint32_t q = p + uint32_t(columns) + 1;
            AddTriangle(shape, p, q, q + 1);
            AddTriangle(shape, p, q + 1, p + 1);
        }
    }
}

void AddVertex(NPrimShape& shape, const NVec3& position, const NVec3& normal, const NVec2& uv)
{
    shape.positions.push_back(position);
    shape.normals.push_back(normal);
    shape.texCoords.push_back(uv);
}

bool Create(NMesh* mesh, bool built, const NPrimShape& shape)
{
    if (!mesh || !built)
        return false;
    shape.Upload(*mesh);
    return true;
}

// Texture u of a point on the unit sphere, 0 .. 1 once around z starting on
// the +x axis; negative when the point sits on the axis and has none.
float AzimuthU(const NVec3& p)
{
    // On the z axis the azimuth is undefined; the -1 marks the vertex for AddGeoFace to fill in.
    if (std::fabs(p.x) < 1e-6f && std::fabs(p.y) < 1e-6f)
        return -1.0f;
    // +y gives atan2(-1, -0) = -pi/2 and u = 0.25, and -x gives 0.5. +x with a negative-zero y can
    // come out as pi, giving 1, which is folded back to 0.
    const float u = std::atan2(-p.y, -p.x) / FullTurn + 0.5f;
    return u >= 1.0f ? u - 1.0f : u;
}

// One face of the geodesic sphere, corners counter-clockwise from outside,
// cut into (cuts)^2 triangles with vertices of its own.
void AddGeoFace(NPrimShape& shape, const NVec3& a, const NVec3& b, const NVec3& c, int cuts)
{
    const uint32_t first = shape.VertexCount();
    const float step = 1.0f / float(cuts);
    for (int i = 0; i <= cuts; ++i) {
        for (int j = 0; j <= cuts - i; ++j) {
            // Vertex (i, j) lies i/cuts of the way towards b plus j/cuts towards c, pushed out
            // onto the unit sphere, so its position is also its normal.
            const NVec3 p = Normalize(a + (b - a) * (float(i) * step) + (c - a) * (float(j) * step));
            // v is latitude mapped to 0 .. 1 (z = -1 gives 0, z = 1 gives 1); the clamp keeps
            // rounding just past 1 from making asin return NaN.
            const float v = std::asin(std::fmax(-1.0f, std::fmin(1.0f, p.z))) / HalfTurn + 0.5f;
            AddVertex(shape, p, p, NVec2(AzimuthU(p), v));
        }
    }
    const uint32_t end = shape.VertexCount();

    // A face that crosses the seam (u running from near 1 back to near 0)
    // takes its low values one turn on, so that it does not wrap around.
    float low = 2.0f, high = -1.0f;
    for (uint32_t k = first; k < end; ++k) {
        const float u = shape.texCoords[k].x;
        if (u >= 0.0f) {
            low = std::fmin(low, u);
            high = std::fmax(high, u);
        }
    }
    float sum = 0.0f;
    int counted = 0;
    for (uint32_t k = first; k < end; ++k) {
        float& u = shape.texCoords[k].x;
        if (u < 0.0f)
            continue;
        // A face with u values 0.95 and 0.05 has a spread of 0.9, so 0.05 becomes 1.05 and the
        // face interpolates across 0.1 of the texture instead of 0.9 backwards.
        if (high - low > 0.5f && u < 0.5f)
            u += 1.0f;
        sum += u;
        ++counted;
    }
    // A pole takes the middle of the face's other texture u values.
    for (uint32_t k = first; k < end; ++k) {
        // For a north-pole face whose other vertices sit at 0.2 and 0.4, the pole takes 0.3, so
        // its triangles do not stretch back to u = 0.
        if (shape.texCoords[k].x < 0.0f)
            shape.texCoords[k].x = counted ? sum / float(counted) : 0.5f;
    }

    // Vertex (i, j) of the face: i steps towards b, j towards c.
    const auto at = [&](int i, int j) { return first + uint32_t(i * (cuts + 1) - i * (i - 1) / 2 + j); };
    // Row i of the face holds cuts + 1 - i vertices, so at() skips i(cuts + 1) - i(i - 1)/2
    // vertices before it: with cuts 2 the rows hold 3, 2 and 1, and at(2, 0) is first + 5.
    for (int i = 0; i < cuts; ++i) {
        for (int j = 0; j < cuts - i; ++j) {
            AddTriangle(shape, at(i, j), at(i + 1, j), at(i, j + 1));
            // Each (i, j) gives an upward triangle and, except along the face's far edge, a
            // downward one: with cuts 2 that is 2 + 1 + 1 = 4 triangles, cuts squared.
            if (i + j + 1 < cuts)
                AddTriangle(shape, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}
}

bool NPrimGen::BuildFullscreenQuad(NPrimShape& shape, bool flip)
{
    Reserve(shape, 4, 6, false);
    // Corners at -1 .. 1 on x and y and z = 0, counter-clockwise from bottom left, so the quad
    // covers the screen untransformed.
    shape.positions = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    if (flip)
        shape.texCoords = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    else
        shape.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    shape.indices = {0, 1, 2, 0, 2, 3};
    return true;
}

bool NPrimGen::BuildGrid(NPrimShape& shape, int a, int b)
{
    if (a < 1 || b < 1)
        return false;
    // a + 1 horizontal and b + 1 vertical lines of two vertices each: a = b = 10 gives 44
    // vertices. As each is indexed once, the index count is the same.
    const int64_t vertices = 2 * (int64_t(a) + 1 + int64_t(b) + 1);
    if (!FitsIndices(vertices))
        return false;
    Reserve(shape, vertices, vertices, false);
    const auto line = [&](const NVec3& from, const NVec3& to) {
        for (const NVec3& p : {from, to}) {
            shape.indices.push_back(uint16_t(shape.positions.size()));
            shape.positions.push_back(p);
            shape.texCoords.push_back(NVec2((p.x + 1.0f) / 2.0f, (p.y + 1.0f) / 2.0f));
        }
    };
    for (int k = 0; k <= a; ++k) {
        const float y = 1.0f - 2.0f * float(k) / float(a);
        line(NVec3(1.0f, y, 0.0f), NVec3(-1.0f, y, 0.0f));
    }
    for (int k = 0; k <= b; ++k) {
        const float x = 1.0f - 2.0f * float(k) / float(b);
        line(NVec3(x, -1.0f, 0.0f), NVec3(x, 1.0f, 0.0f));
    }
    return true;
}

bool NPrimGen::BuildCylinder(NPrimShape& shape, int n, float taper)
{
    if (n < 1 || !FitsIndices(2 * (int64_t(n) + 1)))
        return false;
    // n + 1 steps because the step at t = 1 repeats t = 0 with u = 1 for the texture seam. That
    // means two vertices per step and two triangles per segment.
    Reserve(shape, 2 * (int64_t(n) + 1), 6 * int64_t(n), true);
    for (int k = 0; k <= n; ++k) {
        const float t = float(k) / float(n);
        const float c = std::cos(t * FullTurn), s = std::sin(t * FullTurn);
        const NVec3 normal(c, s, 0.0f);
        AddVertex(shape, NVec3((1.0f - taper) * c, (1.0f - taper) * s, 1.0f), normal, NVec2(t, 0.0f));
        AddVertex(shape, NVec3(c, s, -1.0f), normal, NVec2(t, 1.0f));
    }
    for (uint32_t k = 0; k < uint32_t(n); ++k) {
        AddTriangle(shape, 2 * k, 2 * k + 1, 2 * k + 2);
        AddTriangle(shape, 2 * k + 2, 2 * k + 1, 2 * k + 3);
    }
    return true;
}

bool NPrimGen::BuildHollowCylinder(NPrimShape& shape, int n)
{
    if (n < 1 || !FitsIndices(2 * (int64_t(n) + 1)))
        return false;
    Reserve(shape, 2 * (int64_t(n) + 1), 6 * int64_t(n), true);
    for (const float z : {1.0f, -1.0f}) {
        for (int k = 0; k <= n; ++k) {
            const float t = float(k) / float(n);
            const float c = std::cos(t * FullTurn), s = std::sin(t * FullTurn);
            AddVertex(shape, NVec3(c, s, z), NVec3(c, s, 0.0f), NVec2(t, z > 0.0f ? 0.0f : 1.0f));
        }
    }
    const uint32_t ring = uint32_t(n) + 1;
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
        AddTriangle(shape, i, ring + i, ring + i + 1);
        AddTriangle(shape, i, ring + i + 1, i + 1);
    }
    return true;
}

bool NPrimGen::BuildCappedCylinder(NPrimShape& shape, int a, int b, float length)
{
    // Rows run pole to pole over polar angles 0 .. pi in 2b + 1 equal steps. Rows 0 .. b are
    // raised by length / 2 and the rest lowered, so with b = 1 the angles are 0, 60, 120 and 180
    // degrees and the straight part joins rows 1 and 2.
    const int64_t rings = 2 * int64_t(b) + 2;
    if (a < 1 || b < 0 || !FitsIndices(rings * (int64_t(a) + 1)))
        return false;
    Reserve(shape, rings * (int64_t(a) + 1), 6 * int64_t(a) * (rings - 1), true);
    const float bands = float(rings - 1);
    for (int w = 0; w < int(rings); ++w) {
        const float polar = float(w) / bands * HalfTurn;
        const float offset = w <= b ? length / 2.0f : -length / 2.0f;
        // The two rows either side of the straight part take normals with z dropped, so that band
        // shades as a side rather than as a sphere.
        const bool middle = w == b || w == b + 1;
        for (int i = 0; i <= a; ++i) {
            const float azimuth = float(i) / float(a) * FullTurn;
            const NVec3 round(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                              std::cos(polar));
            const NVec3 normal = middle ? NVec3(round.x, round.y, 0.0f) : round;
            AddVertex(shape, NVec3(round.x, round.y, round.z + offset), normal,
                      NVec2(float(i) / float(a), 1.0f - float(w) / bands));
        }
    }
    AddBands(shape, a, int(rings - 1));
    return true;
}

bool NPrimGen::BuildSphere(NPrimShape& shape, int a, int b, float radius)
{
    const int64_t vertices = (int64_t(a) + 1) * (int64_t(b) + 1);
    if (a < 1 || b < 1 || !FitsIndices(vertices))
        return false;
    Reserve(shape, vertices, 6 * int64_t(a) * b, true);
    for (int s = 0; s <= b; ++s) {
        const float v = float(s) / float(b);
        const float polar = v * HalfTurn;
        for (int i = 0; i <= a; ++i) {
            const float u = float(i) / float(a);
            const float azimuth = u * FullTurn;
            const NVec3 normal(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                               std::cos(polar));
            AddVertex(shape, normal * radius, normal, NVec2(u, v));
        }
    }
    AddBands(shape, a, b);
    shape.ComputeTangents();
    return true;
}

bool NPrimGen::BuildTorus(NPrimShape& shape, int a, int b, float inner, float outer)
{
    const int64_t vertices = (int64_t(a) + 1) * (int64_t(b) + 1);
    if (a < 1 || b < 1 || !FitsIndices(vertices))
        return false;
    Reserve(shape, vertices, 6 * int64_t(a) * b, true);
    // tube is the tube's radius and d the distance from the z axis: phi = 0 gives inner and phi =
    // pi gives outer. Inner 1 and outer 3 give tube 1 and d from 1 to 3.
    const float tube = (outer - inner) / 2.0f;
    for (int j = 0; j <= b; ++j) {
        const float v = float(j) / float(b);
        const float phi = v * FullTurn;
        const float d = inner + tube * (1.0f - std::cos(phi));
        for (int i = 0; i <= a; ++i) {
            const float u = float(i) / float(a);
            const float theta = u * FullTurn;
            const float st = std::sin(theta), ct = std::cos(theta);
            AddVertex(shape, NVec3(st * d, -ct * d, tube * std::sin(phi)),
                      NVec3(-st * std::cos(phi), ct * std::cos(phi), std::sin(phi)), NVec2(u, v));
        }
    }
    AddBands(shape, a, b);
    shape.ComputeTangents();
    return true;
}

bool NPrimGen::BuildCube(NPrimShape& shape)
{
    struct Face
    {
        NVec3 normal;
        NVec3 corners[4];
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}},
        {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}},
        {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}},
        {{0, -1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}}},
        {{0, 1, 0}, {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}}},
        {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, 1}, {1, 1, -1}}},
    };
    static const NVec2 uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    Reserve(shape, 24, 36, true);
    for (uint32_t f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k)
            AddVertex(shape, faces[f].corners[k], faces[f].normal, uvs[k]);
        AddTriangle(shape, 4 * f, 4 * f + 1, 4 * f + 2);
        // uvs[k] follows corner k, and the two triangles of a face share the edge from corner 1 to
        // corner 2. Faces share no vertices, each needing its own normal: 24 vertices, 36 indices.
        AddTriangle(shape, 4 * f + 2, 4 * f + 1, 4 * f + 3);
    }
    shape.ComputeTangents();
    return true;
}

bool NPrimGen::BuildGeoSphere(NPrimShape& shape, int s)
{
    // 20 faces of (s + 2)(s + 3)/2 vertices each: s = 0 gives 60, and s = 78 is the largest that
    // fits (10 * 80 * 81 = 64800).
    const int64_t vertices = 10 * (int64_t(s) + 2) * (int64_t(s) + 3);
    if (s < 0 || !FitsIndices(vertices))
        return false;
    Reserve(shape, vertices, 60 * (int64_t(s) + 1) * (int64_t(s) + 1), true);

    // Poles on z, an upper ring of five at 0, 72, ... degrees and a lower
    // ring turned 36 degrees against it.
    constexpr float RingZ = 0.4472136f, RingRadius = 0.8944272f;
    // RingZ^2 + RingRadius^2 = 0.2 + 0.8 = 1, so the ring vertices lie on the unit sphere with the
    // poles.
    const NVec3 north(0.0f, 0.0f, 1.0f), south(0.0f, 0.0f, -1.0f);
    NVec3 upper[5], lower[5];
    for (int k = 0; k < 5; ++k) {
        const float au = float(k) / 5.0f * FullTurn;
        const float al = (float(k) + 0.5f) / 5.0f * FullTurn;
        upper[k] = NVec3(RingRadius * std::cos(au), RingRadius * std::sin(au), RingZ);
        lower[k] = NVec3(RingRadius * std::cos(al), RingRadius * std::sin(al), -RingZ);
    }
    for (int k = 0; k < 5; ++k) {
        const int next = (k + 1) % 5, previous = (k + 4) % 5;
        AddGeoFace(shape, north, upper[k], upper[next], s + 1);
        AddGeoFace(shape, upper[k], lower[previous], lower[k], s + 1);
        AddGeoFace(shape, lower[k], upper[next], upper[k], s + 1);
        AddGeoFace(shape, south, lower[next], lower[k], s + 1);
    }
    shape.ComputeTangents();
    return true;
}

bool NPrimGen::CreateFullscreenQuad(NMesh* mesh, int, int, bool flip)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildFullscreenQuad(shape, flip), shape);
}

bool NPrimGen::CreateGrid(NMesh* mesh, int a, int b)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildGrid(shape, a, b), shape);
}

bool NPrimGen::CreateCylinder(NMesh* mesh, int n, float taper)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildCylinder(shape, n, taper), shape);
}

bool NPrimGen::CreateHollowCylinder(NMesh* mesh, int n)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildHollowCylinder(shape, n), shape);
}

bool NPrimGen::CreateCappedCylinder(NMesh* mesh, int a, int b, float length)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildCappedCylinder(shape, a, b, length), shape);
}

bool NPrimGen::CreateSphere(NMesh* mesh, int a, int b, float radius)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildSphere(shape, a, b, radius), shape);
}

bool NPrimGen::CreateTorus(NMesh* mesh, int a, int b, float inner, float outer)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildTorus(shape, a, b, inner, outer), shape);
}

bool NPrimGen::CreateCube(NMesh* mesh)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildCube(shape), shape);
}

bool NPrimGen::CreateGeoSphere(NMesh* mesh, int s)
{
    NPrimShape shape;
    return Create(mesh, mesh && BuildGeoSphere(shape, s), shape);
}
