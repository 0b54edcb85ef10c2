#include "core/NAtomicFile.h"
#include "support/ChildProcess.h"
#include "support/OpenCounter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// What the writer puts between a target's name and the six unique letters
// or digits of its temporary file.
const std::string kMarker = ".unfinished-save~";

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NAtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        NAtomicFile::FailWritesAfterBytes = -1;
        std::filesystem::remove_all(folder);
    }
    // Sweeps the test's folder alone: the root of a sweep that lists no
    // folder below it.
    int SweepFolder() const { return NAtomicFile::RemoveStaleTemporariesBelow(folder.c_str(), {}); }
    // Puts half a save in each stale path and a file of the player's in each
    // kept one, sweeps root and folders below it, and expects the stale ones
    // gone, the kept ones whole and the folders in the test's folder opened
    // openings times in all.
    void ExpectSweep(const std::filesystem::path& root, const std::vector<NAtomicFile::SweptFolder>& folders,
                     const std::vector<std::filesystem::path>& stale, const std::vector<std::filesystem::path>& kept,
                     int openings) const
    {
        for (const std::filesystem::path& path : stale)
            std::ofstream(path) << "half a save";
        for (const std::filesystem::path& path : kept)
            std::ofstream(path) << "kept";
        OpenCounter counter;
        ASSERT_TRUE(counter.WatchTree(folder.string()));
        EXPECT_EQ(NAtomicFile::RemoveStaleTemporariesBelow(root.c_str(), folders), static_cast<int>(stale.size()));
        EXPECT_EQ(counter.TakeFolderOpenings(), openings);
        for (const std::filesystem::path& path : stale)
            EXPECT_FALSE(std::filesystem::exists(path)) << path;
        for (const std::filesystem::path& path : kept)
            EXPECT_EQ(ReadAll(path), "kept") << path;
    }
    size_t EntriesInFolder() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    std::filesystem::path folder;
};

TEST_F(NAtomicFileTest, ReplacesTheWholeFile)
{
    const std::filesystem::path target = folder / "a.txt";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "first version", 13));
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "2nd", 3));
    EXPECT_EQ(ReadAll(target), "2nd");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(NAtomicFileTest, AFailedWriteAtAnyByteLeavesTheOldFileAsItWas)
{
    const std::filesystem::path target = folder / "b.bin";
    const std::string old = "the old contents";
    const std::string next = "a longer replacement text for the file";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), old.data(), old.size()));
    for (size_t limit = 0; limit < next.size(); ++limit)
    {
        NAtomicFile::FailWritesAfterBytes = static_cast<int64_t>(limit);
        NAtomicFile file(target.c_str());
        ASSERT_TRUE(file.IsOpen());
        // Half through Write, half straight through the stream.
        const size_t half = next.size() / 2;
        file.Write(next.data(), half);
        if (file.Stream())
            fwrite(next.data() + half, 1, next.size() - half, file.Stream());
        EXPECT_FALSE(file.Commit()) << limit;
        EXPECT_NE(file.GetError().c_str()[0], '\0');
        EXPECT_EQ(ReadAll(target), old) << limit;
        EXPECT_EQ(EntriesInFolder(), 1u) << limit;
    }
    NAtomicFile::FailWritesAfterBytes = -1;
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), next.data(), next.size()));
    EXPECT_EQ(ReadAll(target), next);
}

TEST_F(NAtomicFileTest, AnUncommittedFileLeavesNothingBehind)
{
    const std::filesystem::path target = folder / "c.txt";
    {
        NAtomicFile file(target.c_str());
        ASSERT_TRUE(file.Write("x", 1));
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(EntriesInFolder(), 0u);
}

// Writers that write through the stream hand over their own verdict; a
// failed write they did not notice still stops the rename.
TEST_F(NAtomicFileTest, StreamWritersCommitOnlyWhatWasWrittenWhole)
{
    const std::filesystem::path target = folder / "e.bin";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "kept", 4));
    struct Case
    {
        const char* what;
        bool writerSaysWritten;
        bool breakTheStream;
    };
    const Case cases[] = {
        {"the writer saw a failure", false, false},
        {"the stream failed unnoticed", true, true},
    };
    for (const Case& c : cases)
    {
        NAtomicFile file(target.c_str());
        ASSERT_NE(file.Stream(), nullptr);
        fputs("replacement", file.Stream());
        if (c.breakTheStream)
        {
            // The disk fills up under the stream: its flush fails and marks it.
            const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
            ASSERT_GE(full, 0);
            ASSERT_GE(dup2(full, fileno(file.Stream())), 0);
            close(full);
            EXPECT_NE(fflush(file.Stream()), 0);
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file.CommitOrReport(c.writerSaysWritten)) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot save \"" + target.string() + "\""), std::string::npos) << said;
        EXPECT_EQ(ReadAll(target), "kept") << c.what;
        EXPECT_EQ(EntriesInFolder(), 1u) << c.what;
    }
}

TEST_F(NAtomicFileTest, AnUnwritableFolderIsAClearFailure)
{
    NAtomicFile file((folder / "missing" / "d.txt").c_str());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(std::string(file.GetError().c_str()).find("d.txt"), std::string::npos);
}
} // namespace

namespace
{
TEST_F(NAtomicFileTest, AFinishedFileTakesTheTargetsPlaceAndMode)
{
    const std::filesystem::path target = folder / "c.bin";
    const std::filesystem::path finished = folder / "c.bin.part";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "old", 3));
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(NAtomicFile::WriteWhole(finished.c_str(), "new", 3));

    ASSERT_TRUE(NAtomicFile::ReplaceWithFinished(finished.c_str(), target.c_str()));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(std::filesystem::exists(finished));
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Nothing finished: the target stays as it was.
    EXPECT_FALSE(NAtomicFile::ReplaceWithFinished(finished.c_str(), target.c_str()));
    EXPECT_EQ(ReadAll(target), "new");
}
} // namespace

namespace
{
// A save through a symbolic link replaces the file the chain of links ends
// at, in that file's folder, and leaves every link a link.
TEST_F(NAtomicFileTest, ASaveThroughALinkUpdatesTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path file = elsewhere / "real.ini";
    const struct
    {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links; // each link and what it holds, the saved one first
        bool fileThere;
    } cases[] = {
        {"an absolute link", {{folder / "a.ini", file}}, true},
        {"a relative link", {{folder / "a.ini", "elsewhere/real.ini"}}, true},
        {"a chain of two", {{folder / "a.ini", "b.ini"}, {folder / "b.ini", file}}, true},
        {"a link to a file not made yet", {{folder / "a.ini", "elsewhere/real.ini"}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        for (const auto& [link, to] : c.links)
        {
            fs::remove(link);
            fs::create_symlink(to, link);
        }
        if (c.fileThere)
        {
            ASSERT_TRUE(NAtomicFile::WriteWhole(file.c_str(), "old", 3));
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        }
        ASSERT_TRUE(NAtomicFile::WriteWhole(c.links.front().first.c_str(), "new", 3));
        EXPECT_EQ(ReadAll(file), "new");
        for (const auto& [link, to] : c.links)
        {
            EXPECT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link), to) << link;
        }
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  c.fileThere ? fs::perms::owner_read | fs::perms::owner_write
                              : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(elsewhere), {})), 1u)
            << "no temporary file is left";
        EXPECT_EQ(EntriesInFolder(), c.links.size() + 1) << "nor beside the link";
        for (const auto& [link, to] : c.links)
            fs::remove(link);
    }
}

TEST_F(NAtomicFileTest, ALoopOfLinksIsAClearFailureThatChangesNothing)
{
    namespace fs = std::filesystem;
    fs::create_symlink("b.ini", folder / "a.ini");
    fs::create_symlink("a.ini", folder / "b.ini");
    NAtomicFile file((folder / "a.ini").c_str());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(std::string(file.GetError().c_str()).find("a.ini"), std::string::npos) << file.GetError().c_str();
    EXPECT_TRUE(fs::is_symlink(folder / "a.ini"));
    EXPECT_TRUE(fs::is_symlink(folder / "b.ini"));
    EXPECT_EQ(EntriesInFolder(), 2u);
}
} // namespace

TEST_F(NAtomicFileTest, StaleTemporariesOfAKilledSaveAreRemovedAndNothingElse)
{
    const std::filesystem::path target = folder / "save.bin";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "saved", 5));
    // A save killed before its rename: the process ends without unwinding.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        NAtomicFile* const file = new NAtomicFile(target.c_str());
        file->Write("half", 4);
        fflush(file->Stream());
        _exit(file->IsOpen() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(EntriesInFolder(), 2u) << "the killed save left its temporary file";

    // Files named as temporaries were before the marker (a killed save of an
    // older build, or the player's own) are no longer told apart: they stay.
    const std::vector<std::string> others = {"save.bin.bak", "save.bin.refused", "save.bin.ab-def", "save.bin.abcdefg",
                                             "save.bin.abcde", "save.bin.Ab12Cd", "save.bin" + kMarker + "Ab12C",
                                             "save.bin" + kMarker + "Ab12Cd7", "save.bin" + kMarker + "Ab-2Cd",
                                             "save.bin.unfinished-saveXAb12Cd", kMarker + "Ab12Cd"};
    for (const std::string& name : others)
        std::ofstream(folder / name) << "kept";
    std::filesystem::create_directory(folder / ("save.bin" + kMarker + "Zz9999"));
    std::filesystem::create_symlink(target, folder / ("save.bin" + kMarker + "Qq1234"));
    // Killed saves of the other files of the folder go too, whether or not
    // that file was ever saved whole.
    const std::vector<std::string> stale = {"save.bin" + kMarker + "Ab12Cd", "other.bin" + kMarker + "Ab12Cd",
                                            "xsave.bin" + kMarker + "Ab12Cd"};
    for (const std::string& name : stale)
        std::ofstream(folder / name) << "stale";

    EXPECT_EQ(SweepFolder(), 1 + static_cast<int>(stale.size()));
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    EXPECT_EQ(ReadAll(target), "saved");
    for (const std::string& name : others)
        EXPECT_EQ(ReadAll(folder / name), "kept") << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ("save.bin" + kMarker + "Zz9999")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / ("save.bin" + kMarker + "Qq1234")));
    EXPECT_EQ(EntriesInFolder(), 1u + others.size() + 2u);
    EXPECT_EQ(SweepFolder(), 0);

    // Through a link, the temporaries lie beside the file it points to.
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::ofstream(elsewhere / ("real.bin" + kMarker + "q9W8e7")) << "stale";
    std::filesystem::create_symlink(elsewhere / "real.bin", folder / "link.bin");
    EXPECT_EQ(SweepFolder(), 1);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / ("real.bin" + kMarker + "q9W8e7")));
}

namespace
{
// The names of folder's entries that hold the temporary files' marker.
std::vector<std::string> Temporaries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename().string().find(kMarker) != std::string::npos)
            names.push_back(entry.path().filename().string());
    }
    return names;
}
} // namespace

// Copies a player keeps of their files under names of their own choosing
// outlive every cleaning, while a killed save's temporary file beside each
// goes.
TEST_F(NAtomicFileTest, ThePlayersOwnCopiesOutliveTheCleaning)
{
    const struct
    {
        const char* target;
        const char* copy;
    } cases[] = {
        {"Config.ini", "Config.ini.backup"},
        {"Config.ini", "Config.ini.2026v1"},
        {"ControlBindings.bnd", "ControlBindings.bnd.backup"},
        {"ConsoleMemory.txt", "ConsoleMemory.txt.before"},
        {"Autosave.gsg", "Autosave.gsg.backup"},
        {"Autosave.gsg", "Autosave.gsg.old123"},
        {"Programs.bin", "Programs.bin.backup"},
        {"Autosave0003.map", "Autosave0003.map.backup"},
        {"demo.map", "demo.map.backup"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.copy);
        ASSERT_TRUE(NAtomicFile::WriteWhole((folder / c.target).c_str(), "saved", 5));
        std::ofstream(folder / c.copy) << "the player's";
        std::ofstream(folder / (std::string(c.target) + kMarker + "k3Jq9Z")) << "half a save";
        EXPECT_EQ(SweepFolder(), 1);
        EXPECT_EQ(ReadAll(folder / c.copy), "the player's");
        EXPECT_EQ(ReadAll(folder / c.target), "saved");
        EXPECT_EQ(Temporaries(folder), std::vector<std::string>());
    }
}

// Two games at once: the second starts (and cleans) while the first holds
// its save between writing and renaming. The first save's temporary file is
// left to it, and its rename then succeeds.
TEST_F(NAtomicFileTest, ASaveInProgressKeepsItsTemporaryFileThroughAnotherGamesCleaning)
{
    const std::filesystem::path target = folder / "Autosave.gsg";
    ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "old", 3));
    int written[2];
    int go[2];
    ASSERT_EQ(pipe(written), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0)
    {
        close(written[0]);
        close(go[1]);
        bool saved = false;
        {
            NAtomicFile file(target.c_str());
            const bool wrote = file.Write("new", 3) && fflush(file.Stream()) == 0;
            char byte = wrote ? 'w' : 'f';
            const bool told = write(written[1], &byte, 1) == 1;
            saved = told && read(go[0], &byte, 1) == 1 && file.Commit();
        }
        _exit(saved ? 0 : 1);
    }
    close(written[1]);
    close(go[0]);
    char byte = 0;
    EXPECT_EQ(read(written[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'w');
    const std::vector<std::string> held = Temporaries(folder);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(SweepFolder(), 0);
    EXPECT_EQ(Temporaries(folder), held);
    byte = 'g';
    EXPECT_EQ(write(go[1], &byte, 1), 1);
    close(go[1]);
    close(written[0]);
    int status = -1;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_EQ(status, 0) << "the first game's save failed";
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(EntriesInFolder(), 1u);

    // The same within one game: a cleaning while a save of it is open.
    {
        NAtomicFile file(target.c_str());
        ASSERT_TRUE(file.Write("newer", 5));
        EXPECT_EQ(SweepFolder(), 0);
        EXPECT_TRUE(file.Commit()) << file.GetError().c_str();
    }
    EXPECT_EQ(ReadAll(target), "newer");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

namespace
{
// Something other than a plain file a save may find at its target.
struct NotAFile
{
    const char* kind; // as the writer's refusal names it (a folder as the system does)
    bool (*make)(const std::filesystem::path& at);
    bool (*isStillThere)(const struct stat& status);
};

bool MakePipe(const std::filesystem::path& at) { return mkfifo(at.c_str(), 0644) == 0; }
bool MakeFolder(const std::filesystem::path& at) { return mkdir(at.c_str(), 0755) == 0; }
// The socket file stays once its descriptor is closed.
bool MakeSocket(const std::filesystem::path& at)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (at.string().size() >= sizeof address.sun_path)
        return false;
    strcpy(address.sun_path, at.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}
// The null device's numbers: writing to it harms nothing, replacing it would
// take a device away.
bool MakeDevice(const std::filesystem::path& at) { return mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

bool IsPipe(const struct stat& status) { return S_ISFIFO(status.st_mode); }
bool IsFolder(const struct stat& status) { return S_ISDIR(status.st_mode); }
bool IsSocket(const struct stat& status) { return S_ISSOCK(status.st_mode); }
bool IsNullDevice(const struct stat& status) { return S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3); }

// Saves to what is at target (itself, or through a link to it) and to the
// link: each save is refused with the writer's line naming the path asked
// for and what is there, and the thing, its link and the folder stay as they
// were, no temporary file left.
void ExpectEverySaveRefused(const std::filesystem::path& folder, const NotAFile& what)
{
    namespace fs = std::filesystem;
    const fs::path target = folder / "Autosave.gsg";
    const fs::path link = folder / "link.gsg";
    ASSERT_TRUE(what.make(target)) << what.kind << ": " << strerror(errno);
    fs::create_symlink(target, link);
    for (const fs::path& path : {target, link})
    {
        SCOPED_TRACE(std::string(what.kind) + (path == link ? " through a link" : ""));
        {
            NAtomicFile file(path.c_str());
            EXPECT_FALSE(file.IsOpen());
            EXPECT_FALSE(file.Write("new", 3));
            EXPECT_FALSE(file.Commit());
            const std::string error = file.GetError().c_str();
            EXPECT_EQ(error.rfind("cannot save \"" + path.string() + "\": ", 0), 0u) << error;
            EXPECT_NE(error.find(what.kind), std::string::npos) << error;
            if (path == link)
            {
                EXPECT_NE(error.find("\"" + target.string() + "\", where its link leads"), std::string::npos) << error;
            }
        }
        {
            // A finished download is refused there too, saying why as a save
            // does, and stays.
            const fs::path part = folder / "Autosave.gsg.part";
            std::ofstream(part) << "new";
            NString why;
            EXPECT_FALSE(NAtomicFile::ReplaceWithFinished(part.c_str(), path.c_str(), &why));
            const std::string said = why.c_str();
            EXPECT_EQ(said.rfind("cannot save \"" + path.string() + "\": ", 0), 0u) << said;
            EXPECT_NE(said.find(what.kind), std::string::npos) << said;
            if (path == link)
            {
                EXPECT_NE(said.find("\"" + target.string() + "\", where its link leads"), std::string::npos) << said;
            }
            EXPECT_EQ(ReadAll(part), "new");
            fs::remove(part);
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(NAtomicFile::WriteWhole(path.c_str(), "new", 3));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot save \"" + path.string() + "\""), std::string::npos) << said;

        struct stat status;
        ASSERT_EQ(lstat(target.c_str(), &status), 0);
        EXPECT_TRUE(what.isStillThere(status)) << what.kind << " was replaced";
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})), 2u)
            << "a temporary file was left";
    }
}
} // namespace

// Only a plain file is replaced: a save over anything else would destroy it
// (a pipe, a socket, a device node become a plain file) or fail only at the
// rename, after the whole save was written.
TEST_F(NAtomicFileTest, ASaveOverAnythingButAPlainFileIsRefusedBeforeWriting)
{
    const NotAFile cases[] = {
        {"a pipe", &MakePipe, &IsPipe},
        {"a socket", &MakeSocket, &IsSocket},
        {"Is a directory", &MakeFolder, &IsFolder},
    };
    for (const NotAFile& c : cases)
    {
        ExpectEverySaveRefused(folder, c);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
}

TEST_F(NAtomicFileTest, ASaveOverADeviceNodeIsRefusedBeforeWriting)
{
    const NotAFile device = {"a device", &MakeDevice, &IsNullDevice};
    if (!device.make(folder / "probe"))
        GTEST_SKIP() << "no device node can be made here (" << strerror(errno) << "): the device case is not tested";
    std::filesystem::remove(folder / "probe");
    ExpectEverySaveRefused(folder, device);
}

// Whatever bits the replaced file had, its owner can read and write what
// replaces it: a save over a file that had lost them must stay readable for
// the next run. The other bits are kept.
TEST_F(NAtomicFileTest, TheSavedFileKeepsTheOldModeWithReadAndWriteForItsOwner)
{
    const struct
    {
        int before; // -1: no file there yet
        std::filesystem::perms after;
    } cases[] = {{-1, std::filesystem::perms(0644)}, {0000, std::filesystem::perms(0600)},
                 {0200, std::filesystem::perms(0600)}, {0444, std::filesystem::perms(0644)},
                 {0640, std::filesystem::perms(0640)}, {0751, std::filesystem::perms(0751)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before);
        for (const bool finished : {false, true})
        {
            const std::filesystem::path target = folder / "Autosave.gsg";
            std::filesystem::remove(target);
            if (c.before >= 0)
            {
                ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "old", 3));
                ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.before)), 0);
            }
            if (finished)
            {
                const std::filesystem::path part = folder / "Autosave.gsg.part";
                std::ofstream(part) << "new";
                ASSERT_TRUE(NAtomicFile::ReplaceWithFinished(part.c_str(), target.c_str()));
            }
            else
            {
                ASSERT_TRUE(NAtomicFile::WriteWhole(target.c_str(), "new", 3));
            }
            EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all, c.after)
                << (finished ? "a finished file" : "a save");
        }
    }
}

// The same as a player sees it, without root's right to read any file: the
// next start reads back what a save over an unreadable file wrote.
TEST_F(NAtomicFileTest, ASaveOverAnUnreadableFileCanBeReadBack)
{
    int status = -1;
    const std::vector<std::string> report = InUnprivilegedChild(
        folder.string(),
        [&](std::vector<std::string>& lines) {
            const std::filesystem::path target = folder / "Autosave.gsg";
            const bool placed =
                NAtomicFile::WriteWhole(target.c_str(), "old", 3) && chmod(target.c_str(), 0) == 0;
            const bool saved = placed && NAtomicFile::WriteWhole(target.c_str(), "new", 3);
            std::ifstream in(target, std::ios::binary);
            lines.push_back(std::string("saved=") + (saved ? "yes" : "no"));
            lines.push_back("read=" + (in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(cannot open)"));
        },
        status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(Reported(report, "unprivileged"), "yes");
    EXPECT_EQ(Reported(report, "saved"), "yes");
    EXPECT_EQ(Reported(report, "read"), "new");
}

// Every file saved in a folder leaves its temporary file there when killed,
// the copies kept beside a refused file included: the cleaning for any one
// target of that folder removes them all, and still leaves alone a save in
// progress and the player's own files.
TEST_F(NAtomicFileTest, TheCleaningCoversEveryFileSavedInTheTargetsFolder)
{
    const std::vector<std::string> killed = {"Autosave.gsg", "Autosave.gsg.refused", "Autosave.gsg.refused.2",
                                             "Config.ini.refused.20", "Screenshot0001.bmp"};
    for (const std::string& name : killed)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            NAtomicFile* const file = new NAtomicFile((folder / name).c_str());
            const bool written = file->Write("half", 4) && fflush(file->Stream()) == 0;
            _exit(written ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0) << name;
    }
    ASSERT_EQ(Temporaries(folder).size(), killed.size());
    std::ofstream(folder / "Autosave.gsg.refused.2.backup") << "the player's";

    NAtomicFile inProgress((folder / "Autosave.gsg.refused.3").c_str());
    ASSERT_TRUE(inProgress.Write("kept", 4));

    EXPECT_EQ(SweepFolder(), static_cast<int>(killed.size()));
    const std::vector<std::string> left = Temporaries(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().rfind("Autosave.gsg.refused.3" + kMarker, 0), 0u) << left.front();
    EXPECT_EQ(ReadAll(folder / "Autosave.gsg.refused.2.backup"), "the player's");
    EXPECT_TRUE(inProgress.Commit()) << inProgress.GetError().c_str();
    EXPECT_EQ(ReadAll(folder / "Autosave.gsg.refused.3"), "kept");
    EXPECT_EQ(EntriesInFolder(), 2u);
}

// A save through a link writes its temporary file where the chain of links
// ends: the start-up sweep follows links there as the writer does. A linked
// folder is read as one of the root's own; beside a linked file only that
// file's temporaries go, since the folder it lies in may hold anything. No
// folder but the root, the ones listed and the ones links to files lead
// into is read, and each once, however many names lead to it.
TEST_F(NAtomicFileTest, TheSweepReadsEachFolderASaveWritesInOnceAndNoOther)
{
    namespace fs = std::filesystem;
    const fs::path root = folder / "user";
    const fs::path synced = folder / "synced";
    const fs::path cloud = folder / "cloud";
    const fs::path outside = folder / "outside";
    fs::create_directories(root / "Config");
    fs::create_directories(root / "Other");
    fs::create_directories(synced / "deeper");
    fs::create_directories(cloud);
    fs::create_directories(outside);
    // A linked folder, listed under two names; a linked file with a link
    // holding another link on the way; a link to a file not saved yet; links
    // to folders inside the folders read, back into the root among them; a
    // link to a folder that is not listed.
    fs::create_directory_symlink(synced, root / "Saves");
    fs::create_directory_symlink("../synced", root / "Screenshots");
    fs::create_symlink("../../cloud/hop.ini", root / "Config" / "Config.ini");
    fs::create_symlink("grisum.ini", cloud / "hop.ini");
    fs::create_symlink(cloud / "bindings.bnd", root / "Config" / "ControlBindings.bnd");
    fs::create_directory_symlink(root, synced / "back");
    fs::create_directory_symlink("..", root / "Config" / "up");
    fs::create_directory_symlink(outside, root / "Linked");
    const std::vector<fs::path> stale = {synced / ("Autosave.gsg" + kMarker + "Kx81Qa"),
                                         cloud / ("grisum.ini" + kMarker + "Q1w2E3"),
                                         cloud / ("bindings.bnd" + kMarker + "a1B2c3"),
                                         root / "Config" / ("Config.ini.refused" + kMarker + "Zx81Qp"),
                                         root / ("Top.ini" + kMarker + "Zx81Qp")};
    const std::vector<fs::path> kept = {synced / "Autosave.gsg.backup",
                                        synced / "deeper" / ("Shot0001.png" + kMarker + "Pq7Rs8"),
                                        cloud / ("notes.txt" + kMarker + "Ab12Cd"),
                                        cloud / ("hop.ini" + kMarker + "Ab12Cd"),
                                        cloud / "grisum.ini.backup",
                                        root / "Other" / ("Mine.map" + kMarker + "Ab12Cd"),
                                        outside / ("Mine.map" + kMarker + "Ab12Cd")};
    // The root, "Config/", the synced folder and the folder the linked files
    // lie in are read.
    ExpectSweep(root, {{"Config/"}, {"Saves/"}, {"Screenshots/"}}, stale, kept, 4);
    for (const fs::path& link : {root / "Saves", root / "Config" / "Config.ini", cloud / "hop.ini", synced / "back"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
}

// A folder whose subfolders hold saved files too (a dump's, made after the
// names of what it dumps) is read down to the levels it asks for, a link to
// a folder counting as one; a link back up is read no second time.
TEST_F(NAtomicFileTest, TheSweepReadsTheLevelsBelowAFolderThatAsksForThem)
{
    namespace fs = std::filesystem;
    const fs::path root = folder / "user";
    const fs::path synced = folder / "synced";
    fs::create_directories(root / "Dump" / "real" / "deeper");
    fs::create_directories(synced / "two");
    fs::create_directory_symlink(synced, root / "Dump" / "linked");
    fs::create_directory_symlink(root / "Dump", synced / "back");
    const std::vector<fs::path> stale = {root / "Dump" / ("a.dds" + kMarker + "Ab12Cd"),
                                         root / "Dump" / "real" / ("b.dds" + kMarker + "Ab12Cd"),
                                         synced / ("c.dds" + kMarker + "Ab12Cd")};
    const std::vector<fs::path> kept = {root / "Dump" / "real" / "deeper" / ("d.dds" + kMarker + "Ab12Cd"),
                                        synced / "two" / ("e.dds" + kMarker + "Ab12Cd")};
    // The root, "Dump/", "real/" and the synced folder are read.
    ExpectSweep(root, {{"Dump/", 1}}, stale, kept, 4);
}

// A finished file over a link replaces the file the chain of links ends at,
// as a save does; one that cannot take the target's place says why.
TEST_F(NAtomicFileTest, AFinishedFileOverALinkReplacesTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path file = elsewhere / "real.bin";
    const fs::path link = folder / "data.bin";
    const struct
    {
        const char* name;
        fs::path holds;
        bool fileThere;
    } cases[] = {
        {"an absolute link", file, true},
        {"a relative link", "elsewhere/real.bin", true},
        {"a link to a file not made yet", "elsewhere/real.bin", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        fs::remove(link);
        fs::create_symlink(c.holds, link);
        if (c.fileThere)
        {
            std::ofstream(file) << "old";
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        }
        const fs::path part = elsewhere / "real.bin.part";
        std::ofstream(part) << "new";
        NString why = "not asked";
        ASSERT_TRUE(NAtomicFile::ReplaceWithFinished(part.c_str(), link.c_str(), &why)) << why.c_str();
        EXPECT_STREQ(why.c_str(), "");
        EXPECT_EQ(ReadAll(file), "new");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.holds);
        EXPECT_FALSE(fs::exists(part));
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  c.fileThere ? fs::perms::owner_read | fs::perms::owner_write : fs::perms(0644));
    }

    // A loop of links, and a finished file that is not there.
    fs::remove(link);
    fs::create_symlink("loop.bin", link);
    fs::create_symlink("data.bin", folder / "loop.bin");
    const fs::path part = folder / "data.bin.part";
    std::ofstream(part) << "new";
    NString why;
    EXPECT_FALSE(NAtomicFile::ReplaceWithFinished(part.c_str(), link.c_str(), &why));
    EXPECT_EQ(std::string(why.c_str()), "cannot save \"" + link.string() + "\": " + strerror(ELOOP));
    EXPECT_EQ(ReadAll(part), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(NAtomicFile::ReplaceWithFinished((folder / "none.part").c_str(), file.c_str(), &why));
    EXPECT_EQ(std::string(why.c_str()), "cannot save \"" + file.string() + "\": " + strerror(ENOENT));
    EXPECT_EQ(ReadAll(file), "new");
}
