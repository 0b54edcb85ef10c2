// Loading a 1024 x 1024 DXT5 texture with its full mip chain through the
// renderer's DDS reader (content sources, header checks, level-by-level reads
// and uploads), side by side with reading the same file into memory and
// handing its levels to GL directly. Needs an X display (Xvfb will do).

#include "content/NStreamMgr.h"
#include "render/NDDSHeader.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderer.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/BenchWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Width and height of level 0. The same value feeds FullChainLevels, LevelBytes and LevelSide on
// both the writing side and the direct upload side, so the file's layout and the upload loop
// always agree.
constexpr int Side = 1024;
// A bare name with no folder. The reader receives only this and finds it through the source folder
// that Device adds, while BM_DirectUpload opens device.path instead.
constexpr const char* FileName = "bench_dxt5.dds";

// Writes value little-endian into four bytes that must already exist, because indexing never grows
// the string. For example, 124 becomes the bytes 7C 00 00 00 at offset through offset+3.
void PutU32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// One window, context and texture file for the whole run.
struct Device
{
    Device()
    {
        window = OpenBenchWindow();

        // mkdtemp rewrites the XXXXXX in place, so templ then holds the created folder's name. Any
        // failure aborts the run.
        char templ[] = "/tmp/bench-dds-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        folder = templ;
        path = folder + "/" + FileName;
        const int levels = NDDSHeader::FullChainLevels(Side, Side);
        // The header is zero-filled to NDDSHeader::Size, and fields not set below stay zero. Level
        // data is appended after it, so level 0 begins exactly at NDDSHeader::Size, which is where
        // BM_DirectUpload starts reading.
        std::string bytes(NDDSHeader::Size, '\0');
        bytes.replace(0, 4, "DDS ");
        // These offsets follow the DDS header layout: size, flags, height, width, mip count,
        // pixel-format size, pixel-format flags and FourCC. Height and width are both Side, so
        // their order makes no difference here.
        PutU32(bytes, 4, 124);
        PutU32(bytes, 8, 0x21007);
        PutU32(bytes, 12, Side);
        PutU32(bytes, 16, Side);
        PutU32(bytes, 28, uint32_t(levels));
        PutU32(bytes, 76, 32);
        PutU32(bytes, 80, 0x4);
        bytes.replace(84, 4, "DXT5");
        // Each level's bytes depend on both the byte index and the level, so no two levels are
        // identical. Levels are stored largest first, in the same order the upload loop walks
        // them.
        for (int level = 0; level < levels; ++level) {
            const uint64_t size = NDDSHeader::LevelBytes(Side, Side, level, 16, true);
            for (uint64_t i = 0; i < size; ++i)
                bytes += char((i * 131 + level) & 0xFF);
        }
        // The file is written once. Both benchmarks then read it on every iteration.
        FILE* file = fopen(path.c_str(), "wb");
        if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            abort();
        fclose(file);
        NStreamMgr::GetInstance()->AddSourceFolder((folder + "/").c_str());
    }

    ~Device()
    {
        // The managers and the window are torn down first. The file is unlinked before rmdir,
        // because rmdir only removes an empty folder.
        NStreamMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NGLObjMgr::DestroyInstance();
        SDL_DestroyWindow(window);
        SDL_Quit();
        unlink(path.c_str());
        rmdir(folder.c_str());
    }

    SDL_Window* window = nullptr;
    std::string folder;
    std::string path;
};

// A function-local static, built by whichever benchmark calls it first and destroyed at exit. Both
// benchmarks therefore share one window and one file.
Device& Shared()
{
    static Device device;
    return device;
}

void BM_DDSReader(benchmark::State& state)
{
    Shared();
    NRenderer* renderer = NRenderer::GetInstance();
    for (auto _ : state) {
        void* texture = nullptr;
        int width = 0;
        int height = 0;
        int levels = 0;
        bool cube = false;
        // Fills texture and the size and level outputs. A null texture means the load failed, and
        // the run aborts.
        renderer->HandleDDSTexture(FileName, texture, width, height, levels, cube);
        if (!texture)
            abort();
        // Waits for the GPU so each iteration's upload is counted in that iteration rather than a
        // later one.
        glFinish();
        // Freed every iteration so textures don't pile up across the run.
        renderer->FreeTexture(texture);
    }
}
BENCHMARK(BM_DDSReader)->Unit(benchmark::kMillisecond);

void BM_DirectUpload(benchmark::State& state)
{
    const Device& device = Shared();
    const int levels = NDDSHeader::FullChainLevels(Side, Side);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        // The whole file is read each iteration, so this side pays for file I/O just as the reader
        // does.
        FILE* file = fopen(device.path.c_str(), "rb");
        if (!file)
            abort();
        fseek(file, 0, SEEK_END);
        // The vector is reused across iterations, so after the first pass resize allocates
        // nothing.
        bytes.resize(size_t(ftell(file)));
        fseek(file, 0, SEEK_SET);
        if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            abort();
        fclose(file);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        size_t offset = NDDSHeader::Size;
        for (int level = 0; level < levels; ++level) {
            // Uses the same LevelBytes call as the writer, so offset lands exactly on each level's
            // start.
            const GLsizei size = GLsizei(NDDSHeader::LevelBytes(Side, Side, level, 16, true));
            glCompressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
                                   NDDSHeader::LevelSide(Side, level), NDDSHeader::LevelSide(Side, level), 0, size,
                                   bytes.data() + offset);
            offset += size_t(size);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        glDeleteTextures(1, &texture);
    }
}
BENCHMARK(BM_DirectUpload)->Unit(benchmark::kMillisecond);
}
