/*
 * Measures and draws an editable text field over a line-editor backend, and turns menu messages
 * into editing steps. SetText sets the shown text and SavedText, the text a cancel restores. While
 * editing, each update passes the editor's text to the base button's SetText and leaves SavedText
 * untouched. Accept, cancel and the backend's typing end all go through Handle, which then tells
 * the owner menu that editing ended. Measuring and drawing share one layout: "[ ", the text, a
 * cursor cell while editing, then " ]".
 */
#include "menus/NMenuTextEntry.h"

#include "app/NBaseGame.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NFont.h"

#include <cmath>
#include <numbers>

namespace
{
// Measures the first length characters at a uniform scale s and returns only the width.
float Width(NFont* font, const char* text, int length, float s)
{
    float w = 0.0f, h = 0.0f;
    font->MeasureText(text, length, w, h, s, s, 0.0f, 0.0f, length);
    return w;
}

float Width(NFont* font, const char* text, float s) { return Width(font, text, static_cast<int>(strlen(text)), s); }

// A 256-entry sine table with linear interpolation between entries.
float TableSine(float radians)
{
    struct Table
    {
        float values[256];
        Table()
        {
            for (int k = 0; k < 256; ++k)
                values[k] = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 256.0f);
        }
    };
    static const Table table;
    const float position = radians * 256.0f / (2.0f * std::numbers::pi_v<float>);
    // Position is in table steps: π/2 gives 64 and reads values[64], which is 1. k wraps negative
    // or large positions into 0..255.
    const int whole = static_cast<int>(position);
    const float fraction = position - static_cast<float>(whole);
    const int k = ((whole % 256) + 256) % 256;
    return table.values[k] + (table.values[(k + 1) % 256] - table.values[k]) * fraction;
}
} // namespace

const char* NMenuTextEntry::CursorAt(float phase) { return TableSine(phase) > 0.0f ? "_" : " "; }

void NMenuTextEntry::SetText(NString text)
{
    Backend.SetText(text);
    // SavedText is read back from the backend after setting, so a cancel restores whatever the
    // editor holds.
    SavedText = Backend.GetText();
    Text = SavedText;
    UpdateInternal();
}

const NString& NMenuTextEntry::GetDisplayText() const
{
    // The hint shows only when the field is empty and not being edited, so editing an empty field
    // shows a blank text with its cursor.
    return Text.GetLength() == 0 && !Editing ? HintText : Text;
}

void NMenuTextEntry::SetEditing(bool editing)
{
    Editing = editing;
    if (editing)
        Backend.Activate();
    else
        Backend.Deactivate();
    UpdateInternal();
}

void NMenuTextEntry::UpdateMeasure() { MeasureAtScale(width, height, Scale); }

void NMenuTextEntry::MeasureAtScale(float& w, float& h, float s)
{
    if (Font == nullptr)
        return;
    const NString& shown = GetDisplayText();
    // A null Font leaves w and h untouched. h comes only from the text's own measure.
    w = Width(Font, "[ ", s) + Width(Font, " ]", s) + (Editing ? Width(Font, "_", s) : 0.0f);
    float tw = 0.0f;
    Font->MeasureText(shown.c_str(), shown.GetLength(), tw, h, s, s, 0.0f, 0.0f, shown.GetLength());
    w += tw;
}

void NMenuTextEntry::UpdateInternal()
{
    // For example, at Scale 1 a field measuring 1536 against a MaxWidth of 1024 gets Scale
    // 1024/1536 ≈ 0.667. The brackets and cursor scale too, so the next measure lands near 1024.
    if (Font != nullptr)
    {
        float w = 0.0f, h = 0.0f;
        MeasureAtScale(w, h, Scale);
        // A field shrunk to fit measures a rounding step either side of the
        // widest width afterwards: that is a fit, not a reason to shrink
        // again.
        if (w > MaxWidth * (1.0f + 1e-5f))
            Scale = Scale * MaxWidth / w;
    }
    NMenuButton::UpdateInternal();
}

void NMenuTextEntry::Draw(NColor8 colour, NColor8 second, bool flag)
{
    if (Font == nullptr)
        return;
    const NString& shown = GetDisplayText();
    const float a = Width(Font, "[ ", Scale);
    const float c = Width(Font, "_", Scale);
    const float tw = Width(Font, shown.c_str(), shown.GetLength(), Scale);
    auto piece = [&](const char* text, int length, float at) {
        Font->DrawShadowedText(text, length, at, top, Scale, Scale, colour, second, flag, 0.0f, 0.0f, 2.0f, 2.0f);
    };
    piece("[ ", 2, left);
    piece(shown.c_str(), shown.GetLength(), left + a);
    if (Editing)
    {
        // The cursor is clamped to the shown text. Otherwise pw would measure past the string.
        int cursor = Backend.GetCursorPos();
        if (cursor > shown.GetLength())
            cursor = shown.GetLength();
        const float pw = Width(Font, shown.c_str(), cursor, Scale);
        // When the two blink values are equal, the phase is π/2 and the sine is 1, so "_" shows.
        // Each state then lasts π/8 time units.
        const float phase = (Backend.GetCursorBlinkBase() - Backend.GetCursorBlinkOffset()) * 8.0f +
                            std::numbers::pi_v<float> / 2.0f;
        piece(CursorAt(phase), 1, left + a + pw);
        // While editing, " ]" sits past a cursor-wide gap, matching the extra "_" width that
        // MeasureAtScale adds.
        piece(" ]", 2, left + a + c + tw);
    }
    else
        piece(" ]", 2, left + a + tw);
}

void NMenuTextEntry::Handle(const EMenuMessage& code, void* data)
{
    // Messages whose value is above MenuMsg_Mouse reach the owner first, before the field handles
    // them.
    if (Owner != nullptr && code > MenuMsg_Mouse)
        Owner->Handle(code, data);
    const EMenuMessage endEditing = MenuMsg_EndEditing;
    switch (code)
    {
    case MenuMsg_Accept:
        // The editor's text: the drawn one follows it a frame later.
        SetText(Backend.GetText());
        if (Owner != nullptr)
            Owner->Handle(endEditing, nullptr);
        break;
    case MenuMsg_Cancel:
        SetText(SavedText);
        if (Owner != nullptr)
            Owner->Handle(endEditing, nullptr);
        break;
    case MenuMsg_Update:
    {
        NBaseGame* const game = NBaseGame::GetInstance();
        // The editor ticks only while the game is paused and the console is closed.
        if (game != nullptr && game->GamePaused() && !game->console.IsOpen() && Backend.TickInput())
            NMenuButton::SetText(Backend.GetText());
        break;
    }
    case MenuMsg_BeginEditing:
        // Editing starts from the editor's text, and the field is remeasured, which may shrink it.
        Text = Backend.GetText();
        UpdateInternal();
        break;
    default: break;
    }
}

void NMenuTextEntry::TypingEnded(bool accepted)
{
    // The key's press is typing's (NPressTaker::Typing): the menus' Accept
    // or Cancel does not read it.
    Handle(accepted ? MenuMsg_Accept : MenuMsg_Cancel, nullptr);
}
