#pragma once
// Records every message box instead of showing it; installs itself for its
// lifetime and puts the previous sink back afterwards.

#include "core/NMessageBox.h"

#include <string>
#include <vector>

class RecordingMessageBoxSink final : public NMessageBoxSink
{
public:
    struct Box
    {
        std::string Text;
        std::string Title;
        NMessageBoxStyle Style;
    };

    RecordingMessageBoxSink();
    ~RecordingMessageBoxSink() override;
    RecordingMessageBoxSink(const RecordingMessageBoxSink&) = delete;
    RecordingMessageBoxSink& operator=(const RecordingMessageBoxSink&) = delete;

    void Show(const char* text, const char* title, NMessageBoxStyle style) override;

    std::vector<Box> Boxes;

private:
    NMessageBoxSink* Previous;
};
