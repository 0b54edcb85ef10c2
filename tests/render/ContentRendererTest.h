#pragma once
// A renderer on the shared window reading the engine's content folder: every
// message box is recorded and fails the test, and the effect and texture
// caches, the content sources and the log are gone again afterwards.

#include "GLTestEnvironment.h"

#include "support/RecordingMessageBoxSink.h"

#include <memory>

class ContentRendererTest : public RendererTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<RecordingMessageBoxSink> boxes;
};
