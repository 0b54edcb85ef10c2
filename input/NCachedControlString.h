#pragma once
// NCachedControlString: the display text of one control, for texts drawn
// every frame: it is built again only when the control's best input changes.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "input/NDefinedInput.h"

class NCachedControlString
{
public:
    NCachedControlString() = default;
    NCachedControlString(NHashedString group, NHashedString control, bool bracketText);

    // Names the control to show; naming another control, or changing the
    // bracket flag, makes the next GetString build the text again.
    void Set(NHashedString group, NHashedString control, bool bracketText);

    // The display text: image markup resolved into an image token, a text
    // binding wrapped in "[" and "]" when bracketText is set. It is built
    // again only when the best input for the control (on the primary device)
    // is another physical input than the one it was built for; changed (may
    // be null) tells whether that happened.
    const NString& GetString(bool* changed);

    NHashedString setName;
    NHashedString controlName;
    bool bracketText = false;
    NString text;
    // The input the text was built for; all zero at first.
    NDefinedInput input;

private:
    bool built = false;
};
