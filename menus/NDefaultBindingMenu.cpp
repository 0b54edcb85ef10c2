#include "menus/NDefaultBindingMenu.h"

#include "app/NBaseGame.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"
#include "menus/NControlsMenuParts.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

#include <SDL2/SDL_scancode.h>

namespace
{
// Whether the input is a press the prompt had from its event (mouse motion,
// which is no press, counts too): a press made before the prompt opened, the
// one that opened it included, or another taker's (Alt+Enter's) is not.
bool PromptsOwn(const NDefinedInput& input)
{
    return !NTakenPresses::IsPress(input) ||
           NControlConfig::GetInstance()->GetPressTaker(input) == NPressTaker::BindingPrompt;
}

bool NewlyPressed(const NInputHandler& input, SDL_Scancode key)
{
    return input.current.keyStates[key] != 0 && input.previous.keyStates[key] == 0 &&
           PromptsOwn(NDefinedInput::Digital(NDefinedInput::DigitalKey, key));
}
} // namespace

NDefaultBindingMenu::NDefaultBindingMenu(NHashedString group, NHashedString control)
    : BindGroup(group), BindControl(control)
{
    SuppressCancelClose = true;

    NString name;
    if (const NControlGroup* const g = NControlConfig::GetInstance()->GetGroup(group))
        name = NControlsMenuParts::ControlDisplayName(*g, control);
    // Escapes are resolved in the text alone: the name is shown as it stands.
    const NString howTo = NString::ResolveEscapeChars(NStockMenuParts::MenuText("BindingsMenu", "HowTo"));
    NMenuButton* const label = new NMenuLabel();
    NBaseGame* const game = NBaseGame::GetInstance();
    label->SetText(NControlsMenuParts::Substitute(howTo, {{"%s", &name}}));
    label->SetLocation(Pin_Top, 512.0f, 128.0f);
    label->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    label->SetScale(1.0f);
    AddButton(label);
    bFinished = false;
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

NDefaultBindingMenu::~NDefaultBindingMenu()
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->bindingCapture = false;
}

void NDefaultBindingMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Opened:
        Selection = 0;
        // Every press from here on is the prompt's, decided as its event is
        // read (NBaseGame::DecidePress).
        if (NBaseGame* const game = NBaseGame::GetInstance())
            game->bindingCapture = true;
        NControlsMenuParts::RefreshInputDevices();
        break;
    case MenuMsg_Update: TakeInput(); break;
    default: break;
    }
}

void NDefaultBindingMenu::TakeInput()
{
    if (bFinished)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    const NInputHandler* const input = NInputHandler::GetInstance();
    NControlConfig* const config = NControlConfig::GetInstance();
    if (NewlyPressed(*input, SDL_SCANCODE_ESCAPE))
    {
        bFinished = true;
        mgr->CloseMenu(MenuNav_Back);
        return;
    }
    if (NewlyPressed(*input, SDL_SCANCODE_BACKSPACE))
    {
        bFinished = true;
        config->RemoveAllInputsFromControlInGroup(BindGroup, BindControl);
        mgr->CloseMenu(MenuNav_Back);
        return;
    }
    NDefinedInput found;
    if (input->GetAnyChangedInput(found) && PromptsOwn(found))
    {
        bFinished = true;
        config->AddInputForControl(BindGroup, BindControl, found);
        mgr->CloseMenu(MenuNav_Back);
    }
}
