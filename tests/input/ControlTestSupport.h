#pragma once
// The control tests' fixture: the fake keys and mouse of the input tests, a
// fake application that answers blocking and pausing as a test sets them,
// records device changes and binds the engine's defaults, and a fresh control
// configuration removed again afterwards.

#include <functional>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "core/NCore.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"

class FakeControlApp : public NCore
{
public:
    struct DeviceChange
    {
        EHighLevelDevice from;
        EHighLevelDevice to;
    };

    bool IsBlockingInput() const override { return blocking; }
    bool GamePaused() override { return paused; }
    void OnPrimaryDeviceChanged(EHighLevelDevice from, EHighLevelDevice to) override
    {
        changes.push_back({from, to});
        if (onDeviceChanged)
            onDeviceChanged();
    }
    void SetUpDefaultControlBindings() override
    {
        NEngineControls::SetUpDefaultControlBindings();
        if (extraDefaults)
            extraDefaults();
    }

    bool blocking = false;
    bool paused = false;
    std::vector<DeviceChange> changes;
    std::function<void()> onDeviceChanged;
    std::function<void()> extraDefaults;
};

class ControlsTest : public FakeInputTest
{
protected:
    void SetUp() override
    {
        FakeInputTest::SetUp();
        delete NCore::Instance;
        NCore::Instance = &app;
        config = NControlConfig::GetInstance();
    }

    void TearDown() override
    {
        NControlConfig::DestroyInstance();
        if (NCore::Instance == &app)
            NCore::Instance = nullptr;
        FakeInputTest::TearDown();
    }

    // The engine's groups and controls with their defaults.
    void UseEngineControls()
    {
        NEngineControls::CreateControls();
        NControlConfig::GetInstance()->ResetToDefaults();
    }

    // One frame: the backend's keys and mouse are read, then the groups of
    // that kind are ticked at now, which then moves on by dt.
    void Frame(float dt, unsigned char kind = TickGroup_Engine)
    {
        handler->poll(dt, HighLevelDevice_None);
        config->Tick(dt, now, kind);
        now += dt;
    }

    FakeControlApp app;
    NControlConfig* config = nullptr;
    float now = 0.0f;
};

inline NHashedString H(const char* text)
{
    return NHashedString(text);
}

// A control's inputs in a short form: "K41" a key, "M1" a mouse button, "J9"
// a joystick button, "P6" a pad button, "A35+" an analog source and the sign
// of its direction (with the direction written out when it is not 1).
inline std::string Describe(const NInputControl* inputs)
{
    if (inputs == nullptr)
        return "(none)";
    std::string out;
    for (const NDefinedInput& input : *inputs)
    {
        if (!out.empty())
            out += ' ';
        if (input.kind == NDefinedInput::KindDigital)
        {
            static const char Letters[] = "?KMJP";
            out += input.source >= 1 && input.source <= 4 ? Letters[input.source] : '?';
            out += std::to_string(input.GetCode());
        }
        else
        {
            const float direction = input.GetDirection();
            out += "A" + std::to_string(input.source) + (direction < 0.0f ? "-" : "+");
            if (direction != 1.0f && direction != -1.0f)
                out += std::to_string(direction);
        }
    }
    return out;
}
