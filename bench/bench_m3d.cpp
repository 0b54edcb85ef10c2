// Loading a mesh file of 100 000 triangles (a 250 x 200 grid of quads with
// position, normal and texture coordinate streams) through LoadM3D with and
// without the computed tangent stream, side by side with reading the same
// file's bytes into memory through the same content source. No device is
// made, so the buffers are not uploaded: what is measured is the reader's
// own work (read, checks, decoding, tangents).

#include "content/NStreamMgr.h"
#include "render/NIndBuf.h"
#include "render/NM3D.h"
#include "render/NMesh.h"
#include "render/NVertBuf.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int Columns = 250;
constexpr int Rows = 200;

// Writes the grid as "tangents.m3d" (flag set) and "plain.m3d" once per run.
struct Files
{
    Files()
    {
        char templ[] = "/tmp/bench-m3d-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        folder = templ;
        std::vector<NVec3> positions, normals;
        std::vector<NVec2> uvs;
        for (int y = 0; y <= Rows; ++y) {
            for (int x = 0; x <= Columns; ++x) {
                const float u = float(x) / Columns, v = float(y) / Rows;
                // A gently rolling sheet, so that normals and tangents vary.
                positions.emplace_back(u * 10.0f, v * 8.0f, 0.3f * std::sin(u * 12.0f) * std::cos(v * 9.0f));
                normals.emplace_back(0.1f * std::cos(u * 12.0f), 0.1f * std::sin(v * 9.0f), 1.0f);
                uvs.emplace_back(u, v);
            }
        }
        std::vector<uint16_t> indices;
        for (int y = 0; y < Rows; ++y) {
            for (int x = 0; x < Columns; ++x) {
                const uint16_t p = uint16_t(y * (Columns + 1) + x), q = uint16_t(p + Columns + 1);
                indices.insert(indices.end(), {p, uint16_t(p + 1), uint16_t(q + 1), p, uint16_t(q + 1), q});
            }
        }
        NVertStr streams[3];
        streams[0] = {positions.data(), 12, StreamUsage_Position, false};
        streams[1] = {normals.data(), 12, StreamUsage_Normal, false};
        streams[2] = {uvs.data(), 8, StreamUsage_TexCoord0, false};
        NM3DFileInfo info;
        if (!PrepareM3D(streams, 3, int32_t(positions.size()), indices.data(), int32_t(indices.size()), info))
            abort();
        info.tangentFlag = 1;
        if (!SaveM3D((folder + "/tangents.m3d").c_str(), info))
            abort();
        info.tangentFlag = 0;
        if (!SaveM3D((folder + "/plain.m3d").c_str(), info))
            abort();
        NStreamMgr::GetInstance()->AddSourceFolder(folder.c_str());
    }
    ~Files()
    {
        NStreamMgr::DestroyInstance();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

Files& Shared()
{
    static Files files;
    return files;
}

void Load(benchmark::State& state, const char* name)
{
    Shared();
    for (auto _ : state) {
        NMesh mesh;
        if (!LoadM3D(name, &mesh))
            abort();
        benchmark::DoNotOptimize(mesh.vertexBuffer);
        mesh.vertexBuffer->free();
        mesh.indexBuffer->free();
        delete mesh.vertexBuffer;
        delete mesh.indexBuffer;
    }
}

void BM_ReadFileBytes(benchmark::State& state)
{
    Shared();
    for (auto _ : state) {
        void* data = nullptr;
        int size = 0;
        if (!NStreamMgr::GetInstance()->ReadContentsAlloc("tangents.m3d", data, size))
            abort();
        benchmark::DoNotOptimize(data);
        delete[] static_cast<char*>(data);
    }
}

void BM_LoadM3DWithTangents(benchmark::State& state) { Load(state, "tangents.m3d"); }
void BM_LoadM3DWithoutTangents(benchmark::State& state) { Load(state, "plain.m3d"); }
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadM3DWithTangents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadM3DWithoutTangents)->Unit(benchmark::kMicrosecond);
