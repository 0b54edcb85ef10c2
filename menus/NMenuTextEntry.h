#pragma once
// NMenuTextEntry: an editable one-line text field, drawn between "[ " and
// " ]" with a blinking "_" cursor while it is edited, over a line editor.
// Accept keeps the edited text, cancel brings back the text from before;
// either way the menu hears that the editing ended. Return and Escape typed
// into the field end the editing in their place among the typed keys. A
// text drawn wider than MaxWidth shrinks the field's scale once to fit; the
// scale never grows back.

#include "menus/NMenuButton.h"
#include "menus/NTextEntryBackend.h"

class NMenuTextEntry : public NMenuButton, private NTextEntryBackend::Ender
{
public:
    NMenuTextEntry() { Backend.ender = this; }
    ~NMenuTextEntry() override = default;

    void Handle(const EMenuMessage& code, void* data) override;
    void SetText(NString text) override;
    bool Selectable() override { return SelectableFlag; }
    bool Editable() override { return SelectableFlag; }
    void Draw(NColor8 colour, NColor8 second, bool flag) override;
    void SetEditing(bool editing) override;
    void UpdateInternal() override;
    void UpdateMeasure() override;
    void MeasureAtScale(float& w, float& h, float s) override;
    virtual void SetHintText(NString text) { HintText = text; }
    // The field's own string, not a copy: it is drawn every frame.
    virtual const NString& GetDisplayText() const;

    // The cursor character at a blink phase: "_" while the sine of the
    // phase is above 0, else a space.
    static const char* CursorAt(float phase);

    NTextEntryBackend Backend;
    NString HintText;
    NString SavedText;
    float MaxWidth = 1024.0f;

private:
    void TypingEnded(bool accepted) override;
};
