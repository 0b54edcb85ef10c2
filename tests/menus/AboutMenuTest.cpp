// The stock about menu's site button starts the desktop's opener: a fake
// opener placed first on PATH writes down the arguments it was started
// with, so the test sees the address arrive as one argument, untouched by
// any shell, and sees an address that is not a web page refused.

#include "StockMenuFixture.h"

#include "core/NDesktopOpener.h"
#include "menus/NDefaultAboutMenu.h"
#include "support/TempUserFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace
{
class AboutMenuTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        StockMenuTest::SetUp();
        ASSERT_TRUE(temp.IsValid());
        // Writes its argument count and then each argument on a line of its
        // own, and renames the file into place only when it is complete.
        const std::string opener = temp.Path(NDesktopOpener::ProgramName);
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "out=\"$(dirname \"$0\")/opened\"\n"
                                 "printf '%s\\n' \"$#\" > \"$out.part\"\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                                 "mv \"$out.part\" \"$out\"\n";
        ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
        const char* const path = getenv("PATH");
        previousPath = path != nullptr ? path : "";
        setenv("PATH", (temp.Root() + ":" + previousPath).c_str(), 1);
        game->Fullscreen = false;
    }
    void TearDown() override
    {
        setenv("PATH", previousPath.c_str(), 1);
        StockMenuTest::TearDown();
    }

    // The lines the opener wrote, once it has written them; empty when it
    // did not run within the time.
    std::vector<std::string> Opened(std::chrono::milliseconds limit)
    {
        const std::string file = temp.Path("opened");
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(file);
        return lines;
    }

    TempUserFolder temp{"grisum-about"};
    std::string previousPath;
};
} // namespace

TEST_F(AboutMenuTest, TheSiteButtonHandsItsAddressToTheOpenerAsItsOnlyArgument)
{
    const std::string addresses[] = {
        "https://grisum.example/about",
        "https://example.org/a b;touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\"",
    };
    for (const std::string& address : addresses)
    {
        SCOPED_TRACE(address);
        auto* const about = Open(static_cast<NDefaultAboutMenu*>(game->GetAboutMenu()));
        about->SiteAddress = address.c_str();
        AcceptAt(2);
        EXPECT_EQ(Opened(std::chrono::seconds(10)), (std::vector<std::string>{"1", address}));
        EXPECT_EQ(mgr->TopMenu(), about) << "the page stays";
        AcceptAt(0);
        EXPECT_TRUE(mgr->Empty()) << "Back closes it";
    }
    for (const char* left : {"pwned", "pwned2", "pwned3"})
    {
        EXPECT_FALSE(std::filesystem::exists(temp.Path(left))) << left;
        EXPECT_FALSE(std::filesystem::exists(left)) << left;
    }
}

TEST_F(AboutMenuTest, AnAddressThatIsNotAWebPageIsNotOpened)
{
    auto* const about = Open(static_cast<NDefaultAboutMenu*>(game->GetAboutMenu()));
    EXPECT_STREQ(about->SiteAddress.c_str(), game->GetProjectSite()) << "the game's site by default";
    EXPECT_STREQ(about->Buttons[2]->Text.c_str(), game->GetProjectSite()) << "shown on the button";
    for (const char* address : {"file:///etc/passwd", "ftp://example.org/"})
    {
        about->SiteAddress = address;
        AcceptAt(2);
        EXPECT_TRUE(Opened(std::chrono::milliseconds(300)).empty()) << address;
    }
}
