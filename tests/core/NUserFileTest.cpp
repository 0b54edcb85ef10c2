// Reading the player's own files: what counts as missing (written anew) and
// what as there but unreadable (kept from every save of the run).

#include "core/NUserFile.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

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
} // namespace
