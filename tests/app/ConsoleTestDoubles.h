/*
 * These two test doubles capture engine output in public vectors: RecordingConsole keeps each
 * console line, and RecordingOpener keeps each argument passed to Open. Each keeps the sink its
 * SetSink call returned, so instances must end in the reverse order of their creation, as stack
 * objects do. Copying is deleted so that one saved sink is never restored twice.
 */
#pragma once
// Records console lines and desktop-opener launches for the app tests; each
// installs itself for its lifetime and puts the previous sink back.

#include "app/NConsoleOutput.h"
#include "core/NDesktopOpener.h"

#include <string>
#include <vector>

class RecordingConsole final : public NConsoleOutputSink
{
public:
    RecordingConsole() : previous(NConsoleOutput::SetSink(this)) {}
    ~RecordingConsole() override { NConsoleOutput::SetSink(previous); }
    RecordingConsole(const RecordingConsole&) = delete;
    RecordingConsole& operator=(const RecordingConsole&) = delete;

    void Line(const char* line) override { Lines.emplace_back(line); }

    std::vector<std::string> Lines;

private:
    NConsoleOutputSink* previous;
};

class RecordingOpener final : public NDesktopOpenerSink
{
public:
    RecordingOpener() : previous(NDesktopOpener::SetSink(this)) {}
    ~RecordingOpener() override { NDesktopOpener::SetSink(previous); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // Every argument is reported as opened, so callers take their success path.
    bool Open(const char* argument) override
    {
        Opened.emplace_back(argument);
        return true;
    }

    std::vector<std::string> Opened;

private:
    NDesktopOpenerSink* previous;
};
