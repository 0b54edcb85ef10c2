#pragma once
// Records the lines said on the console while it lives: it installs itself
// as the console's sink and puts the previous one back, however the test
// ends.

#include "app/NConsoleOutput.h"

#include <string>
#include <vector>

class RecordingConsoleLines final : public NConsoleOutputSink
{
public:
    RecordingConsoleLines() : previous(NConsoleOutput::SetSink(this)) {}
    ~RecordingConsoleLines() override { NConsoleOutput::SetSink(previous); }
    RecordingConsoleLines(const RecordingConsoleLines&) = delete;
    RecordingConsoleLines& operator=(const RecordingConsoleLines&) = delete;

    void Line(const char* line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;

private:
    NConsoleOutputSink* previous;
};
