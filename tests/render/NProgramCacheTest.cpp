#include "EffectTestSupport.h"
#include "TestDrawing.h"

#include "render/NGLReadBack.h"
#include "render/NProgramCache.h"
#include "support/StallGuard.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{
using namespace EffectFiles;

constexpr uint64_t Device = 0x1234567890abcdefull;

NProgramCache::Entries TwoEntries()
{
    NProgramCache::Entries entries;
    entries[7].format = 0x8741;
    entries[7].bytes = {1, 2, 3, 4, 5};
    entries[0xffffffff00000001ull].format = 3;
    entries[0xffffffff00000001ull].bytes = std::vector<uint8_t>(300, 0xab);
    return entries;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(NProgramCacheFile, WhatIsWrittenReadsBackForItsDeviceOnly)
{
    const std::vector<uint8_t> bytes = NProgramCache::Serialise(Device, TwoEntries());
    NProgramCache::Entries read;
    std::string error;
    ASSERT_EQ(NProgramCache::Parse(bytes.data(), bytes.size(), Device, read, error), NProgramCache::ParseResult::Read)
        << error;
    ASSERT_EQ(read.size(), 2u);
    for (const auto& [key, entry] : TwoEntries()) {
        ASSERT_EQ(read.count(key), 1u) << key;
        EXPECT_EQ(read[key].format, entry.format);
        EXPECT_EQ(read[key].bytes, entry.bytes);
    }
    EXPECT_EQ(NProgramCache::Parse(bytes.data(), bytes.size(), Device + 1, read, error),
              NProgramCache::ParseResult::OtherDevice);
    EXPECT_TRUE(read.empty());

    const std::vector<uint8_t> none = NProgramCache::Serialise(Device, {});
    EXPECT_EQ(NProgramCache::Parse(none.data(), none.size(), Device, read, error), NProgramCache::ParseResult::Read);
    EXPECT_TRUE(read.empty());
}

TEST(NProgramCacheFile, ADamagedFileIsRefusedWholeWithWhatIsWrong)
{
    const std::vector<uint8_t> good = NProgramCache::Serialise(Device, TwoEntries());
    // The first entry (key 7) starts after the 24-byte header; its five bytes
    // follow its 24-byte head.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "does not start as a program cache"},
        {"other magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "does not start as a program cache"},
        {"header cut", [](std::vector<uint8_t>& b) { b.resize(20); }, "header is cut short"},
        // Version 1 hashed the binary alone: such a file is rebuilt, not trusted.
        {"version 1", [](std::vector<uint8_t>& b) { PutU32(b, 4, 1); }, "version is 1, not 2"},
        {"version 3", [](std::vector<uint8_t>& b) { PutU32(b, 4, 3); }, "version is 3"},
        {"too many programs", [](std::vector<uint8_t>& b) { PutU32(b, 16, NProgramCache::MaxEntries + 1); },
         "more than"},
        {"more programs than bytes", [](std::vector<uint8_t>& b) { PutU32(b, 16, 3); }, "program 3 is cut short"},
        {"empty binary", [](std::vector<uint8_t>& b) { PutU32(b, 24 + 12, 0); }, "program 1 is 0 bytes long"},
        {"huge binary", [](std::vector<uint8_t>& b) { PutU32(b, 24 + 12, NProgramCache::MaxBinaryBytes + 1); },
         "bytes long"},
        {"binary past the end", [](std::vector<uint8_t>& b) { PutU32(b, 24 + 12, 0x10000); },
         "program 1 is cut short"},
        {"changed byte", [](std::vector<uint8_t>& b) { b[24 + 24 + 2] ^= 1; }, "does not match its hash"},
        {"changed key", [](std::vector<uint8_t>& b) { b[24] ^= 1; }, "program 1 does not match its hash"},
        {"changed format", [](std::vector<uint8_t>& b) { b[24 + 8] ^= 1; }, "program 1 does not match its hash"},
        {"trailing bytes", [](std::vector<uint8_t>& b) { b.push_back(0); }, "1 bytes follow"},
        {"a key twice",
         [](std::vector<uint8_t>& b) {
             // The first entry, whole and with its own hash, once more at the end.
             const std::vector<uint8_t> first(b.begin() + 24, b.begin() + 24 + 24 + 5);
             b.insert(b.end(), first.begin(), first.end());
             PutU32(b, 16, 3);
         },
         "program 3 is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        NProgramCache::Entries read = TwoEntries();
        std::string error;
        EXPECT_EQ(NProgramCache::Parse(bytes.data(), bytes.size(), Device, read, error),
                  NProgramCache::ParseResult::Damaged);
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_TRUE(read.empty()) << "nothing of a damaged file is used";
    }
}

TEST(NProgramCacheFile, TheKeyTellsEveryPartOfWhatTheProgramIsBuiltFrom)
{
    const uint64_t key = NProgramCache::Key("ab", 2, "c", 1, "inPos");
    EXPECT_EQ(NProgramCache::Key("ab", 2, "c", 1, "inPos"), key);
    EXPECT_NE(NProgramCache::Key("a", 1, "bc", 2, "inPos"), key) << "the same bytes split otherwise";
    EXPECT_NE(NProgramCache::Key("ab", 2, "d", 1, "inPos"), key);
    EXPECT_NE(NProgramCache::Key("ab", 2, "c", 1, "inUV"), key);
    EXPECT_NE(NProgramCache::Key("ab", 2, "c", 1, nullptr), key);
    EXPECT_EQ(NProgramCache::Key("ab", 2, "c", 1, nullptr), NProgramCache::Key("ab", 2, "c", 1, ""));
}

// Effects built with the renderer's program cache in a file of the test's
// folder; each "run" opens the file anew as a start of the game would.
class NProgramCacheRun : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        if (!GLEW_ARB_get_program_binary)
            GTEST_SKIP() << "the driver keeps no program binaries";
        path = folder->Path("Programs.bin");
        Write("Solid_GLSL.xml", Description({{"Main", {"P0"}}}));
        WritePass("Solid", "Main", "P0", VertexSource, SolidSource, AttributeSection);
    }

    void TearDown() override
    {
        renderer->UseProgramCache("");
        EffectTest::TearDown();
    }

    // Opens the cache file as a new run does and builds the effect; the
    // pass drawn over the window's centre, with what it drew there.
    std::array<uint8_t, 4> BuildAndDraw()
    {
        renderer->UseProgramCache(path.c_str());
        NGLObjectShader* const effect = Compile("Solid.fxo");
        EXPECT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
        NGLObjectTechniquePass* const pass = PassOf(effect, 0, 0);
        if (pass == nullptr || !pass->usable)
            return {};
        GLint linked = GL_FALSE;
        glGetProgramiv(pass->glName, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(glGetAttribLocation(pass->glName, "inPos"), 0) << "the attribute bound to 0 stays bound";
        glUseProgram(pass->glName);
        renderer->currentPass = pass;
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        renderer->clear(NColor8(0, 0, 0, 255), 1.0f);
        TestDrawing::Mesh quad;
        quad.AddQuad(-1, -1, 1, 1, 255, 255, 255);
        TestDrawing::Draw(quad);
        std::array<uint8_t, 4> centre{};
        NGLReadBack::ReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
        return centre;
    }

    // The file's entries, and the device it was written for.
    NProgramCache::Entries Entries(uint64_t& device) const
    {
        const std::string bytes = ReadAll(path);
        device = 0;
        if (bytes.size() >= 16)
            memcpy(&device, bytes.data() + 8, sizeof device); // little-endian, as this machine
        NProgramCache::Entries entries;
        std::string error;
        EXPECT_EQ(NProgramCache::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), device, entries,
                                       error),
                  NProgramCache::ParseResult::Read)
            << error;
        return entries;
    }

    bool WriteEntries(uint64_t device, const NProgramCache::Entries& entries) const
    {
        const std::vector<uint8_t> bytes = NProgramCache::Serialise(device, entries);
        return WriteAll(path, std::string(bytes.begin(), bytes.end()));
    }

    static constexpr const char* SolidSource = "void main() { gl_FragColor = vec4(0.2, 0.4, 0.6, 1.0); }\n";
    const std::array<uint8_t, 4> Solid{51, 102, 153, 255};
    std::string path;
};

TEST_F(NProgramCacheRun, AProgramBuiltOnceLoadsFromTheFileInTheNextRunAndDrawsTheSame)
{
    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 1);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 0);
    renderer->SaveProgramCache();
    ASSERT_FALSE(ReadAll(path).empty());

    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 1);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 0);
    // Nothing changed: nothing is written.
    const std::string before = ReadAll(path);
    renderer->SaveProgramCache();
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().saves, 0);

    // Changed sources make another program, built from them.
    WritePass("Solid", "Main", "P0", VertexSource, "void main() { gl_FragColor = vec4(1.0); }\n", AttributeSection);
    EXPECT_EQ(BuildAndDraw(), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 0);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 1);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(NProgramCacheRun, ABinaryTheDriverRefusesIsBuiltFromSourceAndReplaced)
{
    EXPECT_EQ(BuildAndDraw(), Solid);
    renderer->SaveProgramCache();
    // Rewritten with each binary's bytes turned over, their hashes matching:
    // a file the driver of another build would have written.
    NProgramCache::Entries entries;
    std::string error;
    const std::string bytes = ReadAll(path);
    uint64_t device = 0;
    memcpy(&device, bytes.data() + 8, sizeof device); // little-endian, as this machine
    ASSERT_EQ(NProgramCache::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), device, entries,
                                   error),
              NProgramCache::ParseResult::Read)
        << error;
    ASSERT_EQ(entries.size(), 1u);
    for (uint8_t& byte : entries.begin()->second.bytes)
        byte = uint8_t(~byte);
    const std::vector<uint8_t> turned = NProgramCache::Serialise(device, entries);
    ASSERT_TRUE(WriteAll(path, std::string(turned.begin(), turned.end())));

    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().refused, 1);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 1);
    EXPECT_TRUE(boxes->Boxes.empty()) << "a refused binary is the cache's matter, not the player's";
    renderer->SaveProgramCache();
    EXPECT_NE(ReadAll(path), std::string(turned.begin(), turned.end()));
    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 1) << "the binary kept in its place loads";
}

TEST_F(NProgramCacheRun, AFileThatIsNoCacheIsLoggedAndReplacedWhileTheEffectsAreBuiltFromSource)
{
    ASSERT_TRUE(WriteAll(path, "not a program cache at all"));
    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 1);
    renderer->SaveProgramCache();
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().saves, 1);
    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 1);
    EXPECT_NE(LogText().find("is not used (it does not start as a program cache)"), std::string::npos);
}

TEST_F(NProgramCacheRun, AFolderInThePlaceOfTheFileTurnsTheCacheOffAndIsLeftAlone)
{
    ASSERT_TRUE(std::filesystem::create_directory(path));
    EXPECT_EQ(BuildAndDraw(), Solid);
    EXPECT_FALSE(renderer->GetProgramCache().IsOpen());
    renderer->SaveProgramCache();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_NE(LogText().find("is not used (it is not a file)"), std::string::npos);
}
// The file a run leaves holds the programs that run built or loaded and no
// other: a program of sources changed since, or a file filled with them,
// never stays to be read at every start. The start-up's save keeps what the
// run may still load; the run's last save drops the rest. A run that then
// loads everything and finds nothing stale writes nothing.
TEST_F(NProgramCacheRun, TheFileKeepsOnlyTheProgramsTheRunBuiltOrLoaded)
{
    const char* const White = "void main() { gl_FragColor = vec4(1.0); }\n";
    const struct
    {
        const char* name;
        // Changes the entries of the file a first run saved with Solid's
        // program; true when they are to be written back.
        std::function<bool(NProgramCache::Entries&)> change;
        const char* fragment; // the source the next runs build
        int kept;             // by the next run
        int loaded;
        int savesAtStartUp; // the next run's, once it built its effect
        int savesAtEnd;
    } cases[] = {
        {"sources changed", [](NProgramCache::Entries&) { return false; }, White, 1, 0, 1, 2},
        {"a stale program beside the loaded one",
         [](NProgramCache::Entries& entries) {
             entries[entries.begin()->first ^ 1] = entries.begin()->second;
             return true;
         },
         SolidSource, 0, 1, 0, 1},
        {"a file full of stale programs",
         [](NProgramCache::Entries& entries) {
             const NProgramCache::Entries first = entries;
             entries.clear();
             for (uint64_t key = 1; entries.size() < NProgramCache::MaxEntries; ++key) {
                 if (first.count(key) != 0)
                     continue;
                 entries[key].format = first.begin()->second.format;
                 entries[key].bytes = {1, 2, 3};
             }
             return true;
         },
         // The full file made room from the programs not used.
         SolidSource, 1, 0, 1, 1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::filesystem::remove(path);
        WritePass("Solid", "Main", "P0", VertexSource, SolidSource, AttributeSection);
        BuildAndDraw();
        renderer->SaveProgramCache();
        uint64_t device = 0;
        const NProgramCache::Entries first = Entries(device);
        ASSERT_EQ(first.size(), 1u);
        NProgramCache::Entries changed = first;
        if (entry.change(changed))
            ASSERT_TRUE(WriteEntries(device, changed));
        WritePass("Solid", "Main", "P0", VertexSource, entry.fragment, AttributeSection);

        const std::array<uint8_t, 4> drawn = BuildAndDraw();
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, entry.kept);
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, entry.loaded);
        renderer->SaveProgramCache();
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().saves, entry.savesAtStartUp);
        renderer->CloseProgramCache();
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().saves, entry.savesAtEnd) << "what was not used is dropped";
        const NProgramCache::Entries written = Entries(device);
        EXPECT_EQ(written.size(), 1u) << "only this run's program";
        if (entry.loaded == 1) {
            const std::vector<uint8_t> asFirst = NProgramCache::Serialise(device, first);
            EXPECT_TRUE(ReadAll(path) == std::string(asFirst.begin(), asFirst.end())) << "the first run's file again";
        }

        const std::string saved = ReadAll(path);
        EXPECT_EQ(BuildAndDraw(), drawn);
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().loaded, 1);
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().kept, 0);
        renderer->SaveProgramCache();
        renderer->CloseProgramCache();
        EXPECT_EQ(renderer->GetProgramCache().GetCounts().saves, 0) << "nothing stale, nothing new";
        EXPECT_TRUE(ReadAll(path) == saved);
    }
}

// A binary the driver refuses is built again from its sources, and whatever
// GL error the refusal raised is not left for the next caller to read.
TEST_F(NProgramCacheRun, ARefusedBinaryLeavesNoGLErrorBehind)
{
    const struct
    {
        const char* name;
        std::function<void(NProgramCache::Entry&)> spoil;
    } cases[] = {
        {"bytes turned over", [](NProgramCache::Entry& entry) {
             for (uint8_t& byte : entry.bytes)
                 byte = uint8_t(~byte);
         }},
        // A driver raises an error for a format it does not offer.
        {"a format the driver does not offer", [](NProgramCache::Entry& entry) { entry.format += 1; }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::filesystem::remove(path);
        EXPECT_EQ(BuildAndDraw(), Solid);
        renderer->SaveProgramCache();
        uint64_t device = 0;
        NProgramCache::Entries entries = Entries(device);
        ASSERT_EQ(entries.size(), 1u);
        const uint64_t key = entries.begin()->first;
        entry.spoil(entries.begin()->second);
        ASSERT_TRUE(WriteEntries(device, entries));

        NProgramCache cache;
        cache.Open(path.c_str());
        ASSERT_TRUE(cache.IsOpen());
        ASSERT_EQ(cache.Size(), 1u);
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        EXPECT_EQ(cache.Load(key), 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(cache.GetCounts().refused, 1);
        EXPECT_EQ(cache.Size(), 0u);
    }
}

// A pipe in the file's place would wait for a writer when opened for
// reading: the cache is turned off at once, the pipe left as it is.
TEST_F(NProgramCacheRun, APipeInThePlaceOfTheFileTurnsTheCacheOffWithoutWaitingForIt)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    {
        StallGuard guard(std::chrono::seconds(10));
        EXPECT_EQ(BuildAndDraw(), Solid);
        EXPECT_FALSE(guard.Fired()) << "opening the cache waited for a writer";
    }
    EXPECT_FALSE(renderer->GetProgramCache().IsOpen());
    renderer->SaveProgramCache();
    struct stat info = {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_NE(LogText().find("is not used (it is not a file)"), std::string::npos);
}
} // namespace
