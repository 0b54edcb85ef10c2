// The game's render graph as start-up builds it and as the game switches
// it: the passes, groups, targets and quads against the tables they follow,
// the CRT switch under and outside a pause menu, the paused bloom variants,
// the composite exchange of every frame, the switch before the presentation
// exists and after it is gone, and the full-resolution objects following
// window resizes.

#include "game/GameHarness.h"

#include "app/NMenuService.h"
#include "menus/NGameMenu.h"
#include "components/NPlainEntity.h"
#include "components/NRenderableComponent.h"
#include "content/NConfigFile.h"
#include "game/CompositeMaterial.h"
#include "game/GameFont.h"
#include "game/GameSprite.h"
#include "game/GrisumRenderNames.h"
#include "game/MakeBloomMaterial.h"
#include "game/NoCRTMaterial.h"
#include "game/Player.h"
#include "game/PostProcessMaterial.h"
#include "game/ScreenMaterial.h"
#include "game/UseBloomMaterial.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "render/NMesh.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/RecordingMapping.h"

#include "support/AllocationCounter.h"
#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
namespace Names = GrisumRenderNames;

class RenderGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-graph"};
};

std::string Name(NHashedString name)
{
    const char* const text = name.getString();
    return text != nullptr ? text : "";
}

// How the game knows the renderable, by its field.
std::string Known(const GrisumGame& game, const NRenderableInterface* renderable)
{
    const struct
    {
        const void* object;
        const char* name;
    } fields[] = {
        {game.compositeMesh, "compositeMesh"}, {game.screenMesh, "screenMesh"},
        {game.skyBoxMesh, "skyBoxMesh"},       {game.monitorMesh, "monitorMesh"},
        {game.makeBloomQuad, "makeBloomQuad"}, {game.useBloomQuad, "useBloomQuad"},
        {game.postProcessQuad, "postProcessQuad"}, {game.noCRTQuad, "noCRTQuad"},
        {game.gameFont, "gameFont"},
        {game.worldEntity != nullptr ? game.worldEntity->GetMesh() : nullptr, "worldMesh"},
        {game.dynWorldEntity != nullptr ? game.dynWorldEntity->GetMesh() : nullptr, "dynWorldMesh"},
        {game.player != nullptr ? game.player->sprite : nullptr, "playerSprite"},
    };
    for (const auto& field : fields)
    {
        if (field.object != nullptr && field.object == renderable)
            return field.name;
    }
    return "other";
}

// One pass as a line: its targets, viewport, clears, enabled flag and groups.
std::string Describe(const NRenderPass& pass)
{
    std::string line = Name(pass.name) + " |";
    for (const NRenderTarget* target : pass.targets)
    {
        // The quad pass's target changes every frame.
        const bool composite = target->name == NHashedString(Names::CompositeFrame1) ||
                               target->name == NHashedString(Names::CompositeFrame2);
        line += " " + (composite ? std::string("Composite Frame 1 or 2") : Name(target->name));
    }
    char settings[160];
    snprintf(settings, sizeof settings, " | %.2f %.2f %.2f %.2f | colour %d (%d %d %d %d) depth %d | %s |",
             double(pass.viewport.x), double(pass.viewport.y), double(pass.viewport.width),
             double(pass.viewport.height), pass.clearColour, pass.colour.r, pass.colour.g, pass.colour.b,
             pass.colour.a, pass.clearDepth, pass.enabled ? "on" : "off");
    line += settings;
    for (const NRenderGroup* group : pass.groups)
        line += " " + Name(group->name) + ",";
    return line;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start))
    {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Enabled(const char* pass)
{
    const NRenderPass* const found = NRenderer::Instance->GetRenderPass(NHashedString(pass));
    return found == nullptr ? "none" : (found->enabled ? "1" : "0");
}

// The enabled flags of the passes the CRT switch and pausing change, in
// the order quad, screen, carousel, bloom 1, bloom 1 paused, bloom 2, bloom 2 paused.
std::string Switches()
{
    std::string flags;
    for (const char* pass : {Names::QuadPass, Names::ScreenPass, Names::CarouselWedgePass, Names::BloomPass1,
                             Names::BloomPass1Paused, Names::BloomPass2, Names::BloomPass2Paused})
        flags += Enabled(pass);
    return flags;
}

void SetPreference(const char* section, const char* name, const char* value)
{
    NBaseGame::PrefsFile.SetVariableValue(section != nullptr ? NHashedString(section) : gNullStr,
                                          NHashedString(name), value);
}

// The passes a line each, the game's eleven between the base's pre-HUD
// setter and its default pass.
std::vector<std::string> ExpectedPasses(bool crt)
{
    const std::string on = crt ? "on" : "off";
    const std::string room = "0.00 0.00 1.00 0.96";
    const std::string whole = "0.00 0.00 1.00 1.00";
    return {
        "World Background Pass | Clean Frame | " + room + " | colour 1 (0 0 0 0) depth 1 | on | World Background Group,",
        "World Sprites Pass | Clean Frame | " + room + " | colour 0 (0 0 0 0) depth 1 | on | World Sprites Group,",
        "HUD Pass | Clean Frame | " + whole + " | colour 0 (0 0 0 0) depth 1 | on | Font Group,",
        "Quad Pass | Composite Frame 1 or 2 | " + whole + " | colour 0 (0 0 0 0) depth 1 | " + on + " | Quad Group,",
        "Screen Pass | Color Buffer | " + whole + " | colour 0 (0 0 0 0) depth 1 | " + on + " | Screen Group,",
        "CarouselWedgePass | Color Buffer | " + whole + " | colour 0 (0 0 0 0) depth 1 | " + on +
            " | CarouselWedgeGroup,",
        // With the chain off nothing shows the bloom made or the colour buffer it is laid over.
        "Bloom Buffer Pass 1 | Bloom Buffer | " + whole + " | colour 0 (0 0 0 0) depth 1 | " + on +
            " | Make Bloom Objects,",
        "Bloom Buffer Pass 1 (Paused) | Bloom Buffer | " + whole +
            " | colour 0 (0 0 0 0) depth 1 | off | Make Bloom Objects,",
        "Bloom Buffer Pass 2 | Color Buffer | " + whole + " | colour 0 (0 0 0 0) depth 0 | " + on +
            " | Use Bloom Objects,",
        "Bloom Buffer Pass 2 (Paused) | Color Buffer | " + whole +
            " | colour 0 (0 0 0 0) depth 0 | off | Use Bloom Objects,",
        "EDITOR Pass | | " + whole + " | colour 0 (0 0 0 0) depth 1 | off | EDITOR Objects,",
    };
}
} // namespace

TEST_F(RenderGraphTest, AfterStartUpThePassesGroupsTargetsAndQuadsMatchTheTables)
{
    for (const bool crt : {true, false})
    {
        SCOPED_TRACE(crt ? "CRTSim on" : "CRTSim off");
        HarnessOptions options;
        options.video += crt ? "CRTSim: 1\r\n" : "CRTSim: 0\r\n";
        const std::vector<std::string> lines =
            RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
                GrisumGame& game = harness.Game();
                NRenderer* const renderer = NRenderer::Instance;
                const NUtilVector<NRenderPass*>& passes = renderer->renderPasses;
                report.push_back("first=" + Name(passes[0]->name) + " " +
                                 (passes[0]->name == game.GetPreHUDRTSetterName() ? "setter" : "other"));
                for (uint32_t i = 1; i < passes.count && passes[i]->name != game.GetDefaultPassName(); ++i)
                    report.push_back("pass=" + Describe(*passes[i]));
                const NRenderPass* const defaultPass = renderer->GetRenderPass(game.GetDefaultPassName());
                report.push_back("default=" + Name(defaultPass->groups[0]->name) + ", " +
                                 Name(defaultPass->groups[1]->name) + ", then " +
                                 Name(defaultPass->groups[2]->name) + (defaultPass->targets.count == 0 ? " | " : " | targets ") +
                                 (defaultPass->enabled ? "on" : "off"));
                for (uint32_t i = 0; i < 11 && i < renderer->renderGroups.count; ++i)
                {
                    const NRenderGroup& group = *renderer->renderGroups[i];
                    // The renderer orders a group's renderables as it likes.
                    std::vector<std::string> names;
                    for (const NRenderableInterface* renderable : group.renderables)
                        names.push_back(Known(game, renderable) + (renderable->visible ? "" : "(hidden)"));
                    std::sort(names.begin(), names.end());
                    std::string line = Name(group.name) + ":";
                    for (const std::string& name : names)
                        line += " " + name;
                    report.push_back("group=" + line);
                }
                report.push_back("next group=" + Name(renderer->renderGroups[11]->name) + " " +
                                 (renderer->renderGroups[11]->name == game.GetDefaultGroupName() ? "base" : "other"));

                // Targets and quads, at the harness's 640 x 400.
                for (const NRenderTarget* target :
                     {static_cast<const NRenderTarget*>(game.cleanFrame), static_cast<const NRenderTarget*>(game.compositeFrame1),
                      static_cast<const NRenderTarget*>(game.compositeFrame2),
                      static_cast<const NRenderTarget*>(game.colorBuffer),
                      static_cast<const NRenderTarget*>(game.bloomBuffer)})
                {
                    report.push_back("target=" + Name(target->name) + " " + std::to_string(target->width) + "x" +
                                     std::to_string(target->height) + " format " + std::to_string(target->format));
                }
                const auto quad = [&](const char* name, NResSensQuad* q, bool material) {
                    report.push_back(std::string("quad=") + name + " " + std::to_string(q->GetBuiltWidth()) + "x" +
                                     std::to_string(q->GetBuiltHeight()) + (material ? " material" : " wrong material"));
                };
                quad("makeBloom", game.makeBloomQuad, dynamic_cast<MakeBloomMaterial*>(game.makeBloomQuad->material));
                quad("useBloom", game.useBloomQuad, dynamic_cast<UseBloomMaterial*>(game.useBloomQuad->material));
                quad("postProcess", game.postProcessQuad,
                     dynamic_cast<PostProcessMaterial*>(game.postProcessQuad->material));
                quad("noCRT", game.noCRTQuad, dynamic_cast<NoCRTMaterial*>(game.noCRTQuad->material));
                report.push_back(std::string("composite=") +
                                 (dynamic_cast<CompositeMaterial*>(game.compositeMesh->material) ? "material" : "wrong") +
                                 " " + (game.compositeMesh->vertexBuffer ? "built" : "empty"));
                report.push_back(std::string("screen=") +
                                 (dynamic_cast<ScreenMaterial*>(game.screenMesh->material) ? "material" : "wrong") + " " +
                                 (game.screenMesh->vertexBuffer ? "loaded" : "empty"));
                report.push_back(std::string("scenery=") + (game.skyBoxMesh->vertexBuffer ? "sky" : "no sky") + " " +
                                 (game.monitorMesh->vertexBuffer ? "monitor" : "no monitor"));
                // The entities carry the presentation: the sky box the
                // monitor frame too; the monitor entity only marks it all.
                const auto carried = [](NPlainEntity* entity) {
                    NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>();
                    return std::to_string(renderables != nullptr ? renderables->renderables.count : 0);
                };
                report.push_back("carried=" + carried(game.compositeEntity) + " " + carried(game.screenEntity) + " " +
                                 carried(game.skyBoxEntity) + " " + carried(game.monitorEntity));
            });
        ASSERT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "first"), "__DRUX_PreHUD_RT_Setter setter");
        EXPECT_EQ(AllReported(lines, "pass"), ExpectedPasses(crt));
        EXPECT_EQ(Reported(lines, "default"),
                  "Postprocess Objects, No CRT Group, then __DRUX_Default_Group | on");
        const std::string noCRT = crt ? " noCRTQuad(hidden)" : " noCRTQuad";
        const std::string postProcess = crt ? " postProcessQuad" : " postProcessQuad(hidden)";
        EXPECT_EQ(AllReported(lines, "group"),
                  std::vector<std::string>({"World Background Group: dynWorldMesh worldMesh",
                                            "World Sprites Group: playerSprite", "Font Group: gameFont",
                                            "Quad Group: compositeMesh",
                                            "Screen Group: monitorMesh screenMesh skyBoxMesh",
                                            "CarouselWedgeGroup:", "Make Bloom Objects: makeBloomQuad",
                                            "Use Bloom Objects: useBloomQuad(hidden)", "Postprocess Objects:" + postProcess,
                                            "No CRT Group:" + noCRT, "EDITOR Objects:"}));
        EXPECT_EQ(Reported(lines, "next group"), "__DRUX_Default_Group base");
        EXPECT_EQ(AllReported(lines, "target"),
                  std::vector<std::string>({"Clean Frame 320x200 format 2", "Composite Frame 1 320x200 format 2",
                                            "Composite Frame 2 320x200 format 2", "Color Buffer 640x400 format 2",
                                            "Bloom Buffer 40x25 format 2"}));
        EXPECT_EQ(AllReported(lines, "quad"),
                  std::vector<std::string>({"makeBloom 40x25 material", "useBloom 640x400 material",
                                            "postProcess 640x400 material", "noCRT 640x400 material"}));
        EXPECT_EQ(Reported(lines, "composite"), "material built");
        EXPECT_EQ(Reported(lines, "screen"), "material loaded");
        EXPECT_EQ(Reported(lines, "scenery"), "sky monitor");
        EXPECT_EQ(Reported(lines, "carried"), "1 1 2 0");
        EXPECT_EQ(Reported(lines, "shutdown"), "done");
    }
}

TEST_F(RenderGraphTest, TheCRTSwitchAndThePauseMenuShareTheBloomPasses)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("closed=") + (harness.CloseEverything() ? "yes" : "no"));
            report.push_back("playing=" + Switches());

            // The game has no pause menu of its own yet: any menu pauses it.
            NMenuService::Installed->OpenMenu(new NGameMenu());
            harness.Step(2);
            report.push_back(std::string("menu=") + (game.GamePaused() ? "paused " : "running ") + Switches());
            // Both bloom materials dim the picture by the menus' backdrop.
            for (NMaterialInterface* material : {game.makeBloomQuad->material, game.useBloomQuad->material})
            {
                std::vector<UniformCall> calls;
                RecordingMapping opacity("PauseOpacity", ShaderParamType_Float, calls);
                material->SetParam(&opacity, gNullStr, material);
                report.push_back(std::string("opacity=") +
                                 (calls.size() == 1 && calls[0].values[0] > 0.0f ? "above 0" : "none"));
            }
            SetPreference("Video", "CRTSim", "false");
            report.push_back(std::string("off under menu=") + Switches() + (game.noCRTQuad->visible ? " plain" : ""));
            SetPreference("Video", "CRTSim", "true");
            report.push_back(std::string("on under menu=") + Switches() + (game.noCRTQuad->visible ? " plain" : ""));
            report.push_back(std::string("closed again=") + (harness.CloseEverything() ? "yes" : "no"));
            report.push_back("resumed=" + Switches());

            // Opening and closing the pause menu swaps the variants in and out.
            NMenuService::Installed->OpenMenu(new NGameMenu());
            harness.Step(2);
            report.push_back("reopened=" + Switches());
            harness.CloseEverything();
            report.push_back("reclosed=" + Switches());

            // Switched off while playing: both bloom passes stop with the chain.
            SetPreference("Video", "CRTSim", "false");
            // The plain quad covers the window: the final quad is hidden under it.
            report.push_back("off playing=" + Switches() + (game.postProcessQuad->visible ? " final" : ""));
            // Paused without a menu (as the console pauses): no paused variants.
            game.PauseGame(true);
            report.push_back("console pause=" + Switches());
            game.PauseGame(false);
            SetPreference("Video", "CRTSim", "true");
            report.push_back("on playing=" + Switches() + (game.postProcessQuad->visible ? " final" : ""));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "closed"), "yes");
    EXPECT_EQ(Reported(lines, "playing"), "1111010");
    EXPECT_EQ(Reported(lines, "menu"), "paused 1110101");
    EXPECT_EQ(AllReported(lines, "opacity"), std::vector<std::string>({"above 0", "above 0"}));
    EXPECT_EQ(Reported(lines, "off under menu"), "0010101 plain");
    EXPECT_EQ(Reported(lines, "on under menu"), "1110101") << "the laid-back bloom waits for the game to resume";
    EXPECT_EQ(Reported(lines, "closed again"), "yes");
    EXPECT_EQ(Reported(lines, "resumed"), "1111010");
    EXPECT_EQ(Reported(lines, "reopened"), "1110101");
    EXPECT_EQ(Reported(lines, "reclosed"), "1111010");
    EXPECT_EQ(Reported(lines, "off playing"), "0010000");
    EXPECT_EQ(Reported(lines, "console pause"), "0010000");
    // Both bloom passes follow the switch: the laid-back bloom is made anew
    // (the first pass once stayed off here until the next pause or resume,
    // and the second laid back a stale bloom).
    EXPECT_EQ(Reported(lines, "on playing"), "1111010 final");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(RenderGraphTest, TheGamesDrawablesAreHiddenWithTheTitleScreenAndShownAgain)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            // The shown flags of the room's two meshes, the player's sprite
            // and the game font, in that order.
            const auto shown = [&game] {
                std::string flags;
                for (const NRenderableInterface* drawn :
                     {static_cast<const NRenderableInterface*>(game.worldEntity->GetMesh()),
                      static_cast<const NRenderableInterface*>(game.dynWorldEntity->GetMesh()),
                      static_cast<const NRenderableInterface*>(game.player->sprite),
                      static_cast<const NRenderableInterface*>(game.gameFont)})
                    flags += drawn->visible ? "1" : "0";
                return flags;
            };
            game.ToggleGameAssetVisibility(false);
            report.push_back("hidden=" + shown());
            game.ToggleGameAssetVisibility(true);
            report.push_back("shown=" + shown());
            game.OnTitleScreenOpened(nullptr);
            report.push_back("title=" + shown());

            // Without the room's entities and the player (as before start-up
            // made them, or after shutdown let them go) only the font changes.
            WorldEntity* const worldEntity = game.worldEntity;
            DynWorldEntity* const dynWorldEntity = game.dynWorldEntity;
            Player* const player = game.player;
            game.worldEntity = nullptr;
            game.dynWorldEntity = nullptr;
            game.player = nullptr;
            game.ToggleGameAssetVisibility(true);
            report.push_back(std::string("without them=") + (game.gameFont->visible ? "font shown" : "font hidden"));
            game.worldEntity = worldEntity;
            game.dynWorldEntity = dynWorldEntity;
            game.player = player;
            report.push_back("left alone=" + shown());
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "hidden"), "0000");
    EXPECT_EQ(Reported(lines, "shown"), "1111");
    EXPECT_EQ(Reported(lines, "title"), "0000");
    EXPECT_EQ(Reported(lines, "without them"), "font shown");
    EXPECT_EQ(Reported(lines, "left alone"), "0001");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(RenderGraphTest, TwoFramesWriteTheTwoCompositeFramesInTurn)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            harness.CloseEverything();
            // A picture in the clean frame: one room of the demo campaign,
            // shown as a game in play shows it (the title screen hid it).
            game.world.OpenMapFile("demo.map");
            if (game.world.FindRoom(0, 0) == nullptr)
                return;
            game.world.curRoomX = 0;
            game.world.curRoomY = 0;
            game.CompileRoom();
            game.ToggleGameAssetVisibility(true);
            // The targets as the start-up's frames left them: at most the
            // player's sprite, no room yet.
            const auto lit = [&](const char* target) {
                int width = 0;
                int height = 0;
                std::vector<NColor8> pixels;
                harness.ReadTarget(target, width, height, pixels);
                int count = 0;
                for (const NColor8& pixel : pixels)
                    count += (pixel.r | pixel.g | pixel.b) != 0 ? 1 : 0;
                return count;
            };
            const auto state = [&]() {
                return std::to_string(lit(Names::CleanFrame)) + " " + std::to_string(lit(Names::CompositeFrame1)) +
                       " " + std::to_string(lit(Names::CompositeFrame2));
            };
            report.push_back("before=" + state());
            const auto quadTarget = [] {
                return Name(NRenderer::Instance->GetRenderPass(NHashedString(Names::QuadPass))->targets[0]->name);
            };
            const auto selectors = [&game] {
                return std::to_string(static_cast<CompositeMaterial*>(game.compositeMesh->material)->frameSelector) +
                       std::to_string(static_cast<ScreenMaterial*>(game.screenMesh->material)->frameSelector);
            };
            game.compositeFlip = false;
            for (const char* frame : {"first", "second", "third"})
            {
                harness.Step(1);
                harness.DrawFrame();
                report.push_back(std::string(frame) + "=" + quadTarget() + ", " + selectors() + ", " +
                                 (game.compositeFlip ? "flip" : "noflip"));
                report.push_back(std::string(frame) + " lit=" + state());
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    const std::vector<std::string> before = Split(Reported(lines, "before"), ' ');
    ASSERT_EQ(before.size(), 3u);
    for (const std::string& count : before)
        EXPECT_LT(std::stoi(count), 400) << "the frames so far drew no room: " << Reported(lines, "before");
    // Each frame the quad pass writes the composite the parity names, the
    // composite material reads the other one and the screen the one written.
    EXPECT_EQ(Reported(lines, "first"), "Composite Frame 1, 00, flip");
    EXPECT_EQ(Reported(lines, "second"), "Composite Frame 2, 11, noflip");
    EXPECT_EQ(Reported(lines, "third"), "Composite Frame 1, 00, flip");
    const std::vector<std::string> first = Split(Reported(lines, "first lit"), ' ');
    const std::vector<std::string> second = Split(Reported(lines, "second lit"), ' ');
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_GT(std::stoi(first[0]), 1000) << "the room is in the clean frame";
    EXPECT_EQ(first[1], first[0]) << "the first frame writes composite 1";
    EXPECT_EQ(first[2], before[2]) << "and leaves composite 2 alone";
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(second[2], first[0]) << "the second frame writes composite 2";
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(RenderGraphTest, TheCRTSwitchTouchesOnlyWhatExists)
{
    HarnessOptions options;
    // Loaded with the preferences, before the renderer and the quads exist.
    options.video += "CRTSim: 0\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back("started off=" + Switches());
            game.DeleteAssets();
            // The passes outlive the targets without holding on to them.
            uint32_t held = 0;
            for (const NRenderPass* pass : NRenderer::Instance->renderPasses)
                held += pass->targets.count;
            report.push_back("targets held=" + std::to_string(held));
            SetPreference("Video", "CRTSim", "true");
            report.push_back("after delete=" + Switches());
            SetPreference("Video", "CRTSim", "false");
            report.push_back("and back=" + Switches());
            // Drawing now (the targets are gone) must not reach them.
            harness.DrawFrame();
            report.push_back("drawn=yes");
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "started off"), "0000000");
    EXPECT_EQ(Reported(lines, "targets held"), "0");
    EXPECT_EQ(Reported(lines, "after delete"), "0000000");
    EXPECT_EQ(Reported(lines, "and back"), "0000000");
    EXPECT_EQ(Reported(lines, "drawn"), "yes");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(RenderGraphTest, FramesBetweenResizesKeepTheFullResolutionObjectsInStep)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            harness.CloseEverything();
            // The player stays out of the steps: in this world without rooms
            // it would fall out of the picture, and each room change compiles.
            game.player->SetSuppressTick(true);
            constexpr int Cycles = 10;
            // Frames drawn at each size: the first few may make what a size
            // needs, the rest must make nothing, and a block lost per frame
            // would show many times over the blocks history moves.
            constexpr int FramesPerCycle = 24;
            // Per cycle: the game size, then width and height of the colour
            // and bloom buffers, the use-bloom, post-process, no-CRT and
            // make-bloom quads and the clean frame. Kept in place, so that
            // the counts below see only the game's own blocks.
            int sizes[Cycles][16] = {};
            const uint32_t targets = NRenderer::Instance->renderTargets.count;
            std::unique_ptr<AllocationCounter> counter;
            uint64_t steadyFrames = 0;
            for (int cycle = 0; cycle < Cycles; ++cycle)
            {
                // Six cycles warm up both paths at both sizes (the plain path
                // makes what it needs the first time it is drawn); then the
                // blocks held after a run of four more are compared with
                // those held before it.
                if (cycle == 6)
                    counter = std::make_unique<AllocationCounter>();
                const bool large = cycle % 2 == 0;
                // Both paths follow the size: the chain, and the plain quad.
                SetPreference("Video", "CRTSim", cycle % 4 < 2 ? "true" : "false");
                game.SetResolution(large ? 1280 : 640, large ? 720 : 400);
                const int measured[16] = {game.gameWidth,
                                          game.gameHeight,
                                          game.colorBuffer->width,
                                          game.colorBuffer->height,
                                          game.bloomBuffer->width,
                                          game.bloomBuffer->height,
                                          game.useBloomQuad->GetBuiltWidth(),
                                          game.useBloomQuad->GetBuiltHeight(),
                                          game.postProcessQuad->GetBuiltWidth(),
                                          game.postProcessQuad->GetBuiltHeight(),
                                          game.noCRTQuad->GetBuiltWidth(),
                                          game.noCRTQuad->GetBuiltHeight(),
                                          game.makeBloomQuad->GetBuiltWidth(),
                                          game.makeBloomQuad->GetBuiltHeight(),
                                          game.cleanFrame->width,
                                          game.cleanFrame->height};
                std::copy(std::begin(measured), std::end(measured), sizes[cycle]);
                for (int frame = 0; frame < FramesPerCycle; ++frame)
                {
                    const AllocationCounter frameCounter;
                    harness.Step(1);
                    harness.DrawFrame();
                    // Once both paths were drawn at both sizes, a frame
                    // after the first few at a size makes nothing.
                    if (cycle >= 4 && frame >= 3)
                        steadyFrames += frameCounter.Count();
                }
            }
            const int64_t held = int64_t(counter->Count()) - int64_t(counter->Frees());
            counter.reset();
            for (const auto& cycle : sizes)
            {
                std::string line;
                for (int i = 0; i < 16; i += 2)
                    line += (i > 0 ? " " : "") + std::to_string(cycle[i]) + "x" + std::to_string(cycle[i + 1]);
                report.push_back("cycle=" + line);
            }
            report.push_back("steady allocations=" + std::to_string(steadyFrames));
            report.push_back("held=" + std::to_string(held));
            report.push_back("targets=" + std::to_string(NRenderer::Instance->renderTargets.count - targets));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    const std::string large = "1280x720 1280x720 80x45 1280x720 1280x720 1280x720 80x45 320x200";
    const std::string small = "640x400 640x400 40x25 640x400 640x400 640x400 40x25 320x200";
    std::vector<std::string> expected;
    for (int cycle = 0; cycle < 10; ++cycle)
        expected.push_back(cycle % 2 == 0 ? large : small);
    EXPECT_EQ(AllReported(lines, "cycle"), expected);
    EXPECT_EQ(Reported(lines, "steady allocations"), "0") << "a drawn frame allocates nothing";
    // A block lost per resize would add four a run, one per frame nearly a
    // hundred; caches whose capacity follows their history (the shader
    // cache's notes, the vectors that halve as they empty) move a block or two.
    EXPECT_LE(std::abs(std::stoi(Reported(lines, "held"))), 3) << Reported(lines, "held");
    EXPECT_EQ(Reported(lines, "targets"), "0");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}
