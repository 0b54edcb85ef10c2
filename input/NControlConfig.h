#pragma once
// NControlConfig: the control configuration, the one place that knows which
// inputs are bound to each named control of each control set, and how to show
// them to the player. It holds no control sets yet, so every control is
// unbound; the bindings come with the input system.
// NCachedControlString: the display text of one control, kept until the input
// it was made from changes, for texts drawn every frame.

#include <cstdint>

#include "core/NHashedString.h"
#include "core/NString.h"

class NControlConfig
{
public:
    // The input id of a control without a bound input.
    static constexpr int32_t NoInput = -1;

    static NControlConfig* Instance;
    // The configuration, made on first use.
    static NControlConfig* GetInstance();
    // Deletes the configuration (shutdown, tests).
    static void DestroyInstance();

    // Lets dialog texts show the inputs bound to controls, for as long as
    // the configuration lives.
    NControlConfig();
    ~NControlConfig();
    NControlConfig(const NControlConfig&) = delete;
    NControlConfig& operator=(const NControlConfig&) = delete;

    // The display text of the best input bound to the control of that name
    // in the control set of that name, localised through the "Input" string
    // file; isImage is set when the text is image markup
    // ("<img>set:image<img>"), cleared otherwise. Empty when the set or the
    // control is not known or nothing is bound to it.
    NString GetStringForControl(bool& isImage, NHashedString set, NHashedString control);
    // The best input bound to the control now, or NoInput.
    int32_t GetBestInputForControl(NHashedString set, NHashedString control);
};

class NCachedControlString
{
public:
    NCachedControlString() = default;
    NCachedControlString(NHashedString set, NHashedString control, bool bracketText);

    // Names the control to show; naming another control, or changing the
    // bracket flag, makes the next GetString build the text again.
    void Set(NHashedString set, NHashedString control, bool bracketText);

    // The display text: image markup resolved into an image token, a text
    // binding wrapped in "[" and "]" when bracketText is set. It is built
    // again only when the best input for the control has changed since it
    // was last built; changed (may be null) tells whether that happened.
    const NString& GetString(bool* changed);

    NHashedString setName;
    NHashedString controlName;
    bool bracketText = false;
    NString text;
    int32_t input = NControlConfig::NoInput;

private:
    bool built = false;
};
