#pragma once
// A device test that draws with the content folder's effects into one
// square output target: the built content folder is a source, a test
// application answers for a screen of the target's size, and every message
// box the test raised fails it at the end.

#include "GLTestEnvironment.h"
#include "TestApplication.h"

#include "render/NRenderTarget.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <memory>

class ContentPictureTest : public RendererTest
{
protected:
    explicit ContentPictureTest(int side) : side(side) {}

    void SetUp() override;
    void TearDown() override;
    // Sources searched before the built content folder.
    virtual void AddSources() {}

    const int side;
    std::unique_ptr<RecordingMessageBoxSink> boxes;
    TestApplication* app = nullptr;
    std::unique_ptr<NRenderTarget> output;
};
