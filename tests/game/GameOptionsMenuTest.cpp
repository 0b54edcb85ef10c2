// The game's options page in one process with the real menu manager: its
// rows for the stored preferences, the spinners' ranges and flips, when
// leaving asks, and what accept, reject and the question's cancel do with
// the pending values.

#include "GameMenuScene.h"

#include "game/GrisumGameOptionsMenu.h"
#include "menus/NDefaultConfirmationMenu.h"

#include <cfloat>

namespace
{
class GameOptionsTest : public GameMenuTest
{
protected:
    // Gets the game's options page, casts it to its own type and opens it through the fixture's
    // Open, so a test can read the page's pending fields, such as bChangesMade and
    // OverscanPercent, directly.
    GrisumGameOptionsMenu* OpenOptions() { return Open(static_cast<GrisumGameOptionsMenu*>(game.GetGameOptionsMenu())); }
    // Selects the row and spins it that many times (negative: left).
    void Spin(int row, int times)
    {
        // The selection must be set before pressing so that each sideways press goes to that row;
        // a count of zero selects the row and presses nothing.
        mgr->TopMenu()->Selection = row;
        for (int i = 0; i < (times < 0 ? -times : times); ++i)
            Press(times < 0 ? -1.0f : 1.0f);
    }
    // Reads the top menu's row, not necessarily the options page, so after a question opens it
    // reads the question's buttons; the index must lie within Buttons.
    std::string Row(int index) { return mgr->TopMenu()->Buttons[uint32_t(index)]->Text.c_str(); }
};

TEST_F(GameOptionsTest, TheRowsShowTheStoredDefaultsWithBackBelowThem)
{
    GrisumGameOptionsMenu* const menu = OpenOptions();
    // Back is button 0 but sits below the spinners (see ys), so the order of Buttons is not the
    // order on screen.
    const std::vector<std::string> texts = {
        "Back",
        "< EGA Colours: Off >",
        "< CRT Picture: On >",
        "< Overscan: -8% >",
        "< Monitor Frame: On >",
        "< Frame Brightness: 60% >",
        "< Screen Light: 100% >",
        "< Drop Through: Down >",
        "< Save Icon: On >",
    };
    EXPECT_EQ(Texts(*menu), texts);
    const char* const names[] = {"",
                                 "SpinnerButton_EGA_MODE",
                                 "SpinnerButton_CRT_SIM",
                                 "SpinnerButton_OVERSCAN_PERCENT",
                                 "SpinnerButton_SHOW_BORDER",
                                 "SpinnerButton_BORDER_BRIGHTNESS",
                                 "SpinnerButton_LIGHT_BRIGHTNESS",
                                 "SpinnerButton_ALT_DOWN_JUMP",
                                 "SpinnerButton_SHOW_SAVE_ICON"};
    // Spinner rows step 64 down from 96, so row i sits at 96 + 64 × (i − 1); Back at 672 leaves a
    // gap of one row below 544.
    const float ys[] = {672, 96, 160, 224, 288, 352, 416, 480, 544};
    for (uint32_t i = 0; i < menu->Buttons.count; ++i)
    {
        const NMenuButton& button = *menu->Buttons[i];
        SCOPED_TRACE(texts[i]);
        // An empty entry stands for Back, whose Name must be gNullStr rather than a hash of an
        // empty string.
        EXPECT_EQ(button.Name, names[i][0] != 0 ? NHashedString(names[i]) : gNullStr);
        EXPECT_EQ(button.x, 512.0f);
        EXPECT_EQ(button.y, ys[i]);
        EXPECT_EQ(button.Kind, i == 0 ? 0 : 1) << "every row but Back is a sideways spinner";
        EXPECT_EQ(button.Font, game.menuFont);
    }
}

TEST_F(GameOptionsTest, NumbersStopAtTheirBoundsAndSwitchesFlip)
{
    struct Case
    {
        const char* what;
        int row;
        int spins;
        const char* shown;
    };
    // Steps traced from the stored values: overscan starts at −8% and moves 1% a spin (8 up gives
    // +0%, 1 down gives −9%) within ±20%; frame brightness starts at 60% and moves 5% (1 up gives
    // 65%) within 0–100%; screen light starts at 100% and stops at 0% and 200%.
    const Case cases[] = {
        {"overscan up", 3, 40, "< Overscan: +20% >"},
        {"overscan down", 3, -40, "< Overscan: -20% >"},
        {"overscan to the middle", 3, 8, "< Overscan: +0% >"},
        {"overscan one down", 3, -1, "< Overscan: -9% >"},
        {"frame brightness up", 5, 30, "< Frame Brightness: 100% >"},
        {"frame brightness down", 5, -30, "< Frame Brightness: 0% >"},
        {"frame brightness one up", 5, 1, "< Frame Brightness: 65% >"},
        {"light up", 6, 50, "< Screen Light: 200% >"},
        {"light down", 6, -50, "< Screen Light: 0% >"},
        {"EGA", 1, 1, "< EGA Colours: On >"},
        {"CRT", 2, -1, "< CRT Picture: Off >"},
        {"frame", 4, 1, "< Monitor Frame: Off >"},
        {"drop through", 7, 1, "< Drop Through: Jump + Down >"},
        {"save icon", 8, 1, "< Save Icon: Off >"},
        {"a switch twice", 8, 2, "< Save Icon: On >"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GrisumGameOptionsMenu* const menu = OpenOptions();
        Spin(c.row, c.spins);
        EXPECT_EQ(Row(c.row), c.shown);
        // Any spin marks a change, even one that leaves the row where it was.
        EXPECT_TRUE(menu->bChangesMade);
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
    EXPECT_EQ(game.OverscanPercent, 0.92f) << "nothing was accepted";
    EXPECT_TRUE(game.ShowSaveIcon);

    GrisumGameOptionsMenu* const menu = OpenOptions();
    Spin(3, 40);
    // At the bound the pending value is exactly 1.2f, not the last step's sum, so the spinner
    // clamps the value rather than only the text.
    EXPECT_EQ(menu->OverscanPercent, 1.2f);
    Spin(6, -50);
    EXPECT_EQ(menu->SpecularLight, 0.0f);
}

TEST_F(GameOptionsTest, OverscanPercentagesRoundHalfAwayFromZero)
{
    // The shown value is (overscan − 1) × 100 rounded: 1.006 gives 0.6, so 1; 0.994 gives −1;
    // 1.004 and 0.996 round to 0.
    const std::pair<float, int> cases[] = {{1.0f, 0}, {0.92f, -8}, {1.2f, 20}, {0.8f, -20},
                                           {1.004f, 0}, {1.006f, 1}, {0.994f, -1}, {0.996f, 0}};
    for (const auto& [overscan, shown] : cases)
        EXPECT_EQ(GrisumGameOptionsMenu::OverscanPercentShown(overscan), shown) << overscan;
}

TEST_F(GameOptionsTest, StoredValuesFarOutOfRangeShowAtTheSpinnersBounds)
{
    // What a hand-edited preferences file can hold: any finite float.
    const struct
    {
        float overscan, frame, light;
        const char *overscanShown, *frameShown, *lightShown;
    } cases[] = {
        {1e30f, -1e30f, 1e30f, "< Overscan: +20% >", "< Frame Brightness: 0% >", "< Screen Light: 200% >"},
        {-1e30f, 1e30f, -1e30f, "< Overscan: -20% >", "< Frame Brightness: 100% >", "< Screen Light: 0% >"},
        {FLT_MAX, -FLT_MAX, FLT_MAX, "< Overscan: +20% >", "< Frame Brightness: 0% >", "< Screen Light: 200% >"},
        {1.5f, 1.01f, -0.2f, "< Overscan: +20% >", "< Frame Brightness: 100% >", "< Screen Light: 0% >"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overscan);
        // The page takes these values when it opens, so they are set before OpenOptions; any
        // finite value shows at the nearer bound, for example 1.5 as +20% and −0.2 as 0%.
        game.OverscanPercent = c.overscan;
        game.BorderBrightness = c.frame;
        game.SpecularLight = c.light;
        OpenOptions();
        EXPECT_EQ(Row(3), c.overscanShown);
        EXPECT_EQ(Row(5), c.frameShown);
        EXPECT_EQ(Row(6), c.lightShown);
        mgr->CloseAll(MenuNav_Back);
        Settle();
    }
}

TEST_F(GameOptionsTest, LeavingAsksOnlyAfterASpinAndAcceptOnASpinnerDoesNothing)
{
    // No spin: Back and cancel both close at once.
    for (const bool cancel : {false, true})
    {
        OpenOptions();
        // With nothing spun, an accept or a cancel leaves the manager with no menu and no
        // question.
        Press(0.0f, !cancel, cancel);
        EXPECT_TRUE(mgr->Empty());
    }

    GrisumGameOptionsMenu* const menu = OpenOptions();
    for (int row = 1; row <= 8; ++row)
    {
        // Accept on each spinner row neither closes the page nor marks a change; only sideways
        // presses do.
        menu->Selection = row;
        Press(0.0f, true);
        EXPECT_EQ(mgr->TopMenu(), menu) << row;
    }
    EXPECT_FALSE(menu->bChangesMade);

    // Two flips leave the value as it was and still ask.
    Spin(2, 2);
    EXPECT_EQ(Row(2), "< CRT Picture: On >");
    Press(0.0f, false, true);
    auto* const question = TopAs<NDefaultConfirmationMenu>();
    ASSERT_NE(question, nullptr);
    // The question has three choices, used below as 0 Yes, 1 No and 2 Cancel.
    EXPECT_TRUE(question->HasCancelChoice);
    EXPECT_STREQ(question->QuestionLabel->Text.c_str(), "Keep the changes you made?");
}

TEST_F(GameOptionsTest, AcceptStoresAllEightAndRejectNone)
{
    for (const bool accept : {true, false})
    {
        SCOPED_TRACE(accept ? "accept" : "reject");
        GrisumGameOptionsMenu* const menu = OpenOptions();
        // Expected results traced from 0.92, 0.6 and 1.0: overscan +3 gives 0.95, frame brightness
        // −2 gives 0.5, screen light +2 gives 1.1, and each switch flips once.
        Spin(1, 1);
        Spin(2, 1);
        Spin(3, 3);
        Spin(4, 1);
        Spin(5, -2);
        Spin(6, 2);
        Spin(7, 1);
        Spin(8, 1);
        const float pendingOverscan = menu->OverscanPercent;
        menu->Selection = 0;
        Press(0.0f, true);
        ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
        AcceptAt(accept ? 0 : 1);
        EXPECT_TRUE(mgr->Empty()) << "the question and the page are both closed";
        if (accept)
        {
            EXPECT_EQ(game.OverscanPercent, pendingOverscan) << "stored as it stands";
            EXPECT_NEAR(game.OverscanPercent, 0.95f, 1e-5f);
            EXPECT_NEAR(game.BorderBrightness, 0.5f, 1e-5f);
            EXPECT_NEAR(game.SpecularLight, 1.1f, 1e-5f);
            EXPECT_TRUE(game.EGAMode);
            EXPECT_FALSE(game.CRTSim);
            EXPECT_FALSE(game.ShowBorder);
            EXPECT_TRUE(game.AltDownJump);
            EXPECT_FALSE(game.ShowSaveIcon);
            // Back to the defaults for the rejected round.
            game.OverscanPercent = 0.92f;
            game.BorderBrightness = 0.6f;
            game.SpecularLight = 1.0f;
            game.EGAMode = false;
            game.CRTSim = true;
            game.ShowBorder = true;
            game.AltDownJump = false;
            game.ShowSaveIcon = true;
        }
        else
        {
            EXPECT_EQ(game.OverscanPercent, 0.92f);
            EXPECT_EQ(game.BorderBrightness, 0.6f);
            EXPECT_EQ(game.SpecularLight, 1.0f);
            EXPECT_FALSE(game.EGAMode);
            EXPECT_TRUE(game.CRTSim);
            EXPECT_TRUE(game.ShowBorder);
            EXPECT_FALSE(game.AltDownJump);
            EXPECT_TRUE(game.ShowSaveIcon);
        }
    }
}

TEST_F(GameOptionsTest, TheQuestionsCancelKeepsThePendingValuesAndTheNextOpeningShowsTheStoredOnes)
{
    GrisumGameOptionsMenu* const menu = OpenOptions();
    // Five spins take −8% to −3%.
    Spin(3, 5);
    Press(0.0f, false, true);
    ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
    // Cancel closes only the question: the page stays on top with its pending value and its change
    // mark.
    AcceptAt(2); // the question's Cancel
    ASSERT_EQ(mgr->TopMenu(), menu);
    EXPECT_EQ(Row(3), "< Overscan: -3% >");
    EXPECT_TRUE(menu->bChangesMade);

    // Leaving again asks again; No closes without storing.
    Press(0.0f, false, true);
    ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
    AcceptAt(1);
    EXPECT_TRUE(mgr->Empty());
    EXPECT_EQ(game.OverscanPercent, 0.92f);
    // The reopened page shows the stored −8%, since No discarded the pending −3%.
    OpenOptions();
    EXPECT_EQ(Row(3), "< Overscan: -8% >");
}
} // namespace
