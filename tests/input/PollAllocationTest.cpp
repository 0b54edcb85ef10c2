// Polling and the control ticks run every frame and must not touch the heap
// once the arrays have their sizes: this binary counts every operator new while a case measures.

#include "input/NInputHandler.h"

#include "core/NCore.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support/FakeInputBackend.h"

namespace
{
// Counting is on only around the measured loops, so setup, GoogleTest and SDL allocations outside
// them are ignored.
bool gCounting = false;
int gAllocations = 0;

// The throwing and nothrow forms both pass through here, so each request counts once whichever
// form made it.
void* TryAllocate(std::size_t size) noexcept
{
    if (gCounting)
        ++gAllocations;
    // A zero-size request asks malloc for one byte, so even a zero-size new gets a distinct
    // non-null pointer.
    return std::malloc(size != 0 ? size : 1);
}

void* Allocate(std::size_t size)
{
    void* const memory = TryAllocate(size);
    // The throwing forms may not return null, so a failed malloc becomes std::bad_alloc.
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
} // namespace

// Every plain form is replaced, so that each allocation is freed by the
// matching replacement.
void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return TryAllocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return TryAllocate(size);
}

// Every replacement new takes memory from malloc, so each delete form, nothrow and sized included,
// hands it back with free.
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

TEST(PollAllocationTest, SteadyPollingDoesNotAllocate)
{
    // The virtual joystick needs the joystick subsystem; it and the controller subsystem are quit
    // again at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    FakeInputBackend backend;
    NInputHandler::SetBackend(&backend);

    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Seven axes, nine buttons and two hats give the handler arrays to fill each frame.
    desc.naxes = 7;
    desc.nbuttons = 9;
    desc.nhats = 2;
    desc.name = "Counting Stick";
    const int32_t device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();

    // A plain joystick, then a controller that failed to open (controller
    // mode with no handle): both fill arrays every frame.
    for (const bool controller : {false, true})
    {
        NInputHandler* const handler = NInputHandler::GetInstance();
        handler->InitInputDevices(nullptr, nullptr, false, true, !controller);
        handler->controllerMode = controller;
        // Three warm-up polls let the arrays reach their sizes first, so their first growth is not
        // counted.
        for (int frame = 0; frame < 3; ++frame)
            handler->poll(1.0f / 60.0f, HighLevelDevice_None);
        // Without axes read, a zero count would prove nothing about filling the arrays.
        ASSERT_GT(handler->current.joyAxes.count + handler->current.controllerAxes.count, 0u);

        gAllocations = 0;
        gCounting = true;
        for (int frame = 0; frame < 100; ++frame)
        {
            // Each frame writes one key slot (frame 1 sets key 1 to 1, frame 2 key 2 to 0) and
            // moves the mouse, so no poll sees unchanged input.
            backend.keys[frame % 256] = static_cast<uint8_t>(frame & 1);
            backend.mouseX = frame;
            handler->poll(1.0f / 60.0f, HighLevelDevice_None);
        }
        gCounting = false;
        // Both passes share this check, so the message names the pass.
        EXPECT_EQ(gAllocations, 0) << (controller ? "controller" : "joystick");
        // Deinit between passes makes GetInstance build a fresh handler for the second.
        NInputHandler::InputDeinit();
    }

    NInputHandler::SetBackend(nullptr);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

TEST(PollAllocationTest, SteadyControlTicksAndQueriesDoNotAllocate)
{
    FakeInputBackend backend;
    NInputHandler::SetBackend(&backend);
    NCore app;
    // The global points at this stack object and is cleared before the case returns and the object
    // is destroyed.
    NCore::Instance = &app;
    NControlConfig* const config = NControlConfig::GetInstance();
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    const NHashedString gameplay("Gameplay");
    const NHashedString jump("Jump");
    // Groups, controls and bindings are registered before counting starts, so their allocations
    // are not counted.
    config->RegisterGroup(gameplay, true, true, false, false);
    config->RegisterControl(gameplay, jump, false);
    config->AddInputForControl(gameplay, jump, NDefinedInput::Digital(NDefinedInput::DigitalKey, 44));
    config->AddInputForControl(gameplay, jump, NDefinedInput::Digital(NDefinedInput::DigitalKey, 40));
    NInputHandler* const handler = NInputHandler::GetInstance();
    const NHashedString menus("Menus");
    const NHashedString accept("Accept");

    gAllocations = 0;
    gCounting = true;
    float time = 0.0f;
    int downs = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        // Keys held and released, the mouse moving: devices and ramps change.
        backend.keys[44] = static_cast<uint8_t>((frame / 7) & 1);
        // Key 44 flips every seven frames and key 40 every five, so the two Jump bindings overlap
        // and part at different frames; mouse x cycles 0, 1, 2.
        backend.keys[40] = static_cast<uint8_t>((frame / 5) & 1);
        backend.mouseX = frame % 3;
        handler->poll(1.0f / 60.0f, HighLevelDevice_None);
        config->Tick(1.0f / 60.0f, time, TickGroup_Engine);
        config->Tick(1.0f / 60.0f, time, TickGroup_GameFixed);
        downs += config->IsDownEdge(gameplay, jump, 0.5f) + config->IsRepeating(menus, accept) +
                 config->IsDown(menus, accept, 0.5f);
        time += 1.0f / 60.0f;
    }
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    // A positive total shows the queries saw presses, so the zero count did not come from idle
    // controls.
    EXPECT_GT(downs, 0);

    // The config goes before the core pointer is cleared and the handler is deinitialised, undoing
    // setup in reverse.
    NControlConfig::DestroyInstance();
    NCore::Instance = nullptr;
    NInputHandler::InputDeinit();
    NInputHandler::SetBackend(nullptr);
}
