/*
 * Runs the stock title screen. On construction it builds the buttons and, when the game draws a
 * textural title, a quad in the game's title render group; it also starts a 1.5 s fade timer.
 * Handle then drives everything from menu messages: Update advances the fade and draws the text
 * title, Opened, Covered, Closing and Revealed show or hide the quad, and Accept starts a new
 * game, opens options or asks before quitting. A confirmed quit only sets QuitConfirmed; the quit
 * itself happens when the title is next revealed.
 */
#include "menus/NDefaultTitleScreenMenu.h"

#include "app/NBaseGame.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuQuad.h"
#include "menus/NStockMenuParts.h"
#include "render/NDefaultTitleScreenMaterial.h"
#include "render/NFont.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

namespace
{
const char* const Section = "TitleMenu";

NHashedString TitleGroup(NBaseGame& game) { return game.GetDefaultTitleScreenGroupName(); }
} // namespace

NDefaultTitleScreenMenu::NDefaultTitleScreenMenu(bool)
{
    SetUpMenu();
    TitleFadeRemaining = TitleFadeTime;
}

NDefaultTitleScreenMenu::~NDefaultTitleScreenMenu()
{
    // The quad exists only when a textural title was built. It is taken out of its render group
    // before it is freed, so the renderer keeps no pointer to it.
    if (TitleQuad == nullptr)
        return;
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr && NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromRenderGroup(TitleQuad, TitleGroup(*game));
    NMenuQuad::Free(TitleQuad);
    TitleQuad = nullptr;
}

void NDefaultTitleScreenMenu::SetUpMenu()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr && game->DrawTexturalTitle())
    {
        TitleQuad = NMenuQuad::BuildCentred(new NDefaultTitleScreenMaterial());
        // Stays hidden until the Opened message shows it.
        TitleQuad->visible = false;
        NRenderer::GetInstance()->AddRenderableToRenderGroup(TitleQuad, TitleGroup(*game));
    }
    QuitConfirmed = false;
    SuppressCancelClose = true;
    const bool demo = game != nullptr && game->demoMode;
    Add(*this, new NMenuButton(), MenuText(Section, "NewGame"), 512.0f, 520.0f, 1.0f, NHashedString("NewGame"));
    if (!demo)
    {
        Add(*this, new NMenuButton(), MenuText(Section, "Options"), 512.0f, 576.0f, 1.0f, NHashedString("Options"));
        Add(*this, new NMenuButton(), MenuText(Section, "Exit"), 512.0f, 632.0f, 1.0f, NHashedString("Exit"));
    }
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

bool NDefaultTitleScreenMenu::FilterScroll(MenuNavigation navigation, MenuState state)
{
    return state == MenuState_FadingIn && navigation == MenuNav_Forward && !ContinuousScroll;
}

void NDefaultTitleScreenMenu::ShowTitle(bool visible)
{
    if (TitleQuad != nullptr)
        TitleQuad->visible = visible;
}

void NDefaultTitleScreenMenu::OnConfirmedQuit(NGameMenu* menu)
{
    // The question's own close runs first and reveals the title, which quits
    // then; the close of everything follows.
    if (auto* const title = dynamic_cast<NDefaultTitleScreenMenu*>(menu))
        title->QuitConfirmed = true;
    NMenuMgr::GetInstance()->CloseAll(MenuNav_Back);
}

float NDefaultTitleScreenMenu::FadeLevel(float remaining)
{
    if (remaining <= 0.0f)
        return 1.0f;
    const float t = remaining / TitleFadeTime;
    // Returns 1 minus the smootherstep 6t^5 - 15t^4 + 10t^3 of the remaining fraction t. With 1.5
    // s left, t is 1 and the level is 0; with 0.75 s left it is 0.5; at 0 or below it is 1.
    return 1.0f - t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

void NDefaultTitleScreenMenu::UpdateFade()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    // Once the timer has gone below zero it stops counting and holds the level at 1.
    if (TitleFadeRemaining < 0.0f)
    {
        game->fadeOut = 1.0f;
        return;
    }
    TitleFadeRemaining -= game->engineDelta;
    game->fadeOut = FadeLevel(TitleFadeRemaining);
}

void NDefaultTitleScreenMenu::DrawTextualTitle()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr || !game->DrawTextualTitle())
        return;
    NFont* const font = game->GetDefaultMenuFont();
    const char* const name = game->GetProjectName();
    if (font == nullptr || font->metrics.height <= 0 || name == nullptr)
        return;
    const int length = static_cast<int>(strlen(name));
    // s scales the font to NMenuButton::LineUnits per line. The final scale then stretches the
    // name to 768 units, drawn from x 128, so it spans 128 to 896 and is centred on 512.
    const float s = NMenuButton::LineUnits / static_cast<float>(font->metrics.height);
    float w = 0.0f, h = 0.0f;
    font->MeasureText(name, length, w, h, s, s, 0.0f, 0.0f, length);
    // The title is stretched to 768 units: a name that measures nothing has
    // no width to stretch.
    if (!(w > 0.0f))
        return;
    const float scale = s * 768.0f / w;
    const NColor8 colour = NMenuMgr::GetInstance()->MenuColor;
    // Placed vertically around y 192 using the height measured at scale s.
    font->DrawShadowedText(name, length, 128.0f, 192.0f - h / 2.0f, scale, scale, colour, colour, false, 0.0f, 0.0f,
                           4.0f, 4.0f);
}

void NDefaultTitleScreenMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    NBaseGame* const game = NBaseGame::GetInstance();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (code)
    {
    case MenuMsg_Accept:
    {
        if (game == nullptr)
            break;
        const NHashedString name = NStockMenuParts::SelectedName(*this);
        if (name == NHashedString("NewGame"))
        {
            // When OnNewGameStart refuses, the title stays open. Otherwise every menu closes
            // forward before the game is reset.
            if (game->OnNewGameStart())
            {
                mgr->CloseAll(MenuNav_Forward);
                game->ResetGame(false);
            }
        }
        else if (name == NHashedString("Options"))
        {
            if (NGameMenu* const options = game->GetOptionsMenu())
                mgr->OpenMenu(options, MenuNav_Forward);
        }
        else if (name == NHashedString("Exit"))
        {
            NDefaultConfirmationMenu::Ask(this, MenuText(Section, "ConfirmExit"), &OnConfirmedQuit);
        }
        break;
    }
    case MenuMsg_Opened:
        if (game != nullptr)
            game->OnTitleScreenOpened(this);
        ShowTitle(true);
        break;
    case MenuMsg_Closing:
    case MenuMsg_Covered: ShowTitle(false); break;
    case MenuMsg_Revealed:
        ShowTitle(true);
        // The flag is cleared before quitting so that a later reveal cannot quit again.
        if (QuitConfirmed)
        {
            QuitConfirmed = false;
            if (game != nullptr)
                game->QuitGame();
        }
        break;
    case MenuMsg_Update:
        // The fade advances once per update, before the text title is drawn.
        UpdateFade();
        DrawTextualTitle();
        break;
    default: break;
    }
}
