/*
 * Unit tests of menu widgets that need no drawing: selection moving between buttons by their
 * positions with wrap-around and a sound per move, silent accepts, clicks on a spinner, placement
 * by pin with rounding, underlays, the background mesh shared by buttons, a scale with no glyph
 * table, and the text field's length limit and hint. MenuSelectionTest builds one RecordingMenu
 * per test on the MenuTest fixture and counts sound plays through a recording audio observer. The
 * other tests use the plain fixture and delete what they create.
 */
#include "MenuFixture.h"

#include "menus/NMenuButton.h"
#include "menus/NMenuTextEntry.h"
#include "menus/NMenuUnderlay.h"
#include "render/NFont.h"
#include "render/NMesh.h"
#include "render/NRenderableInst.h"
#include "support/RecordingAudioObserver.h"

namespace
{
// Places the button by its centre and returns it, so a new button can be placed and added in one
// expression.
NMenuButton* At(NMenuButton* button, float x, float y)
{
    button->SetLocation(Pin_Center, x, y);
    return button;
}
}

class MenuSelectionTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // A named menu sound lets a test check which sound a move played, not only how many.
        mgr->MenuSound = NHashedString("Boop");
        menu = Make("Menu");
    }
    void TearDown() override
    {
        // Tests that hand the menu to the manager set this pointer to null first, and deleting
        // null does nothing.
        delete menu;
        MenuTest::TearDown();
    }
    size_t Sounds() const { return audio.Plays.size(); }

    RecordingMenu* menu = nullptr;
    RecordingAudioObserver audio;
};

TEST_F(MenuSelectionTest, AColumnWrapsDownwardsAndIgnoresSidewaysSilently)
{
    for (float y : {200.0f, 300.0f, 400.0f})
        menu->AddButton(At(new NMenuButton(), 512.0f, y));
    menu->Selection = 2;
    menu->MoveSelection(MoveDir_Left);
    menu->MoveSelection(MoveDir_Right);
    EXPECT_EQ(menu->Selection, 2);
    EXPECT_EQ(Sounds(), 0u);
    // Down from the last of three stacked buttons wraps to the first and plays one sound, while
    // Left and Right above found nothing in a single column and stayed silent.
    menu->MoveSelection(MoveDir_Down);
    EXPECT_EQ(menu->Selection, 0);
    EXPECT_EQ(Sounds(), 1u);
    EXPECT_EQ(audio.Plays[0].name, "Boop");
    menu->MoveSelection(MoveDir_Down);
    EXPECT_EQ(menu->Selection, 1);
}

TEST_F(MenuSelectionTest, ButtonsOnOneRowNeverReachEachOtherVertically)
{
    menu->AddButton(At(new NMenuButton(), 300.0f, 400.0f));
    menu->AddButton(At(new NMenuButton(), 700.0f, 400.0f));
    // Both buttons sit at y 400, so neither Up nor Down finds a target and the selection stays at
    // index 0.
    menu->MoveSelection(MoveDir_Up);
    menu->MoveSelection(MoveDir_Down);
    EXPECT_EQ(menu->Selection, 0);
    menu->MoveSelection(MoveDir_Right);
    EXPECT_EQ(menu->Selection, 1);
}

TEST_F(MenuSelectionTest, NextFromTheLastReachesTheFirstSelectableSkippingLabels)
{
    menu->AddButton(At(new NMenuLabel(), 512.0f, 100.0f));
    menu->AddButton(At(new NMenuButton(), 512.0f, 200.0f));
    menu->AddButton(At(new NMenuButton(), 512.0f, 300.0f));
    menu->Selection = 2;
    // Next from index 2 wraps past the label at index 0 to the first selectable button at index 1.
    menu->MoveSelection(MoveDir_Next);
    EXPECT_EQ(menu->Selection, 1);
    menu->MoveSelection(MoveDir_Up);
    EXPECT_EQ(menu->Selection, 2) << "the label above is never selected; up wraps to the bottom";
}

TEST_F(MenuSelectionTest, SilentAcceptsLeaveOnlyTheThirdAudible)
{
    menu->AddButton(At(new NMenuButton(), 512.0f, 200.0f));
    // The first two accepts are expected to play nothing; only the third reaches the audio
    // observer.
    menu->SilentAccepts = 2;
    const EMenuMessage accept = MenuMsg_Accept;
    menu->Handle(accept, nullptr);
    menu->Handle(accept, nullptr);
    EXPECT_EQ(Sounds(), 0u);
    menu->Handle(accept, nullptr);
    EXPECT_EQ(Sounds(), 1u);
}

TEST_F(MenuSelectionTest, AClickOnAHorizontalSpinnerSendsTheSideClicked)
{
    // Menu space equals game space for this test.
    game->menuScaleX = game->menuScaleY = 1.0f;
    NMenuButton* const spinner = At(new NMenuButton(), 512.0f, 300.0f);
    spinner->Kind = 1;
    spinner->width = 200.0f;
    spinner->height = 50.0f;
    spinner->UpdateInternal(); // no font: the size stays as set
    menu->AddButton(spinner);
    mgr->OpenMenu(menu, MenuNav_Forward);
    menu = nullptr; // the manager owns it now
    Settle();
    // A click left of the spinner's centre (x 450) is expected to give 6, and one at or right of
    // the centre (x 512 or 600) to give 7. Each click is expected to add two log entries, the
    // second carrying the code.
    for (const auto& [x, code] : {std::pair{450.0f, 6}, {512.0f, 7}, {600.0f, 7}})
    {
        log.clear();
        MenuMouseData data{x, 300.0f, true};
        mgr->MessageInputHandler(MenuMsg_Mouse, &data);
        ASSERT_EQ(log.size(), 2u) << x;
        EXPECT_EQ(log[1].second, code) << x;
    }
}

TEST(MenuGeometry, PinsRoundTheCornerDown)
{
    struct Case
    {
        EPinLocation pin;
        float left, top;
    };
    // Centre (512, 216) and size 201 x 57: Pin_Center gives 512 - 100.5 = 411.5 and 216 - 28.5 =
    // 187.5, rounded down to 411 and 187. Pin_BottomRight gives 512 - 201 = 311 and 216 - 57 =
    // 159. The out-of-range pin 12 is expected to give the centre's result.
    const Case cases[] = {{Pin_Center, 411, 187}, {Pin_TopLeft, 512, 216}, {Pin_BottomRight, 311, 159},
                          {static_cast<EPinLocation>(12), 411, 187}};
    for (const Case& c : cases)
    {
        const MenuCorner corner = PinnedCorner(c.pin, 512.0f, 216.0f, 201.0f, 57.0f);
        EXPECT_EQ(corner.left, c.left) << c.pin;
        EXPECT_EQ(corner.top, c.top) << c.pin;
    }
}

TEST_F(MenuTest, AnUnderlayIsPlacedByItsPinAndAFlatOneKeepsItsRatio)
{
    NMenuUnderlay underlay;
    underlay.SetLocation(Pin_Center, 512.0f, 384.0f);
    underlay.SetDimensions(400.0f, 301.0f);
    // 400 x 301 about (512, 384): left is 512 - 200 = 312, and top is 384 - 150.5 = 233.5, rounded
    // down to 233.
    EXPECT_EQ(underlay.left, 312.0f);
    EXPECT_EQ(underlay.top, 233.0f);
    // A zero height is expected to give a ratio of 1, a corner scale of 0 and a hidden quad.
    underlay.SetDimensions(400.0f, 0.0f);
    EXPECT_EQ(underlay.AspectRatio(), 1.0f);
    EXPECT_EQ(underlay.CornerScale(), 0.0f);
    EXPECT_FALSE(underlay.GetQuad()->visible);
}

TEST_F(MenuTest, AnEmptyMenusEncompassingUnderlayIsCentredAtTheOriginWithNegativeSize)
{
    RecordingMenu* const menu = Make("Empty");
    NMenuUnderlay* const underlay = menu->AddEncompassingUnderlay(NVec2(10.0f, 20.0f));
    EXPECT_EQ(underlay->x, 0.0f);
    EXPECT_EQ(underlay->y, 0.0f);
    // Each expected size is -20000 plus twice the margin on that axis: -20000 + 2 x 10 and -20000
    // + 2 x 20.
    EXPECT_EQ(underlay->width, -19980.0f);
    EXPECT_EQ(underlay->height, -19960.0f);
    EXPECT_EQ(menu->Underlays.count, 1u);
    delete menu;
}

TEST_F(MenuTest, TheGameWithoutUnderlaysShowsOnlyTheButtonBackgrounds)
{
    struct NoUnderlays : PauseCountingGame
    {
        bool GameWantsMenuUnderlays() override { return false; }
    };
    RecordingMenu* const menu = Make("Menu");
    menu->AddButton(new NMenuButton());
    NMenuUnderlay* const underlay = menu->AddEncompassingUnderlay(NVec2(0.0f, 0.0f));
    menu->SetButtonBackgroundVisibility(true);
    EXPECT_TRUE(menu->Buttons[0]->GetBackground()->visible);
    EXPECT_TRUE(underlay->GetQuad()->visible);
    menu->SetButtonBackgroundVisibility(false);
    // The fixture's game is kept here and put back below, because the local game stops existing at
    // the end of the test.
    NBaseGame* const engineDefaults = game;
    NoUnderlays grisumLike;
    NCore::Instance = &grisumLike;
    menu->SetButtonBackgroundVisibility(true);
    EXPECT_TRUE(menu->Buttons[0]->GetBackground()->visible);
    EXPECT_FALSE(underlay->GetQuad()->visible);
    NCore::Instance = engineDefaults;
    delete menu;
}

TEST_F(MenuTest, TheLastButtonFreesTheSharedQuadAndTheNextBuildsAnother)
{
    NMenuButton* const first = new NMenuButton();
    NMenuButton* const second = new NMenuButton();
    ASSERT_NE(NMenuButton::SharedMesh(), nullptr);
    // Both buttons draw from one template. It stays while any button exists, is gone after the
    // last one is deleted, and the next button builds a new one with a material.
    EXPECT_EQ(first->GetBackground()->GetTemplate(), second->GetBackground()->GetTemplate());
    delete first;
    EXPECT_NE(NMenuButton::SharedMesh(), nullptr);
    delete second;
    EXPECT_EQ(NMenuButton::SharedMesh(), nullptr);
    NMenuButton* const third = new NMenuButton();
    EXPECT_NE(NMenuButton::SharedMesh(), nullptr);
    EXPECT_NE(NMenuButton::SharedMesh()->material, nullptr);
    delete third;
}

TEST_F(MenuTest, AScaleWithoutAGlyphTableStaysAsGiven)
{
    NFont font; // no glyph table: no line height
    NMenuButton button;
    button.SetFont(&font);
    button.SetScale(0.75f);
    EXPECT_EQ(button.Scale, 0.75f);
}

TEST_F(MenuTest, ATextFieldCutsItsTextToTheBuffer)
{
    NMenuTextEntry field;
    field.SetText("abcdefghijklmnopqrstuvwxyz0123");
    // Of the thirty characters given, only the first 24 are kept, and the saved copy matches them.
    EXPECT_STREQ(field.Text.c_str(), "abcdefghijklmnopqrstuvwx");
    EXPECT_STREQ(field.SavedText.c_str(), field.Text.c_str());
    field.SetHintText("hint");
    field.SetText("");
    // With an empty text the hint is shown; once editing starts, the empty text is shown instead.
    EXPECT_STREQ(field.GetDisplayText().c_str(), "hint");
    field.Editing = true;
    EXPECT_STREQ(field.GetDisplayText().c_str(), "");
}
