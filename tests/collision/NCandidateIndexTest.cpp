// The candidate index changes which primitives a query looks at, never what
// it answers: random rooms whose primitives move, change size, come and go
// between queries; whole rooms of bodies stepped for many steps; and queries
// whose own callbacks add or remove primitives while they run, all answer
// bit for bit as the scan of the whole list does. A move looks at about as
// many candidates in a world eight times as full, at the same density.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "RandomRoom.h"
#include "collision/NSpatialComponent.h"

namespace {

class CandidateIndexTest : public SameAnswersTest
{
protected:
    // Over the whole list or through the index, the index kept as it is
    // between the two.
    void UseShortcut(bool on) override { World().SetUseCandidateIndex(on); }
};

// Between queries, what a game does to its primitives: boxes move (and their
// controller says so), change size, are made and destroyed, and a fixed
// step ends and the next one begins.
void Stir(RandomRoom& room)
{
    if (room.Chance(0.1)) {
        NGameOctree::GetInstance()->SetCandidateIndex(false);
        NGameOctree::GetInstance()->SetCandidateIndex(true);
    }
    if (!room.Controllers.empty() && room.Chance(0.4)) {
        TestController& moved = *room.Controllers[static_cast<size_t>(room.Int(0, int(room.Controllers.size()) - 1))];
        moved.Position = room.Chance(0.8) ? moved.Position + NVec3{room.Coord(-6, 6), room.Coord(-6, 6), 0}
                                          : NVec3{room.Coord(-60, 60), room.Coord(-60, 60), 0};
        NGameOctree::GetInstance()->ControllerMoved(&moved);
    }
    if (room.Chance(0.1)) {
        for (const auto& primitive : room.Primitives) {
            if (NCollisionBox* const box = Cast<NCollisionBox>(primitive.get())) {
                box->SetHalfExtents(NVec3{room.Coord(0.5f, 12), room.Coord(0.5f, 12), 1});
                break;
            }
        }
    }
    if (room.Primitives.size() > 4 && room.Chance(0.05))
        room.Primitives.erase(room.Primitives.begin() + room.Int(0, int(room.Primitives.size()) - 1));
    if (room.Chance(0.05)) {
        room.Controllers.push_back(std::make_unique<TestController>(NVec3{room.Coord(-60, 60), room.Coord(-60, 60), 0}));
        auto box = std::make_unique<NCollisionBox>(NVec3{room.Coord(0.5f, 8), room.Coord(0.5f, 8), 1});
        box->SetController(room.Controllers.back().get());
        box->SetBlocksCallback(&AlwaysBlocks);
        room.Primitives.push_back(std::move(box));
    }
}

}  // namespace

TEST_F(CandidateIndexTest, IndexedQueriesAnswerExactlyAsTheWholeScan)
{
    uint64_t examinedWhole = 0;
    uint64_t examinedIndexed = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Reset();
        RandomRoom room(seed);
        World().SetCandidateIndex(true);
        for (int n = 0; n < 150; ++n) {
            Stir(room);
            std::unique_ptr<NCollisionInterface> holder;
            const RandomRoom::Query q = room.NextQuery(holder);
            SCOPED_TRACE(testing::Message() << "room " << seed << ", move " << n);
            const uint64_t before = World().GetCandidatesExamined();
            ExpectSameBothWays(
                [&](NUtilVector<NCollisionResult>& out) {
                    const uint64_t at = World().GetCandidatesExamined();
                    const bool answer = World().Sweep(out, q.mover, q.start, q.end, q.flags, q.mask);
                    (World().GetUseCandidateIndex() ? examinedIndexed : examinedWhole) +=
                        World().GetCandidatesExamined() - at;
                    return answer;
                },
                "sweep");
            ExpectSameBothWays(
                [&](NUtilVector<NCollisionResult>& out) {
                    return World().Intersects(out, q.mover, q.end, q.flags, q.mask);
                },
                "overlap");
            ASSERT_GT(World().GetCandidatesExamined(), before);
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(Contacts, 2000u);
    // The index did narrow the sweeps.
    EXPECT_LT(examinedIndexed * 2, examinedWhole) << examinedIndexed << " of " << examinedWhole;
}

// A sweep nearly along an axis runs past columns (or rows) far to its side
// at heights far beyond any cell number, or infinite: the index looks only
// at the cells filed, finds the box in the way, and answers as the scan.
TEST_F(CandidateIndexTest, SweepsNearlyAlongAnAxisAnswerAsTheWholeScan)
{
    const float denormal = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        NVec3 from;
        NVec3 to;
        // The box in the way of the move, if any.
        bool meetsInTheWay;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1e-9f, 4, 0}, false},
        {{0, 0, 0}, {1e-9f, -4, 0}, false},
        {{0, 0, 0}, {-1e-9f, 4, 0}, false},
        {{0, 0, 0}, {denormal, 4, 0}, false},
        {{0, 0, 0}, {-denormal, -4, 0}, false},
        {{0, 0, 0}, {4, 1e-9f, 0}, false},
        {{0, 0, 0}, {-4, denormal, 0}, false},
        {{0, 0, 0}, {1e-20f, 40, 0}, true},
        {{0, 0, 0}, {denormal, 40, 0}, true},
        {{0, 0, 0}, {-0.0f, 40, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", "
                                        << c.to.y << ")");
        Reset();
        World().SetCandidateIndex(true);
        TestController besidePlace(NVec3(40, 8, 0));
        NCollisionBox beside(NVec3(2, 2, 1));
        beside.SetController(&besidePlace);
        beside.SetBlocksCallback(&AlwaysBlocks);
        TestController inTheWayPlace(NVec3(0, 30, 0));
        NCollisionBox inTheWay(NVec3(4, 2, 1));
        inTheWay.SetController(&inTheWayPlace);
        inTheWay.SetBlocksCallback(&AlwaysBlocks);
        TestController moverPlace(c.from);
        NCollisionBox mover(NVec3(1, 1, 1));
        mover.SetController(&moverPlace);
        mover.SetCollisionResponseType(CollisionResponse_Stop);
        ExpectSameBothWays(
            [&](NUtilVector<NCollisionResult>& out) {
                return World().Sweep(out, &mover, c.from, c.to, 0u, 0xFFFFFFFFu);
            },
            "sweep");
        NUtilVector<NCollisionResult> results;
        World().SetUseCandidateIndex(true);
        World().Sweep(results, &mover, c.from, c.to, 0u, 0xFFFFFFFFu);
        ASSERT_GE(results.count, 1u);
        if (c.meetsInTheWay) {
            ASSERT_EQ(results.count, 2u);
            EXPECT_EQ(results[0].other, &inTheWay);
            EXPECT_NEAR(results[1].position.y, 27.0f, 0.05f);
        } else {
            EXPECT_EQ(results.count, 1u);
            EXPECT_TRUE(SameBits(results[0].position, c.to));
        }
    }
}

// A query's callback (here the mover's controller, adjusting the first
// contact it is shown) adds or removes primitives while the query visits
// candidates. The scan of the whole list then goes on from the position it
// was at in the changed list; the indexed query must go on the same way.
TEST_F(CandidateIndexTest, QueriesThatChangeTheWorldGoOnAsTheWholeScan)
{
    enum class Change { RemoveEarlier, RemoveNext, AddNearest };
    struct Case
    {
        const char* name;
        Change change;
        // Which box the move meets: the whole scan's answer, worked out by hand.
        const char* met;
    };
    const Case cases[] = {
        // The list closes up over the far box: the scan's next index holds C,
        // and B, the nearest, is never looked at.
        {"an earlier primitive leaves", Change::RemoveEarlier, "A"},
        {"the next primitive leaves", Change::RemoveNext, "A"},
        // Appended, it is looked at last and is the nearest.
        {"a primitive arrives", Change::AddNearest, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NVec3 positions[2];
        float fractions[2];
        for (const bool useIndex : {false, true}) {
            Reset();
            World().SetCandidateIndex(true);
            World().SetUseCandidateIndex(useIndex);
            const char* names[] = {"Z", "A", "B", "C", "E"};
            const NVec3 places[] = {{-50, 50, 0}, {20, 0, 0}, {10, 0, 0}, {30, 0, 0}, {5, 0, 0}};
            TestController controllers[5];
            std::unique_ptr<NCollisionBox> boxes[5];
            auto make = [&](int i) {
                controllers[i].Position = places[i];
                boxes[i] = std::make_unique<NCollisionBox>(NVec3(1, 1, 1));
                boxes[i]->SetController(&controllers[i]);
                boxes[i]->SetBlocksCallback(&AlwaysBlocks);
            };
            for (int i = 0; i < 4; ++i)
                make(i);
            TestController moverPlace(NVec3(0, 0, 0));
            NCollisionBox mover(NVec3(1, 1, 1));
            mover.SetController(&moverPlace);
            mover.SetCollisionResponseType(CollisionResponse_Stop);
            bool changed = false;
            moverPlace.OnOverrideResult = [&](NCollisionResult&) {
                if (changed)
                    return;
                changed = true;
                switch (c.change) {
                case Change::RemoveEarlier: boxes[0].reset(); break;
                case Change::RemoveNext: boxes[2].reset(); break;
                case Change::AddNearest: make(4); break;
                }
            };
            NUtilVector<NCollisionResult> results;
            World().Sweep(results, &mover, NVec3(0, 0, 0), NVec3(40, 0, 0), 0u, 0xFFFFFFFFu);
            ASSERT_EQ(results.count, 2u);
            const char* met = "?";
            for (int i = 0; i < 5; ++i) {
                if (boxes[i] && results[0].other == boxes[i].get())
                    met = names[i];
            }
            EXPECT_STREQ(met, c.met) << (useIndex ? "indexed" : "whole scan");
            positions[useIndex] = results[1].position;
            fractions[useIndex] = results[0].fraction;
        }
        EXPECT_TRUE(SameBits(positions[0], positions[1]));
        EXPECT_TRUE(SameBits(fractions[0], fractions[1]));
    }
}

// A contact that does not block leaves the move as it was, and the sweep
// looks along the same segment again without it. A wall its callback moves
// into that segment meanwhile (telling the world) is met by the second look,
// through the index as by the whole scan; one moved there without telling
// the world is met by the whole scan alone, which is what telling it is for.
TEST_F(CandidateIndexTest, TheLookAfterAContactThatDoesNotBlockSeesWhatMovedMeanwhile)
{
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "the move told" : "the move not told");
        const char* met[2][2] = {};
        for (const bool useIndex : {false, true}) {
            Reset();
            World().SetCandidateIndex(true);
            World().SetUseCandidateIndex(useIndex);
            TestController ghostPlace(NVec3(10, 0, 0));
            NCollisionBox ghost(NVec3(1, 1, 1));
            ghost.SetController(&ghostPlace);
            TestController wallPlace(NVec3(100, 0, 0));
            NCollisionBox wall(NVec3(1, 4, 1));
            wall.SetController(&wallPlace);
            wall.SetBlocksCallback(&AlwaysBlocks);
            TestController moverPlace(NVec3(0, 0, 0));
            NCollisionBox mover(NVec3(1, 1, 1));
            mover.SetController(&moverPlace);
            mover.SetCollisionResponseType(CollisionResponse_Stop);
            moverPlace.OnOverrideResult = [&](NCollisionResult& result) {
                if (result.other != &ghost || wallPlace.Position.x != 100)
                    return;
                wallPlace.Position = NVec3(20, 0, 0);
                if (told)
                    World().ControllerMoved(&wallPlace);
            };
            NUtilVector<NCollisionResult> results;
            World().Sweep(results, &mover, NVec3(0, 0, 0), NVec3(40, 0, 0), 0u, 0xFFFFFFFFu);
            ASSERT_GE(results.count, 2u);
            for (uint32_t i = 0; i + 1 < results.count && i < 2; ++i)
                met[useIndex][i] = results[i].other == &ghost ? "ghost" : results[i].other == &wall ? "wall" : "?";
        }
        EXPECT_STREQ(met[0][0], "ghost");
        EXPECT_STREQ(met[0][1], "wall");
        EXPECT_STREQ(met[1][0], "ghost");
        if (told)
            EXPECT_STREQ(met[1][1], "wall");
        else
            EXPECT_EQ(met[1][1], nullptr);
    }
}

namespace {

// What the bodies of a stepped room did: every body's position and velocity
// after every step, and every hit a move reported (mover and body hit, as
// body numbers), in order.
std::vector<uint32_t>* Trace = nullptr;
std::unordered_map<const NEntity*, uint32_t>* BodyNumbers = nullptr;

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void RecordHit(NEntity* mover, NEntity* hit)
{
    const auto number = [](const NEntity* e) {
        const auto found = BodyNumbers->find(e);
        return found == BodyNumbers->end() ? 0xFFFFFFFFu : found->second;
    };
    Trace->push_back(number(mover));
    Trace->push_back(number(hit));
}

std::vector<uint32_t> StepRoom(bool useIndex, int movers, uint32_t seed)
{
    ResetCollisionWorld();
    NGameOctree::GetInstance()->SetUseCandidateIndex(useIndex);
    std::vector<uint32_t> trace;
    std::unordered_map<const NEntity*, uint32_t> numbers;
    RoomScene room(movers, seed);
    for (size_t i = 0; i < room.BodyCount(); ++i)
        numbers[room.Body(i)->owner] = static_cast<uint32_t>(i);
    Trace = &trace;
    BodyNumbers = &numbers;
    const NSpatialComponent::GlobalHitCallback saved = NSpatialComponent::MyGlobalCallback;
    NSpatialComponent::MyGlobalCallback = &RecordHit;
    for (int step = 0; step < 240; ++step) {
        // Now and then a body is put somewhere else between steps.
        if (step % 37 == 5) {
            NSpatialComponent* const spatial =
                room.Body(static_cast<size_t>(step) % room.BodyCount())->owner->GetComponent<NSpatialComponent>();
            spatial->current.position = NVec3(float(40 + (step * 13) % 240), float(20 + (step * 7) % 120), 0);
            spatial->Init();
        }
        room.Step();
        for (size_t i = 0; i < room.BodyCount(); ++i) {
            const NSpatialState& s = room.Body(i)->owner->GetComponent<NSpatialComponent>()->current;
            for (const NVec3& v : {s.position, s.velocity}) {
                trace.push_back(Bits(v.x));
                trace.push_back(Bits(v.y));
                trace.push_back(Bits(v.z));
            }
        }
    }
    NSpatialComponent::MyGlobalCallback = saved;
    Trace = nullptr;
    BodyNumbers = nullptr;
    delete NCore::Instance;
    NCore::Instance = nullptr;
    return trace;
}

}  // namespace

TEST_F(CandidateIndexTest, SteppedRoomsMoveExactlyAsWithTheWholeScan)
{
    for (const int movers : {10, 60, 150}) {
        SCOPED_TRACE(testing::Message() << movers << " movers");
        const std::vector<uint32_t> whole = StepRoom(false, movers, 11u + static_cast<uint32_t>(movers));
        const std::vector<uint32_t> indexed = StepRoom(true, movers, 11u + static_cast<uint32_t>(movers));
        ASSERT_EQ(whole.size(), indexed.size());
        size_t firstDifference = 0;
        while (firstDifference < whole.size() && whole[firstDifference] == indexed[firstDifference])
            ++firstDifference;
        EXPECT_EQ(firstDifference, whole.size()) << "traces part at entry " << firstDifference;
        // The bodies met each other and the walls: hits were recorded beyond
        // the states, two per step per body.
        EXPECT_GT(whole.size(), 240u * (movers + 1u) * 6u);
    }
}

namespace {

// Square tiles of 64 units side by side, a floor line and four boxes in
// each, laid out in a square: as dense everywhere, whatever the count. Each
// move is a short sweep of one box, which then stands where the sweep ended.
struct Tiles
{
    explicit Tiles(int boxes) : Random(3)
    {
        const int tiles = boxes / 4;
        const int columns = static_cast<int>(std::ceil(std::sqrt(double(tiles))));
        for (int t = 0; t < tiles; ++t) {
            const float x = 64.0f * float(t % columns);
            const float y = 64.0f * float(t / columns);
            auto floor = std::make_unique<RoomLine>(NVec3(x, y + 40, 0), NVec3(x + 64, y + 40, 0));
            floor->SetController(&Origin);
            Lines.push_back(std::move(floor));
            for (int k = 0; k < 4; ++k) {
                Places.push_back(std::make_unique<TestController>(NVec3(x + 8 + 16 * float(k), y + 20, 0)));
                auto box = std::make_unique<NCollisionBox>(NVec3(3, 3, 1));
                box->SetController(Places.back().get());
                box->SetBlocksCallback(&AlwaysBlocks);
                Boxes.push_back(std::move(box));
            }
        }
    }

    void MoveAll()
    {
        std::uniform_real_distribution<float> step(-4, 4);
        NUtilVector<NCollisionResult> results;
        for (size_t i = 0; i < Boxes.size(); ++i) {
            TestController& place = *Places[i];
            results.count = 0;
            // In braces the draws run left to right whatever the compiler.
            NGameOctree::GetInstance()->Sweep(results, Boxes[i].get(), place.Position,
                                              place.Position + NVec3{step(Random), step(Random), 0}, 0u,
                                              0xFFFFFFFFu);
            place.Position = results[results.count - 1].position;
            NGameOctree::GetInstance()->ControllerMoved(&place);
        }
    }

    std::mt19937 Random;
    TestController Origin;
    std::vector<std::unique_ptr<RoomLine>> Lines;
    std::vector<std::unique_ptr<TestController>> Places;
    std::vector<std::unique_ptr<NCollisionBox>> Boxes;
};

struct MoveCost
{
    double examined;
    double rereads;
};

MoveCost CostPerMove(int boxes, bool useIndex)
{
    ResetCollisionWorld();
    NGameOctree& world = *NGameOctree::GetInstance();
    world.SetCandidateIndex(true);
    world.SetUseCandidateIndex(useIndex);
    Tiles tiles(boxes);
    tiles.MoveAll();
    const uint64_t examined = world.GetCandidatesExamined();
    const uint64_t rereads = world.GetIndexRereads();
    const int rounds = 4;
    for (int i = 0; i < rounds; ++i)
        tiles.MoveAll();
    const double moves = double(rounds) * double(boxes);
    return {double(world.GetCandidatesExamined() - examined) / moves,
            double(world.GetIndexRereads() - rereads) / moves};
}

}  // namespace

TEST_F(CandidateIndexTest, AMoveExaminesAsManyCandidatesInAWorldEightTimesAsFull)
{
    const MoveCost small = CostPerMove(100, true);
    const MoveCost large = CostPerMove(800, true);
    // Linear: what one move costs hardly grows with the world. (A move
    // running almost along an axis looks along a ray to the world's edge,
    // which is the square root of the count away.)
    EXPECT_LT(large.examined, small.examined * 2.0) << small.examined << " then " << large.examined;
    EXPECT_LT(large.rereads, 2.0);
    // The whole scan, counted the same way, grows with the world.
    const MoveCost wholeSmall = CostPerMove(100, false);
    const MoveCost wholeLarge = CostPerMove(800, false);
    EXPECT_GT(wholeLarge.examined, wholeSmall.examined * 6.0);
    EXPECT_LT(large.examined * 10.0, wholeLarge.examined);
}
