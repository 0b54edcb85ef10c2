#pragma once
// The failure: started when the player takes the losing orb. It plays the
// failure tune, reports the loss and types its text into the 320 x 200 frame;
// it blocks game input and lasts until the player skips it (after 1 second)
// or every subroutine is finished (a quit too finishes them). When it ends,
// the loss is counted (switches and abilities taken away), the run goes back
// to the start room's respawn point and the game is saved.

#include "app/NTimedSubroutine.h"
#include "core/NString.h"
#include "game/TypedFont.h"
#include "game/TypedTextLayout.h"

class GameFont;

class FailureCinematic : public NTimedSubroutine
{
public:
    // The name the player's rules run it under.
    static constexpr const char* Name = "Failure Cinematic";

    // Untimed, blocking input, skippable after 1 second without a prompt,
    // on game time. The text is composed here.
    FailureCinematic();
    ~FailureCinematic() override;
    // The tune, the font and "ACH_LOSE".
    void Init() override;
    // The font gone, the loss counted, the run reset to the start room, saved.
    void Deinit() override;
    // The typed text, once per fixed step.
    bool Update(float time, float delta) override;

    const NString& GetText() const { return text; }
    const TypedFont& GetTyped() const { return typed; }
    GameFont* GetFont() const { return font; }
    const TypedTextLayout& GetLayout() const { return layout; }

private:
    GameFont* font = nullptr;
    TypedFont typed;
    TypedTextLayout layout;
    NString text;
};
