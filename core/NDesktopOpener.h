#pragma once
// Hands an address or a folder to the desktop's default application. The
// launch goes through a replaceable sink: the real one starts "xdg-open" as a
// separate process with the text as its only argument (no shell), a test
// records what would have been opened.

class NDesktopOpenerSink
{
public:
    virtual ~NDesktopOpenerSink() = default;
    // True when the opener was started; never blocks on the opened program.
    virtual bool Open(const char* argument) = 0;
};

class NDesktopOpener
{
public:
    // The program the default sink starts.
    static constexpr const char* ProgramName = "xdg-open";

    // Passes argument to the sink; false for a null or empty argument.
    static bool Open(const char* argument);

    // Replaces the sink; null restores the default. Returns the previous one
    // (null when it was the default).
    static NDesktopOpenerSink* SetSink(NDesktopOpenerSink* sink);

    // Starts program (looked up on PATH) with exactly one argument, without a
    // shell, detached: an intermediate child starts it and is reaped at once,
    // so no zombie is left and the caller never waits for the program. True
    // when the program was executed; false when it could not be started.
    static bool Launch(const char* program, const char* argument);
};
