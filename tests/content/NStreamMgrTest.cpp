/*
 * Tests how the singleton stream manager finds content across ordered sources. The fixture builds
 * a temporary folder with loose files, a Mods folder and two packs, then registers them as the
 * working directory, the Mods folder, Engine.npk and Game.npk. Each test then queries the manager
 * for the supplying source index, contents, sizes, streams, container info, listings, removals or
 * a content dump. SetUp moves the working directory into the temporary root, so TearDown must
 * destroy the singleton and move back before the base class deletes that folder.
 */
#include "content/NPackFile.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NFileIO.h"

#include "ContentTestSupport.h"
#include "support/OpenCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace content_test;

namespace
{
// Sources as the program registers them: the working directory (the
// executable's folder) first, then a mods folder, then the packs.
class StreamMgrTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The folder the test binary runs in is given back at the end: the
        // temporary one is deleted, and later tests find their fixtures
        // relative to the first.
        ASSERT_NE(getcwd(startFolder, sizeof startFolder), nullptr);
        // The chdir comes before the sources are added, so the empty folder source and the
        // relative writes and pack paths below all resolve inside the temporary root.
        ASSERT_EQ(chdir(root.c_str()), 0);
        MakeFolder("Mods");
        WriteFile("loose.txt", "loose copy");
        WriteFile("Mods/mod.txt", "from mods");
        WriteFile("Mods/level.gam", "mod level");
        WriteFile("level.gam", "loose level");
        // Engine.npk repeats loose.txt, mod.txt and level.gam so that folder-over-pack precedence
        // shows. packed.txt is also in Game.npk so that pack-over-pack precedence shows.
        WriteFile("Engine.npk", PackBytes({{"loose.txt", "pack copy"},
                                           {"mod.txt", "pack mod"},
                                           {"packed.txt", "packed only"},
                                           {"level.gam", "pack level"},
                                           {"Maps/start.GAM", "start"}}));
        WriteFile("Game.npk", PackBytes({{"packed.txt", "second pack"}, {"game.txt", "game"}}));
        // The resulting source indices are 0 for "", 1 for root+"Mods/", 2 for Engine.npk and 3
        // for Game.npk, and the expected values in every test depend on this order.
        manager = NStreamMgr::GetInstance();
        manager->AddSourceFolder("");
        manager->AddSourceFolder((root + "Mods").c_str());
        manager->AddSourcePack("Engine.npk");
        manager->AddSourcePack("Game.npk");
    }

    void TearDown() override
    {
        // Destroying the singleton means the next test's GetInstance starts empty and holds
        // exactly these four sources, which counts such as 4u and 6u assume.
        NStreamMgr::DestroyInstance();
        // This is skipped when startFolder was never filled, for instance when SetUp stopped
        // before getcwd.
        if (startFolder[0] != 0)
            EXPECT_EQ(chdir(startFolder), 0);
        TempFolderTest::TearDown();
    }

    char startFolder[4096] = {};

    // The string is built from size rather than a terminator, so bytes compare exactly. On failure
    // it checks that the manager reset data to null and size to -1.
    std::string Read(const char* name, EStreamSource kind = StreamSource_Any, bool terminate = false)
    {
        char* data = nullptr;
        int size = 0;
        if (!manager->ReadContentsAllocChar(name, data, size, kind, terminate))
        {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, -1);
            return "<absent>";
        }
        std::string out(data, size);
        delete[] data;
        return out;
    }

    NStreamMgr* manager = nullptr;
};
} // namespace

TEST_F(StreamMgrTest, FirstSourceInOrderSuppliesTheFile)
{
    // The source field is the index FindSource should return, or -1 when no source has the name.
    // PACKED.txt in upper case still matches the pack entry packed.txt.
    const struct { const char* name; int source; const char* bytes; } cases[] = {
        {"loose.txt", 0, "loose copy"},    // the working directory beats the pack
        {"mod.txt", 1, "from mods"},       // the mods folder beats the pack
        {"PACKED.txt", 2, "packed only"},  // the first pack beats the second
        {"game.txt", 3, "game"},
        {"missing.txt", -1, "<absent>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(manager->FindSource(c.name), c.source) << c.name;
        EXPECT_EQ(manager->FileExistsS(c.name), c.source >= 0) << c.name;
        EXPECT_EQ(Read(c.name), c.bytes) << c.name;
        // The expected size is the length of the expected bytes, for example 10 for "loose copy",
        // or -1 when the file is absent.
        EXPECT_EQ(manager->GetFileSizeS(c.name), c.source >= 0 ? static_cast<int>(strlen(c.bytes)) : -1) << c.name;
    }

    // Removing the loose file makes the pack's copy visible.
    ASSERT_EQ(remove("loose.txt"), 0);
    // Lookups are not cached, so the next call falls through to index 2, the first pack holding
    // the name.
    EXPECT_EQ(manager->FindSource("loose.txt"), 2);
    EXPECT_EQ(Read("loose.txt"), "pack copy");
}

TEST_F(StreamMgrTest, KindRestrictsTheSourcesTried)
{
    // The kind filter skips folders, so loose.txt comes from index 2 even though folder 0 holds
    // it. Indices stay positions in the full list, so game.txt is still 3.
    EXPECT_EQ(manager->FindSource("loose.txt", false, StreamSource_Pack), 2);
    EXPECT_EQ(Read("loose.txt", StreamSource_Pack), "pack copy");
    EXPECT_EQ(manager->FindSource("packed.txt", false, StreamSource_Folder), -1);
    EXPECT_EQ(manager->FindSource("mod.txt", false, StreamSource_Folder), 1);
    EXPECT_EQ(manager->FindSource("game.txt", false, StreamSource_Pack), 3);
}

TEST_F(StreamMgrTest, FolderPathsAreNormalised)
{
    // "Maps" gains a trailing slash and nullptr adds nothing, giving 4 + 2 = 6 sources. Pack
    // sources carry a null folder.
    manager->AddSourceFolder("Maps");
    manager->AddSourceFolder("Saves/");
    manager->AddSourceFolder(nullptr);
    const NUtilVector<NStreamMgr::StreamSource>& sources = manager->GetSources();
    ASSERT_EQ(sources.count, 6u);
    EXPECT_STREQ(sources[0].folder, "");
    EXPECT_EQ(std::string(sources[1].folder), root + "Mods/");
    EXPECT_EQ(sources[2].folder, nullptr);
    EXPECT_NE(sources[2].pack, nullptr);
    EXPECT_STREQ(sources[4].folder, "Maps/");
    EXPECT_STREQ(sources[5].folder, "Saves/");
}

TEST_F(StreamMgrTest, PacksThatCannotBeUsedAreHandledAtAdding)
{
    // Each of these four is refused at adding, so the count stays at the fixture's 4.
    manager->AddSourcePack("Missing.npk");
    manager->AddSourcePack("");
    manager->AddSourcePack(nullptr);
    manager->AddSourcePack("Mods"); // a folder is no pack
    EXPECT_EQ(manager->GetSources().count, 4u);

    // A file too short for a header is still a source; it holds nothing.
    WriteFile("Short.npk", "npk");
    // stderr is captured only to keep the output quiet. The short file becomes a fifth source with
    // no entries.
    testing::internal::CaptureStderr();
    manager->AddSourcePack("Short.npk");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager->GetSources().count, 5u);
    EXPECT_EQ(manager->FindSource("anything", false, StreamSource_Pack), -1);
}

// The loose file gets a terminator only when terminate is true, while a pack entry always gets
// one. The sizes are 10 for "loose copy" and 11 for "packed only".
TEST_F(StreamMgrTest, TerminatorOnlyWhenAskedForLooseFilesAlwaysForPacks)
{
    for (const bool terminate : {false, true})
    {
        char* data = nullptr;
        int size = 0;
        ASSERT_TRUE(manager->ReadContentsAllocChar("loose.txt", data, size, StreamSource_Any, terminate));
        EXPECT_EQ(size, 10);
        if (terminate)
        {
            EXPECT_EQ(data[size], '\0');
        }
        delete[] data;

        void* bytes = nullptr;
        ASSERT_TRUE(manager->ReadContentsAlloc("packed.txt", bytes, size, StreamSource_Any, terminate));
        EXPECT_EQ(size, 11);
        EXPECT_EQ(static_cast<char*>(bytes)[size], '\0');
        delete[] static_cast<char*>(bytes);
    }
}

TEST_F(StreamMgrTest, NamesThatLeaveAFolderAreNotFound)
{
    WriteFile("secret.txt", "secret");
    const std::string absolute = root + "secret.txt";
    // These names are rejected: parent references, an absolute path, a backslash separator and the
    // empty name.
    const char* names[] = {"../secret.txt", "Mods/../secret.txt", absolute.c_str(), "Mods\\mod.txt", ""};
    for (const char* name : names)
    {
        EXPECT_EQ(manager->FindSource(name), -1) << name;
        EXPECT_EQ(Read(name), "<absent>") << name;
        FILE* stream = nullptr;
        // 2 is the same result sopen gives for a missing file.
        EXPECT_EQ(manager->sopen(&stream, name), 2) << name;
    }
    // Through the folder that holds it, the same file is found.
    EXPECT_EQ(Read("secret.txt"), "secret");
}

TEST_F(StreamMgrTest, FoldersAreNotFiles)
{
    // A folder whose name looks like a file's is neither found nor sized.
    MakeFolder("folder.txt");
    EXPECT_EQ(manager->FindSource("folder.txt"), -1);
    EXPECT_EQ(manager->GetFileSizeS("folder.txt"), -1);
}

TEST_F(StreamMgrTest, SopenGivesAStreamAtTheFilesFirstByte)
{
    FILE* stream = nullptr;
    ASSERT_EQ(manager->sopen(&stream, "loose.txt"), 0);
    char* data = nullptr;
    EXPECT_EQ(ReadFileToBuffer(stream, data), 10);
    EXPECT_STREQ(data, "loose copy");
    delete[] data;
    fclose(stream);

    // From a pack: only the entry, measured and read like a file of its own.
    stream = nullptr;
    // A stream opened from a pack is limited to the entry, so its size is 11 rather than the size
    // of the whole pack.
    ASSERT_EQ(manager->sopen(&stream, "packed.txt"), 0);
    EXPECT_EQ(GetFileSize(stream), 11);
    EXPECT_EQ(ReadFileToBuffer(stream, data), 11);
    EXPECT_STREQ(data, "packed only");
    delete[] data;
    fclose(stream);

    // stdin serves as a marker: a failed sopen must leave the caller's pointer unchanged.
    FILE* untouched = stdin;
    EXPECT_EQ(manager->sopen(&untouched, "missing.txt"), 2);
    EXPECT_EQ(untouched, stdin);
}

TEST_F(StreamMgrTest, FileInfoNamesTheContainer)
{
    int size = 0;
    int offset = 0;
    const char* container = nullptr;
    // For a folder file the offset is 0 and the container is the file's own path. For a pack entry
    // the container is the pack path and the offset is where the entry starts in it.
    manager->GetFileInfo("mod.txt", size, offset, container);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(offset, 0);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(std::string(container), root + "Mods/mod.txt");

    // The path stays valid after further lookups.
    const char* kept = container;
    manager->GetFileInfo("loose.txt", size, offset, container);
    // The working-directory source has an empty folder, so the container is just the bare name.
    EXPECT_STREQ(container, "loose.txt");
    manager->GetFileInfo("mod.txt", size, offset, container);
    EXPECT_EQ(container, kept);
    EXPECT_EQ(std::string(kept), root + "Mods/mod.txt");

    manager->GetFileInfo("packed.txt", size, offset, container);
    EXPECT_EQ(size, 11);
    EXPECT_STREQ(container, "Engine.npk");
    FILE* file = fopen(container, "rb");
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    // The offset and size alone are enough to read the entry's raw bytes straight out of the pack
    // file.
    ASSERT_EQ(fseek(file, offset, SEEK_SET), 0);
    EXPECT_EQ(fread(buffer, 1, size, file), 11u);
    EXPECT_STREQ(buffer, "packed only");
    fclose(file);

    const char* before = "before";
    container = before;
    // For a missing name, size and offset become -1 while the container pointer is left as it was.
    manager->GetFileInfo("missing.txt", size, offset, container);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(container, before);
}

TEST_F(StreamMgrTest, OpenWithInfoAgreesWithSopenAndFileInfo)
{
    // For each name, OpenWithInfo must return sopen's code and the same bytes, and also the size,
    // offset and container GetFileInfo gives. missing.txt checks that nothing is set in either
    // call.
    for (const char* name : {"loose.txt", "mod.txt", "packed.txt", "missing.txt"})
    {
        SCOPED_TRACE(name);
        FILE* alone = nullptr;
        const int answer = manager->sopen(&alone, name);
        std::string expected = "<no stream>";
        char* data = nullptr;
        if (answer == 0)
        {
            ASSERT_GE(ReadFileToBuffer(alone, data), 0);
            expected = data;
            delete[] data;
            fclose(alone);
        }
        int infoSize = 0, infoOffset = 0;
        const char* infoContainer = "untouched";
        manager->GetFileInfo(name, infoSize, infoOffset, infoContainer);

        FILE* stream = nullptr;
        int size = 0, offset = 0;
        const char* container = "untouched";
        EXPECT_EQ(manager->OpenWithInfo(name, &stream, size, offset, container), answer);
        std::string got = "<no stream>";
        if (stream != nullptr)
        {
            ASSERT_GE(ReadFileToBuffer(stream, data), 0);
            got = data;
            delete[] data;
            fclose(stream);
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(size, infoSize);
        EXPECT_EQ(offset, infoOffset);
        EXPECT_STREQ(container, infoContainer);
    }
}

TEST_F(StreamMgrTest, EveryLookupThatReadsALooseFileOpensItOnce)
{
    // OpenCounter watches the root folder, and each lookup below must open loose.txt exactly once
    // as counted by Take.
    OpenCounter opens(root);
    ASSERT_TRUE(opens.IsWatching());
    int size = 0, offset = 0;
    const char* container = nullptr;
    const struct
    {
        const char* what;
        std::function<void()> run;
    } lookups[] = {
        {"exists", [&] { EXPECT_TRUE(manager->FileExistsS("loose.txt")); }},
        {"size", [&] { EXPECT_EQ(manager->GetFileSizeS("loose.txt"), 10); }},
        {"read", [&] { EXPECT_EQ(Read("loose.txt"), "loose copy"); }},
        {"info", [&] { manager->GetFileInfo("loose.txt", size, offset, container); }},
        {"sopen", [&] {
             FILE* stream = nullptr;
             ASSERT_EQ(manager->sopen(&stream, "loose.txt"), 0);
             fclose(stream);
         }},
        {"open with info", [&] {
             FILE* stream = nullptr;
             ASSERT_EQ(manager->OpenWithInfo("loose.txt", &stream, size, offset, container), 0);
             fclose(stream);
         }},
    };
    for (const auto& lookup : lookups)
    {
        SCOPED_TRACE(lookup.what);
        lookup.run();
        EXPECT_EQ(opens.Take("loose.txt"), 1);
    }
}

TEST_F(StreamMgrTest, ListFilesGoesThroughEverySource)
{
    NUtilVector<NString> out;
    manager->ListFiles(out, "*.gam");
    std::vector<std::string> names;
    for (const NString& name : out)
        names.push_back(name.c_str());
    // Results follow source order. Folder 0 gives a bare name and does not descend into Mods, the
    // Mods folder gives a full path, and Engine.npk gives its entries, including the upper-case
    // .GAM one. Game.npk has no match.
    const std::vector<std::string> expected = {"level.gam", root + "Mods/level.gam", "level.gam", "Maps/start.GAM"};
    EXPECT_EQ(names, expected);
}

TEST_F(StreamMgrTest, RemovingSourcesKeepsTheOthersInOrder)
{
    // Removal matches the stored path exactly, so the lower-case engine.npk removes nothing.
    // packed.txt then comes from Game.npk.
    manager->RemoveSourceFolder("");
    manager->RemoveSourcePack("Engine.npk");
    manager->RemoveSourcePack("engine.npk"); // exact match only: nothing
    const NUtilVector<NStreamMgr::StreamSource>& sources = manager->GetSources();
    ASSERT_EQ(sources.count, 2u);
    EXPECT_EQ(std::string(sources[0].folder), root + "Mods/");
    EXPECT_STREQ(sources[1].pack->GetPath(), "Game.npk");
    EXPECT_EQ(Read("packed.txt"), "second pack");

    // With no sources left, nothing can be found.
    manager->CloseAllSources();
    EXPECT_EQ(manager->GetSources().count, 0u);
    EXPECT_EQ(manager->FindSource("packed.txt"), -1);
}

TEST_F(StreamMgrTest, DumpAllContentWritesEveryPackButNoFolder)
{
    NUtilVector<NString> excluded;
    // GAME.TXT in upper case still excludes game.txt from the dump.
    excluded.push(NString("GAME.TXT"));
    EXPECT_TRUE(manager->DumpAllContent(excluded));

    NString folder;
    ASSERT_TRUE(GetLocalAppDataPath(folder, NCore::GetInstance()->GetLocalAppDataPathName(),
                                    NCore::GetInstance()->GetContentDumpFolderName(), false));
    const std::string dump = folder.c_str();
    // The later pack's copy of a name overwrites the earlier one's.
    EXPECT_EQ(ReadFile(dump + "packed.txt"), "second pack");
    EXPECT_EQ(ReadFile(dump + "loose.txt"), "pack copy");
    EXPECT_EQ(ReadFile(dump + "Maps/start.GAM"), "start");
    EXPECT_FALSE(Exists(dump + "game.txt"));
}
