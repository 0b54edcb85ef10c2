// Popup messages: the queue and its fades in Tick time, the layout at two
// screen sizes read from the font's queue, and the backdrop entity the
// messages are shown over.

#include "components/NPopupComponent.h"

#include "app/NBaseGame.h"
#include "components/NRenderableComponent.h"
#include "core/NLogger.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NGLObjMgr.h"
#include "render/NGlyphSetMgr.h"
#include "render/NRenderer.h"

#include "components/ComponentDoubles.h"
#include "components/TestFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Drives a popup component through its fades, its queue order, its layout at two screen sizes and
// its link to a backdrop entity, with a 16-pixel test font that records each string queued for
// drawing. SetUp installs a game whose default font is that test font, and each test builds an
// entity owning the popup and reads its message list, its opacity and the font's queue. The
// backdrop tests file a double under "Popup Backdrop" before the component is built, because the
// test expects the constructor to show and link it. TearDown empties the persistent map and
// destroys the singletons, so no test sees another's state.
class PopupGame : public NBaseGame
{
public:
    NFont* GetDefaultFont() override { return font; }
    NFont* font = nullptr;
};

class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared both here and in TearDown, so a value left set elsewhere does not carry into or
        // out of these tests.
        NRenderer::ShutDown = false;
        NCore::Instance = game = new PopupGame();
        // The 16 appears again below as the unscaled line height and margin, multiplied by the
        // screen scale.
        font = std::make_unique<TestFont>(16);
        game->font = font.get();
    }
    void TearDown() override
    {
        // Emptied first, so the game is deleted with no entry pointing at the fixture's backdrop
        // member.
        game->persistentEntities.clear();
        font.reset();
        // Reset to null, so no hook set during a test outlives it.
        NEntity::VisibilityHook = nullptr;
        NBaseGame::EntityRenderableHook = nullptr;
        NGlyphSetMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NRenderer::ShutDown = false;
        NGLObjMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        NLogger::DestroyInstance();
        delete game;
    }

    // Files the backdrop double under "Popup Backdrop".
    void FileBackdrop()
    {
        backdropRenderable.material = &panel;
        backdropRenderable.visible = false;
        backdrop.AddComponent<NRenderableComponent>()->AddRenderable(&backdropRenderable, gNullStr);
        // Set again after AddRenderable, so the double is hidden whatever filing does to it; a
        // visible backdrop afterwards can then only come from the component.
        backdropRenderable.visible = false;
        game->persistentEntities[NHashedString("Popup Backdrop")] = &backdrop;
    }

    void SetScreen(int width, int height)
    {
        game->gameWidth = width;
        game->gameHeight = height;
    }

    PopupGame* game = nullptr;
    std::unique_ptr<TestFont> font;
    NPopupBackdrop backdrop;
    NRenderableInterface backdropRenderable;
    PopupPanelMaterial panel;
};
} // namespace

TEST_F(PopupTest, AMessageFadesInShowsAndFadesOutOverFiveSeconds)
{
    NEntity owner;
    NPopupComponent* const popup = owner.AddComponent<NPopupComponent>();
    EXPECT_EQ(popup->GetOpacity(), 0.0f) << "nothing queued";
    popup->QueueMessage(NString("first"));
    // Each row ticks by its step and then expects its opacity. The first 0.25 s reaches 0.5 and
    // 0.5 s reaches 1, so the fade is linear. Four seconds hold at 1 and two 0.25 s steps fade
    // back to 0, for 5 s in all.
    const struct
    {
        float step;
        float opacity;
    } timeline[] = {
        {0.0f, 0.0f}, {0.25f, 0.5f}, {0.25f, 1.0f}, {2.0f, 1.0f}, {2.0f, 1.0f}, {0.25f, 0.5f}, {0.25f, 0.0f},
    };
    float at = 0.0f;
    for (const auto& t : timeline)
    {
        popup->Tick(t.step);
        at += t.step;
        SCOPED_TRACE(at);
        EXPECT_NEAR(popup->GetOpacity(), t.opacity, 1e-5f);
    }
    // At exactly 0 left it stays, invisible, for one more tick.
    ASSERT_EQ(popup->messages.count, 1u);
    EXPECT_EQ(popup->messages[0].remaining, 0.0f);
    // Any positive step now removes the message.
    popup->Tick(0.001f);
    EXPECT_EQ(popup->messages.count, 0u);
    // With the queue empty, further time leaves the opacity at 0.
    popup->Tick(1.0f);
    EXPECT_EQ(popup->GetOpacity(), 0.0f);
}

TEST_F(PopupTest, QueuedMessagesFollowOneAnotherAndOnlyTheFrontCountsDown)
{
    NEntity owner;
    NPopupComponent* const popup = owner.AddComponent<NPopupComponent>();
    popup->QueueMessage(NString("first"));
    popup->QueueMessage(NString("second"));
    // Only the front message counts down. The second still has its full 5 s after this 3 s step.
    popup->Tick(3.0f);
    EXPECT_EQ(popup->messages[1].remaining, 5.0f);
    // The first had 2 s left, so this 2.5 s step removes it. The 0.5 s overshoot is not taken from
    // the second.
    popup->Tick(2.5f);
    ASSERT_EQ(popup->messages.count, 1u);
    EXPECT_EQ(std::string(popup->messages[0].text.c_str()), "second");
    EXPECT_EQ(popup->messages[0].remaining, 5.0f) << "the step that removed the first is not counted";
    // The second's fade-in has not begun, because its 5 s are untouched.
    EXPECT_EQ(popup->GetOpacity(), 0.0f);
    popup->Tick(5.5f);
    EXPECT_EQ(popup->messages.count, 0u);

    // The material asks the component through "BackdropOpacity".
    popup->QueueMessage(NString("third"));
    // 0.25 s into a new message gives half opacity, as in the fade timeline.
    popup->Tick(0.25f);
    FloatRecordingMapping opacity("BackdropOpacity");
    // The popup passed as its own informant answers the backdrop name with exactly one float.
    ASSERT_TRUE(popup->SetParam(&opacity, gNullStr, popup));
    ASSERT_EQ(opacity.floats.size(), 1u);
    EXPECT_FLOAT_EQ(opacity.floats[0], 0.5f);
    FloatRecordingMapping other("OpacityColor");
    EXPECT_FALSE(popup->SetParam(&other, gNullStr, popup));
    EXPECT_TRUE(other.floats.empty());
}

TEST_F(PopupTest, TheTextSitsInTheCentredFourByThreeAreaAtAnyScreenSize)
{
    FileBackdrop();
    NEntity owner;
    NPopupComponent* const popup = owner.AddComponent<NPopupComponent>();
    EXPECT_TRUE(backdropRenderable.visible) << "shown by the constructor";
    EXPECT_EQ(panel.GetDeferredSPI(), static_cast<NShaderParamInformant*>(popup));
    popup->QueueMessage(NString("Hello"));
    popup->Tick(0.25f);

    const struct
    {
        int width;
        int height;
        float scale;
        float areaLeft; // x of the 4:3 area's left edge
        float areaWidth;
    } screens[] = {
        {1280, 1024, 2.0f / 3.0f, 0.0f, 1280.0f},
        {1920, 1080, 0.703125f, 240.0f, 1440.0f},
    };
    // Worked at 1920 x 1080, the scale is 0.703125, so o = 11.25. Then x = 240 + 11.25 = 251.25,
    // the wrap width is 1440 − 22.5 = 1417.5 and y = 1080 − 22.5 = 1057.5. The panel fractions are
    // 1440 / 1920 = 0.75 and 33.75 / 1080 = 0.03125.
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.width);
        SetScreen(screen.width, screen.height);
        popup->Render();
        ASSERT_EQ(font->GetQueue().count, 2u) << "the shadow, then the text";
        const NFont::QueuedString& shadow = font->GetQueue()[0];
        const NFont::QueuedString& shown = font->GetQueue()[1];
        const float H = float(screen.height);
        const float o = 16.0f * screen.scale;
        EXPECT_FLOAT_EQ(shown.xScale, screen.scale);
        EXPECT_FLOAT_EQ(shown.yScale, screen.scale);
        EXPECT_FLOAT_EQ(shown.x, screen.areaLeft + o);
        EXPECT_FLOAT_EQ(shown.wrapWidth, screen.areaWidth - 2.0f * o);
        EXPECT_EQ(shown.heightLimit, H);
        const float h = o; // one line
        EXPECT_FLOAT_EQ(shown.y, H - o - h);
        EXPECT_FLOAT_EQ(shadow.x, shown.x + 2.0f);
        EXPECT_FLOAT_EQ(shadow.y, shown.y + 2.0f);
        // Half opacity gives an alpha of 0.5 × 255 = 127.5, which the expected colour takes as
        // 127.
        EXPECT_EQ(shown.topColour, NColor8(255, 255, 255, 127)) << "half faded in";
        EXPECT_EQ(font->QueuedText(1), "Hello");

        EXPECT_TRUE(backdropRenderable.visible);
        EXPECT_FLOAT_EQ(panel.widthFraction, screen.areaWidth / float(screen.width));
        EXPECT_FLOAT_EQ(panel.heightFraction, (h + 2.0f * o) / H);
        // Committing the font's tick empties its queue, so the next screen again finds exactly two
        // entries.
        font->Tick_CommitUpdate(0.0f, TickGroup_Engine);
    }

    // With nothing queued: no text, the backdrop hidden.
    popup->Tick(10.0f);
    popup->Render();
    EXPECT_EQ(font->GetQueue().count, 0u);
    EXPECT_FALSE(backdropRenderable.visible);
    EXPECT_FLOAT_EQ(panel.heightFraction, 2.0f * 16.0f * 0.703125f / 1080.0f) << "no text, the margins alone";
}

TEST_F(PopupTest, TheBackdropIsShownAndLinkedOnlyWhileAPopupLives)
{
    {
        NEntity owner;
        owner.AddComponent<NPopupComponent>()->QueueMessage(NString("x"));
        EXPECT_EQ(game->persistentEntities.count, 0u) << "looking never files an entry";
    }
    // Filed under the name but of another class: not a backdrop.
    NEntity stranger;
    NRenderableInterface strangerRenderable;
    strangerRenderable.material = &panel;
    strangerRenderable.visible = false;
    stranger.AddComponent<NRenderableComponent>()->AddRenderable(&strangerRenderable, gNullStr);
    strangerRenderable.visible = false;
    // Filed by hand under the name, so the next popup's lookup finds an entity of the wrong class.
    game->persistentEntities[NHashedString("Popup Backdrop")] = &stranger;
    {
        NEntity owner;
        owner.AddComponent<NPopupComponent>()->Render();
        EXPECT_FALSE(strangerRenderable.visible);
        EXPECT_EQ(panel.GetDeferredSPI(), nullptr);
    }

    FileBackdrop();
    // Held by pointer, so the owner and its popup can be destroyed partway through the test.
    auto owner = std::make_unique<NEntity>();
    NPopupComponent* const popup = owner->AddComponent<NPopupComponent>();
    ASSERT_TRUE(backdropRenderable.visible);
    ASSERT_EQ(panel.GetDeferredSPI(), static_cast<NShaderParamInformant*>(popup));
    // The material's own request reaches the component.
    popup->QueueMessage(NString("x"));
    // 2 s in, the fade-in is over and the opacity is 1.
    popup->Tick(2.0f);
    FloatRecordingMapping opacity("BackdropOpacity");
    // The panel is asked, not the popup, so the answer must travel down the panel's deferred link.
    EXPECT_TRUE(panel.SetParam(&opacity, gNullStr, &panel));
    ASSERT_EQ(opacity.floats.size(), 1u);
    EXPECT_EQ(opacity.floats[0], 1.0f);

    // Destroying the owner destroys the popup, which must hide the backdrop and clear the panel's
    // link.
    owner.reset();
    EXPECT_FALSE(backdropRenderable.visible);
    EXPECT_EQ(panel.GetDeferredSPI(), nullptr);
}
