#pragma once
// NTimedSubroutine: a subroutine that lasts a given time and may be skipped
// by the menu confirm controls, optionally only after a second press while a
// confirm prompt shows. A press it takes (for the skip or the prompt) is its
// alone until let go (NControlConfig::TakeControlPress).

#include "app/NSubroutine.h"

class NTimedSubroutine : public NSubroutine
{
public:
    void Init() override;
    void Deinit() override {}
    // Counts the prompt down, handles the skip press, shows the prompt and
    // advances the elapsed time; false once finished.
    bool Update(float time, float delta) override;
    float GetElapsedTime() override { return elapsed; }
    // A subroutine without duration runs at once.
    bool NeedsRecord() override;

    float elapsed = 0.0f;
    float duration = 0.0f;

    // The menu control of the last press that showed a prompt; the prompt
    // shows its binding.
    static NHashedString LastUsedControl;

protected:
    // The skip rules for this update.
    void HandleSkipPress();
    // The prompt text with the binding of LastUsedControl, and its drawing.
    void ShowConfirmPrompt();
};
