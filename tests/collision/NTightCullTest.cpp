// The early-out on tight extents changes what a query costs, never what it
// answers: on random rooms of boxes, level and slanted walls and balls, with
// boxes, points and balls moving,
// every sweep and every overlap test gives bit for bit the same entries in the
// same order with the early-out as with the plain sequence of tests. The moves
// include the awkward ones: grazing a wall at less than the skin, where a
// piece sweep reports a contact far beyond the end of the move, and moves
// that run exactly along a wall.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionSphere.h"
#include "support/RoomScene.h"

namespace {

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const NVec3& a, const NVec3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// A wall or box side, as the grazing moves are aimed along it.
struct Side
{
    NVec3 from;
    NVec3 to;
    NVec3 facing;
};

class RandomRoom
{
public:
    explicit RandomRoom(uint32_t seed) : Random(seed)
    {
        const int boxes = Int(3, 40);
        for (int i = 0; i < boxes; ++i) {
            const NVec3 at(Coord(-60, 60), Coord(-60, 60), Coord(-1, 1));
            const NVec3 half(Coord(0.5f, 8), Coord(0.5f, 8), 1);
            Controllers.push_back(std::make_unique<TestController>(at));
            auto box = std::make_unique<NCollisionBox>(half);
            box->SetController(Controllers.back().get());
            if (Chance(0.8))
                box->SetBlocksCallback(&AlwaysBlocks);
            if (Chance(0.05))
                box->SetCollision(false);
            box->SetCollisionFilterType(Chance(0.9) ? 1u : 2u);
            const float x0 = at.x - half.x, x1 = at.x + half.x, y0 = at.y - half.y, y1 = at.y + half.y;
            Sides.push_back({{x0, y0, 0}, {x1, y0, 0}, {0, -1, 0}});
            Sides.push_back({{x1, y0, 0}, {x1, y1, 0}, {1, 0, 0}});
            Sides.push_back({{x1, y1, 0}, {x0, y1, 0}, {0, 1, 0}});
            Sides.push_back({{x0, y1, 0}, {x0, y0, 0}, {-1, 0, 0}});
            Primitives.push_back(std::move(box));
        }
        const int lines = Int(2, 30);
        for (int i = 0; i < lines; ++i) {
            const NVec3 a(Coord(-60, 60), Coord(-60, 60), 0);
            NVec3 b = a;
            const float length = Coord(-40, 40);
            switch (Int(0, 2)) {
            case 0: b.x += length; break;
            case 1: b.y += length; break;
            default: b += NVec3(length, Coord(-40, 40), 0); break;
            }
            auto line = std::make_unique<RoomLine>(a, b);
            line->SetController(&Origin);
            const NVec3 d = Normalize(b - a);
            Sides.push_back({a, b, NVec3(d.y, -d.x, 0)});
            Primitives.push_back(std::move(line));
        }
        for (int i = Int(1, 8); i > 0; --i) {
            Controllers.push_back(std::make_unique<TestController>(NVec3(Coord(-60, 60), Coord(-60, 60), Coord(-3, 3))));
            Controllers.back()->Scale = NVec3(Coord(0.5f, 2), Coord(0.5f, 2), Coord(0.5f, 2));
            auto sphere = std::make_unique<NCollisionSphere>(Coord(0.5f, 6));
            sphere->SetController(Controllers.back().get());
            sphere->SetBlocksCallback(&AlwaysBlocks);
            Primitives.push_back(std::move(sphere));
        }
        // The primitives were made in kind order; the world's order is theirs.
    }

    // A move: plain, long, still, along a side, or grazing a side at less
    // than the skin with a tiny approach, from before the side's start.
    void Move(NVec3& start, NVec3& end)
    {
        const int kind = Int(0, 5);
        if (kind <= 1 || Sides.empty()) {
            start = NVec3(Coord(-70, 70), Coord(-70, 70), 0);
            const float reach = kind == 0 ? 6.0f : 80.0f;
            end = start + NVec3(Coord(-reach, reach), Coord(-reach, reach), 0);
            return;
        }
        if (kind == 2) {
            start = NVec3(Coord(-70, 70), Coord(-70, 70), 0);
            end = start;
            return;
        }
        const Side& side = Sides[static_cast<size_t>(Int(0, static_cast<int>(Sides.size()) - 1))];
        const NVec3 along = Normalize(side.to - side.from);
        const float gap = kind == 3 ? Coord(0, 0.02f) : Coord(0.5f, 4);
        start = side.from + side.facing * gap - along * Coord(0, 20);
        const float approach = kind == 5 ? 0.0f : std::pow(10.0f, Coord(-5, -1));
        end = start + along * Coord(0.2f, 6) - side.facing * approach;
    }

    NCollisionInterface* Mover(std::unique_ptr<NCollisionInterface>& holder)
    {
        const double pick = std::uniform_real_distribution<double>(0, 1)(Random);
        if (pick < 0.15) {
            holder = std::make_unique<NCollisionPoint>();
        } else if (pick < 0.35) {
            holder = std::make_unique<NCollisionSphere>(Coord(0.25f, 5));
        } else {
            holder = std::make_unique<NCollisionBox>(NVec3(Coord(0.25f, 5), Coord(0.25f, 5), 1));
        }
        holder->SetController(&MoverPlace);
        holder->SetCollisionResponseType(static_cast<CollisionResponse>(Int(0, 4)));
        return holder.get();
    }

    float Coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Random); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(Random); }

    std::mt19937 Random;
    TestController Origin;
    TestController MoverPlace;
    std::vector<std::unique_ptr<TestController>> Controllers;
    std::vector<std::unique_ptr<NCollisionInterface>> Primitives;
    std::vector<Side> Sides;
};

class TightCullTest : public CollisionWorldTest
{
protected:
    // Runs the query both ways and compares every field of every entry.
    template <class Query>
    void ExpectSameBothWays(const Query& query, const char* what)
    {
        NUtilVector<NCollisionResult> plain;
        NUtilVector<NCollisionResult> culled;
        World().SetTightCulling(false);
        const bool plainAnswer = query(plain);
        World().SetTightCulling(true);
        const bool culledAnswer = query(culled);
        EXPECT_EQ(plainAnswer, culledAnswer) << what;
        ASSERT_EQ(plain.count, culled.count) << what;
        for (uint32_t i = 0; i < plain.count; ++i) {
            SCOPED_TRACE(testing::Message() << what << ", entry " << i);
            EXPECT_EQ(plain[i].other, culled[i].other);
            EXPECT_TRUE(SameBits(plain[i].position, culled[i].position));
            EXPECT_TRUE(SameBits(plain[i].responseNormal, culled[i].responseNormal));
            EXPECT_TRUE(SameBits(plain[i].surfaceNormal, culled[i].surfaceNormal));
            EXPECT_TRUE(SameBits(plain[i].fraction, culled[i].fraction));
        }
        Contacts += plain.count - (plain.count > 0 && plain[plain.count - 1].other == nullptr ? 1 : 0);
    }

    uint32_t Contacts = 0;
};

}  // namespace

TEST_F(TightCullTest, CulledQueriesAnswerExactlyAsThePlainScan)
{
    int farContacts = 0;
    int sphereMoversThatMet = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomRoom room(seed);
        for (int n = 0; n < 150; ++n) {
            std::unique_ptr<NCollisionInterface> holder;
            NCollisionInterface* const mover = room.Mover(holder);
            NVec3 start;
            NVec3 end;
            room.Move(start, end);
            room.MoverPlace.Position = start;
            const uint32_t flags = room.Chance(0.2) ? 1u : 0u;
            const uint32_t mask = room.Chance(0.9) ? 0xFFFFFFFFu : 1u;
            const uint32_t contactsBefore = Contacts;
            SCOPED_TRACE(testing::Message() << "room " << seed << ", move " << n << " from (" << start.x
                                            << ", " << start.y << ") to (" << end.x << ", " << end.y << ")");
            ExpectSameBothWays(
                [&](NUtilVector<NCollisionResult>& out) {
                    return World().Sweep(out, mover, start, end, flags, mask);
                },
                "sweep");
            ExpectSameBothWays(
                [&](NUtilVector<NCollisionResult>& out) {
                    return World().Intersects(out, mover, end, flags, mask);
                },
                "overlap");
            if (HasFailure())
                return;
            if (Cast<NCollisionSphere>(mover) && Contacts > contactsBefore)
                ++sphereMoversThatMet;

            // Count first contacts reported away from the move itself: a
            // culling box around the move alone would have lost them.
            NUtilVector<NCollisionResult> results;
            World().Sweep(results, mover, start, end, flags, mask);
            NVec3 reach;
            NTightExtents extents;
            if (results.count > 1 && mover->GetSweepReach(reach) &&
                results[0].other->GetTightExtents(reach, extents)) {
                NAABB around = NAABB::EmptyStart();
                around.Grow(start);
                around.Grow(end);
                around = around.Expanded(0.1f);
                around.min.z = extents.box.min.z;
                around.max.z = extents.box.max.z;
                if (!around.Overlaps(extents.box))
                    ++farContacts;
            }
        }
    }
    // The rooms were busy, and grazing moves did meet walls beyond their end.
    EXPECT_GT(Contacts, 2000u);
    EXPECT_GT(farContacts, 0);
    EXPECT_GT(sphereMoversThatMet, 20);
}
