#pragma once
// The ending: started when the player takes the winning orb. It plays the
// ending tune, reports the win's achievements, flies the camera back from
// the monitor and types a text of the run (play time, deaths, completion, a
// hint chosen from the progress and, last, what Enter does) into the
// 320 x 200 frame. It blocks game input and lasts until the player skips it
// (after 1 second) or every subroutine is finished (a quit too finishes
// them). When it ends, the win is counted, the run goes back to the start
// room's respawn point and the game is saved. The run's play time stands
// while it runs, so that the time it shows is the time saved.

#include "app/NTimedSubroutine.h"
#include "core/NString.h"
#include "core/NVecMath.h"
#include "game/TypedFont.h"
#include "game/TypedTextLayout.h"

class GameFont;

class EndingCinematic : public NTimedSubroutine
{
public:
    // The name the player's rules run it under.
    static constexpr const char* Name = "Ending Cinematic";
    // The typed texts' box in the 320 x 200 frame, the ending's and the
    // failure's: its width, and its bottom where the floor of the room the
    // ending is played in starts (its row 21). It starts high enough to hold
    // the tallest ending, a time taken and a hint of two rows each, down to
    // its last line.
    static constexpr float TextX = 64.0f;
    static constexpr float TextY = 32.0f;
    static constexpr float TextWrap = 192.0f;
    static constexpr float TextBottom = 168.0f;
    // The typed texts' line advance in font heights: under the CRT's
    // scanlines and blur, lines a font height apart run into each other.
    static constexpr float LineSpacing = 1.5f;
    // The camera's flight from the monitor, and its length in seconds.
    static const NVec3 ControlPoints[4];
    static constexpr float FlightTime = 7.0f;

    // The run's progress the text and the achievements are chosen from.
    struct Progress
    {
        int visited = 0;   // rooms entered
        int rooms = 0;     // rooms counted for completion
        int collected = 0; // treasures taken
        int treasures = 0; // treasures in the world
        int losses = 0;    // games lost before
    };

    // Untimed, blocking input, skippable after 1 second without a prompt,
    // on game time. The text is composed from the run as it is now.
    EndingCinematic();
    ~EndingCinematic() override;
    // The tune, the camera's points, the font and the achievements.
    void Init() override;
    // The font gone, the camera back at the monitor, the win counted, the run
    // reset to the start room and saved.
    void Deinit() override;
    // The camera's flight and the typed text, once per fixed step.
    bool Update(float time, float delta) override;

    // The string key of the hint for the progress.
    static const char* ChooseHint(const Progress& progress);
    // The share of the world found, in percent; a world with nothing to find
    // counts as complete (100).
    static double Completion(const Progress& progress);
    // Whole hours, minutes and seconds of a play time in seconds.
    static void SplitPlayTime(float playTime, int& hours, int& minutes, int& seconds);
    // The run's progress as the player and the world hold it.
    static Progress CurrentProgress();

    const NString& GetText() const { return text; }
    const TypedFont& GetTyped() const { return typed; }
    GameFont* GetFont() const { return font; }
    const TypedTextLayout& GetLayout() const { return layout; }

private:
    NVec3* controlPoints = nullptr;
    NVec3* workingPoints = nullptr;
    GameFont* font = nullptr;
    TypedFont typed;
    TypedTextLayout layout;
    NString text;
};

// The run back at the start: the world's start room made current and
// compiled, the checkpoint moved to its respawn point and the player placed
// there. Both endings finish this way.
void ResetRunToStartRoom();

// The cinematics' own game font, added to the "Font Group"; and its removal.
GameFont* MakeCinematicFont();
void DeleteCinematicFont(GameFont*& font);
// The cinematic font with the typed texts' line spacing.
GameFont* MakeTypedTextFont();
