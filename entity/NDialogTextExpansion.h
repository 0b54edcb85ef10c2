#pragma once
// NDialogTextExpansion: fills the slots of a dialog text in place before the
// dialog shows or runs it. Variable slots "[name]" and "[name:format]" take a
// logic operand of the conversation's parties, a localised string, a Roman
// numeral or a duration; control slots "{set:control}" take the display text
// of the input bound to a control, "{img:set:image}" an inline image.

#include <cstdint>

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"

class NDefFileNode;
class NLocProxyComponent;

class NDialogTextExpansion
{
public:
    // The display text of the input bound to control in the control set, with
    // isImage set when it is image markup ("<img>set:image<img>"). The control
    // configuration sits above this layer and installs it when it is made;
    // while it is unset every control slot gives the empty text, which is what
    // a configuration without bindings answers too.
    using ControlTextFn = NString (*)(bool& isImage, NHashedString set, NHashedString control);
    static ControlTextFn ControlText;

    // Widest field width and precision a format text from content may ask for;
    // a larger one would let a string table make texts of any size.
    static constexpr int MaxFormatField = 64;

    // self: the provider's side of the conversation; other: the consumer's.
    // locProxy answers "loc" slots; without one they give the not-found text.
    NDialogTextExpansion(NHandle self, NHandle other, NLocProxyComponent* locProxy);

    // Replaces every variable slot, then every control slot. Variable slots
    // are filled only while other resolves; without a consumer they stay as
    // they are and the scan goes on after them.
    void ParseVariables(NString& text) const;
    // Replaces every control slot; resolves image markup when a slot gave any.
    static void ParseControls(NString& text);
    // ParseVariables on the attribute of node and of every node below it,
    // depth first, parents before children.
    void RecParseVariables(NDefFileNode& node, NHashedString attribute) const;

    // ---- Number texts from formats that come from content ----------------------
    // A format text is used only when it holds exactly one conversion of the
    // wanted kind ("d i o u x X" for integers, "f F e E g G a A" for floats)
    // with nothing but the flags "-+ #0", a width and a precision of at most
    // MaxFormatField; "%%" stands for a percent sign. No "*", no "%n", no
    // length modifiers, no argument positions. The text itself never reaches
    // printf: the conversion is rebuilt from its checked parts.
    enum class NumberKind { Integer, Float };
    static bool IsUsableFormat(const char* format, NumberKind kind);
    // The value through format, or through "%d" / "%f" when it is not usable.
    static NString FormatInt(const NString& format, int32_t value);
    static NString FormatFloat(const NString& format, float value);
    // The duration text of seconds: hours, minutes and seconds as far as they
    // are shown, each through its "General" / "DialogHints" string ("Hours",
    // "Minutes", "Seconds"). Empty below one second (and for NaN); durations
    // past the 32-bit range of seconds are shown as that range's end.
    static NString FormatDuration(float seconds);

    // "['name' not found]" with the name as interned.
    static NString NotFoundText(const NString& name);

private:
    // The replacement for one variable slot.
    NString Replace(const NString& name, const NString& format) const;

    NHandle self;
    NHandle other;
    NLocProxyComponent* locProxy;
};
