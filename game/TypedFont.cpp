/*
 * Types a text out over time. Init copies it into a source and a display buffer. Each Update turns
 * elapsed time into key events: each event takes a click sound and a delay from the character at
 * the typed count. It reveals zero, one, two or four characters, and shift presses and releases
 * reveal nothing.
 */
#include "game/TypedFont.h"

#include "audio/NAudioMgr.h"
#include "core/NRandom.h"
#include "core/NText.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double DrawRange = 2147483648.0; // 2^31

// A uniform draw in [0, 1).
float Draw()
{
    return static_cast<float>(static_cast<double>(NRandom::Rand()) / DrawRange);
}

bool IsUnshifted(char c)
{
    // Capitals and any character not listed here, a lone line feed included, are typed with shift
    // held.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || TypedFont::IsSomeOtherNonShiftChar(c);
}
} // namespace

void TypedFont::Init(const char* text, float startDelay)
{
    if (text == nullptr)
        text = "";
    const size_t size = strlen(text);
    length = static_cast<int32_t>(size);
    source.reset(new char[size + 1]);
    display.reset(new char[size + 1]);
    memcpy(source.get(), text, size + 1);
    memcpy(display.get(), text, size + 1);
    // Nothing is revealed yet: the display is the source cut at 0.
    display[0] = 0;
    typedCount = 0;
    shiftHeld = false;
    elapsed = 0.0f;
    nextKeyTime = startDelay;
}

void TypedFont::Deinit()
{
    display.reset();
    source.reset();
}

bool TypedFont::IsSomeOtherNonShiftChar(char c)
{
    return c == '\'' || c == ',' || c == '-' || c == '.' || c == '/' || c == ';' || c == '\\';
}

int TypedFont::ChooseVariant(int r, int variants)
{
    if (variants < 1)
        return 1;
    // In 32-bit floats (r + 0.5) / 2^31 rounds to 1 for the largest draws,
    // which would name a variant past the last.
    const double share = (static_cast<double>(r) + 0.5) / DrawRange;
    // For r = 2^31 - 1 and 6 variants the share is just under 1, 5.99... truncates to 5 and gives
    // variant 6; r = 0 gives variant 1.
    const int variant = static_cast<int>(std::trunc(share * variants)) + 1;
    return variant < 1 ? 1 : (variant > variants ? variants : variant);
}

NHashedString TypedFont::SoundName(const Click& click, int variant)
{
    return NHashedString(Text("%s_%d.wav", click.name, variant));
}

TypedFont::Event TypedFont::NextEvent()
{
    const char* const text = source.get();
    const char c = text[typedCount];
    const float defaultDelay = 0.04f + 0.08f * Draw();
    const int32_t left = length - typedCount;
    if (c == ' ')
    {
        // Four spaces in a row are one tab event that reveals all four; left >= 4 keeps the
        // look-ahead inside the text.
        if (left >= 4 && text[typedCount + 1] == ' ' && text[typedCount + 2] == ' ' && text[typedCount + 3] == ' ')
            return {&Tab, 4, 0.25f};
        if (typedCount >= 1 && text[typedCount - 1] == '.')
            return {&Space, 1, 0.25f + 0.15f * Draw()};
        return {&Space, 1, 0.075f + 0.075f * Draw()};
    }
    if (c == '.')
        return {&Period, 1, defaultDelay};
    if (c == '\n' && left >= 2 && text[typedCount + 1] == '\n')
        return {&DoubleTap, 2, 0.3f};
    if (IsUnshifted(c))
    {
        if (!shiftHeld)
            return {&Key, 1, defaultDelay};
        shiftHeld = false;
        // The release reveals nothing; the character itself is typed by the next event.
        return {&ShiftRelease, 0, 0.025f};
    }
    if (shiftHeld)
        return {&Key, 1, defaultDelay};
    shiftHeld = true;
    return {&ShiftHold, 0, 0.075f};
}

void TypedFont::Reveal(int advance)
{
    typedCount += advance;
    display[typedCount] = 0;
    // Only the old cut byte was ever overwritten, so restoring it reveals everything up to the new
    // cut: advancing 4 from 10 restores byte 10, bytes 11 to 13 are still copies, and the cut
    // moves to 14.
    display[typedCount - advance] = source[typedCount - advance];
}

void TypedFont::Update(float dt)
{
    elapsed += dt;
    if (typedCount >= length)
    {
        // Set only on an Update after the one that revealed the last character.
        finished = true;
        return;
    }
    while (elapsed >= nextKeyTime && typedCount < length)
    {
        const Event event = NextEvent();
        const int variant = ChooseVariant(NRandom::Rand(), event.click->variants);
        NAudioMgr::GetInstance()->PlaySound(SoundName(*event.click, variant), false);
        if (event.advance > 0)
            Reveal(event.advance);
        // The delay is added to the schedule, not to elapsed, so a long frame plays several events
        // and the timing does not drift.
        nextKeyTime += event.delay;
    }
}
