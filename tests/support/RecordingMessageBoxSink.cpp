/*
 * SetSink hands back the sink it replaced, which the constructor keeps and the destructor
 * reinstalls; Show copies each box.
 */
#include "support/RecordingMessageBoxSink.h"

RecordingMessageBoxSink::RecordingMessageBoxSink() : Previous(NMessageBox::SetSink(this)) {}

RecordingMessageBoxSink::~RecordingMessageBoxSink() { NMessageBox::SetSink(Previous); }

void RecordingMessageBoxSink::Show(const char* text, const char* title, NMessageBoxStyle style)
{
    Boxes.push_back({text, title, style});
}
