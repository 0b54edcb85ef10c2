#include "app/NTimedSubroutine.h"

#include <cmath>

#include "app/NBaseGame.h"
#include "content/NLocMgr.h"
#include "core/NCore.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"

#include <SDL2/SDL_scancode.h>

NHashedString NTimedSubroutine::LastUsedControl;

void NTimedSubroutine::Init() { elapsed = 0.0f; }

bool NTimedSubroutine::NeedsRecord() { return std::fabs(duration) > 0.0001f; }

namespace
{
bool AltHeld()
{
    const NInputHandler* const input = NInputHandler::Instance;
    if (input == nullptr)
        return false;
    return input->current.keyStates[SDL_SCANCODE_LALT] != 0 || input->current.keyStates[SDL_SCANCODE_RALT] != 0;
}

// The skip control that went down this frame, tested in prompt order; the
// null name when none did.
NHashedString PressedSkipControl()
{
    static const NHashedString accept("Accept");
    static const NHashedString cancel("Cancel");
    static const NHashedString click("Click");
    const NControlConfig* const controls = NControlConfig::GetInstance();
    const NHashedString menus = NEngineControls::Menus();
    for (const NHashedString& control : {accept, cancel, click})
    {
        if (controls->IsDownEdge(menus, control, 0.5f))
            return control;
    }
    return NHashedString();
}

// The frame the application is in, or -1 when it does not count frames.
int CurrentFrame()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->frameCount : -1;
}
} // namespace

void NTimedSubroutine::HandleSkipPress()
{
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->GamePaused())
        return;
    const NHashedString pressed = PressedSkipControl();
    if (pressed == NHashedString() || AltHeld())
        return;
    const int frame = CurrentFrame();
    if (frame >= 0 && frame == handledPressFrame)
        return;
    handledPressFrame = frame;
    if (confirmTime > 0.0f && confirmTimeLeft <= 0.0f)
    {
        confirmTimeLeft = confirmTime;
        LastUsedControl = pressed;
        return;
    }
    bFinished = true;
}

void NTimedSubroutine::ShowConfirmPrompt()
{
    skipControlString.Set(NEngineControls::Menus(), LastUsedControl, skipControlString.bracketText);
    bool changed = false;
    const NString& control = skipControlString.GetString(&changed);
    if (changed)
    {
        static const NHashedString general("General");
        static const NHashedString confirm("Confirm");
        const NString format = NLocMgr::GetInstance()->GetString(general, NHashedString(), confirm);
        confirmText = format.Replace(NString("%s"), control);
    }

    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    if (font == nullptr)
        return;
    // ---- Drawing with the menu font: waits for the bitmap font. ----
    // Scale s = (56 / font height) * 0.65 (about 36 units high); measure the
    // text at s as w x h and draw it shadowed (both colours opaque white,
    // shadow offset 2, 2) at (992 - w, 736 - h) on the menus' 1024 x 768 screen.
}

bool NTimedSubroutine::Update(float, float delta)
{
    if (confirmTimeLeft >= 0.0f)
        confirmTimeLeft -= delta;
    if (skipDelay >= 0.0f && elapsed >= skipDelay)
        HandleSkipPress();
    if (confirmTimeLeft > 0.0f)
        ShowConfirmPrompt();
    elapsed += delta;
    if (duration >= 0.0f && elapsed >= duration)
    {
        bFinished = true;
        return false;
    }
    return !bFinished;
}
