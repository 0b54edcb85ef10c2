#pragma once
// Where console messages go: every text is split at line feeds and each line
// handed to the installed sink (the in-game console's scroll-back, or a
// recorder in tests). Without a sink the lines go to the debug log. Texts are
// passed on verbatim, never used as formats.

class NConsoleOutputSink
{
public:
    virtual ~NConsoleOutputSink() = default;
    virtual void Line(const char* line) = 0;
};

class NConsoleOutput
{
public:
    // One line per piece between line feeds (empty pieces included).
    static void Log(const char* text);
    // A refusal a player or a mod's author must be able to find: one line to
    // standard error and the debug log (NLogger::ReportProblem) and, when a
    // sink is installed, the same line to it.
    static void Report(const char* line);

    // Replaces the sink; null restores the debug log. Returns the previous
    // one (null when it was the debug log).
    static NConsoleOutputSink* SetSink(NConsoleOutputSink* sink);
};
