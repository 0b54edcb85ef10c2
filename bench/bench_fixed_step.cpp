// What one fixed step of a room costs: 28 walls, a player and movers (31, 61
// and 100 bodies in all), each with spatial, collision, basing and physics
// components stepped in the controller's order, every third mover running an
// "OnTouch" event through the logic core on each hit. Argument 2 says whether
// the collision world rejects candidates on tight extents (1) or gives every
// candidate the plain sequence of tests (0), the scan the early-out is
// measured against. "frame share" is the step's part of a 1/60 s frame.

#include <benchmark/benchmark.h>

#include "collision/NGameOctree.h"
#include "tests/support/RoomScene.h"

namespace {

void Room_FixedStep(benchmark::State& state)
{
    const int bodies = static_cast<int>(state.range(0));
    delete NGameOctree::Instance;
    NGameOctree::Instance = nullptr;
    NGameOctree::GetInstance()->SetTightCulling(state.range(1) != 0);
    RoomScene room(bodies - 1);
    // Settle: let everything land and the scratch lists grow.
    for (int i = 0; i < 300; ++i)
        room.Step();
    for (auto _ : state)
        room.Step();
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = static_cast<double>(room.BodyCount());
    state.counters["frame share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 60.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Room_FixedStep)
    ->Args({31, 1})
    ->Args({61, 1})
    ->Args({100, 1})
    ->Args({31, 0})
    ->Args({61, 0})
    ->Args({100, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
