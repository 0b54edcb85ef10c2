/*
 * Sends console text through one process-wide sink pointer, and falls back to the debug logger
 * while the pointer is null. Log cuts the text at line feeds and emits each piece. Report always
 * records the problem and echoes it to the sink only when one is set.
 */
#include "app/NConsoleOutput.h"

#include "core/NLogger.h"
#include "core/NString.h"

namespace
{
NConsoleOutputSink* gConsoleSink = nullptr;

void Emit(const char* line)
{
    if (gConsoleSink != nullptr)
        gConsoleSink->Line(line);
    else
        NLogger::GetInstance()->Write(line);
}
} // namespace

void NConsoleOutput::Log(const char* text)
{
    if (text == nullptr)
        return;
    NString line;
    const char* start = text;
    // For "a\n\nb" this emits "a", "" and "b"; a text ending in a line feed emits one more empty
    // line.
    for (const char* p = text;; ++p)
    {
        if (*p != '\n' && *p != 0)
            continue;
        line = NString(start, static_cast<int>(p - start));
        Emit(line.c_str());
        if (*p == 0)
            return;
        start = p + 1;
    }
}

void NConsoleOutput::Report(const char* line)
{
    if (line == nullptr)
        return;
    NLogger::ReportProblem(line);
    // Without a sink nothing more is written, because ReportProblem has already put the line in
    // the debug log.
    if (gConsoleSink != nullptr)
        gConsoleSink->Line(line);
}

NConsoleOutputSink* NConsoleOutput::SetSink(NConsoleOutputSink* sink)
{
    NConsoleOutputSink* const previous = gConsoleSink;
    gConsoleSink = sink;
    return previous;
}
