// The engine's part of the frame: its passes and groups in drawing order, the
// final pass's clear and letterboxed viewport, the setter passes, the depth
// backdrop's material; then a real start-up under a virtual display, whose
// renderer holds that frame and whose window resizes re-apply the options.

#include "app/NBaseGame.h"
#include "app/NWindow.h"
#include "app/RegisteredGameTest.h"

#include "entity/NEntity.h"
#include "render/NConsoleBackdrop.h"
#include "render/NFont.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "render/NMaterialInterface.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The expected order of the renderer's pass list after BuildFrame. It is also compared against
// what the child-process run reports.
const std::vector<std::string> PassOrder = {
    "__DRUX_PreHUD_RT_Setter", "__DRUX_Default_Pass", "__DRUX_Final_RT_Setter", "__DRUX_PreHUD_Pass",
    "__DRUX_HUD_Pass",         "__DRUX_Menu_Pass",    "__DRUX_Console_Pass",    "__DRUX_Actual_RT_Setter",
    "__DRUX_Final_Pass",
};

// The expected order of the renderer's group list, shared with the child-process run.
const std::vector<std::string> GroupOrder = {
    "__DRUX_Default_Group",      "__DRUX_Default_Backdrop_Group", "__DRUX_Default_Alpha_Group",
    "__DRUX_PreHUD_Group",       "__DRUX_HUD_Group",              "__DRUX_HUD_Glyph_Group",
    "__DRUX_Menu_Backdrop_Group", "__DRUX_Menu_Underlay_Group",   "__DRUX_Default_Title_Screen_Group",
    "__DRUX_Menu_Group",         "__DRUX_Menu_Glyph_Group",       "__DRUX_Console_Backdrop_Group",
    "__DRUX_Console_Group",      "__DRUX_Console_Glyph_Group",    "__DRUX_Final_Group",
};

// Pass names in the renderer's list order, so vector equality also checks the order.
std::vector<std::string> PassNames(const NRenderer& renderer)
{
    std::vector<std::string> names;
    for (const NRenderPass* pass : renderer.renderPasses)
        names.push_back(NameText(pass->name));
    return names;
}

std::vector<std::string> GroupNames(const NUtilVector<NRenderGroup*>& groups)
{
    std::vector<std::string> names;
    for (const NRenderGroup* group : groups)
        names.push_back(NameText(group->name));
    return names;
}

// "x y width height" of the final pass's viewport, to 4 places.
std::string FinalViewport(const NRenderer& renderer)
{
    // A missing final pass yields readable text rather than a crash, so the string comparison
    // shows what went wrong.
    const NRenderPass* const pass = renderer.GetRenderPass(NHashedString("__DRUX_Final_Pass"));
    if (pass == nullptr)
        return "(no final pass)";
    char text[96];
    // Four decimals make float viewports comparable as strings; 0.125 prints as "0.1250".
    snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", static_cast<double>(pass->viewport.x),
             static_cast<double>(pass->viewport.y), static_cast<double>(pass->viewport.width),
             static_cast<double>(pass->viewport.height));
    return text;
}

// Incremented by each CountedMaterial destructor and reset in SetUp, so the tests can count
// deletions.
int Destroyed = 0;

class CountedMaterial : public NMaterialInterface
{
public:
    ~CountedMaterial() override { ++Destroyed; }
};

// Declines the depth backdrop and counts how many pre-HUD materials are made, while still
// returning the base class's material.
class NoBackdropGame : public NBaseGame
{
public:
    bool GameWantsDepthBackdrop() override { return false; }
    NPreHUDPassMaterial* GetNewPreHUDPassMaterial() override
    {
        ++preHUDMaterialsMade;
        return NBaseGame::GetNewPreHUDPassMaterial();
    }
    int preHUDMaterialsMade = 0;
};

NRenderableInterface* HookedRenderable = nullptr;
// Installed as EntityRenderableHook by one test. It answers HookedRenderable only for the null
// name and ignores the entity.
NRenderableInterface* RenderableOf(NEntity*, NHashedString name)
{
    return name == gNullStr ? HookedRenderable : nullptr;
}

// The application object and a renderer without a context: passes and groups
// are plain objects then.
class EngineFrameTest : public RegisteredGameTest<NoBackdropGame>
{
protected:
    // The statics are reset before the base SetUp, so each test starts with the renderer not shut
    // down, the counter at zero and no renderable hooked.
    void SetUp() override
    {
        NRenderer::ShutDown = false;
        Destroyed = 0;
        HookedRenderable = nullptr;
        RegisteredGameTest::SetUp();
    }
    void TearDown() override
    {
        // The static hook and the persistent entities are cleared before the renderer is
        // destroyed, so neither carries into the next test.
        NBaseGame::EntityRenderableHook = nullptr;
        game.ClearPersistentEntities(false);
        NRenderer::DestroyInstance();
        NRenderer::ShutDown = false;
        RegisteredGameTest::TearDown();
    }

    // The default-target setters run between pass creations. That puts the PreHUD setter before
    // the default pass, the final setter before the HUD passes and the actual setter before the
    // final pass, as PassOrder lists. Groups are created after all passes and only then assigned
    // to them.
    void BuildFrame()
    {
        game.SetPreHUDDefaultRenderTarget();
        game.CreateRenderPasses();
        game.SetFinalDefaultRenderTarget();
        game.CreateHUDRenderPasses();
        game.SetActualDefaultRenderTarget();
        game.CreateFinalRenderPass();
        game.CreateRenderGroups();
        game.AssignGroupsToPasses();
    }
};
} // namespace

TEST_F(EngineFrameTest, PassesAndGroupsInDrawingOrder)
{
    BuildFrame();
    const NRenderer& renderer = *NRenderer::GetInstance();
    EXPECT_EQ(PassNames(renderer), PassOrder);
    EXPECT_EQ(GroupNames(renderer.renderGroups), GroupOrder);

    // The groups each pass holds, in order. The PreHUD setter holds none.
    const struct
    {
        const char* pass;
        std::vector<std::string> groups;
    } passes[] = {
        {"__DRUX_PreHUD_RT_Setter", {}},
        {"__DRUX_Default_Pass", {"__DRUX_Default_Group", "__DRUX_Default_Backdrop_Group", "__DRUX_Default_Alpha_Group"}},
        {"__DRUX_PreHUD_Pass", {"__DRUX_PreHUD_Group"}},
        {"__DRUX_HUD_Pass", {"__DRUX_HUD_Group", "__DRUX_HUD_Glyph_Group"}},
        {"__DRUX_Menu_Pass",
         {"__DRUX_Menu_Backdrop_Group", "__DRUX_Menu_Underlay_Group", "__DRUX_Default_Title_Screen_Group",
          "__DRUX_Menu_Group", "__DRUX_Menu_Glyph_Group"}},
        {"__DRUX_Console_Pass",
         {"__DRUX_Console_Backdrop_Group", "__DRUX_Console_Group", "__DRUX_Console_Glyph_Group"}},
        {"__DRUX_Final_Pass", {"__DRUX_Final_Group"}},
    };
    for (const auto& row : passes)
    {
        SCOPED_TRACE(row.pass);
        const NRenderPass* const pass = renderer.GetRenderPass(NHashedString(row.pass));
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(GroupNames(pass->groups), row.groups);
    }
}

TEST_F(EngineFrameTest, TheFinalPassClearsWithTheBackgroundColour)
{
    // Channels scale by 255 and truncate: 0.5 becomes 127 and 0.25 becomes 63, as the expected
    // NColor8 shows.
    Set("Video", "BackgroundColor", "1,0.5,0.25,1");
    BuildFrame();
    const NRenderPass* const final = NRenderer::GetInstance()->GetRenderPass(NHashedString("__DRUX_Final_Pass"));
    ASSERT_NE(final, nullptr);
    EXPECT_TRUE(final->clearColour);
    EXPECT_EQ(final->colour, NColor8(255, 127, 63, 255));
    const NRenderPass* const world = NRenderer::GetInstance()->GetRenderPass(NHashedString("__DRUX_Default_Pass"));
    EXPECT_FALSE(world->clearColour) << "only the final pass has a colour of its own";
}

TEST_F(EngineFrameTest, TheFinalViewportFollowsEveryChangeOfTheGameSize)
{
    BuildFrame();
    const NRenderer& renderer = *NRenderer::GetInstance();
    EXPECT_EQ(FinalViewport(renderer), "0.0000 0.0000 1.0000 1.0000");
    Set("Video", "FixedAspectRatio", "1.3333333");
    // A width fraction of 0.75 for a 4:3 ratio means the unconstrained area is 16:9 (1.3333 /
    // 1.7778 = 0.75). The bars are (1 - 0.75) / 2 = 0.125 on each side.
    EXPECT_EQ(FinalViewport(renderer), "0.1250 0.0000 0.7500 1.0000");
    Set("Video", "Tate", "1");
    // With Tate the box is a further 9/16 as wide: 0.75 * 0.5625 = 0.421875, centred at (1 -
    // 0.421875) / 2 = 0.2891.
    EXPECT_EQ(FinalViewport(renderer), "0.2891 0.0000 0.4219 1.0000");
    Set("Video", "FixedAspectRatio", "0");
    EXPECT_EQ(FinalViewport(renderer), "0.0000 0.0000 1.0000 1.0000");
    game.SetAllVideoOptions(1024, 768, true, false, false, false, 0, 0);
    Set("Video", "FixedAspectRatio", "1.7777778");
    // A 16:9 game in a 4:3 window letterboxes vertically: height 1.3333 / 1.7778 = 0.75, centred
    // at y 0.125.
    EXPECT_EQ(FinalViewport(renderer), "0.0000 0.1250 1.0000 0.7500");
}

TEST_F(EngineFrameTest, TheSetterPassesSwitchTargetsAndDrawNothing)
{
    BuildFrame();
    game.LoadEngineAssets();
    const NRenderer& renderer = *NRenderer::GetInstance();
    for (const NRenderPass* pass : renderer.renderPasses)
    {
        const std::string name = NameText(pass->name);
        // The setter flag must be true exactly for the passes whose names contain "_RT_Setter".
        EXPECT_EQ(pass->targetSetter, name.find("_RT_Setter") != std::string::npos) << name;
    }
    game.UnloadEngineAssets();
}

TEST_F(EngineFrameTest, TheAssetsSitInTheirGroupsAndTheSettersSwitchToTheirTargets)
{
    BuildFrame();
    game.PreLoadEngineAssets();
    game.LoadEngineAssets();
    const NRenderer& renderer = *NRenderer::GetInstance();
    // A missing group yields an empty list, so the comparison fails with a message instead of
    // dereferencing null.
    const auto members = [&](const char* group) {
        const NRenderGroup* const found = renderer.GetRenderGroup(NHashedString(group));
        std::vector<const NRenderableInterface*> list;
        if (found != nullptr)
            list.assign(found->renderables.begin(), found->renderables.end());
        return list;
    };
    NGlyphSetMgr* const sets = NGlyphSetMgr::GetInstance();
    const auto set = [&](const char* name, const char* variant) -> const NRenderableInterface* {
        return sets->GetGlyphSet(NHashedString(name), NHashedString(variant));
    };
    using List = std::vector<const NRenderableInterface*>;
    EXPECT_EQ(members("__DRUX_HUD_Group"), List{game.GetDefaultFont()});
    EXPECT_EQ(members("__DRUX_Menu_Group"), List{game.GetDefaultMenuFont()});
    EXPECT_EQ(members("__DRUX_Console_Group"), List{game.GetDefaultConsoleFont()});
    EXPECT_EQ(members("__DRUX_Console_Backdrop_Group"), List{game.console.backdrop});
    EXPECT_EQ(members("__DRUX_PreHUD_Group"), List{game.preHUDQuad});
    EXPECT_EQ(members("__DRUX_Final_Group"), List{game.finalQuad});
    EXPECT_EQ(members("__DRUX_HUD_Glyph_Group"), (List{set("xbox", "xbox_hud"), set("gen", "gen_hud")}));
    EXPECT_EQ(members("__DRUX_Menu_Glyph_Group"), (List{set("xbox", "xbox_menu"), set("gen", "gen_menu")}));
    EXPECT_EQ(members("__DRUX_Console_Glyph_Group"), (List{set("xbox", "xbox_console"), set("gen", "gen_console")}));
    ASSERT_NE(game.console.backdrop, nullptr);
    EXPECT_FALSE(game.console.backdrop->visible) << "shown when the console opens";

    // Each font shows the glyph sets of its own layer.
    const struct
    {
        NFont* font;
        const char* xbox;
        const char* gen;
    } fonts[] = {
        {game.GetDefaultFont(), "xbox_hud", "gen_hud"},
        {game.GetDefaultMenuFont(), "xbox_menu", "gen_menu"},
        {game.GetDefaultConsoleFont(), "xbox_console", "gen_console"},
    };
    for (const auto& row : fonts)
    {
        ASSERT_NE(row.font, nullptr);
        // glyphSetVariants maps each glyph set's name to the variant drawn in this font's layer.
        EXPECT_EQ(row.font->glyphSetVariants[NHashedString("xbox")], NHashedString(row.xbox));
        EXPECT_EQ(row.font->glyphSetVariants[NHashedString("gen")], NHashedString(row.gen));
    }

    const struct
    {
        const char* pass;
        const NRenderTarget* target;
    } setters[] = {
        {"__DRUX_PreHUD_RT_Setter", game.preHUDTarget},
        {"__DRUX_Final_RT_Setter", game.finalTarget},
        {"__DRUX_Actual_RT_Setter", nullptr},
    };
    for (const auto& row : setters)
    {
        const NRenderPass* const pass = renderer.GetRenderPass(NHashedString(row.pass));
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->setterTarget, row.target) << row.pass;
    }
    EXPECT_NE(game.preHUDTarget, nullptr);

    // Unloading must empty every group and reset every setter target, the default fonts, the
    // console backdrop and the glyph sets.
    game.UnloadEngineAssets();
    for (const NRenderGroup* group : renderer.renderGroups)
        EXPECT_EQ(group->renderables.count, 0u) << NameText(group->name) << ": nothing freed is left to draw";
    for (const auto& row : setters)
        EXPECT_EQ(renderer.GetRenderPass(NHashedString(row.pass))->setterTarget, nullptr) << row.pass;
    EXPECT_EQ(game.GetDefaultFont(), nullptr);
    EXPECT_EQ(game.console.backdrop, nullptr);
    EXPECT_EQ(sets->GetGlyphSet(NHashedString("xbox"), NHashedString("xbox_hud")), nullptr);
}

TEST_F(EngineFrameTest, TheVideoOptionsGiveThePreHUDQuadAMaterialOfTheirSmoothing)
{
    BuildFrame();
    game.LoadEngineAssets();
    // Reports "(none)" when the quad's material is absent or is not an NPreHUDPassMaterial.
    const auto effect = [&]() {
        const auto* const material = dynamic_cast<const NPreHUDPassMaterial*>(game.preHUDQuad->material);
        return material != nullptr ? NameText(material->GetEffectCacheName()) : std::string("(none)");
    };
    const std::string plain = effect();
    game.SetAllVideoOptions(1024, 768, true, false, false, false, 3, 0);
    const std::string smoothed = effect();
    EXPECT_NE(smoothed, plain);
    // A freshly built material for FXAA level 3 must give the same effect cache name as the one
    // the options produced.
    EXPECT_EQ(smoothed, NameText(NPreHUDPassMaterial(3).GetEffectCacheName()));
    game.SetAllVideoOptions(1024, 768, true, false, false, false, 0, 0);
    EXPECT_EQ(effect(), plain);
    game.UnloadEngineAssets();
}

TEST_F(EngineFrameTest, VideoOptionsOfTheSameSmoothingKeepThePreHUDMaterial)
{
    BuildFrame();
    game.LoadEngineAssets();
    // Making the material again would compile its effect again.
    const struct
    {
        int fxaa;
        int made;
    } steps[] = {{0, 0}, {0, 0}, {3, 1}, {3, 1}, {4, 2}, {0, 3}};
    // The counts are cumulative. Repeating a level keeps the material, while each change makes
    // one: 0, 0, 3 (1), 3 (1), 4 (2), 0 (3).
    const int before = game.preHUDMaterialsMade;
    for (const auto& step : steps)
    {
        game.SetAllVideoOptions(1024, 768, true, false, false, false, step.fxaa, 0);
        EXPECT_EQ(game.preHUDMaterialsMade - before, step.made) << "FXAA " << step.fxaa;
        const auto* const material = dynamic_cast<const NPreHUDPassMaterial*>(game.preHUDQuad->material);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetEffectCacheName(), NPreHUDPassMaterial::EffectCacheNameFor(step.fxaa));
    }
    game.UnloadEngineAssets();
}

// Because this game declines the backdrop, no "Depth Backdrop" entity exists. A material given
// then is deleted at once, and a null material deletes nothing.
TEST_F(EngineFrameTest, ADepthBackdropMaterialWithoutABackdropIsDeleted)
{
    BuildFrame();
    game.LoadEngineAssets();
    EXPECT_EQ(game.persistentEntities.find(NHashedString("Depth Backdrop")), nullptr);
    game.AssignDepthBackdropMaterial(new CountedMaterial());
    EXPECT_EQ(Destroyed, 1);
    game.AssignDepthBackdropMaterial(nullptr); // nothing to give, nothing to delete
    EXPECT_EQ(Destroyed, 1);
    game.UnloadEngineAssets();
}

// The backdrop entity is inserted by hand, with a stack renderable that already owns a
// CountedMaterial.
TEST_F(EngineFrameTest, ADepthBackdropMaterialReplacesTheOldOne)
{
    NRenderableInterface renderable;
    renderable.material = new CountedMaterial();
    HookedRenderable = &renderable;
    game.persistentEntities[NHashedString("Depth Backdrop")] = new NEntity();

    // Without a way to find the entity's renderable, the material is not kept.
    game.AssignDepthBackdropMaterial(new CountedMaterial());
    EXPECT_EQ(Destroyed, 1);

    // With the hook installed the renderable is found. Its old material is deleted and the given
    // one takes its place. The test deletes that one itself at the end because the renderable
    // lives on the stack.
    NBaseGame::EntityRenderableHook = &RenderableOf;
    CountedMaterial* const given = new CountedMaterial();
    game.AssignDepthBackdropMaterial(given);
    EXPECT_EQ(Destroyed, 2) << "the old material went";
    EXPECT_EQ(renderable.material, given);
    delete renderable.material;
}

// ---- A real start-up under a virtual display ----------------------------------------------------

namespace
{
// Reports what the first frame shows, then resizes its window and reports again.
class ResizedGame : public NBaseGame
{
public:
    // The first frame records the pass and group lists, the viewport and the camera. It then
    // resizes the window to 800x400 and pushes a synthetic resize event, so the engine handles the
    // resize before the second frame. The second frame records the resulting sizes and viewport,
    // then quits.
    void render() override
    {
        NBaseGame::render();
        ++frames;
        NRenderer* const renderer = NRenderer::Instance;
        if (frames == 1)
        {
            for (const std::string& name : PassNames(*renderer))
                report.push_back("pass=" + name);
            for (const std::string& name : GroupNames(renderer->renderGroups))
                report.push_back("group=" + name);
            report.push_back("viewport=" + FinalViewport(*renderer));
            report.push_back("camera=" + std::string(GetCamera() != nullptr ? "made" : "missing"));
            // The player drags the window to 800 x 400.
            SDL_SetWindowSize(window->GetSDLWindow(), 800, 400);
            // Zero-initialised, so every field not set below is empty.
            SDL_Event resized = {};
            resized.type = SDL_WINDOWEVENT;
            resized.window.event = SDL_WINDOWEVENT_RESIZED;
            // The window ID ties the event to this game's window.
            resized.window.windowID = SDL_GetWindowID(window->GetSDLWindow());
            SDL_PushEvent(&resized);
            return;
        }
        report.push_back("windowed=" + std::to_string(WidthWindowed) + "x" + std::to_string(HeightWindowed));
        report.push_back("game=" + std::to_string(gameWidth) + "x" + std::to_string(gameHeight));
        report.push_back("renderer=" + std::to_string(renderer->backBufferWidth) + "x" +
                         std::to_string(renderer->backBufferHeight));
        report.push_back("resized=" + FinalViewport(*renderer));
        QuitGame();
    }
    void deinit() override
    {
        // The base deinit runs first, so the report shows whether it freed the camera.
        NBaseGame::deinit();
        report.push_back(std::string("camera after=") + (GetCamera() != nullptr ? "left" : "freed"));
    }

    int frames = 0;
    std::vector<std::string> report;
};
} // namespace

TEST(EngineFrameRun, TheStartedFrameAndAResizedWindow)
{
    // Skipped without an X display. The result is reported as a skip, not a failure.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-frame-run");
    ASSERT_TRUE(user.IsValid());
    // Config.ini is written under the temporary user's data home before the child starts, so the
    // run reads these video options.
    const std::filesystem::path config = std::filesystem::path(user.DataHome()) / "Grisum Team/DRUX Base Game/Config";
    std::filesystem::create_directories(config);
    // A 4:3 game in a window the player chose.
    std::ofstream(config / "Config.ini") << "[Video]\r\nFullscreen: 0\r\nWidthWindowed: 640\r\nHeightWindowed: "
                                            "480\r\nFixedAspectRatio: 1.3333333\r\nVSync: 0\r\n";
    int status = -1;
    // The game runs in a child process, and the test reads back the lines it reports.
    const std::vector<std::string> lines = RunGameInChild<ResizedGame>([] { return new ResizedGame(); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(Reported(lines, "boxes"), "0");
    EXPECT_EQ(AllReported(lines, "pass"), PassOrder);
    EXPECT_EQ(AllReported(lines, "group"), GroupOrder);
    EXPECT_EQ(Reported(lines, "viewport"), "0.0000 0.0000 1.0000 1.0000") << "4:3 fills a 4:3 window";
    EXPECT_EQ(Reported(lines, "camera"), "made");
    EXPECT_EQ(Reported(lines, "windowed"), "800x400");
    // 4/3 * 400 = 533.3, reported as 533. The renderer keeps the full 800x400 window, and the
    // final viewport letterboxes the game inside it.
    EXPECT_EQ(Reported(lines, "game"), "533x400");
    EXPECT_EQ(Reported(lines, "renderer"), "800x400");
    // (800 - 4/3 * 400) / 1600 on each side.
    EXPECT_EQ(Reported(lines, "resized"), "0.1667 0.0000 0.6667 1.0000");
    EXPECT_EQ(Reported(lines, "camera after"), "freed");
}

namespace
{
// Walks the cursor rules on a real window, reporting whether the mouse is
// grabbed after each step.
class GrabbingGame : public NBaseGame
{
public:
    // All steps run inside the first render call. After each step, note records SDL's mouse-grab
    // flag together with bCursorVisible.
    void render() override
    {
        NBaseGame::render();
        SDL_Window* const sdlWindow = window->GetSDLWindow();
        const auto note = [&](const char* step) {
            const bool grabbed = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MOUSE_GRABBED) != 0;
            report.push_back(std::string(step) + "=" + (grabbed ? "grabbed" : "free") +
                             (bCursorVisible ? " shown" : " hidden"));
        };
        note("started");
        ToggleEditMode();
        note("edit mode");
        // Setting LockCursor through the preferences is the change under test; the next note shows
        // whether it took effect on the window.
        PrefsFile.SetVariableValue(NHashedString("Input"), NHashedString("LockCursor"), "1");
        note("locked");
        PrefsFile.SetVariableValue(NHashedString("Input"), NHashedString("LockCursor"), "0");
        note("unlocked");
        ToggleEditMode();
        note("playing");
        DeactivateWindow();
        note("deactivated");
        ActivateWindow(false);
        note("activated");
        QuitGame();
    }

    std::vector<std::string> report;
};
} // namespace

TEST(EngineFrameRun, TheMouseIsGrabbedWhileTheCursorIsHiddenOrLocked)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-grab-run");
    ASSERT_TRUE(user.IsValid());
    int status = -1;
    const std::vector<std::string> lines = RunGameInChild<GrabbingGame>([] { return new GrabbingGame(); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    const struct
    {
        const char* step;
        // The table's rule: the mouse is grabbed while the window is active and the cursor is
        // either hidden or locked. Deactivating the window releases the grab but leaves the cursor
        // hidden.
        const char* state;
    } steps[] = {
        {"started", "grabbed hidden"}, {"edit mode", "free shown"},  {"locked", "grabbed shown"},
        {"unlocked", "free shown"},    {"playing", "grabbed hidden"}, {"deactivated", "free hidden"},
        {"activated", "grabbed hidden"},
    };
    for (const auto& row : steps)
        EXPECT_EQ(Reported(lines, row.step), row.state) << row.step;
}
