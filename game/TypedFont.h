#pragma once
// TypedFont: a typewriter that reveals a text character by character with
// randomised delays, playing a key-click sound for every key event and
// holding shift for capitals. The caller draws the display text with the
// typed count as its length every frame.
//
// Per event (Update): one draw for the default delay, one more for a single
// space, and one for the click's variant; every draw comes from NRandom.
// The texts live in owning buffers: a second Init or destruction frees them.

#include "core/NHashedString.h"

#include <cstdint>
#include <memory>

class TypedFont
{
public:
    // The key-click sounds: "name_k.wav" with k in 1 .. Variants.
    struct Click
    {
        const char* name;
        int variants;
    };
    static constexpr Click Key = {"key", 46};
    static constexpr Click ShiftHold = {"shift_hold", 6};
    static constexpr Click ShiftRelease = {"shift_release", 6};
    static constexpr Click Space = {"space", 6};
    static constexpr Click Tab = {"tab", 6};
    static constexpr Click Period = {"period", 6};
    static constexpr Click DoubleTap = {"double_tap", 6};
    static constexpr const Click* AllClicks[] = {&Key, &ShiftHold, &ShiftRelease, &Tab, &DoubleTap, &Period, &Space};

    TypedFont() = default;
    TypedFont(const TypedFont&) = delete;
    TypedFont& operator=(const TypedFont&) = delete;

    // Copies the text (null reads as empty) and starts typing after
    // startDelay seconds of Update time. The finished flag is left alone.
    void Init(const char* text, float startDelay);
    // Frees both texts; harmless when repeated.
    void Deinit();
    // Advances time by dt and performs every key event that falls due.
    void Update(float dt);

    // The punctuation typed without shift: ' , - . / ; and the backslash.
    static bool IsSomeOtherNonShiftChar(char c);
    // The variant 1 .. variants for a draw r of 0 .. 2^31 - 1, in double so
    // that the largest draws stay inside the range.
    static int ChooseVariant(int r, int variants);
    // The interned sound name "name_k.wav".
    static NHashedString SoundName(const Click& click, int variant);

    // The source cut at the typed count (empty before Init).
    const char* GetDisplay() const { return display ? display.get() : ""; }
    int32_t GetTypedCount() const { return typedCount; }
    int32_t GetLength() const { return length; }
    bool IsFinished() const { return finished; }
    bool IsShiftHeld() const { return shiftHeld; }
    float GetElapsed() const { return elapsed; }
    float GetNextKeyTime() const { return nextKeyTime; }

private:
    struct Event
    {
        const Click* click;
        int advance;
        float delay;
    };
    // Chooses the event for the character at the typed count.
    Event NextEvent();
    void Reveal(int advance);

    int32_t typedCount = 0;
    std::unique_ptr<char[]> source;
    int32_t length = 0;
    std::unique_ptr<char[]> display;
    bool shiftHeld = false;
    float elapsed = 0.0f;
    float nextKeyTime = 0.0f;
    bool finished = false;
};
