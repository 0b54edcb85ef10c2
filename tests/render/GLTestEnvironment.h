#pragma once
// One window for the whole render test binary, opened on the main thread by
// the first test that asks for it, under the X11 video driver (GLEW loads
// through GLX only). Each test makes its own renderer, and so its own
// context, on this window.
//
// A test binary started again by StartupChild runs one case without the
// window, so that the case can set its own environment before SDL starts.

#include "render/NRenderer.h"

#include <gtest/gtest.h>

struct SDL_Window;

namespace GLTest
{
constexpr int WindowWidth = 64;
constexpr int WindowHeight = 48;

// The shared window; null when the display could not be opened.
SDL_Window* Window();
// True in a binary started again to run one start-up case by itself.
bool IsChild();
}

// A fresh renderer initialised on the shared window for every test; the
// device singleton and the handle registry are gone again afterwards.
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    NRenderer* renderer = nullptr;
    int width = GLTest::WindowWidth;
    int height = GLTest::WindowHeight;
    bool vsync = false;
    bool fullscreenKept = false;
    NUtilVector<NHashedString> messages;
};
