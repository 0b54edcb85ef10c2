/*
 * Builds the about page. The constructor starts the prose typing after TypingDelay, places Back
 * and two named link buttons, and sets the scroll to TextTop. Handle passes every message to the
 * base first. On accept, a link button hands its page address to the game's OpenURL, and any other
 * selection closes the menu backward. Each update message types, draws and scrolls the text.
 */
#include "game/GrisumAboutMenu.h"

#include "app/NBaseGame.h"
#include "game/GrisumGame.h"
#include "game/TypedMenuText.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

// Each request builds a new page, so the typing and the scroll start over every time the page
// opens.
NGameMenu* GrisumGame::GetAboutMenu() { return new GrisumAboutMenu(); }

namespace
{
// Function-local statics: each name is hashed once, on first use, and Handle compares the
// selection against these same values.
const NHashedString& SiteButtonName()
{
    static const NHashedString name("SiteButton");
    return name;
}
const NHashedString& NewsButtonName()
{
    static const NHashedString name("TweetButton");
    return name;
}
} // namespace

const char* const GrisumAboutMenu::AboutProse =
    "Grisum is a small game about a small grey cat who fell into a very old computer.\n"
    "\n"
    "Inside, the world is made of rooms forty tiles wide and twenty-four tall. Some floors crumble, "
    "some platforms wander off without asking, and a good many things are sharp. The cat cannot fly, "
    "but it can jump twice, cling to walls for a moment and drop through thin floors, and with patience "
    "that is enough.\n"
    "\n"
    "Everything you see is drawn the way an old home computer would draw it: a picture of three hundred "
    "and twenty by two hundred dots, shown on a curved glass screen that glows a little and remembers "
    "the last frame for a moment too long. If the glow bothers you, the options let you turn the "
    "screen off and look at the plain picture, or switch to sixteen colours for the full period effect.\n"
    "\n"
    "The music and the sound effects are played on a simulated speaker that can only make one square "
    "tone at a time. Every tune was written note by note as a play string.\n"
    "\n"
    "Checkpoints keep your progress. In the hardest mode there are none, and one mistake sends the "
    "cat all the way back to the start. We recommend it only to people who like that sort of thing.\n"
    "\n"
    "Some rooms hide more than they show. Teleports carry letters, and the letters, taken in the right "
    "order, spell the name of a room that no map will show you. The campaign's notes say how many such "
    "rooms there are; finding them is left to you.\n"
    "\n"
    "Treasure is scattered through every campaign. None of it is needed to reach the end, but the title "
    "screen keeps count, and so, we suspect, will you. A power-up or two changes what the cat can do: "
    "watch for the glowing orbs, and mind which colour you take.\n"
    "\n"
    "The campaigns themselves are plain files beside the game. A campaign names its map, its tiles and "
    "its creatures, and the game's own edit mode can change any room while you stand in it. If you build "
    "something you are proud of, put it in the campaign folder and it will be offered the next time you "
    "start a new game.\n"
    "\n"
    "Grisum runs on its own small engine, written for this game and for the ones we hope will follow it. "
    "The engine draws with OpenGL, plays its sounds through its own mixer and reads every file through "
    "one list of folders and packs, so a modified file in your personal folder always wins over the one "
    "that came with the game.\n"
    "\n"
    "If the game runs slowly, try the options first: the plain picture without the curved screen is "
    "much lighter work for an older graphics card, and a smaller window helps as well. The game itself "
    "always runs at the same pace, whatever the number of frames drawn.\n"
    "\n"
    "Controls can be changed in the options, for the keyboard as well as for game controllers and "
    "joysticks. Your settings, your saved run and your screenshots are kept in your personal folder, "
    "never beside the game, so an update will not lose them.\n"
    "\n"
    "Thank you for playing. If you find a room you cannot leave, the answer is usually hidden in the "
    "letters on the teleports.";

GrisumAboutMenu::GrisumAboutMenu()
{
    // Init takes the whole prose and the delay before typing begins; the destructor's Deinit pairs
    // with it.
    AboutText.Init(AboutProse, TypingDelay);
    using NStockMenuParts::MenuText;
    using NStockMenuParts::Place;
    // Rows are placed at 720 minus multiples of ButtonLine. Back is one line off, the news button
    // two, the site button 2.75. With a ButtonLine of 40 they would sit at 680, 640 and 610, the
    // two links drawn at 0.75 scale.
    const float L = TypedMenuText::ButtonLine;
    Place(*this, new NMenuButton(), MenuText("AboutMenu", "Back"), Pin_TopLeft, 48.0f, 720.0f - L, 1.0f);
    // Place returns the button it placed, so the Name is set on that pointer; Handle tells the
    // link buttons apart only by these names.
    Place(*this, new NMenuButton(), NString("Devlog: grisum.example.org"), Pin_TopLeft, 48.0f,
          720.0f - 2.75f * L, 0.75f)
        ->Name = SiteButtonName();
    Place(*this, new NMenuButton(), NString("Follow @grisum for news"), Pin_TopLeft, 48.0f,
          720.0f - 2.0f * L, 0.75f)
        ->Name = NewsButtonName();
    // UpdateAndDraw decreases this value from here on, frame by frame.
    AboutScrollY = TextTop;
}

GrisumAboutMenu::~GrisumAboutMenu() { AboutText.Deinit(); }

void GrisumAboutMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Accept:
    {
        const NHashedString selected = NStockMenuParts::SelectedName(*this);
        NBaseGame* const game = NBaseGame::GetInstance();
        if (selected == SiteButtonName() || selected == NewsButtonName())
        {
            // Without a game instance a link button does nothing and the page stays open.
            if (game != nullptr)
                game->OpenURL(NString(selected == SiteButtonName() ? SiteAddress : NewsAddress));
        }
        else
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
        break;
    }
    case MenuMsg_Update: UpdateAndDraw(); break;
    default: break;
    }
}

void GrisumAboutMenu::UpdateAndDraw()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    // With no game the step is zero: the text neither types on nor moves, yet it is still passed
    // to Draw, with a null font.
    const float step = game != nullptr ? game->engineDelta : 0.0f;
    AboutText.Update(step);
    TypedMenuText::Draw(game != nullptr ? game->GetDefaultMenuFont() : nullptr, AboutText, AboutScrollY);
    // The move comes after drawing, so each frame shows the previous position. At 7 units per
    // second, after 10 s the top sits at 384 - 70 = 314.
    AboutScrollY -= ScrollSpeed * step;
}
