// The stock text entry menu through the real manager, its field edited by
// key presses handed to the application's event handler, frame by frame:
// closing with and without the Cancel choice, and accept keeping and cancel
// restoring the edited text.

#include "StockMenuFixture.h"

#include "content/NStreamMgr.h"
#include "core/NTimer.h"
#include "game/FuturaFont.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuTextEntry.h"
#include "support/AllocationCounter.h"
#include "support/FakeClock.h"
#include "support/TypedKeys.h"

namespace
{
// The stock menu fixture with a fake clock in place of the timer's own, so each frame advances
// time by a fixed, known step.
class TextEntryMenuTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        StockMenuTest::SetUp();
        // The clock is handed to the global timer before init, so the timer starts from the fake
        // clock's time and not from the previous source.
        gTimer->SetClock(&clock);
        gTimer->init();
    }
    void TearDown() override
    {
        StockMenuTest::TearDown();
        // The base teardown runs first; the timer is then detached from this fixture's clock,
        // which is destroyed with the fixture, and re-initialised so the next test starts from a
        // fresh timer.
        gTimer->SetClock(nullptr);
        gTimer->init();
    }
    // A frame as the loop runs it: clock, keys, then the menus.
    void KeyFrame()
    {
        clock.AdvanceSeconds(0.05);
        gTimer->update();
        // The input handler is polled with the same 0.05 step the clock just advanced, after the
        // timer update and before the menus run.
        NInputHandler::GetInstance()->poll(0.05f, HighLevelDevice_KeyboardMouse);
        Frame();
    }
    // The key's press reaches the top text receiver, then a frame.
    void Type(SDL_Scancode key)
    {
        game->HandleEvent(TypedKeys::Key(key, true));
        // The key event handed to the application is dispatched here, before the frame that lets
        // the field react to it.
        game->DispatchCachedSDLEvents();
        KeyFrame();
    }
    // Accept and Cancel differ only in which flag they raise; both pass zero movement.
    void Accept() { mgr->ProcessInput(0.0f, 0.0f, true, false, false); }
    void Cancel() { mgr->ProcessInput(0.0f, 0.0f, false, true, false); }

    FakeClock clock;
};
} // namespace

TEST_F(TextEntryMenuTest, TheCancelKeyClosesTheMenuOnlyWithTheCancelChoice)
{
    for (bool withCancel : {false, true})
    {
        SCOPED_TRACE(withCancel ? "with Cancel" : "without Cancel");
        // GetTextEntryMenu's flag decides whether a Cancel button is built: with it the menu names
        // four entries, without it three.
        auto* const menu = Open(static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(withCancel)));
        EXPECT_EQ(ButtonNames(*menu), withCancel ? (std::vector<std::string>{"accept", "cancel", "", ""})
                                           : (std::vector<std::string>{"accept", "", ""}));
        CancelKey();
        // The stack is empty after the Cancel key only when the Cancel choice exists. Without it
        // the menu stays open, and the else branch closes it with Accept so each pass of the loop
        // starts from an empty stack.
        EXPECT_EQ(mgr->Empty(), withCancel);
        if (withCancel)
        {
            // The Cancel button closes it as well.
            Open(static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(true)));
            // Index 1 is the "cancel" entry in the with-Cancel list.
            AcceptAt(1);
            EXPECT_TRUE(mgr->Empty());
        }
        else
        {
            AcceptAt(0);
            EXPECT_TRUE(mgr->Empty()) << "Accept closes it";
        }
    }
}

TEST_F(TextEntryMenuTest, AcceptKeepsTheEditedTextAndCancelRestoresIt)
{
    auto* const menu = Open(static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(false)));
    NMenuTextEntry* const field = menu->Field;
    // The field is the last button: with the three-button menu this is index 2.
    const int fieldIndex = int(menu->Buttons.count) - 1;
    ASSERT_EQ(menu->Buttons[fieldIndex], field);

    menu->Selection = fieldIndex;
    // Accept on the selected field starts editing it instead of closing the menu.
    Accept();
    ASSERT_EQ(menu->EditingIndex, fieldIndex);
    EXPECT_EQ(mgr->TopMenu()->GetCurrentInputHandler(), field) << "the field takes the keys";
    Type(SDL_SCANCODE_X);
    Type(SDL_SCANCODE_Y);
    // The field starts with "foo", so typing X then Y gives "fooxy".
    EXPECT_STREQ(field->Text.c_str(), "fooxy") << "the drawn text follows the editing";
    Accept();
    EXPECT_EQ(menu->EditingIndex, -1);
    EXPECT_STREQ(field->Text.c_str(), "fooxy");
    // Accept while editing copies the edited text into SavedText, which is what a later Cancel
    // restores.
    EXPECT_STREQ(field->SavedText.c_str(), "fooxy");
    EXPECT_EQ(mgr->MenuStack.count, 1u) << "accept while editing does not close the menu";

    // A second edit: two backspaces take "xy" off "fooxy" and Z makes "fooz"; Cancel must then put
    // back the saved "fooxy".
    Accept();
    Type(SDL_SCANCODE_BACKSPACE);
    Type(SDL_SCANCODE_BACKSPACE);
    Type(SDL_SCANCODE_Z);
    EXPECT_STREQ(field->Text.c_str(), "fooz");
    Cancel();
    EXPECT_EQ(menu->EditingIndex, -1);
    EXPECT_STREQ(field->Text.c_str(), "fooxy") << "cancel brings the text back";
    EXPECT_EQ(mgr->MenuStack.count, 1u) << "cancel while editing does not close the menu";

    // Not editing, keys do nothing to the field.
    Type(SDL_SCANCODE_Q);
    EXPECT_STREQ(field->Text.c_str(), "fooxy");
}

namespace
{
// The text entry test with a real font loaded from the content folder, so the menu actually queues
// glyphs when it draws.
class DrawnTextEntryMenuTest : public TextEntryMenuTest
{
protected:
    void SetUp() override
    {
        TextEntryMenuTest::SetUp();
        // The content folder must be a source before the font loads its glyph table from it.
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        font.LoadMapping(FuturaFont::GlyphTable);
        // A zero height means the table was not loaded. The assertion in SetUp stops the test
        // before it draws with an empty font.
        ASSERT_GT(font.metrics.height, 0) << "the menu font's glyph table was not found";
        // The game draws with the fixture's font; the font lives as long as the fixture does.
        Game().font = &font;
    }
    void TearDown() override
    {
        TextEntryMenuTest::TearDown();
        // The base teardown runs first; then the stream manager, which holds the content folder
        // source, is destroyed.
        NStreamMgr::DestroyInstance();
    }
    FuturaFont font;
};
} // namespace

TEST_F(DrawnTextEntryMenuTest, AFrameOfAFieldBeingEditedAndDrawnAllocatesNothing)
{
    auto* const menu = Open(static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(true)));
    menu->Field->SetHintText("hint");
    menu->Selection = int(menu->Buttons.count) - 1;
    Accept();
    ASSERT_TRUE(menu->Field->Editing);
    // Each frame first resets the font's per-frame state, then runs the clock, input and menus,
    // matching the game loop's order.
    auto frame = [this] {
        font.Tick_CommitUpdate(0.0f, 0); // the font's per-frame reset
        KeyFrame();
    };
    // Four warm-up frames come before counting, so allocations made only on the first frames are
    // not counted.
    for (int i = 0; i < 4; ++i)
        frame();
    // A non-empty glyph queue shows the field really drew; otherwise the zero count below would
    // prove nothing.
    ASSERT_GT(font.GetQueue().count, 0u) << "the menu is drawn";
    // The counter counts only allocations made after it is constructed, so only the eight measured
    // frames are counted.
    AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(counter.Count(), 0u);
}
