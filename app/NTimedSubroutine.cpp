#include "app/NTimedSubroutine.h"

#include <cmath>

#include "app/NBaseGame.h"
#include "content/NLocMgr.h"
#include "core/NCore.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "render/NFont.h"

NHashedString NTimedSubroutine::LastUsedControl;

void NTimedSubroutine::Init() { elapsed = 0.0f; }

bool NTimedSubroutine::NeedsRecord() { return std::fabs(duration) > 0.0001f; }

namespace
{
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
} // namespace

void NTimedSubroutine::HandleSkipPress()
{
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->GamePaused())
        return;
    const NHashedString pressed = PressedSkipControl();
    // Alt+Enter's Enter is the window's (NPressTaker::AltShortcut): no
    // control reads it, so it skips nothing. A press made while Alt was held
    // neither skips nor asks to: the player is making a chord, not leaving
    // the cinematic. The press stays untaken.
    if (pressed == NHashedString() ||
        NControlConfig::GetInstance()->PressedWithAlt(NEngineControls::Menus(), pressed))
        return;
    // The press is the skip's alone: the pause key that shares it, the
    // menus and the game under the cinematic never see it, nor a later step
    // of this frame, where it would skip what the prompt only showed.
    NControlConfig::GetInstance()->TakeControlPress(NEngineControls::Menus(), pressed, NPressTaker::Subroutine);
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
    // A font without its glyph table has no height to scale by.
    if (font == nullptr || font->metrics.height <= 0)
        return;
    // About 36 units high whatever the font, right- and bottom-aligned 32
    // units inside the menus' 1024 x 768 screen.
    const float scale = (56.0f / static_cast<float>(font->metrics.height)) * 0.65f;
    float width = 0.0f;
    float height = 0.0f;
    font->MeasureText(confirmText.c_str(), confirmText.GetLength(), width, height, scale, scale, 0.0f, 0.0f,
                      confirmText.GetLength());
    const NColor8 white(255, 255, 255, 255);
    font->DrawShadowedText(confirmText.c_str(), confirmText.GetLength(), 992.0f - width, 736.0f - height, scale,
                           scale, white, white, false, 0.0f, 0.0f, 2.0f, 2.0f);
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
