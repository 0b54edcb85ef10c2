#include "game/GrisumAboutMenu.h"

#include "app/NBaseGame.h"
#include "game/GrisumGame.h"
#include "game/TypedMenuText.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

NGameMenu* GrisumGame::GetAboutMenu() { return new GrisumAboutMenu(); }

namespace
{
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

// Short enough that the fully typed text, its shadow and the buttons fit the
// menu font's 4096 characters of one frame.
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
    "Thank you for playing. If you find a room you cannot leave, the answer is usually hidden in the "
    "letters on the teleports.";

GrisumAboutMenu::GrisumAboutMenu()
{
    AboutText.Init(AboutProse, TypingDelay);
    using NStockMenuParts::MenuText;
    using NStockMenuParts::Place;
    const float L = TypedMenuText::ButtonLine;
    Place(*this, new NMenuButton(), MenuText("AboutMenu", "Back"), Pin_TopLeft, 48.0f, 720.0f - L, 1.0f);
    Place(*this, new NMenuButton(), NString("Development log: grisum.example.org/devlog"), Pin_TopLeft, 48.0f,
          720.0f - 2.75f * L, 0.75f)
        ->Name = SiteButtonName();
    Place(*this, new NMenuButton(), NString("News: @grisum on social.example.org"), Pin_TopLeft, 48.0f,
          720.0f - 2.0f * L, 0.75f)
        ->Name = NewsButtonName();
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
    const float step = game != nullptr ? game->engineDelta : 0.0f;
    AboutText.Update(step);
    TypedMenuText::Draw(game != nullptr ? game->GetDefaultMenuFont() : nullptr, AboutText, AboutScrollY);
    AboutScrollY -= ScrollSpeed * step;
}
