// The child that tests run as a user without root's rights: it reaches only
// what was placed within its own folder, wherever the checkout whose content
// the test process reads lives (below a folder only its owner may enter
// too), and it says why when it cannot be given that.

#include "content/NPackFile.h"
#include "content/NStreamMgr.h"

#include "support/ChildProcess.h"
#include "support/ScopedVariable.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A stand-in for a checkout's content: a folder and a pack below a folder
// that only its owner may enter, both content sources of the test process.
class UnprivilegedChildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(checkout.IsValid());
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(contentFolder.c_str(), 0755), 0);
        ASSERT_TRUE(WriteAll(contentFolder + "/demo.gam", "Map=demo.map\n"));
        ASSERT_TRUE(WriteAll(contentFolder + "/demo.map", "rooms"));
        NPackFile pack;
        ASSERT_TRUE(pack.OpenForWrite(packPath.c_str()));
        ASSERT_TRUE(pack.AddEntryFromData("packed.gam", "packed", 6));
        ASSERT_TRUE(pack.Close());
        NStreamMgr::GetInstance()->AddSourceFolder(contentFolder.c_str());
        NStreamMgr::GetInstance()->AddSourcePack(packPath.c_str());
        ASSERT_EQ(NStreamMgr::GetInstance()->GetSources().count, 2u);
    }
    void TearDown() override { NStreamMgr::DestroyInstance(); }

    TempUserFolder checkout{"unprivileged-checkout"};
    const std::string home = checkout.Path("home");
    const std::string contentFolder = home + "/content";
    const std::string packPath = home + "/content.pak";
};

// Whether path lies in folder.
bool Within(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

TEST_F(UnprivilegedChildTest, TheChildReadsOnlyTheContentCopiedIntoItsFolderAndWorksThere)
{
    TempUserFolder reach("unprivileged-case");
    ASSERT_TRUE(reach.IsValid());
    // A home and a temporary folder that the child could not reach.
    const ScopedVariable homeOutside("HOME", home);
    const ScopedVariable temporaryOutside("TMPDIR", home);
    int status = -1;
    const std::vector<std::string> lines = InUnprivilegedChild(
        reach.Root(),
        [&](std::vector<std::string>& report) {
            NUtilVector<NString> campaigns;
            NStreamMgr::GetInstance()->ListFiles(campaigns, "*.gam");
            for (const NString& campaign : campaigns)
                report.push_back(std::string("campaign=") + campaign.c_str());
            for (const char* name : {"demo.gam", "demo.map", "packed.gam"})
            {
                char* data = nullptr;
                int size = -1;
                const bool read = NStreamMgr::GetInstance()->ReadContentsAllocChar(name, data, size);
                const std::unique_ptr<char[]> bytes(data);
                report.push_back(std::string(name) + "=" + (read ? OneLine(bytes.get()) : "(not found)"));
            }
            char cwd[4096] = {};
            report.push_back(std::string("cwd=") + (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "(unknown)"));
            report.push_back(std::string("home=") + std::getenv("HOME"));
            report.push_back(std::string("temporary=") + std::getenv("TMPDIR"));
            report.push_back(std::string("root=") + (geteuid() == 0 ? "yes" : "no"));
        },
        status, {"demo.gam"});
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
    const std::string copy = ReachableContentFolder(reach.Root()) + "demo.gam";
    EXPECT_EQ(AllReported(lines, "campaign"), std::vector<std::string>{copy}) << "the copy, and nothing outside";
    EXPECT_EQ(Reported(lines, "demo.gam"), "Map=demo.map\\n");
    EXPECT_EQ(Reported(lines, "demo.map"), "(not found)") << "only the content named is copied";
    EXPECT_EQ(Reported(lines, "packed.gam"), "(not found)");
    EXPECT_EQ(Reported(lines, "cwd"), reach.Root());
    EXPECT_TRUE(Reported(lines, "home") == reach.Root() || Within(Reported(lines, "home"), reach.Root()))
        << Reported(lines, "home");
    EXPECT_TRUE(Reported(lines, "temporary") == reach.Root() || Within(Reported(lines, "temporary"), reach.Root()))
        << Reported(lines, "temporary");
    EXPECT_EQ(Reported(lines, "root"), "no");
    EXPECT_EQ(ReadAll(copy), "Map=demo.map\n");
    EXPECT_EQ(NStreamMgr::GetInstance()->GetSources().count, 2u) << "the test process keeps its sources";
}

// Content that is not there, or a folder that a user without root's rights
// cannot reach: the child says why and does not run the body.
TEST_F(UnprivilegedChildTest, AChildThatCannotBeGivenWhatItNeedsSaysWhyAndRunsNothing)
{
    TempUserFolder reach("unprivileged-case");
    ASSERT_TRUE(reach.IsValid());
    const std::string closed = reach.Path("closed");
    ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((closed + "/case").c_str(), 0700), 0);
    const struct
    {
        const char* what;
        std::string folder;
        std::vector<std::string> content;
        std::string why;
    } cases[] = {
        {"content that is not there", reach.Root(), {"demo.gam", "none.gam"},
         "no: the content file \"none.gam\" cannot be read"},
        {"a folder below one nobody may enter", closed + "/case", {},
         "no: \"" + closed + "/case\" cannot be reached (Permission denied)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Closed to everyone but root, whom the child stops being.
        ASSERT_EQ(chmod(closed.c_str(), 0), 0);
        int status = -1;
        const std::vector<std::string> lines = InUnprivilegedChild(
            c.folder, [](std::vector<std::string>& report) { report.push_back("ran=yes"); }, status, c.content);
        ASSERT_EQ(chmod(closed.c_str(), 0700), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Reported(lines, "unprivileged"), c.why);
        EXPECT_EQ(Reported(lines, "ran"), "(missing)");
    }
}
} // namespace
