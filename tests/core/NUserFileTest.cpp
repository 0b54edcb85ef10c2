// Reading the player's own files: what counts as missing (written anew) and
// what as there but unreadable (kept from every save of the run), the copies
// kept of refused files, none of which a later one replaces, with why none
// could be kept when that fails, and saves, which leave a file the player
// changed while the game ran and keep the run's bytes beside it.

#include "core/NAtomicFile.h"
#include "core/NUserFile.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
TEST(NUserFileTest, OnlyANameWithNothingBehindItIsMissing)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(WriteAll(folder.Path("plain.ini"), "Width: 640\r\n"));
    ASSERT_TRUE(WriteAll(folder.Path("empty.ini"), ""));
    ASSERT_EQ(mkdir(folder.Path("folder.ini").c_str(), 0755), 0);
    // A reader that waited for a writer here would hang the start-up.
    ASSERT_EQ(mkfifo(folder.Path("pipe.ini").c_str(), 0644), 0);

    const struct
    {
        const char* name;
        NUserFile::ReadResult result;
        const char* data;
        const char* why; // in the report; null: nothing reported
    } cases[] = {
        {"plain.ini", NUserFile::ReadResult::Read, "Width: 640\r\n", nullptr},
        {"empty.ini", NUserFile::ReadResult::Read, "", nullptr},
        {"none.ini", NUserFile::ReadResult::Missing, "", nullptr},
        {"folder.ini", NUserFile::ReadResult::Kept, "", "(a folder is in its place)"},
        {"pipe.ini", NUserFile::ReadResult::Kept, "", "(it is not a plain file)"},
        {"plain.ini/below.ini", NUserFile::ReadResult::Kept, "", "(Not a directory)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        NUserFile file("test file");
        std::string data = "left over";
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.Read(path.c_str(), data), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(file.MayReplace(path.c_str()), c.why == nullptr);
        EXPECT_TRUE(file.MayReplace(folder.Path("other.ini").c_str()));
        if (c.why == nullptr)
        {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(file.GetProblem().IsEmpty());
            continue;
        }
        EXPECT_EQ(said, std::string(file.GetProblem().c_str()) + "\n");
        EXPECT_NE(said.find("test file \"" + path + "\" cannot be read " + c.why), std::string::npos) << said;
    }
}

// The folder was swept once as the application started; a read takes
// nothing from beside the file, not even what looks like a killed save's
// temporary file.
TEST(NUserFileTest, AReadLeavesWhatLiesBesideTheFile)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(WriteAll(folder.Path("Config.ini"), "Width: 640\r\n"));
    const std::string beside = folder.Path("Config.ini.unfinished-save~Q1w2E3");
    ASSERT_TRUE(WriteAll(beside, "half a save"));
    NUserFile file("test file");
    std::string data;
    EXPECT_EQ(file.Read(folder.Path("Config.ini").c_str(), data), NUserFile::ReadResult::Read);
    EXPECT_EQ(ReadAll(beside), "half a save");
}

TEST(NUserFileTest, AFileReadLaterInTheRunMayBeReplacedAgain)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("later.ini");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    NUserFile file("test file");
    std::string data;
    testing::internal::CaptureStderr();
    ASSERT_EQ(file.Read(path.c_str(), data), NUserFile::ReadResult::Kept);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(file.MayReplace(path.c_str()));

    ASSERT_EQ(rmdir(path.c_str()), 0);
    ASSERT_TRUE(WriteAll(path, "fixed"));
    EXPECT_EQ(file.Read(path.c_str(), data), NUserFile::ReadResult::Read);
    EXPECT_EQ(data, "fixed");
    EXPECT_TRUE(file.MayReplace(path.c_str()));
    EXPECT_TRUE(file.GetProblem().IsEmpty());
}

TEST(NUserFileTest, EveryDifferentRefusedFileIsKeptUnderANameOfItsOwn)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("Config.ini");
    const std::string copy = path + ".refused";
    // Refused in turn; a copy already holding the bytes is not made or told again.
    const struct
    {
        const char* data;
        const char* keptAs; // null: already kept, nothing said
    } turns[] = {
        {"first", ".refused"}, {"second", ".refused.2"}, {"first", nullptr},
        {"third", ".refused.3"}, {"second", nullptr},
    };
    for (const auto& turn : turns)
    {
        SCOPED_TRACE(turn.data);
        NUserFile file("test file");
        testing::internal::CaptureStderr();
        const NUserFile::KeepResult result = file.KeepRefused(path.c_str(), turn.data, "is refused (test)");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(file.MayReplace(path.c_str()));
        if (turn.keptAs == nullptr)
        {
            EXPECT_EQ(result, NUserFile::KeepResult::AlreadyKept);
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(result, NUserFile::KeepResult::Kept);
        EXPECT_EQ(said, "The test file \"" + path + "\" is refused (test); it is kept as \"" + path + turn.keptAs +
                            "\".\n");
    }
    EXPECT_EQ(ReadAll(copy), "first");
    EXPECT_EQ(ReadAll(copy + ".2"), "second");
    EXPECT_EQ(ReadAll(copy + ".3"), "third");
    EXPECT_FALSE(std::filesystem::exists(copy + ".4"));

    // A copy the player removed frees its name; those after it stay.
    ASSERT_TRUE(std::filesystem::remove(copy));
    NUserFile file("test file");
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.KeepRefused(path.c_str(), "third", "is refused"), NUserFile::KeepResult::AlreadyKept);
    EXPECT_EQ(file.KeepRefused(path.c_str(), "fourth", "is refused"), NUserFile::KeepResult::Kept);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(copy), "fourth");
    EXPECT_EQ(ReadAll(copy + ".3"), "third");
}

TEST(NUserFileTest, WhenEveryCopyNameIsTakenTheFileStaysAndNothingIsReplaced)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("Config.ini");
    ASSERT_EQ(NUserFile::RefusedCopyPath(path.c_str(), 1).c_str(), path + ".refused");
    ASSERT_EQ(NUserFile::RefusedCopyPath(path.c_str(), 2).c_str(), path + ".refused.2");
    // Files of the player's, a folder and a link going nowhere: all taken.
    for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
    {
        const std::string copy = NUserFile::RefusedCopyPath(path.c_str(), number).c_str();
        if (number == 2)
            ASSERT_EQ(mkdir(copy.c_str(), 0755), 0);
        else if (number == 3)
            ASSERT_EQ(symlink("nowhere", copy.c_str()), 0);
        else
            ASSERT_TRUE(WriteAll(copy, "copy " + std::to_string(number)));
    }
    NUserFile file("test file");
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.KeepRefused(path.c_str(), "new", "is refused"), NUserFile::KeepResult::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(file.MayReplace(path.c_str())) << "the refused file is never saved over";
    EXPECT_EQ(said, std::string(file.GetProblem().c_str()) + "\n");
    EXPECT_NE(said.find("(\"" + path + ".refused\" to \"" + path + ".refused." +
                        std::to_string(NUserFile::MaxRefusedCopies) + "\" are all taken)"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadAll(path + ".refused"), "copy 1");
    EXPECT_EQ(ReadAll(path + ".refused.4"), "copy 4");
    EXPECT_FALSE(std::filesystem::exists(path + ".refused." + std::to_string(NUserFile::MaxRefusedCopies + 1)));
}

// A full disk while the copy is written: the line says why, in the words of
// the writer that failed, and nothing is left under the copy's name.
TEST(NUserFileTest, ACopyThatCannotBeWrittenIsReportedWithTheWritersReason)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("Config.ini");
    NUserFile file("test file");
    NAtomicFile::FailWritesAfterBytes = 0;
    testing::internal::CaptureStderr();
    const NUserFile::KeepResult result = file.KeepRefused(path.c_str(), "refused bytes", "is refused (test)");
    const std::string said = testing::internal::GetCapturedStderr();
    NAtomicFile::FailWritesAfterBytes = -1;

    EXPECT_EQ(result, NUserFile::KeepResult::Failed);
    EXPECT_FALSE(file.MayReplace(path.c_str()));
    EXPECT_EQ(said, "The test file \"" + path +
                        "\" is refused (test); no copy of it could be kept (a copy could not be written: cannot save \"" +
                        path + ".refused\": no space left on the device), so it is left as it is and this run saves "
                               "nothing over it.\n");
    EXPECT_EQ(said, std::string(file.GetProblem().c_str()) + "\n");
    EXPECT_EQ(folder.List(), std::vector<std::string>{}) << "no copy and no temporary file";
}

// A caller that told the player of a failure already looks again for a name
// set free without saying the same thing twice; another failure is told.
TEST(NUserFileTest, AFailureAlreadyToldIsNotToldAgainButAnotherIs)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("Config.ini");
    const std::string allTaken = "\"" + path + ".refused\" to \"" + path + ".refused.20\" are all taken";
    const std::string diskFull = "a copy could not be written: cannot save \"" + path + ".refused.7\": no space left "
                                 "on the device";
    for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
        ASSERT_TRUE(WriteAll(NUserFile::RefusedCopyPath(path.c_str(), number).c_str(), "another"));
    const struct
    {
        const char* step;
        bool freeSeventh;   // the player removes ".refused.7" before this turn
        bool diskFull;
        std::string told;   // what the caller says it told
        NUserFile::KeepResult result;
        std::string reason; // NoCopyReason after the turn
        bool said;
    } turns[] = {
        {"all taken, first time", false, false, "", NUserFile::KeepResult::Failed, allTaken, true},
        {"all taken, told", false, false, allTaken, NUserFile::KeepResult::Failed, allTaken, false},
        {"a name free, disk full", true, true, allTaken, NUserFile::KeepResult::Failed, diskFull, true},
        {"disk full, told", false, true, diskFull, NUserFile::KeepResult::Failed, diskFull, false},
        {"disk free", false, false, diskFull, NUserFile::KeepResult::Kept, "", true},
    };
    for (const auto& turn : turns)
    {
        SCOPED_TRACE(turn.step);
        if (turn.freeSeventh)
            ASSERT_TRUE(std::filesystem::remove(path + ".refused.7"));
        NUserFile file("test file");
        NAtomicFile::FailWritesAfterBytes = turn.diskFull ? 0 : -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.KeepRefused(path.c_str(), "refused bytes", "is refused", NString(turn.told.c_str())),
                  turn.result);
        const std::string said = testing::internal::GetCapturedStderr();
        NAtomicFile::FailWritesAfterBytes = -1;
        EXPECT_EQ(file.NoCopyReason().c_str(), turn.reason);
        EXPECT_EQ(file.MayReplace(path.c_str()), turn.result != NUserFile::KeepResult::Failed);
        if (!turn.said)
        {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(said, std::string(file.GetProblem().c_str()) + "\n");
        EXPECT_NE(said.find(turn.reason.empty() ? path + ".refused.7" : turn.reason), std::string::npos) << said;
    }
    EXPECT_EQ(ReadAll(path + ".refused.7"), "refused bytes");
}
} // namespace

namespace
{
// What the player does to a file on disk while the game runs.
enum class OnDisk
{
    Nothing,
    Edit,           // other bytes written into the same file
    Replace,        // another file renamed over it
    PutBack,        // another file with the very same bytes renamed over it
    Delete,
    Create,         // a file where the game found none
    FolderInPlace,  // the file removed and a folder made in its place
};

void DoOnDisk(OnDisk what, const std::string& path, const std::string& folder)
{
    const std::string other = folder + "/other file";
    switch (what)
    {
    case OnDisk::Nothing:
        return;
    case OnDisk::Edit:
    case OnDisk::Create:
        ASSERT_TRUE(WriteAll(path, "the player's edit"));
        return;
    case OnDisk::Replace:
    case OnDisk::PutBack:
        ASSERT_TRUE(WriteAll(other, what == OnDisk::Replace ? "another machine's file" : ReadAll(path)));
        ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
        return;
    case OnDisk::Delete:
        ASSERT_EQ(unlink(path.c_str()), 0);
        return;
    case OnDisk::FolderInPlace:
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        return;
    }
}
} // namespace

// A save replaces the player's file only while it holds what the game last
// read or wrote there; a file changed in any way since stays as it is, the
// run's bytes go beside it and one line names both. What the game wrote
// itself is no change, nor is a file put back byte for byte; a deleted one
// held nothing to lose and is written again.
TEST(NUserFileTest, ASaveLeavesAFileChangedOnDiskAndKeepsTheRunsBytesBesideIt)
{
    const std::string changed = "was changed on disk while the game ran";
    const std::string appeared = "appeared on disk while the game ran";
    const std::string folderThere = "can no longer be read (a folder is in its place)";
    const struct
    {
        const char* name;
        const char* atStart;  // the file when the game read it; null: none
        bool savedBefore;     // the game saved "an earlier save" before the player acted
        OnDisk player;
        NUserFile::SaveResult result;
        const char* after;    // the file after the save; null: a folder
        std::string said;     // how the line tells the change; empty: no line, no copy
    } cases[] = {
        {"unchanged", "as read", false, OnDisk::Nothing, NUserFile::SaveResult::Saved, "the run's", ""},
        {"written by the run", "as read", true, OnDisk::Nothing, NUserFile::SaveResult::Saved, "the run's", ""},
        {"none and none", nullptr, false, OnDisk::Nothing, NUserFile::SaveResult::Saved, "the run's", ""},
        {"put back byte for byte", "as read", false, OnDisk::PutBack, NUserFile::SaveResult::Saved, "the run's", ""},
        {"deleted", "as read", false, OnDisk::Delete, NUserFile::SaveResult::Saved, "the run's", ""},
        {"edited", "as read", false, OnDisk::Edit, NUserFile::SaveResult::SavedBeside, "the player's edit", changed},
        {"edited after the run wrote it", "as read", true, OnDisk::Edit, NUserFile::SaveResult::SavedBeside,
         "the player's edit", changed},
        {"replaced", "as read", false, OnDisk::Replace, NUserFile::SaveResult::SavedBeside, "another machine's file",
         changed},
        {"appeared", nullptr, false, OnDisk::Create, NUserFile::SaveResult::SavedBeside, "the player's edit",
         appeared},
        {"appeared after the run wrote", nullptr, true, OnDisk::Replace, NUserFile::SaveResult::SavedBeside,
         "another machine's file", changed},
        {"a folder in its place", "as read", false, OnDisk::FolderInPlace, NUserFile::SaveResult::SavedBeside,
         nullptr, folderThere},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempUserFolder folder("userfile-test");
        ASSERT_TRUE(folder.IsValid());
        const std::string path = folder.Path("Config.ini");
        if (c.atStart != nullptr)
            ASSERT_TRUE(WriteAll(path, c.atStart));
        NUserFile file("test file");
        std::string data;
        ASSERT_NE(file.Read(path.c_str(), data), NUserFile::ReadResult::Kept);
        if (c.savedBefore)
            ASSERT_EQ(file.Save(path.c_str(), "an earlier save"), NUserFile::SaveResult::Saved);
        DoOnDisk(c.player, path, folder.Root());

        testing::internal::CaptureStderr();
        EXPECT_EQ(file.Save(path.c_str(), "the run's"), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.after != nullptr)
            EXPECT_EQ(ReadAll(path), c.after);
        else
            EXPECT_TRUE(std::filesystem::is_directory(path));
        const std::string copy = path + ".from-game";
        if (c.said.empty())
        {
            EXPECT_EQ(said, "");
            EXPECT_FALSE(std::filesystem::exists(copy));
            continue;
        }
        EXPECT_EQ(said, "The test file \"" + path + "\" " + c.said +
                            "; it is left as it is, and this run's version is kept as \"" + copy + "\".\n");
        EXPECT_EQ(said, std::string(file.GetProblem().c_str()) + "\n");
        EXPECT_EQ(ReadAll(copy), "the run's");

        // The file stays the player's until it is read again: a later save
        // neither replaces it nor makes another copy of the same bytes.
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.Save(path.c_str(), "the run's"), c.result);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is kept as \"" + copy + "\""), std::string::npos);
        if (c.after != nullptr)
            EXPECT_EQ(ReadAll(path), c.after);
        EXPECT_FALSE(std::filesystem::exists(copy + ".2"));
    }
}

// While every copy name is taken nothing is written, and the line says so;
// once the player frees a name, the next save keeps the run's bytes there.
TEST(NUserFileTest, AChangedFileWithNoFreeCopyNameIsNeitherSavedOverNorLost)
{
    TempUserFolder folder("userfile-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("Config.ini");
    ASSERT_TRUE(WriteAll(path, "as read"));
    NUserFile file("test file");
    std::string data;
    ASSERT_EQ(file.Read(path.c_str(), data), NUserFile::ReadResult::Read);
    ASSERT_TRUE(WriteAll(path, "the player's edit"));
    for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
        ASSERT_TRUE(WriteAll(NUserFile::RunCopyPath(path.c_str(), number).c_str(), "an older copy"));
    ASSERT_EQ(NUserFile::RunCopyPath(path.c_str(), 2).c_str(), path + ".from-game.2");

    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Save(path.c_str(), "the run's"), NUserFile::SaveResult::NotSaved);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "The test file \"" + path +
                        "\" was changed on disk while the game ran; it is left as it is, and this run's version is "
                        "not saved: no copy of it could be kept (\"" +
                        path + ".from-game\" to \"" + path + ".from-game.20\" are all taken).\n");
    EXPECT_EQ(ReadAll(path), "the player's edit");
    EXPECT_EQ(folder.List().size(), 1u + NUserFile::MaxRefusedCopies) << "no temporary file left either";

    ASSERT_EQ(unlink((path + ".from-game.7").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Save(path.c_str(), "the run's"), NUserFile::SaveResult::SavedBeside);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("it is left as it is, and this run's version is kept as \"" + path + ".from-game.7\"."),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadAll(path), "the player's edit");
    EXPECT_EQ(ReadAll(path + ".from-game.7"), "the run's");
    EXPECT_EQ(ReadAll(path + ".from-game"), "an older copy");
}
