// The console and a text field over the stock menus in the frame loop: what
// is typed into the console, the key that closes it and a key still held as
// it closes stay the console's, and the menu under it is left as it was; keys
// and letters typed in one frame reach a text field in typing order. Keys
// are handed to the application's event handler as the system delivers them
// and held on the fake input backend, time comes from a hand-stepped clock,
// whole frames from the application's own loop.

#include "StockMenuFixture.h"

#include "app/NSteamworks.h"
#include "content/NLocMgr.h"
#include "core/NText.h"
#include "input/NEngineControls.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuTextEntry.h"
#include "support/FakeClock.h"
#include "support/TypedKeys.h"

#include <SDL.h>

namespace
{
class ConsoleOverMenusTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        gTimer->SetClock(&clock);
        gTimer->init();
        StockMenuTest::SetUp();
        NEngineControls::CreateControls();
        NEngineControls::SetUpDefaultControlBindings();
        game->startupThrottlingDone = true;
    }
    void TearDown() override
    {
        StockMenuTest::TearDown();
        NStringMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        NSteamworks::DestroyInstance();
        gTimer->SetClock(nullptr);
        gTimer->init();
    }

    void LoopFrame()
    {
        clock.AdvanceSeconds(1.0 / 60.0);
        game->RunFrame();
    }
    // Frames until no fade runs and nothing is queued, then one more.
    void SettleLoop()
    {
        for (int i = 0; i < 200 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
            LoopFrame();
        LoopFrame();
    }
    // The key goes down (typing its text, if it types one) or repeats.
    void Down(SDL_Scancode key, const char* text = nullptr, bool repeat = false)
    {
        keys.keys[key] = 1;
        game->HandleEvent(TypedKeys::Key(key, true, 0, repeat));
        if (text != nullptr)
            game->HandleEvent(TypedKeys::Text(text));
    }
    void Up(SDL_Scancode key)
    {
        keys.keys[key] = 0;
        game->HandleEvent(TypedKeys::Key(key, false));
    }
    // The key down for a frame, then up.
    void Tap(SDL_Scancode key, const char* text = nullptr)
    {
        Down(key, text);
        LoopFrame();
        Up(key);
        LoopFrame();
    }
    // The stock text entry menu opened, its field selected and Return
    // tapped to edit it: the field.
    NMenuTextEntry* EditField(NDefaultTextEntryMenu* menu)
    {
        mgr->OpenMenu(menu, MenuNav_Forward);
        SettleLoop();
        menu->Selection = int(menu->Buttons.count) - 1;
        EXPECT_EQ(menu->Buttons[menu->Selection], menu->Field);
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_EQ(menu->EditingIndex, menu->Selection);
        return menu->Field;
    }
    // What the player saw of the menus, to compare before and after.
    struct MenuView
    {
        NGameMenu* top;
        uint32_t open;
        int32_t selection;
        bool operator==(const MenuView&) const = default;
    };
    MenuView View() const
    {
        NGameMenu* const top = mgr->TopMenu();
        return {top, mgr->MenuStack.count, top != nullptr ? top->Selection : -1};
    }

    FakeClock clock;
};
} // namespace

TEST_F(ConsoleOverMenusTest, KeysForTheConsoleNeverReachTheMenuUnderIt)
{
    // The title as the game opens it, the pause menu by Escape in play.
    for (const bool pause : {false, true})
    {
        SCOPED_TRACE(pause ? "pause" : "title");
        if (pause)
            Tap(SDL_SCANCODE_ESCAPE);
        else
            mgr->OpenMenu(game->GetTitleScreenMenu(false), MenuNav_Forward);
        SettleLoop();
        const MenuView before = View();
        ASSERT_NE(before.top, nullptr);
        ASSERT_EQ(before.open, 1u);

        // S and W move the menus' cursor, A moves it sideways, Return accepts.
        Tap(SDL_SCANCODE_GRAVE);
        ASSERT_TRUE(game->console.IsOpen());
        for (int i = 0; i < 3; ++i)
            Tap(SDL_SCANCODE_S, "s");
        Tap(SDL_SCANCODE_RETURN);
        Tap(SDL_SCANCODE_A, "a");
        Tap(SDL_SCANCODE_RETURN);
        Tap(SDL_SCANCODE_W, "w");
        SettleLoop();
        EXPECT_TRUE(game->console.IsOpen());
        EXPECT_TRUE(View() == before) << "typing into the console moved or accepted in the menu";
        EXPECT_TRUE(Game().quitTops.empty());

        // Escape closes the console, and is not the menu's Cancel as well.
        Tap(SDL_SCANCODE_ESCAPE);
        SettleLoop();
        EXPECT_FALSE(game->console.IsOpen());
        EXPECT_TRUE(View() == before) << "the key that closed the console reached the menu";
        EXPECT_TRUE(game->GamePaused());

        // A letter still held as the console key closes it is no press for
        // the menu once it is let go.
        Tap(SDL_SCANCODE_GRAVE);
        ASSERT_TRUE(game->console.IsOpen());
        Down(SDL_SCANCODE_S, "s");
        LoopFrame();
        Down(SDL_SCANCODE_GRAVE);
        LoopFrame();
        Up(SDL_SCANCODE_GRAVE);
        for (int i = 0; i < 3; ++i)
            LoopFrame();
        Up(SDL_SCANCODE_S);
        SettleLoop();
        EXPECT_FALSE(game->console.IsOpen());
        EXPECT_TRUE(View() == before) << "a key held from the console moved the menu";

        // With the console closed the same keys are the menu's again.
        ASSERT_EQ(mgr->TopMenu(), before.top);
        Tap(SDL_SCANCODE_S);
        EXPECT_NE(mgr->TopMenu()->Selection, before.selection) << "the menu no longer takes its keys";

        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

TEST_F(ConsoleOverMenusTest, AKeyHeldAsTheMenusTakeInputAgainMovesOnlyOncePressedAgain)
{
    // Each way the menus stop taking input, with a key that moves their
    // cursor held from before it ends until well past the repeat delay.
    enum class Cause
    {
        ConsoleKeyCloses,
        EscapeClosesTheConsole,
        EscapePausesThePlay,
    };
    const struct
    {
        const char* what;
        Cause cause;
        SDL_Scancode key;
    } cases[] = {
        {"Down, the console's history key, held as the console key closes it", Cause::ConsoleKeyCloses,
         SDL_SCANCODE_DOWN},
        {"S held as the console key closes it", Cause::ConsoleKeyCloses, SDL_SCANCODE_S},
        {"S held as Escape closes the console", Cause::EscapeClosesTheConsole, SDL_SCANCODE_S},
        {"S held in play as Escape pauses it", Cause::EscapePausesThePlay, SDL_SCANCODE_S},
    };
    // Frames in which the top menu's cursor moved.
    const auto moves = [this](int frames) {
        int count = 0;
        for (int i = 0; i < frames; ++i)
        {
            const int32_t before = mgr->TopMenu()->Selection;
            LoopFrame();
            count += mgr->TopMenu()->Selection != before ? 1 : 0;
        }
        return count;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.cause == Cause::EscapePausesThePlay)
        {
            ASSERT_FALSE(game->GamePaused());
            keys.keys[c.key] = 1;
            LoopFrame();
            keys.keys[SDL_SCANCODE_ESCAPE] = 1;
            LoopFrame();
            keys.keys[SDL_SCANCODE_ESCAPE] = 0;
            LoopFrame();
        }
        else
        {
            mgr->OpenMenu(game->GetTitleScreenMenu(false), MenuNav_Forward);
            SettleLoop();
            Tap(SDL_SCANCODE_GRAVE);
            ASSERT_TRUE(game->console.IsOpen());
            keys.keys[c.key] = 1;
            LoopFrame();
            const SDL_Scancode closer =
                c.cause == Cause::ConsoleKeyCloses ? SDL_SCANCODE_GRAVE : SDL_SCANCODE_ESCAPE;
            keys.keys[closer] = 1;
            LoopFrame();
            keys.keys[closer] = 0;
            EXPECT_FALSE(game->console.IsOpen());
        }
        ASSERT_NE(mgr->TopMenu(), nullptr);
        EXPECT_EQ(moves(60), 0) << "the held key moved the menu";

        keys.keys[c.key] = 0;
        EXPECT_EQ(moves(2), 0);
        keys.keys[c.key] = 1;
        int count = moves(1);
        keys.keys[c.key] = 0;
        count += moves(2);
        EXPECT_EQ(count, 1) << "pressed again, the key did not move the menu once";

        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

// A key held as the console closes over a text field being edited stays the
// console's: a letter and an editing key that both the console and the field
// repeat (Backspace) reach the field only once let go and pressed again.
TEST_F(ConsoleOverMenusTest, AKeyHeldAsTheConsoleClosesReachesTheFieldUnderItOnlyOncePressedAgain)
{
    auto* const menu = static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(false));
    NMenuTextEntry* const field = EditField(menu);
    ASSERT_EQ(menu->EditingIndex, menu->Selection);
    const std::string before = field->Text.c_str();
    ASSERT_GE(before.size(), 2u);
    ASSERT_TRUE(before.back() >= 'a' && before.back() <= 'z') << "typed back after a Backspace";

    const struct
    {
        SDL_Scancode key;
        const char* text;
        std::string once;
    } held[] = {
        {SDL_SCANCODE_X, "x", before + "x"},
        {SDL_SCANCODE_BACKSPACE, nullptr, before.substr(0, before.size() - 1)},
    };
    for (const auto& h : held)
        for (const SDL_Scancode closer : {SDL_SCANCODE_GRAVE, SDL_SCANCODE_ESCAPE})
        {
            SCOPED_TRACE(std::string(SDL_GetScancodeName(h.key)) +
                         (closer == SDL_SCANCODE_GRAVE ? " held as the console key closes it"
                                                       : " held as Escape closes the console"));
            Tap(SDL_SCANCODE_GRAVE);
            ASSERT_TRUE(game->console.IsOpen());
            // Held, the key repeats every frame, into the console and on
            // after it closes.
            Down(h.key, h.text);
            for (int i = 0; i < 30; ++i)
            {
                LoopFrame();
                Down(h.key, h.text, true);
            }
            Down(closer);
            LoopFrame();
            Up(closer);
            ASSERT_FALSE(game->console.IsOpen());
            for (int i = 0; i < 60; ++i)
            {
                Down(h.key, h.text, true);
                LoopFrame();
            }
            EXPECT_STREQ(field->Text.c_str(), before.c_str()) << "the held key or the closing key reached the field";
            Up(h.key);
            LoopFrame();
            Tap(h.key, h.text);
            EXPECT_STREQ(field->Text.c_str(), h.once.c_str()) << "pressed again, the key did not act once";
            ASSERT_EQ(menu->EditingIndex, menu->Selection) << "the field is still being edited";
            // Back to the text the field started with.
            if (h.text != nullptr)
                Tap(SDL_SCANCODE_BACKSPACE);
            else
                Tap(SDL_Scancode(SDL_SCANCODE_A + (before.back() - 'a')));
            ASSERT_STREQ(field->Text.c_str(), before.c_str());
        }
}

// Keys and letters typed in one frame reach the text field being edited in
// the order they were typed: Return or Escape ends the editing in its place,
// the letters after it are not the field's, and the key that ended it is not
// the menu's Accept or Cancel as well.
TEST_F(ConsoleOverMenusTest, KeysAndLettersTypedInOneFrameReachATextFieldInTypingOrder)
{
    const struct
    {
        const char* what;
        const char* typed; // in one frame, after "foo" (see TypedKeys::Typing)
        std::string text;
        int cursor;
        bool editing;
    } cases[] = {
        {"letters, Return and more letters", "ab\ncd", "fooab", 5, false},
        {"letters, Escape and more letters", "ab\x1b" "cd", "foo", 3, false},
        {"the editing keys between letters", "ab<<\x7fx$\by^z>", "zfooxy", 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With the Cancel choice, a Cancel taken by the menu as well closes it.
        auto* const menu = static_cast<NDefaultTextEntryMenu*>(game->GetTextEntryMenu(true));
        NMenuTextEntry* const field = EditField(menu);
        ASSERT_EQ(menu->EditingIndex, menu->Selection);

        for (const SDL_Event& event : TypedKeys::Typing(c.typed))
        {
            if (event.type != SDL_TEXTINPUT)
                keys.keys[event.key.keysym.scancode] = event.type == SDL_KEYDOWN ? 1 : 0;
            game->HandleEvent(event);
        }
        SettleLoop();
        LoopFrame(); // the drawn text follows the editor a frame later
        EXPECT_STREQ(field->Backend.GetText().c_str(), c.text.c_str());
        EXPECT_EQ(field->Backend.GetCursorPos(), c.cursor);
        EXPECT_STREQ(field->Text.c_str(), c.text.c_str()) << "the drawn text";
        EXPECT_EQ(menu->EditingIndex >= 0, c.editing) << "the menu took the key that ended the editing as well";
        ASSERT_EQ(mgr->TopMenu(), menu) << "the menu took the key that ended the editing as well";
        if (!c.editing)
            EXPECT_STREQ(field->SavedText.c_str(), c.text.c_str());

        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}
