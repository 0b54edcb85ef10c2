// The sigil picture in the running game, paused in the demo campaign's sigil
// rooms: which picture a name loads, the picture drawn on the window while
// the menu is on top, its frame and placement, and what accept and cancel
// leave behind (the pause menu, and after the end sigil the player in the
// room beyond). With GRISUM_TEST_PICTURES set to a folder, the window is also
// saved there as a bitmap.

#include "game/GameHarness.h"

#include "EntityFixture.h"
#include "RoomFixtures.h"
#include "collision/NSpatialComponent.h"
#include "game/Player.h"
#include "game/SigilMaterial.h"
#include "game/SigilMenu.h"
#include "game/Teleport.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "render/NMesh.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
NMenuMgr* Menus() { return NMenuMgr::GetInstance(); }

std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// The demo campaign open in room (x, y), the player at its respawn point and
// the room shown, as play leaves it when the pause key is pressed there.
void PlayInRoom(GameHarness& harness, int x, int y)
{
    GrisumGame& game = harness.Game();
    RoomFixtures::OpenCampaign(game, "demo.gam");
    game.world.curRoomX = x;
    game.world.curRoomY = y;
    game.CompileRoom();
    NSpatialComponent& spatial = *game.player->spatial;
    spatial.current.position = NVec3(game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]);
    spatial.Init();
    game.ToggleGameAssetVisibility(true);
}

std::string Where(const GrisumGame& game)
{
    const NVec3 at = game.player->spatial->current.position;
    return "room " + std::to_string(game.world.curRoomX) + " " + std::to_string(game.world.curRoomY) + " at " +
           Number(at.x) + " " + Number(at.y);
}

// The teleports among the room's entities: where each stands and the room
// it leads to.
std::string Teleports(const GrisumGame& game)
{
    std::string out;
    for (NEntity* const entity : game.dynamicEntities)
        if (const Teleport* const teleport = Cast<Teleport>(entity))
        {
            const NVec3 at = teleport->spatial->current.position;
            out += "[" + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + " to " +
                   std::to_string(teleport->destRoom[0]) + " " + std::to_string(teleport->destRoom[1]) + "]";
        }
    return out;
}

// The sigil open on top: the picture's ratio, its frame, and the picture
// matrix's x scale, y scale and translation with the menus slid by 0.3.
void ReportPicture(SigilMenu& menu, std::vector<std::string>& report)
{
    report.push_back("ratio=" + Number(menu.GetMaterial()->GetImageRatio()));
    const NMenuUnderlay* const frame = menu.Underlays[1];
    report.push_back("frame=" + Number(frame->x) + " " + Number(frame->y) + " " + Number(frame->width) + " " +
                     Number(frame->height));
    const float slide = Menus()->SlideOffset;
    Menus()->SlideOffset = 0.3f;
    AnswerRecorder wvp("wvpMat");
    menu.GetMaterial()->SetParam(&wvp, gNullStr, nullptr);
    Menus()->SlideOffset = slide;
    report.push_back("aspect=" + Number(NCore::Current().GetGameAspect()));
    report.push_back("wvp=" + Number(wvp.matrix.m[0]) + " " + Number(wvp.matrix.m[5]) + " " +
                     Number(wvp.matrix.m[12]) + " " + Number(wvp.matrix.m[13]));
}

// The top menu after accept or cancel: the pause menu alone, shown without
// a new backdrop fade or slide.
std::string TopAfterLeaving()
{
    NGameMenu* const top = Menus()->TopMenu();
    std::string what = dynamic_cast<NDefaultPauseMenu*>(top) != nullptr ? "pause" : "other";
    what += " " + std::to_string(Menus()->MenuStack.count);
    if (top != nullptr)
        what += std::string(top->ContinuousBackdrop ? " backdrop" : "") + (top->ContinuousScroll ? " scroll" : "");
    return what;
}

// What a window pixel shows: the dimmed room around the picture, the two sigils'
// sky gradients and their centre discs, else its colour.
std::string Looks(const NColor8& c)
{
    const auto near = [&c](int r, int g, int b) {
        return std::abs(c.r - r) < 12 && std::abs(c.g - g) < 12 && std::abs(c.b - b) < 12;
    };
    if (near(220, 255, 220))
        return "egg disc";
    if (near(250, 230, 140))
        return "end disc";
    if (c.g > c.r + 15 && c.g > c.b && c.g < 120)
        return "green sky";
    if (c.b > c.r + 10 && c.b > c.g + 20 && c.b < 120)
        return "purple sky";
    // Around the picture the paused room shows through the menus' backdrop,
    // dimmed to near black; how near varies a little from run to run.
    if (c.r < 48 && c.g < 48 && c.b < 48)
        return "dark";
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct Point
{
    int x;
    int y;
};

// Draws the frame and reports what the window shows at the points.
void ReportWindow(GameHarness& harness, const char* name, const std::vector<Point>& points,
                  std::vector<std::string>& report)
{
    harness.DrawFrame();
    harness.DrawFrame();
    int width = 0;
    int height = 0;
    std::vector<NColor8> pixels;
    if (!harness.ReadWindow(width, height, pixels))
        return;
    SavePictureWhenAsked(pixels, width, height, name);
    report.push_back(std::string(name) + "=" + std::to_string(width) + "x" + std::to_string(height));
    for (const Point& p : points)
        if (p.x < width && p.y < height)
            report.push_back(std::string(name) + "_at=" + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                             Looks(pixels[static_cast<size_t>(p.y) * width + p.x]));
}

class SigilMenuTest : public ::testing::Test
{
protected:
    TempUserFolder user{"grisum-sigil-menu"};
};
} // namespace

TEST(SigilMaterialTest, TheTwoSigilNamesInAnyCaseHaveAPictureAndOtherNamesNone)
{
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"sigil_end", "sigil_end.dds"}, {"SIGIL_END", "sigil_end.dds"}, {"Sigil_Egg", "sigil_egg.dds"},
        {"sigil_egg", "sigil_egg.dds"}, {"sigil_ends", ""},             {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(SigilMaterial::PictureFile(NString(c.name)), c.file) << c.name;
}

TEST_F(SigilMenuTest, PausingInTheEggRoomShowsItsPictureAndCancelLeavesThePlayerInThePauseMenu)
{
    HarnessOptions options;
    options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            if (!harness.CloseEverything() || game.player == nullptr)
                return;
            PlayInRoom(harness, 2, 2);
            report.push_back(std::string("onpause=") + game.world.rooms[2][2].onpause.c_str());
            game.HandlePause();
            harness.SettleMenus();
            SigilMenu* const menu = dynamic_cast<SigilMenu*>(Menus()->TopMenu());
            if (menu == nullptr)
                return;
            report.push_back(std::string("end=") + (menu->IsEnd() ? "yes" : "no"));
            report.push_back(std::string("opened=") + (menu->GetQuad()->visible ? "shown" : "hidden"));
            ReportPicture(*menu, report);
            // The picture spans x 478 to 802 and y 90 to 414, its centre at (640, 252).
            ReportWindow(harness, "egg",
                         {{640, 84}, {640, 96}, {640, 252}, {640, 420}, {472, 252}, {486, 130}, {808, 252}},
                         report);

            // Covered by another menu the picture goes, and comes back with the sigil on top.
            Menus()->OpenMenu(game.GetPauseMenu(), MenuNav_Forward);
            harness.SettleMenus();
            report.push_back(std::string("covered=") + (menu->GetQuad()->visible ? "shown" : "hidden"));
            Menus()->CloseMenu(MenuNav_Back);
            harness.SettleMenus();
            report.push_back(std::string("revealed=") + (menu->GetQuad()->visible ? "shown" : "hidden"));

            const std::string before = Where(game);
            Menus()->ProcessInput(0.0f, 0.0f, false, true, false);
            harness.SettleMenus();
            report.push_back("left=" + TopAfterLeaving());
            report.push_back(std::string("player=") + (Where(game) == before ? "stayed" : "moved: " + Where(game)));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "onpause"), "sigil_egg");
    EXPECT_EQ(Reported(lines, "end"), "no");
    EXPECT_EQ(Reported(lines, "opened"), "shown");
    EXPECT_EQ(Reported(lines, "ratio"), "1.0000");
    // The game's calibration scale 0.45 and offset 0.3.
    EXPECT_EQ(Reported(lines, "frame"), "512.0000 268.8000 505.6000 473.6000");
    // 16:9 is wider than 4:3: the picture keeps its height of 2 x 0.45 and
    // its slide of 0.3 narrows by (4/3) / (16/9).
    EXPECT_EQ(Reported(lines, "aspect"), "1.7778");
    EXPECT_EQ(Reported(lines, "wvp"), "0.2531 0.4500 0.2250 0.3000");
    EXPECT_EQ(Reported(lines, "covered"), "hidden");
    EXPECT_EQ(Reported(lines, "revealed"), "shown");
    EXPECT_EQ(Reported(lines, "left"), "pause 1 backdrop scroll");
    EXPECT_EQ(Reported(lines, "player"), "stayed");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    EXPECT_EQ(Reported(lines, "egg"), "1280x720");
    EXPECT_EQ(AllReported(lines, "egg_at"),
              (std::vector<std::string>{"640 84 dark", "640 96 green sky", "640 252 egg disc", "640 420 dark",
                                        "472 252 dark", "486 130 green sky", "808 252 dark"}));
}

TEST_F(SigilMenuTest, TheEndSigilInCapitalsMovesThePlayerBeyondOnAcceptAndAnUnknownNameHasNoPicture)
{
    HarnessOptions options;
    // Narrower than 4:3.
    options.video = "WidthWindowed: 600\r\nHeightWindowed: 480\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            if (!harness.CloseEverything() || game.player == nullptr)
                return;
            PlayInRoom(harness, 3, 2);
            report.push_back(std::string("onpause=") + game.world.rooms[3][2].onpause.c_str());
            SigilMenu* const menu = new SigilMenu(NString("SIGIL_END"), true);
            report.push_back(std::string("built=") + (menu->GetQuad()->visible ? "shown" : "hidden"));
            Menus()->OpenMenu(menu, MenuNav_Forward);
            harness.SettleMenus();
            report.push_back("ratio=" + Number(menu->GetMaterial()->GetImageRatio()));
            // The picture spans x 199 to 401 and y 71 to 274, its centre at (300, 172).
            ReportWindow(harness, "end",
                         {{300, 66}, {300, 78}, {300, 172}, {300, 280}, {192, 172}, {206, 100}, {408, 172}},
                         report);
            Menus()->ProcessInput(0.0f, 0.0f, true, false, false);
            harness.SettleMenus();
            report.push_back("left=" + TopAfterLeaving());
            report.push_back("player=" + Where(game));
            // The room beyond was compiled: its one teleport leads back to the start.
            report.push_back("teleports=" + Teleports(game));

            harness.CloseEverything();
            SigilMenu* const unknown = new SigilMenu(NString("sigil_nowhere"), false);
            Menus()->OpenMenu(unknown, MenuNav_Forward);
            harness.SettleMenus();
            ReportPicture(*unknown, report);
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "onpause"), "sigil_end");
    EXPECT_EQ(Reported(lines, "built"), "hidden") << "the picture shows only once the menu opens";
    EXPECT_EQ(AllReported(lines, "ratio"), (std::vector<std::string>{"1.0000", "0.0000"}));
    EXPECT_EQ(Reported(lines, "teleports"), "[120 104 to 0 0]");
    EXPECT_EQ(Reported(lines, "left"), "pause 1 backdrop scroll");
    EXPECT_EQ(Reported(lines, "player"), "room -1 -4 at 36.0000 104.0000");
    // No picture: the frame is its margin alone and the picture has no width.
    EXPECT_EQ(Reported(lines, "frame"), "512.0000 268.8000 160.0000 473.6000");
    // 1.25 is narrower than 4:3: everything shrinks by f = 1.25 / (4/3) but
    // the slide, which stays 0.3.
    EXPECT_EQ(Reported(lines, "aspect"), "1.2500");
    EXPECT_EQ(Reported(lines, "wvp"), "0.0000 0.4219 0.3000 0.2812");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    EXPECT_EQ(Reported(lines, "end"), "600x480");
    EXPECT_EQ(AllReported(lines, "end_at"),
              (std::vector<std::string>{"300 66 dark", "300 78 purple sky", "300 172 end disc", "300 280 dark",
                                        "192 172 dark", "206 100 purple sky", "408 172 dark"}));
}
