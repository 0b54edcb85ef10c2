#pragma once
// Modal message boxes for errors and warnings the user must see. Boxes go
// through a replaceable sink: the system box in the game, a recorder in tests.

// A fixed underlying type: callers may pass any value, which shows no icon.
enum NMessageBoxStyle : int
{
    MessageBox_Error = 1,
    MessageBox_Warning = 2,
    MessageBox_Information = 3,
};

// Receives every box that NMessageBox::Show lets through (text and title are
// never null here). The style may be any value: unknown ones mean no icon.
class NMessageBoxSink
{
public:
    virtual ~NMessageBoxSink() = default;
    virtual void Show(const char* text, const char* title, NMessageBoxStyle style) = 0;
};

class NMessageBox
{
public:
    // Shows a box and returns once it is closed. Nothing happens when text or
    // title is null.
    static void Show(const char* text, const char* title, NMessageBoxStyle style);

    // Replaces the sink; null restores the default. Returns the previous one
    // (null when it was the default).
    static NMessageBoxSink* SetSink(NMessageBoxSink* sink);

    // The SDL flag for a style: 0x10 error, 0x20 warning, 0x40 information, else 0.
    static unsigned StyleFlags(NMessageBoxStyle style);

    // True when a modal box could block a run with nobody to close it: the CI
    // variable is set, or there is no display to show it on.
    static bool IsHeadless();
};
