// While either Alt key is held a press is part of a chord, not the player's
// answer: the menus ignore an accept from any input (a controller's too), and
// a skippable cinematic is neither skipped nor asked to be by Escape, a click
// or a controller's accept. Without Alt the same presses act. Keys, the mouse
// button and a virtual controller's buttons reach the real game through its
// event pump, as the window system hands them on.

#include "DemoGameStart.h"
#include "GameKeys.h"
#include "GamePad.h"

#include "app/NSubroutineMgr.h"
#include "game/IntroCinematic.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace
{
using GameKeys::Key;

// A menu that counts the accepts it hears.
class AcceptCountingMenu : public NGameMenu
{
public:
    explicit AcceptCountingMenu(int& counted) : accepts(counted) { SuppressCancelClose = true; }

    void Handle(const EMenuMessage& code, void* data) override
    {
        if (code == MenuMsg_Accept)
            ++accepts;
        NGameMenu::Handle(code, data);
    }

private:
    int& accepts;
};

enum class Place
{
    Menu,
    Cinematic,
};

enum class Press
{
    PadA,
    PadStart,
    Escape,
    Click,
};

struct AltCase
{
    const char* what;
    Place place;
    Press press;
    // The Alt key held through the press (SDL_SCANCODE_UNKNOWN for none).
    SDL_Scancode alt;
    // Whether the press accepts in the menu or skips the cinematic.
    bool acts;
    // Alt goes down after the press, in the press's own frame, instead of a
    // frame before it: the press was made without Alt.
    bool altAfter = false;
};

// The left mouse button going down or up: its event into the pump and the
// buttons the input handler reads.
void Click(GameHarness& harness, bool down)
{
    harness.Input.mouseButtons = down ? SDL_BUTTON_LMASK : 0u;
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    GameKeys::Push(event);
}

void Hold(GameHarness& harness, std::optional<GamePad>& pad, Press press, bool down)
{
    switch (press)
    {
    case Press::PadA: pad->Hold(SDL_CONTROLLER_BUTTON_A, down); return;
    case Press::PadStart: pad->Hold(SDL_CONTROLLER_BUTTON_START, down); return;
    case Press::Escape: Key(harness, SDL_SCANCODE_ESCAPE, down); return;
    case Press::Click: Click(harness, down); return;
    }
}
} // namespace

TEST(AltHeldPressTest, WithAltHeldNoPressAcceptsInAMenuOrSkipsACinematic)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    constexpr SDL_Scancode noAlt = SDL_SCANCODE_UNKNOWN;
    const AltCase cases[] = {
        {"a controller's A in a menu", Place::Menu, Press::PadA, noAlt, true},
        {"a controller's A in a menu with Left Alt", Place::Menu, Press::PadA, SDL_SCANCODE_LALT, false},
        {"a controller's Start in a menu with Right Alt", Place::Menu, Press::PadStart, SDL_SCANCODE_RALT, false},
        {"Escape on a cinematic", Place::Cinematic, Press::Escape, noAlt, true},
        {"Escape on a cinematic with Left Alt", Place::Cinematic, Press::Escape, SDL_SCANCODE_LALT, false},
        {"Escape on a cinematic with Right Alt", Place::Cinematic, Press::Escape, SDL_SCANCODE_RALT, false},
        {"a click on a cinematic", Place::Cinematic, Press::Click, noAlt, true},
        {"a click on a cinematic with Right Alt", Place::Cinematic, Press::Click, SDL_SCANCODE_RALT, false},
        {"a controller's A on a cinematic", Place::Cinematic, Press::PadA, noAlt, true},
        {"a controller's A on a cinematic with Left Alt", Place::Cinematic, Press::PadA, SDL_SCANCODE_LALT, false},
        {"Escape on a cinematic, Left Alt after it in its frame", Place::Cinematic, Press::Escape, SDL_SCANCODE_LALT,
         true, true},
        {"a click on a cinematic, Right Alt after it in its frame", Place::Cinematic, Press::Click, SDL_SCANCODE_RALT,
         true, true},
    };
    // One game plays every row in turn: each row's menu or new game is its
    // own, and what a row held is let go before the next.
    TempUserFolder user{"grisum-alt-held-press"};
    ASSERT_TRUE(user.IsValid());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
            for (size_t row = 0; row < std::size(cases); ++row)
            {
                const AltCase& c = cases[row];
                const std::string at = std::to_string(row);
                harness.CloseEverything();
                std::optional<GamePad> pad;
                if (c.press == Press::PadA || c.press == Press::PadStart)
                    pad.emplace(harness);
                report.push_back("pad" + at + "=" + (!pad || pad->Opened() ? "yes" : "no"));
                int accepts = 0;
                const NHashedString intro(IntroCinematic::Name);
                NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
                if (c.place == Place::Menu)
                {
                    NMenuMgr::GetInstance()->OpenMenu(new AcceptCountingMenu(accepts), MenuNav_Forward);
                    harness.SettleMenus();
                }
                else
                {
                    StartNewGame(harness);
                    report.push_back("began" + at + "=" + (subroutines->IsSubroutineRunning(intro) ? "yes" : "no"));
                    // Past the second before the intro may be skipped.
                    harness.Step(90);
                }
                if (c.alt != noAlt && !c.altAfter)
                    Key(harness, c.alt, true);
                harness.Step(1);
                Hold(harness, pad, c.press, true);
                if (c.alt != noAlt && c.altAfter)
                    Key(harness, c.alt, true);
                // The press's frame and a few more while it is held.
                harness.Step(5);
                const bool acted = c.place == Place::Menu ? accepts > 0 : !subroutines->IsSubroutineRunning(intro);
                report.push_back("acted" + at + "=" + (acted ? "yes" : "no"));
                Hold(harness, pad, c.press, false);
                if (c.alt != noAlt)
                    Key(harness, c.alt, false);
                harness.Step(2);
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const AltCase& c = cases[row];
        SCOPED_TRACE(c.what);
        const std::string at = std::to_string(row);
        ASSERT_EQ(Reported(lines, "pad" + at), "yes") << "the game did not open the virtual controller";
        if (c.place == Place::Cinematic)
            ASSERT_EQ(Reported(lines, "began" + at), "yes");
        EXPECT_EQ(Reported(lines, "acted" + at), c.acts ? "yes" : "no");
    }
}
