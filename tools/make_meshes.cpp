// Writes the meshes of the content folder named by its argument, each saved
// through the engine's own mesh writer:
// - "zrb.m3d", the splash emblem's cube, from the engine's shape generator;
// - "Screen.m3d", the game's gently curved screen, about 2.0 x 1.5 across,
//   facing the camera at (-2.35, 0, 0) that looks along +x with +z up;
// - "Monitor.m3d", the frame around that screen, with normals;
// - "Skybox.m3d", an inward-facing box around the camera, well inside the
//   far clip of 20.
// Nothing in it depends on the time or the machine, so two runs write the
// same bytes.

#include "render/NM3D.h"
#include "render/NM3DFileInfo.h"
#include "render/NPrimGen.h"
#include "render/NPrimShape.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
NVec3 Normalized(const NVec3& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// Adds one vertex and returns its index.
uint16_t AddVertex(NPrimShape& shape, const NVec3& position, const NVec3& normal, const NVec2& uv)
{
    shape.positions.push_back(position);
    shape.normals.push_back(normal);
    shape.texCoords.push_back(uv);
    return uint16_t(shape.positions.size() - 1);
}

// Adds the triangle a, b, c turned so that its front faces along `facing`.
void AddTriangle(NPrimShape& shape, uint16_t a, uint16_t b, uint16_t c, const NVec3& facing)
{
    const NVec3 ab = shape.positions[b] - shape.positions[a];
    const NVec3 ac = shape.positions[c] - shape.positions[a];
    if (ab.cross(ac).dot(facing) >= 0.0f)
        shape.indices.insert(shape.indices.end(), {a, b, c});
    else
        shape.indices.insert(shape.indices.end(), {a, c, b});
}

// A flat quad of corners p0 .. p3 in order round its edge, facing `normal`.
void AddQuad(NPrimShape& shape, const NVec3 (&p)[4], const NVec3& normal)
{
    const NVec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    uint16_t i[4];
    for (int k = 0; k < 4; ++k)
        i[k] = AddVertex(shape, p[k], normal, uv[k]);
    AddTriangle(shape, i[0], i[1], i[2], normal);
    AddTriangle(shape, i[0], i[2], i[3], normal);
}

constexpr float HalfWidth = 1.0f;   // along y
constexpr float HalfHeight = 0.75f; // along z
constexpr float Bulge = 0.08f;      // how far the centre stands out toward the camera

// The screen surface: x of the point (y, z), nearer the camera at the centre.
float ScreenX(float y, float z)
{
    const float s = y / HalfWidth;
    const float t = z / HalfHeight;
    return Bulge * (s * s + t * t) * 0.5f - Bulge;
}

void BuildScreen(NPrimShape& shape)
{
    constexpr int Columns = 32;
    constexpr int Rows = 24;
    const NVec3 towardCamera(-1.0f, 0.0f, 0.0f);
    for (int j = 0; j <= Rows; ++j)
    {
        for (int i = 0; i <= Columns; ++i)
        {
            const float u = float(i) / Columns;
            const float v = float(j) / Rows;
            // Screen-right is -y seen from the camera; v runs top to bottom
            // here and is flipped once the game loads the mesh.
            const float y = HalfWidth * (1.0f - 2.0f * u);
            const float z = HalfHeight * (1.0f - 2.0f * v);
            const float slopeY = Bulge * y / (HalfWidth * HalfWidth);
            const float slopeZ = Bulge * z / (HalfHeight * HalfHeight);
            AddVertex(shape, NVec3(ScreenX(y, z), y, z), Normalized(NVec3(-1.0f, slopeY, slopeZ)), NVec2(u, v));
        }
    }
    for (int j = 0; j < Rows; ++j)
    {
        for (int i = 0; i < Columns; ++i)
        {
            const uint16_t a = uint16_t(j * (Columns + 1) + i);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + Columns + 1);
            const uint16_t d = uint16_t(c + 1);
            AddTriangle(shape, a, c, d, towardCamera);
            AddTriangle(shape, a, d, b, towardCamera);
        }
    }
}

void BuildMonitor(NPrimShape& shape)
{
    // The screen's edge, a front face a little wider, and a case going back.
    const float edgeX = ScreenX(HalfWidth, HalfHeight);
    const float frontX = -0.02f;
    const float backX = 1.2f;
    const float outerY = HalfWidth + 0.3f;
    const float outerZ = HalfHeight + 0.25f;
    const NVec3 front(-1.0f, 0.0f, 0.0f);
    // Front face: four bands round the opening.
    const float ys[2] = {HalfWidth, outerY};
    const float zs[2] = {HalfHeight, outerZ};
    AddQuad(shape, {{frontX, -ys[1], zs[0]}, {frontX, ys[1], zs[0]}, {frontX, ys[1], zs[1]}, {frontX, -ys[1], zs[1]}},
            front);
    AddQuad(shape,
            {{frontX, -ys[1], -zs[0]}, {frontX, ys[1], -zs[0]}, {frontX, ys[1], -zs[1]}, {frontX, -ys[1], -zs[1]}},
            front);
    AddQuad(shape, {{frontX, ys[0], -zs[0]}, {frontX, ys[1], -zs[0]}, {frontX, ys[1], zs[0]}, {frontX, ys[0], zs[0]}},
            front);
    AddQuad(shape,
            {{frontX, -ys[0], -zs[0]}, {frontX, -ys[1], -zs[0]}, {frontX, -ys[1], zs[0]}, {frontX, -ys[0], zs[0]}},
            front);
    // The inner bevel from the front face down to the screen's edge.
    AddQuad(shape,
            {{frontX, -HalfWidth, HalfHeight}, {frontX, HalfWidth, HalfHeight}, {edgeX, HalfWidth, HalfHeight},
             {edgeX, -HalfWidth, HalfHeight}},
            NVec3(0.0f, 0.0f, -1.0f));
    AddQuad(shape,
            {{frontX, -HalfWidth, -HalfHeight}, {frontX, HalfWidth, -HalfHeight}, {edgeX, HalfWidth, -HalfHeight},
             {edgeX, -HalfWidth, -HalfHeight}},
            NVec3(0.0f, 0.0f, 1.0f));
    AddQuad(shape,
            {{frontX, HalfWidth, -HalfHeight}, {frontX, HalfWidth, HalfHeight}, {edgeX, HalfWidth, HalfHeight},
             {edgeX, HalfWidth, -HalfHeight}},
            NVec3(0.0f, -1.0f, 0.0f));
    AddQuad(shape,
            {{frontX, -HalfWidth, -HalfHeight}, {frontX, -HalfWidth, HalfHeight}, {edgeX, -HalfWidth, HalfHeight},
             {edgeX, -HalfWidth, -HalfHeight}},
            NVec3(0.0f, 1.0f, 0.0f));
    // The case's four outer sides.
    AddQuad(shape,
            {{frontX, -outerY, outerZ}, {frontX, outerY, outerZ}, {backX, outerY, outerZ}, {backX, -outerY, outerZ}},
            NVec3(0.0f, 0.0f, 1.0f));
    AddQuad(shape,
            {{frontX, -outerY, -outerZ}, {frontX, outerY, -outerZ}, {backX, outerY, -outerZ}, {backX, -outerY, -outerZ}},
            NVec3(0.0f, 0.0f, -1.0f));
    AddQuad(shape,
            {{frontX, outerY, -outerZ}, {frontX, outerY, outerZ}, {backX, outerY, outerZ}, {backX, outerY, -outerZ}},
            NVec3(0.0f, 1.0f, 0.0f));
    AddQuad(shape,
            {{frontX, -outerY, -outerZ}, {frontX, -outerY, outerZ}, {backX, -outerY, outerZ}, {backX, -outerY, -outerZ}},
            NVec3(0.0f, -1.0f, 0.0f));
}

void BuildSkybox(NPrimShape& shape)
{
    // Centred on the camera; a corner lies 8 * sqrt(3), about 13.9, away.
    const NVec3 centre(-2.35f, 0.0f, 0.0f);
    constexpr float H = 8.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int sign = -1; sign <= 1; sign += 2)
        {
            NVec3 n, a, b;
            float* const nc[3] = {&n.x, &n.y, &n.z};
            float* const ac[3] = {&a.x, &a.y, &a.z};
            float* const bc[3] = {&b.x, &b.y, &b.z};
            *nc[axis] = float(-sign); // faces inward
            *ac[(axis + 1) % 3] = H;
            *bc[(axis + 2) % 3] = H;
            NVec3 middle;
            float* const mc[3] = {&middle.x, &middle.y, &middle.z};
            *mc[axis] = float(sign) * H;
            middle += centre;
            AddQuad(shape, {middle - a - b, middle + a - b, middle + a + b, middle - a + b}, n);
        }
    }
}

bool Write(const std::string& folder, const char* name, const NPrimShape& shape)
{
    NM3DFileInfo info;
    const std::string path = folder + "/" + name;
    if (!shape.Capture(info) || !SaveM3D(path.c_str(), info))
    {
        fprintf(stderr, "make_meshes: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_meshes FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    NPrimShape cube;
    if (!NPrimGen::BuildCube(cube) || !Write(folder, "zrb.m3d", cube))
        return 1;
    NPrimShape screen;
    BuildScreen(screen);
    NPrimShape monitor;
    BuildMonitor(monitor);
    NPrimShape skybox;
    BuildSkybox(skybox);
    return Write(folder, "Screen.m3d", screen) && Write(folder, "Monitor.m3d", monitor) &&
                   Write(folder, "Skybox.m3d", skybox)
               ? 0
               : 1;
}
