/*
 * Routes message boxes to an installed sink or, when none is set, to a function-local system sink.
 * That sink shows an SDL box but prints the message to standard error when the run is headless or
 * SDL reports a failure. SetSink only swaps the stored pointer, so an installed sink must stay
 * alive while it is installed.
 */
#include "core/NMessageBox.h"

#include <SDL2/SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const char* StyleLabel(NMessageBoxStyle style)
{
    switch (style)
    {
    case MessageBox_Error: return "Error";
    case MessageBox_Warning: return "Warning";
    case MessageBox_Information: return "Information";
    }
    return "Message";
}

// An empty value counts as unset, so CI= or DISPLAY= behaves as if absent.
bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0];
}

// Written with fputs so that the texts reach the stream verbatim.
void PrintInstead(const char* text, const char* title, NMessageBoxStyle style)
{
    std::fputs("[", stderr);
    std::fputs(StyleLabel(style), stderr);
    std::fputs("] ", stderr);
    std::fputs(title, stderr);
    std::fputs(": ", stderr);
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

class NSystemMessageBoxSink final : public NMessageBoxSink
{
public:
    // A nonzero return from SDL_ShowSimpleMessageBox means the box failed, so the message still
    // ends up on standard error.
    void Show(const char* text, const char* title, NMessageBoxStyle style) override
    {
        // A box under a virtual display or on a build machine waits forever for
        // a click that never comes, so such runs print the message instead.
        if (NMessageBox::IsHeadless() ||
            SDL_ShowSimpleMessageBox(NMessageBox::StyleFlags(style), title, text, nullptr) != 0)
            PrintInstead(text, title, style);
    }
};

NMessageBoxSink* gMessageBoxSink = nullptr;
} // namespace

unsigned NMessageBox::StyleFlags(NMessageBoxStyle style)
{
    switch (style)
    {
    case MessageBox_Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBox_Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBox_Information: return SDL_MESSAGEBOX_INFORMATION;
    }
    return 0;
}

bool NMessageBox::IsHeadless()
{
    if (IsSet("CI"))
        return true;
    // CI takes precedence over any display; otherwise either an X11 or a Wayland display is enough
    // to try a box.
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

void NMessageBox::Show(const char* text, const char* title, NMessageBoxStyle style)
{
    if (!text || !title)
        return;
    static NSystemMessageBoxSink systemSink;
    NMessageBoxSink* const sink = gMessageBoxSink ? gMessageBoxSink : &systemSink;
    sink->Show(text, title, style);
}

NMessageBoxSink* NMessageBox::SetSink(NMessageBoxSink* sink)
{
    NMessageBoxSink* const previous = gMessageBoxSink;
    gMessageBoxSink = sink;
    return previous;
}
