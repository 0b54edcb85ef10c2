#include "content/NINIFile.h"
#include "content/NPackFile.h"
#include "content/NXMLTools.h"

#include "ContentTestSupport.h"
#include "support/StallGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>

using namespace content_test;

namespace
{
class PipeInAFilesPlaceTest : public TempFolderTest
{
};

// A pipe put where a file read from disk belongs would make an open for
// reading wait for a writer: each reader refuses it at once and leaves it.
TEST_F(PipeInAFilesPlaceTest, EveryReaderFromDiskRefusesAPipeWithoutWaitingForIt)
{
    const std::string pipe = Path("in-the-place");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct
    {
        const char* reader;
        std::function<bool()> read;
    } cases[] = {
        {"settings file", [&] { return NINIFile().LoadINIFile(pipe.c_str(), true, false, false); }},
        {"XML file", [&] { return NXMLFile().LoadXMLFile(pipe.c_str(), true); }},
        {"pack", [&] { return NPackFile().OpenForRead(pipe.c_str()); }},
        {"pack edit", [&] { return NPackFile().OpenForEdit(pipe.c_str()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reader);
        StallGuard guard(std::chrono::seconds(5));
        EXPECT_FALSE(c.read());
        EXPECT_FALSE(guard.Fired()) << "the reader waited for a writer";
        struct stat info = {};
        EXPECT_TRUE(lstat(pipe.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    }
}
} // namespace
