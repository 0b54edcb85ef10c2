// Sweeps of one entity box through a room's worth of primitives: a line for
// each of the 960 cells of a 40 × 24 room of 8-pixel tiles, and 100 entity
// boxes. The world scans its whole list for every pass of a sweep, rejecting
// on tight extents what the pass cannot reach; beside it run the plain scan
// that gives every candidate the full test, and the natural peer, a uniform
// grid that hands the same per-candidate test only the primitives near the move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "collision/NCollisionBox.h"
#include "collision/NGameOctree.h"
#include "tests/support/RoomScene.h"

namespace {

constexpr float kTile = 8.0f;
constexpr int kRoomW = 40;
constexpr int kRoomH = 24;

class FixedController final : public NCollisionInterfaceController
{
public:
    explicit FixedController(const NVec3& at) : At(at) {}
    NVec3 GetPosition() override { return At; }
    NQuat GetRotation() override { return {}; }
    NVec3 GetScale() override { return {1, 1, 1}; }
    NRTTIBase* GetCollisionOwner() override { return nullptr; }
    void OverrideCollisionResult(NCollisionResult&) override {}
    void OverrideSlideAlphas(float&, float&, bool) override {}
    NVec3 At;
};

bool Blocks(NCollisionInterface*, NCollisionInterface*)
{
    return true;
}

// A room: `lines` cell walls (tile bottoms, row by row) and `boxes` entity
// boxes at random places, the world's controller for them, and a list of
// moves of an entity box: short steps from random places.
struct Room
{
    Room(int lines, int boxes)
    {
        delete NGameOctree::Instance;
        NGameOctree::Instance = nullptr;
        World = NGameOctree::GetInstance();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kRoomW * kTile);
        std::uniform_real_distribution<float> y(0, kRoomH * kTile);
        for (int i = 0; i < lines; ++i) {
            const int cell = i % (kRoomW * kRoomH);
            const float cx = static_cast<float>(cell % kRoomW) * kTile;
            const float cy = static_cast<float>(cell / kRoomW) * kTile;
            // Right to left, so that the wall faces up (+y) into the cell.
            auto line = std::make_unique<RoomLine>(NVec3(cx + kTile, cy, 0), NVec3(cx, cy, 0));
            line->SetController(&WorldController);
            line->SetBlocksCallback(&Blocks);
            Extents.push_back({{cx, cy - 0.1f, 0}, {cx + kTile, cy + 0.1f, 0}});
            Lines.push_back(std::move(line));
        }
        for (int i = 0; i < boxes; ++i) {
            // In braces the draws run left to right whatever the compiler.
            const NVec3 at{x(random), y(random), 0};
            Controllers.push_back(std::make_unique<FixedController>(at));
            auto box = std::make_unique<NCollisionBox>(NVec3(4, 4, 1));
            box->SetController(Controllers.back().get());
            Extents.push_back({at - NVec3(4, 4, 0), at + NVec3(4, 4, 0)});
            Boxes.push_back(std::move(box));
        }
        Mover = std::make_unique<NCollisionBox>(NVec3(4, 6, 1));
        Mover->SetController(&MoverController);
        std::uniform_real_distribution<float> step(-3, 3);
        for (int i = 0; i < 1024; ++i) {
            const NVec3 from{x(random), y(random), 0};
            Moves.push_back({from, from + NVec3{step(random), step(random), 0}});
        }
    }
    ~Room()
    {
        Mover.reset();
        Lines.clear();
        Boxes.clear();
    }

    int Count() const { return static_cast<int>(Lines.size() + Boxes.size()); }

    NGameOctree* World;
    FixedController WorldController{NVec3()};
    FixedController MoverController{NVec3()};
    std::vector<std::unique_ptr<RoomLine>> Lines;
    std::vector<std::unique_ptr<FixedController>> Controllers;
    std::vector<std::unique_ptr<NCollisionBox>> Boxes;
    std::vector<NAABB> Extents;  // per primitive in registration order, for the grid
    std::unique_ptr<NCollisionBox> Mover;
    std::vector<std::pair<NVec3, NVec3>> Moves;
};

// The full sweep the movement code makes, in the full room; argument 1 with
// the early-out on tight extents, 0 with the plain scan.
void World_SweepRoom(benchmark::State& state)
{
    Room room(kRoomW * kRoomH, 100);
    room.World->SetTightCulling(state.range(0) != 0);
    NUtilVector<NCollisionResult> results;
    results.setFixed(true);
    size_t i = 0;
    long contacts = 0;
    for (auto _ : state) {
        const auto& move = room.Moves[i++ & 1023];
        results.clear();
        room.World->Sweep(results, room.Mover.get(), move.first, move.second, 0, 0xFFFFFFFFu);
        contacts += results.count - 1;
        benchmark::DoNotOptimize(results.items);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["primitives"] = room.Count();
    state.counters["contacts/sweep"] =
        benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
    state.counters["ns/primitive"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * room.Count(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(World_SweepRoom)->Arg(0)->Arg(1);

// Passes per second and the time each primitive of the pass took.
void ReportPass(benchmark::State& state, int primitives)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["ns/primitive"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * primitives,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// One pass of a sweep over every primitive, every candidate given the plain
// sequence of tests: the baseline, for N primitives spread over the room
// (lines and boxes in the room's proportion).
void World_ScanPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Room room(n - n / 11, n / 11);
    NUtilVector<NCollisionResult> results;
    NUtilVector<NExpandedCollision> pieces;
    const NAABB box = NAABB::WholeWorld();
    size_t i = 0;
    for (auto _ : state) {
        const auto& move = room.Moves[i++ & 1023];
        NCollisionResult best;
        const auto& list = room.World->GetPrimitives();
        for (uint32_t c = 0; c < list.count; ++c) {
            if (room.World->SweepInner_1_CanEarlyOut(results, room.Mover.get(), list[c], box,
                                                     move.first, move.second, 0, 0xFFFFFFFFu))
                continue;
            room.World->SweepInner_2_TestPrimitive(pieces, room.Mover.get(), list[c], best,
                                                   move.first, move.second, 0);
        }
        benchmark::DoNotOptimize(best.fraction);
    }
    ReportPass(state, n);
}
BENCHMARK(World_ScanPass)->RangeMultiplier(2)->Range(8, 4096);

// The same pass as the world makes it: candidates the move cannot reach are
// rejected on their tight extents before any other test.
void World_CulledScanPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Room room(n - n / 11, n / 11);
    NUtilVector<NCollisionResult> results;
    const NAABB box = NAABB::WholeWorld();
    size_t i = 0;
    for (auto _ : state) {
        const auto& move = room.Moves[i++ & 1023];
        NCollisionResult best;
        room.World->SweepInner_Pass(results, room.Mover.get(), best, move.first, move.second, box, 0,
                                    0xFFFFFFFFu);
        benchmark::DoNotOptimize(best.fraction);
    }
    ReportPass(state, n);
}
BENCHMARK(World_CulledScanPass)->RangeMultiplier(2)->Range(8, 4096);

// The peer: the same pass through a uniform grid of 32-pixel cells. Only the
// primitives filed in the cells the move's box covers get the same test.
void Grid_IndexedPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Room room(n - n / 11, n / 11);
    constexpr float cell = 32.0f;
    constexpr int gw = static_cast<int>(kRoomW * kTile / cell) + 1;
    constexpr int gh = static_cast<int>(kRoomH * kTile / cell) + 1;
    auto clampCell = [](float v, int limit) {
        return std::clamp(static_cast<int>(v / cell), 0, limit - 1);
    };
    std::vector<std::vector<uint32_t>> cells(gw * gh);
    for (uint32_t p = 0; p < room.Extents.size(); ++p) {
        const NAABB& e = room.Extents[p];
        for (int cy = clampCell(e.min.y, gh); cy <= clampCell(e.max.y, gh); ++cy)
            for (int cx = clampCell(e.min.x, gw); cx <= clampCell(e.max.x, gw); ++cx)
                cells[cy * gw + cx].push_back(p);
    }
    std::vector<uint32_t> stamp(room.Extents.size(), 0);
    uint32_t now = 0;
    NUtilVector<NCollisionResult> results;
    NUtilVector<NExpandedCollision> pieces;
    const NAABB box = NAABB::WholeWorld();
    const NVec3 half = room.Mover->GetHalfExtents();
    size_t i = 0;
    for (auto _ : state) {
        const auto& move = room.Moves[i++ & 1023];
        ++now;
        NCollisionResult best;
        const float x0 = std::min(move.first.x, move.second.x) - half.x - 1;
        const float x1 = std::max(move.first.x, move.second.x) + half.x + 1;
        const float y0 = std::min(move.first.y, move.second.y) - half.y - 1;
        const float y1 = std::max(move.first.y, move.second.y) + half.y + 1;
        const auto& list = room.World->GetPrimitives();
        for (int cy = clampCell(y0, gh); cy <= clampCell(y1, gh); ++cy) {
            for (int cx = clampCell(x0, gw); cx <= clampCell(x1, gw); ++cx) {
                for (const uint32_t p : cells[cy * gw + cx]) {
                    if (stamp[p] == now)
                        continue;
                    stamp[p] = now;
                    if (room.World->SweepInner_1_CanEarlyOut(results, room.Mover.get(), list[p],
                                                             box, move.first, move.second, 0,
                                                             0xFFFFFFFFu))
                        continue;
                    room.World->SweepInner_2_TestPrimitive(pieces, room.Mover.get(), list[p],
                                                           best, move.first, move.second, 0);
                }
            }
        }
        benchmark::DoNotOptimize(best.fraction);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Grid_IndexedPass)->RangeMultiplier(2)->Range(8, 4096);

}  // namespace
