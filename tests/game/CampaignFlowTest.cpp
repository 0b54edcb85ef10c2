// The road into a game, run in the real game: New Game from the title screen
// with one, two or no campaign files, the three difficulties, continuing a
// saved run, the pause key in rooms with and without a sigil, and the edit
// mode switched on and off.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "collision/NSpatialComponent.h"
#include "content/NStreamMgr.h"
#include "game/CampaignMenu.h"
#include "game/Checkpoint.h"
#include "game/DifficultyMenu.h"
#include "game/GrisumRenderNames.h"
#include "game/IntroCinematic.h"
#include "game/Player.h"
#include "game/SigilMenu.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace Names = GrisumRenderNames;

class CampaignFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    // A content folder holding everything the build wrote except its
    // campaign files, and then only the campaign files named.
    std::string ContentWith(const std::string& name, const std::vector<std::string>& campaigns)
    {
        const fs::path folder = user.Path(name);
        fs::create_directories(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(GRISUM_CONTENT_DIR))
        {
            if (entry.path().extension() != ".gam")
                fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
        for (const std::string& campaign : campaigns)
            fs::copy_file(fs::path(GRISUM_CONTENT_DIR) / campaign, folder / campaign);
        return folder.string() + "/";
    }

    TempUserFolder user{"grisum-flow"};
};

// The class of a menu on the stack, as the report names it.
std::string MenuKind(NGameMenu* menu)
{
    if (menu == nullptr)
        return "none";
    if (dynamic_cast<DifficultyMenu*>(menu) != nullptr)
        return "difficulty";
    if (dynamic_cast<CampaignMenu*>(menu) != nullptr)
        return "campaign";
    if (dynamic_cast<SigilMenu*>(menu) != nullptr)
        return "sigil";
    return "other";
}

// Every menu on the stack, bottom first, with the title screen named.
std::string Stack(NGameMenu* title)
{
    std::string out;
    for (NGameMenu* menu : NMenuMgr::GetInstance()->MenuStack)
        out += (out.empty() ? "" : " ") + (menu == title ? std::string("title") : MenuKind(menu));
    return out.empty() ? "empty" : out;
}

// Frames until the manager has applied what is queued and the top menu has
// faded in.
void Settle(GameHarness& harness)
{
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    for (int frame = 0; frame < 180; ++frame)
    {
        harness.Step(1);
        if (menus->MessageQueue.count == 0 && menus->AcceptingInput())
            return;
    }
}

// The game's title screen opened on its own, settled.
NGameMenu* OpenTitle(GameHarness& harness)
{
    NGameMenu* const title = harness.Game().GetTitleScreenMenu(false);
    NMenuMgr::GetInstance()->OpenMenu(title, MenuNav_Forward);
    Settle(harness);
    return title;
}
} // namespace

TEST_F(CampaignFlowTest, NewGameWithTheTitleOpenOpensTheRightMenuAboveTheTitle)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> campaigns;
        const char* stack;
        const char* campaignPath; // the path's file name, when one is taken
    };
    const Case cases[] = {
        {"demo alone", {"demo.gam"}, "title difficulty", "demo.gam"},
        {"demo and mini", {"demo.gam", "mini.gam"}, "title campaign", ""},
        {"none", {}, "title", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HarnessOptions options;
        options.contentFolder = ContentWith(std::string("content-") + std::to_string(c.campaigns.size()), c.campaigns);
        const std::vector<std::string> lines =
            RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
                ASSERT_TRUE(harness.CloseEverything());
                GrisumGame& game = harness.Game();
                NGameMenu* const title = OpenTitle(harness);
                report.push_back("before=" + Stack(title));
                const size_t boxesBefore = harness.Boxes.Boxes.size();
                // New Game is the selected entry of a title without a save.
                NMenuMgr::GetInstance()->MessageTopMenu(MenuMsg_Accept, nullptr);
                Settle(harness);
                report.push_back("after=" + Stack(title));
                report.push_back("path=" + fs::path(game.campaignPath.c_str()).filename().string());
                report.push_back(std::string("continue=") + (game.continueCampaign ? "yes" : "no"));
                for (size_t i = boxesBefore; i < harness.Boxes.Boxes.size(); ++i)
                    report.push_back("newbox=" + BoxLine(harness.Boxes.Boxes[i]));
            });
        EXPECT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "before"), "title");
        EXPECT_EQ(Reported(lines, "after"), c.stack);
        EXPECT_EQ(Reported(lines, "path"), c.campaignPath);
        EXPECT_EQ(Reported(lines, "continue"), "no");
        const std::vector<std::string> boxes = AllReported(lines, "newbox");
        if (c.campaigns.empty())
        {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("campaign"), std::string::npos) << boxes[0];
        }
        else
        {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    }
}
