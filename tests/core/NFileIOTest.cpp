#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NUnmadeFolders.h"
#include "support/StallGuard.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every test gets its own temporary per-user folder.
class FileIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(userFolder.IsValid());
        root = userFolder.Root() + "/";
    }
    void TearDown() override { EXPECT_TRUE(userFolder.Remove()) << root; }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = root + name;
        EXPECT_TRUE(WriteAll(path, bytes)) << path;
        return path;
    }

    static bool IsFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    TempUserFolder userFolder{"fileio-test"};
    std::string root;
};

// Expects open to give no file, at once, with errno set to why.
template <typename Open>
void ExpectRefusedAtOnce(const Open& open, int why)
{
    StallGuard guard(std::chrono::seconds(5));
    errno = 0;
    FILE* const file = open();
    const int said = errno;
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(guard.Fired()) << "the open waited";
    if (file != nullptr)
        fclose(file);
    else
        EXPECT_EQ(said, why) << strerror(said);
}
} // namespace

TEST_F(FileIOTest, FileExistsWantsARegularFile)
{
    const std::string file = Write("present.txt", "x");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_TRUE(FileExists(Write("empty.txt", "").c_str()));
    EXPECT_FALSE(FileExists(root.c_str()));                     // a folder opens, but is no file
    EXPECT_FALSE(FileExists((root + "missing.txt").c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
}

// A pipe waits for a writer when opened for reading, and a device may wait
// for its hardware: the shared open refuses them (and folders) at once, with
// errno saying why, and a regular file it opens reads as usual.
TEST_F(FileIOTest, OnlyARegularFileIsOpenedAndNothingElseIsWaitedFor)
{
    const std::string pipe = root + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct
    {
        std::string path;
        int why;
    } refused[] = {
        {pipe, EINVAL},
        {"/dev/null", EINVAL},
        {root, EISDIR},
        {root + "missing", ENOENT},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.path);
        ExpectRefusedAtOnce([&] { return OpenRegularFile(c.path.c_str()); }, c.why);
        StallGuard guard(std::chrono::seconds(5));
        EXPECT_FALSE(FileExists(c.path.c_str()));
        unsigned sum = 99;
        EXPECT_FALSE(GetChecksum(c.path.c_str(), sum));
        EXPECT_FALSE(guard.Fired()) << "the checksum's open waited";
    }

    FILE* const file = OpenRegularFile(Write("plain.txt", "plain").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0) << "reads of the file wait for the disk as usual";
    EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0) << "not handed to programs the game starts";
    char* data = nullptr;
    EXPECT_EQ(ReadFileToBuffer(file, data), 5);
    EXPECT_STREQ(data, "plain");
    delete[] data;
    fclose(file);
}

// The logs are opened for writing at start-up: a pipe in a log's place, read
// by somebody or not, a device or a folder is refused without waiting, and a
// plain file is emptied or appended to as asked.
TEST_F(FileIOTest, OnlyARegularFileIsOpenedForWritingAndNothingElseIsWaitedFor)
{
    const std::string pipe = root + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const bool read : {false, true})
    {
        // A reader of the pipe lets an open for writing through at once:
        // only the type check then keeps the log out of it.
        const int reader = read ? open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(read, reader >= 0);
        const struct
        {
            std::string path;
            int why;
        } refused[] = {
            {pipe, read ? EINVAL : ENXIO},
            {"/dev/null", EINVAL},
            {root, EISDIR},
        };
        for (const auto& c : refused)
            for (const bool append : {false, true})
            {
                SCOPED_TRACE(c.path + (append ? ", appended to" : ", emptied") + (read ? ", a reader present" : ""));
                ExpectRefusedAtOnce([&] { return OpenRegularFileForWriting(c.path.c_str(), append); }, c.why);
            }
        if (reader >= 0)
            close(reader);
    }
    struct stat info = {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe stays as it was";

    const std::string plain = Write("plain.txt", "old");
    for (const bool append : {true, false})
    {
        FILE* const file = OpenRegularFileForWriting(plain.c_str(), append);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0) << "writes wait for the disk as usual";
        EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0) << "not handed to programs the game starts";
        EXPECT_EQ(fputs("new", file), 1);
        fclose(file);
        FILE* const back = OpenRegularFile(plain.c_str());
        ASSERT_NE(back, nullptr);
        char* data = nullptr;
        ReadFileToBuffer(back, data);
        EXPECT_STREQ(data, append ? "oldnew" : "new");
        delete[] data;
        fclose(back);
    }
    FILE* const made = OpenRegularFileForWriting((root + "made.txt").c_str(), false);
    EXPECT_NE(made, nullptr) << "a missing file is made";
    if (made != nullptr)
        fclose(made);
}

TEST_F(FileIOTest, SizeAndWholeReadOfAStream)
{
    FILE* file = fopen(Write("data.bin", std::string("ab\0cd", 5)).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    fseek(file, 3, SEEK_SET);
    EXPECT_EQ(GetFileSize(file), 5);
    EXPECT_EQ(ftell(file), 0); // left at the start

    char* data = nullptr;
    ASSERT_EQ(ReadFileToBuffer(file, data), 5);
    EXPECT_EQ(std::string(data, 6), std::string("ab\0cd\0", 6));
    delete[] data;
    fclose(file);

    EXPECT_EQ(GetFileSize(nullptr), -1);
    data = reinterpret_cast<char*>(1);
    EXPECT_EQ(ReadFileToBuffer(nullptr, data), -1);
    EXPECT_EQ(data, nullptr);
}

TEST_F(FileIOTest, ChecksumIsXorOfLittleEndianWords)
{
    unsigned sum = 99;
    // Six bytes: the first word, then the last two bytes as the low half of a word.
    ASSERT_TRUE(GetChecksum(Write("six.bin", "\x01\x02\x03\x04\x10\x20").c_str(), sum));
    EXPECT_EQ(sum, 0x04030201u ^ 0x00002010u);

    ASSERT_TRUE(GetChecksum(Write("eight.bin", std::string("\xff\x00\x00\x80\x0f\x00\x00\x80", 8)).c_str(), sum));
    EXPECT_EQ(sum, 0x800000ffu ^ 0x8000000fu);

    sum = 99;
    EXPECT_TRUE(GetChecksum(Write("empty.bin", "").c_str(), sum));
    EXPECT_EQ(sum, 0u);

    sum = 99;
    EXPECT_FALSE(GetChecksum((root + "missing").c_str(), sum));
    EXPECT_EQ(sum, 0u);
    EXPECT_FALSE(GetChecksum("", sum));
    EXPECT_FALSE(GetChecksum(nullptr, sum));
}

TEST(FileIO, IsVersionComparesMajorThenMinor)
{
    const struct { int major, minor, requiredMajor, requiredMinor; bool result; } cases[] = {
        {2, 0, 1, 9, true},
        {1, 8, 1, 9, false},
        {1, 9, 1, 9, true},
        {1, 10, 1, 9, true},
        {0, 99, 1, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersion(c.major, c.minor, c.requiredMajor, c.requiredMinor), c.result)
            << c.major << "." << c.minor << " vs " << c.requiredMajor << "." << c.requiredMinor;
}

TEST(FileIO, ContainedRelativePaths)
{
    const struct { const char* name; bool contained; } cases[] = {
        {"a.txt", true},
        {"sub/dir/a.txt", true},
        {"..a/b..", true},
        {"./a", true},
        {"", false},
        {nullptr, false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"a\\b", false},
        {"..\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsContainedRelativePath(c.name), c.contained) << (c.name ? c.name : "(null)");
}

TEST_F(FileIOTest, PerUserFolderComesFromThePreferencePath)
{
    const NCore* core = NCore::GetInstance();
    NString path;
    ASSERT_TRUE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), nullptr, false));
    const std::string base = path.c_str();
    EXPECT_EQ(base.rfind(root + "data/", 0), 0u) << base;
    EXPECT_NE(base.find("DRUX Core"), std::string::npos) << base;
    EXPECT_EQ(base.back(), '/');
    EXPECT_TRUE(IsFolder(base));

    // Without the create flag the subfolder is only named.
    ASSERT_TRUE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), core->GetLogsFolderName(), false));
    EXPECT_EQ(std::string(path.c_str()), base + "Logs/");
    EXPECT_FALSE(IsFolder(base + "Logs/"));

    // With it every named level is created; an existing folder is no error.
    const char* folders[] = {core->GetConfigFolderName(), core->GetLocalizationFolderName(),
                             core->GetLogsFolderName(), core->GetModsFolderName(),
                             core->GetScreenshotFolderName(), core->GetContentDumpFolderName(),
                             "Localization/English/"};
    for (const char* folder : folders)
    {
        for (int twice = 0; twice < 2; ++twice)
        {
            ASSERT_TRUE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), folder, true)) << folder;
            EXPECT_EQ(std::string(path.c_str()), base + folder);
            EXPECT_TRUE(IsFolder(path.c_str())) << folder;
        }
    }
}

TEST_F(FileIOTest, PerUserFolderRefusesEscapingSubfolders)
{
    NString path("unchanged");
    EXPECT_FALSE(GetLocalAppDataPath(path, "DRUX Core", "../outside/", true));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_FALSE(IsFolder(root + "data/outside"));
    EXPECT_FALSE(GetLocalAppDataPath(path, "DRUX Core", "/tmp/", true));
}

TEST_F(FileIOTest, PerUserFolderIsOneLevelNamedAfterTheApplication)
{
    // The platform joins the application name onto the data folder as it
    // stands: a name with a separator or a ".." would place the folder
    // elsewhere.
    for (const char* name : {"a/b", "../outside", "..", ".", "", "back\\slash"})
    {
        SCOPED_TRACE(name);
        NString path("unchanged");
        EXPECT_FALSE(GetLocalAppDataPath(path, name, "Logs/", true));
        EXPECT_TRUE(path.IsEmpty());
        EXPECT_FALSE(IsOneFolderLevel(name));
    }
    EXPECT_FALSE(IsFolder(root + "outside"));
    EXPECT_FALSE(IsFolder(root + "data/Grisum Team/a"));
    for (const char* name : {"Grisum", "DRUX Core", "a.b", "..."})
        EXPECT_TRUE(IsOneFolderLevel(name)) << name;
}

TEST_F(FileIOTest, NoPreferencePathMeansNoPerUserFolder)
{
    // Told once while it lasts, and again once it came back after a time
    // with the per-user folder.
    for (int time = 0; time < 2; ++time)
    {
        SCOPED_TRACE(time);
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        testing::internal::CaptureStderr();
        for (int use = 0; use < 3; ++use)
        {
            NString path("unchanged");
            EXPECT_FALSE(GetLocalAppDataPath(path, "DRUX Core", "Logs/", true));
            EXPECT_TRUE(path.IsEmpty());
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("Per-user folder unavailable, running without it: ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        setenv("XDG_DATA_HOME", userFolder.DataHome().c_str(), 1);
        setenv("HOME", userFolder.Root().c_str(), 1);
        NString path;
        EXPECT_TRUE(GetLocalAppDataPath(path, "DRUX Core", "Logs/", true));
    }
}

// However often the game asks for a folder that cannot be made, each cause
// is told once, each folder for itself; a changed cause is told, and so is
// one that comes back after the folder was made.
TEST_F(FileIOTest, AFolderThatCannotBeMadeIsToldOnceForEachCause)
{
    namespace fs = std::filesystem;
    const NCore* core = NCore::GetInstance();
    NString basePath;
    ASSERT_TRUE(GetLocalAppDataPath(basePath, core->GetLocalAppDataPathName(), nullptr, false));
    const std::string base = basePath.c_str();
    const std::string plain = Write("notes.txt", "the player's");
    const std::vector<std::string> folders = {core->GetLogsFolderName(), core->GetScreenshotFolderName(),
                                              core->GetStringDumpFolderName().c_str()};
    enum class Place
    {
        LinkIntoMissing,
        LinkIntoAnotherMissing,
        LinkToAPlainFile,
        PlainFile,
        Folder,
    };
    const struct
    {
        const char* what;
        Place place;
        const char* reason; // the cause told, "" for nothing
    } steps[] = {
        {"a link into a missing folder", Place::LinkIntoMissing, "\": No such file or directory)"},
        {"the same link still", Place::LinkIntoMissing, ""},
        {"the link leads to a plain file now", Place::LinkToAPlainFile, "\": a file, not a folder)"},
        {"the link leads into another missing folder", Place::LinkIntoAnotherMissing,
         "\": No such file or directory)"},
        {"a plain file in the folder's place", Place::PlainFile, "(a file is in its place)"},
        {"the same file still", Place::PlainFile, ""},
        {"the first link back", Place::LinkIntoMissing, "\": No such file or directory)"},
        {"the folder made", Place::Folder, ""},
        {"the same link once more", Place::LinkIntoMissing, "\": No such file or directory)"},
        {"and still", Place::LinkIntoMissing, ""},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        for (const std::string& folder : folders)
        {
            std::string place = base + folder;
            place.pop_back();
            fs::create_directories(fs::path(place).parent_path());
            fs::remove_all(place);
            const std::string name = fs::path(place).filename().string();
            switch (step.place)
            {
            case Place::LinkIntoMissing: fs::create_symlink(root + "missing/" + name, place); break;
            case Place::LinkIntoAnotherMissing: fs::create_symlink(root + "gone/" + name, place); break;
            case Place::LinkToAPlainFile: fs::create_symlink(plain, place); break;
            case Place::PlainFile: ASSERT_TRUE(WriteAll(place, "a file")); break;
            case Place::Folder: break;
            }
        }
        testing::internal::CaptureStderr();
        for (int use = 0; use < 3; ++use)
        {
            for (const std::string& folder : folders)
            {
                NString path;
                EXPECT_EQ(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), folder.c_str(), true),
                          step.place == Place::Folder)
                    << folder;
            }
        }
        const std::string said = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = said.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(said.substr(start, end - start));
        ASSERT_EQ(lines.size(), step.reason[0] != 0 ? folders.size() : 0u) << said;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(lines[i].rfind("The folder \"" + base + folders[i] + "\" cannot be made (", 0), 0u)
                << lines[i];
            EXPECT_NE(lines[i].find(step.reason), std::string::npos) << lines[i];
        }
        EXPECT_EQ(ReadAll(plain), "the player's");
    }
    EXPECT_FALSE(fs::exists(root + "missing"));
    EXPECT_FALSE(fs::exists(root + "gone"));
}

namespace
{
std::vector<std::string> gTold;
void RecordTold(const char* line) { gTold.emplace_back(line); }
} // namespace

// An installed teller (the console's) hears the line instead of standard
// error, and the lines told so far stay listed while their folders fail.
TEST_F(FileIOTest, AFolderThatCannotBeMadeIsToldThroughTheInstalledTellerAndListed)
{
    const NCore* core = NCore::GetInstance();
    NString basePath;
    ASSERT_TRUE(GetLocalAppDataPath(basePath, core->GetLocalAppDataPathName(), nullptr, false));
    const std::string base = basePath.c_str();
    ASSERT_TRUE(WriteAll(base + "Logs", "a file"));
    ASSERT_TRUE(WriteAll(base + "Cache", "a file"));
    gTold.clear();
    const NUnmadeFolders::Teller previous = NUnmadeFolders::SetTeller(&RecordTold);
    testing::internal::CaptureStderr();
    NString path;
    for (int use = 0; use < 2; ++use)
    {
        EXPECT_FALSE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), "Logs/", true));
        EXPECT_FALSE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), "Cache/", true));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    NUnmadeFolders::SetTeller(previous);
    EXPECT_EQ(said, "");
    ASSERT_EQ(gTold.size(), 2u);
    EXPECT_NE(gTold[0].find(base + "Logs/"), std::string::npos) << gTold[0];
    EXPECT_NE(gTold[1].find(base + "Cache/"), std::string::npos) << gTold[1];

    // The folder made is no longer listed; the other one still is.
    ASSERT_EQ(unlink((base + "Logs").c_str()), 0);
    EXPECT_TRUE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), "Logs/", true));
    NUtilVector<NString> listed;
    NUnmadeFolders::GetLines(listed);
    ASSERT_EQ(listed.count, 1u);
    EXPECT_EQ(std::string(listed[0].c_str()), gTold[1]);
}

// A request that says what the failure means for it ends the folder's line
// with that; the cause alone decides whether a line is news, so other
// requests meeting the same cause, with their own words or none, tell
// nothing, and a new cause is told in the words of the request that met it.
TEST_F(FileIOTest, AConsequenceEndsTheFoldersLineButIsNoPartOfItsCause)
{
    namespace fs = std::filesystem;
    const NCore* core = NCore::GetInstance();
    NString basePath;
    ASSERT_TRUE(GetLocalAppDataPath(basePath, core->GetLocalAppDataPathName(), nullptr, false));
    const std::string base = basePath.c_str();
    const std::string cache = base + "Cache";
    const std::string aFile = "The folder \"" + cache + "/\" cannot be made (a file is in its place): ";
    const std::string aLink = "The folder \"" + cache + "/\" cannot be made (its link leads to \"" + base +
                              "missing\": No such file or directory): ";
    const struct
    {
        const char* what;
        bool link;               // the folder is a link into a missing folder, else a file is in its place
        const char* consequence; // null: none
        std::string told;        // empty: nothing
    } requests[] = {
        {"the first request, with its consequence", false, "the request is dropped",
         aFile + "the effects are built again at every start; the request is dropped."},
        {"the same cause without one", false, nullptr, ""},
        {"the same cause with another", false, "something else", ""},
        {"a new cause without one", true, nullptr, aLink + "the effects are built again at every start."},
        {"that cause with one", true, "the request is dropped", ""},
    };
    const NUnmadeFolders::Teller previous = NUnmadeFolders::SetTeller(&RecordTold);
    for (const auto& request : requests)
    {
        SCOPED_TRACE(request.what);
        fs::remove_all(cache);
        if (request.link)
            fs::create_symlink(base + "missing", cache);
        else
            ASSERT_TRUE(WriteAll(cache, "a file"));
        gTold.clear();
        NString path;
        EXPECT_FALSE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), "Cache/", true, request.consequence));
        EXPECT_EQ(gTold, request.told.empty() ? std::vector<std::string>() : std::vector<std::string>{request.told});
    }
    NUnmadeFolders::SetTeller(previous);
    NUtilVector<NString> listed;
    NUnmadeFolders::GetLines(listed);
    std::vector<std::string> ours;
    for (const NString& line : listed)
        if (std::string(line.c_str()).find(cache) != std::string::npos)
            ours.emplace_back(line.c_str());
    EXPECT_EQ(ours, std::vector<std::string>{requests[3].told}) << "the line last told";
    // Made, the folder leaves no line behind for another case.
    fs::remove(cache);
    NString path;
    EXPECT_TRUE(GetLocalAppDataPath(path, core->GetLocalAppDataPathName(), "Cache/", true));
}

TEST_F(FileIOTest, ListAllFilesMatchesAPatternBelowAFolder)
{
    ASSERT_EQ(mkdir((root + "odd [name]").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root + "odd [name]/sub").c_str(), 0777), 0);
    Write("odd [name]/sub/b.gam", "");
    Write("odd [name]/sub/a.gam", "");
    Write("odd [name]/sub/c.txt", "");

    NUtilVector<NString> out;
    out.push(NString("kept"));
    const std::string folder = root + "odd [name]/";
    ListAllFiles(folder.c_str(), "*.gam", out, false, "sub/");
    ASSERT_EQ(out.count, 3u);
    EXPECT_STREQ(out[0].c_str(), "kept");
    EXPECT_EQ(std::string(out[1].c_str()), folder + "sub/a.gam");
    EXPECT_EQ(std::string(out[2].c_str()), folder + "sub/b.gam");

    ListAllFiles(folder.c_str(), "*.none", out);
    EXPECT_EQ(out.count, 3u);
}
