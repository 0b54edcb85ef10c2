// The frame loop's own cost per frame, without drawing, beside a plain
// hand-written fixed-step loop ticking the same objects: 100 tickables in
// each of the three tick groups, 60 steps a second, frames of 1/60 s from a
// clock that only moves when told. Heap allocations per frame after warm-up
// are counted with a replaced operator new.

#include <benchmark/benchmark.h>

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "audio/NAudioMgr.h"
#include "core/NText.h"
#include "core/NTickable.h"
#include "core/NTimer.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "input/NSDLInputBackend.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long> Allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* const p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
constexpr int TickablesPerGroup = 100;
constexpr uint64_t CountsPerSecond = 60000;
constexpr uint64_t CountsPerFrame = CountsPerSecond / 60;

class StepClock final : public NTimerClock
{
public:
    uint64_t GetCounter() const override { return counter; }
    uint64_t GetFrequency() const override { return CountsPerSecond; }
    uint64_t counter = 1000;
};

// No device: nothing held, nothing moved.
class StillInput final : public NSDLInputBackend
{
public:
    uint32_t GetRelativeMouseState(int32_t& x, int32_t& y) override
    {
        x = y = 0;
        return 0;
    }
    const uint8_t* GetKeyboardState(int32_t& keyCount) override
    {
        keyCount = 256;
        return keys;
    }
    void SetRelativeMouseMode(bool) override {}
    void ShowCursor(bool) override {}
    int32_t NumJoysticks() override { return 0; }
    uint8_t keys[256] = {};
};

// A body that moves: computes its next position, then takes it. Its ticks
// are kept out of line: the engine's tick manager cannot know an object's
// type, so it always calls through the table, and a plain loop that the
// compiler could inline into would measure the inlining, not the loop.
class Mover final : public NTickableBase
{
public:
    [[gnu::noinline]] void Tick_CalcUpdate(float delta, unsigned char) override
    {
        next = position + velocity * delta;
        ++calcs;
    }
    [[gnu::noinline]] void Tick_CommitUpdate(float, unsigned char) override { position = next; }
    float position = 0.0f;
    float velocity = 1.0f;
    float next = 0.0f;
    int64_t calcs = 0;
};

class BenchGame final : public NBaseGame
{
public:
    using NBaseGame::AllocateRings;
};

struct Movers
{
    Movers()
    {
        for (int group = 0; group < 3; ++group)
        {
            for (int i = 0; i < TickablesPerGroup; ++i)
                all[group].push_back(new Mover());
        }
    }
    ~Movers()
    {
        for (auto& group : all)
        {
            for (Mover* mover : group)
                delete mover;
        }
    }
    std::vector<Mover*> all[3];
};

void TickAll(std::vector<Mover*>& group, float delta, unsigned char mask)
{
    for (NTickableBase* t : group)
        t->Tick_CalcUpdate(delta, mask);
    for (NTickableBase* t : group)
        t->Tick_CommitUpdate(delta, mask);
}

void EngineFrameLoop(benchmark::State& state)
{
    StillInput input;
    StepClock clock;
    NInputHandler::SetBackend(&input);
    gTimer->SetClock(&clock);
    gTimer->init();
    BenchGame* const game = new BenchGame();
    NCore::Instance = game;
    game->AllocateRings();
    game->startupThrottlingDone = true;
    game->FixedGameFPS = 60.0f;
    game->MinGameFPS = 10.0f;
    NBaseGame::ConfigCallback_FPS();

    Movers movers;
    const unsigned char masks[3] = {TickGroup_Engine, TickGroup_GameFixed, TickGroup_Render};
    for (int group = 0; group < 3; ++group)
    {
        for (Mover* mover : movers.all[group])
            NTickableManager::GetInstance()->Register(mover, masks[group]);
    }

    for (int warm = 0; warm < 100; ++warm)
    {
        clock.counter += CountsPerFrame;
        game->RunFrame();
    }
    const long allocationsBefore = Allocations.load();
    const int64_t stepsBefore = movers.all[1][0]->calcs;
    int64_t frames = 0;
    for (auto _ : state)
    {
        clock.counter += CountsPerFrame;
        game->RunFrame();
        ++frames;
    }
    const long allocations = Allocations.load() - allocationsBefore;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["steps_per_frame"] =
        frames > 0 ? static_cast<double>(movers.all[1][0]->calcs - stepsBefore) / static_cast<double>(frames) : 0.0;

    for (int group = 0; group < 3; ++group)
    {
        for (Mover* mover : movers.all[group])
            NTickableManager::GetInstance()->Unregister(mover, masks[group]);
    }
    delete game;
    NControlConfig::DestroyInstance();
    NInputHandler::InputDeinit();
    NInputHandler::SetBackend(nullptr);
    NSubroutineMgr::DestroyInstance();
    NAudioMgr::DestroyInstance();
    NTickableManager::DestroyInstance();
    NStringMgr::DestroyInstance();
    gTimer->SetClock(nullptr);
}
BENCHMARK(EngineFrameLoop);

// The peer: the same clock and the same objects, ticked by a loop written
// for exactly this case.
void PlainFixedStepLoop(benchmark::State& state)
{
    StepClock clock;
    NTimer timer;
    timer.SetClock(&clock);
    timer.init();
    Movers movers;
    const float step = 1.0f / 60.0f;
    double accumulator = 0.0;
    int64_t frames = 0;
    int64_t steps = 0;
    const long allocationsBefore = Allocations.load();
    for (auto _ : state)
    {
        clock.counter += CountsPerFrame;
        timer.update();
        const float delta = static_cast<float>(timer.getDelta());
        TickAll(movers.all[0], delta, TickGroup_Engine);
        accumulator += delta;
        while (accumulator >= step)
        {
            accumulator -= step;
            TickAll(movers.all[1], step, TickGroup_GameFixed);
            ++steps;
        }
        TickAll(movers.all[2], delta, TickGroup_Render);
        ++frames;
    }
    const long allocations = Allocations.load() - allocationsBefore;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["steps_per_frame"] = frames > 0 ? static_cast<double>(steps) / frames : 0.0;
    benchmark::DoNotOptimize(movers.all[1][0]->position);
}
BENCHMARK(PlainFixedStepLoop);

// The plain loop again, ticking through the engine's tick manager (sorted
// by priority each frame, safe against objects joining or leaving mid-pass)
// as the engine's loop does: the difference to the engine's loop is what the
// loop itself adds.
void PlainLoopThroughTickManager(benchmark::State& state)
{
    StepClock clock;
    NTimer timer;
    timer.SetClock(&clock);
    timer.init();
    Movers movers;
    NTickableManager* const ticks = NTickableManager::GetInstance();
    const unsigned char masks[3] = {TickGroup_Engine, TickGroup_GameFixed, TickGroup_Render};
    for (int group = 0; group < 3; ++group)
    {
        for (Mover* mover : movers.all[group])
            ticks->Register(mover, masks[group]);
    }
    const auto tickGroup = [ticks](float delta, unsigned char mask) {
        ticks->Tick_Presort(mask);
        ticks->Tick_CalcUpdate(delta, mask);
        ticks->Tick_CommitUpdate(delta, mask);
    };
    const float step = 1.0f / 60.0f;
    double accumulator = 0.0;
    for (auto _ : state)
    {
        clock.counter += CountsPerFrame;
        timer.update();
        const float delta = static_cast<float>(timer.getDelta());
        tickGroup(delta, TickGroup_Engine);
        accumulator += delta;
        while (accumulator >= step)
        {
            accumulator -= step;
            tickGroup(step, TickGroup_GameFixed);
        }
        tickGroup(delta, TickGroup_Render);
    }
    for (int group = 0; group < 3; ++group)
    {
        for (Mover* mover : movers.all[group])
            ticks->Unregister(mover, masks[group]);
    }
    NTickableManager::DestroyInstance();
}
BENCHMARK(PlainLoopThroughTickManager);
} // namespace
