#pragma once
// The input tests' shared fixture: keys and mouse from the fake backend, a
// fresh input handler, and its removal afterwards.

#include <gtest/gtest.h>

#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"
#include "support/FakeInputBackend.h"

class FakeInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NInputHandler::SetBackend(&backend);
        handler = NInputHandler::GetInstance();
    }

    void TearDown() override
    {
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
    }

    FakeInputBackend backend;
    NInputHandler* handler = nullptr;
};

// The value of one input in the state, read as a control reads it.
inline float ReadInput(const NDefinedInput& input, const CompleteInputState& state, bool* mouseMoved = nullptr)
{
    float value = 0.0f;
    bool active = false;
    bool moved = false;
    input.GetState_Inner(&state, value, active, moved);
    EXPECT_EQ(active, value != 0.0f);
    if (mouseMoved != nullptr)
        *mouseMoved = moved;
    return value;
}
