#pragma once
// Random rooms for the checks that a query's shortcuts never change its
// answer: boxes, level and slanted walls and balls, movers of every shape,
// and moves that include the awkward ones (grazing a wall at less than the
// skin, running exactly along a wall), with a bit-for-bit comparison of
// what two runs of a query report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionSphere.h"
#include "support/RoomScene.h"

inline bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameBits(const NVec3& a, const NVec3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Two answers of one query in one world: the same entries in the same order,
// every field bit for bit. Answers the number of contacts (the entries less
// a sweep's final one).
inline uint32_t ExpectSameEntries(const NUtilVector<NCollisionResult>& expected,
                                  const NUtilVector<NCollisionResult>& actual, const char* what)
{
    EXPECT_EQ(expected.count, actual.count) << what;
    for (uint32_t i = 0; i < expected.count && i < actual.count; ++i) {
        SCOPED_TRACE(testing::Message() << what << ", entry " << i);
        EXPECT_EQ(expected[i].other, actual[i].other);
        EXPECT_TRUE(SameBits(expected[i].position, actual[i].position));
        EXPECT_TRUE(SameBits(expected[i].responseNormal, actual[i].responseNormal));
        EXPECT_TRUE(SameBits(expected[i].surfaceNormal, actual[i].surfaceNormal));
        EXPECT_TRUE(SameBits(expected[i].fraction, actual[i].fraction));
    }
    const bool final = expected.count > 0 && expected[expected.count - 1].other == nullptr;
    return expected.count - (final ? 1 : 0);
}

// Compares what queries answer with a shortcut off and with it on.
class SameAnswersTest : public CollisionWorldTest
{
protected:
    // Turns the shortcut under test off or on.
    virtual void UseShortcut(bool on) = 0;

    // Runs the query both ways and compares every field of every entry.
    template <class Query>
    void ExpectSameBothWays(const Query& query, const char* what)
    {
        NUtilVector<NCollisionResult> without;
        NUtilVector<NCollisionResult> with;
        UseShortcut(false);
        const bool answerWithout = query(without);
        UseShortcut(true);
        const bool answerWith = query(with);
        EXPECT_EQ(answerWithout, answerWith) << what;
        Contacts += ExpectSameEntries(without, with, what);
    }

    uint32_t Contacts = 0;
};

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
            const NVec3 at{Coord(-60, 60), Coord(-60, 60), Coord(-1, 1)};
            NVec3 half{Coord(0.5f, 8), Coord(0.5f, 8), 1};
            // A negative size turns the outline inside out: solid from inside.
            if (Chance(0.1))
                half.x = -half.x;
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
            const NVec3 a{Coord(-60, 60), Coord(-60, 60), 0};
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
            Controllers.push_back(std::make_unique<TestController>(NVec3{Coord(-60, 60), Coord(-60, 60), Coord(-3, 3)}));
            Controllers.back()->Scale = NVec3{Coord(0.5f, 2), Coord(0.5f, 2), Coord(0.5f, 2)};
            auto sphere = std::make_unique<NCollisionSphere>(Coord(0.5f, 6));
            sphere->SetController(Controllers.back().get());
            sphere->SetBlocksCallback(&AlwaysBlocks);
            Primitives.push_back(std::move(sphere));
        }
        // The primitives were made in kind order; the world's order is theirs.
    }

    // A move: plain, long, still, along a side, grazing a side at less than
    // the skin with a tiny approach, from before the side's start, from
    // within less than the skin of the outline a box meets the mover by
    // (inside it, on it or outside it), any way, or nearly along an axis.
    void Move(NCollisionInterface* mover, NVec3& start, NVec3& end)
    {
        const int kind = Int(0, 7);
        if (kind == 7) {
            NearlyAlongAnAxis(start, end);
            return;
        }
        if (kind == 6 && NearOutline(mover, start)) {
            end = start + NVec3{Coord(-6, 6), Coord(-6, 6), 0};
            return;
        }
        if (kind <= 1 || kind == 6 || Sides.empty()) {
            start = NVec3{Coord(-70, 70), Coord(-70, 70), 0};
            const float reach = kind == 0 ? 6.0f : 80.0f;
            end = start + NVec3{Coord(-reach, reach), Coord(-reach, reach), 0};
            return;
        }
        if (kind == 2) {
            start = NVec3{Coord(-70, 70), Coord(-70, 70), 0};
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

    // A move along one axis whose step across it is lost beside the other
    // (the heights where the move crosses a far column or row run to huge
    // numbers and infinities), or is zero of either sign. The move starts
    // on that axis's zero, where so small a step still shows, or now and
    // then anywhere, where it is rounded away or to a last place.
    void NearlyAlongAnAxis(NVec3& start, NVec3& end)
    {
        static const float across[] = {1e-9f, 1e-20f, 1e-40f, std::numeric_limits<float>::denorm_min(), 0.0f};
        float side = across[Int(0, 4)];
        if (Chance(0.5))
            side = -side;
        const float along = Chance(0.5) ? Coord(-80, 80) : Coord(-8, 8);
        start = NVec3{Coord(-70, 70), Coord(-70, 70), 0};
        const bool upright = Chance(0.5);
        float& from = upright ? start.x : start.y;
        const bool onZero = Chance(0.8);
        if (onZero)
            from = Chance(0.5) ? 0.0f : -0.0f;
        end = start + (upright ? NVec3(0, along, 0) : NVec3(along, 0, 0));
        // Set, not added: a zero plus minus zero would lose its sign.
        (upright ? end.x : end.y) = onZero ? side : from + side;
    }

    // A point within 0.02 of one side of the outline a random box of the
    // room meets the mover by (its own grown by the mover's reach), as it
    // stands now; false when the room has no box or the mover no reach.
    bool NearOutline(NCollisionInterface* mover, NVec3& at)
    {
        NVec3 reach;
        if (!mover->GetSweepReach(reach))
            return false;
        std::vector<NCollisionBox*> boxes;
        for (const auto& primitive : Primitives) {
            if (NCollisionBox* const box = Cast<NCollisionBox>(primitive.get()))
                boxes.push_back(box);
        }
        if (boxes.empty())
            return false;
        NCollisionBox* const box = boxes[static_cast<size_t>(Int(0, static_cast<int>(boxes.size()) - 1))];
        const NVec3 centre = box->GetController()->GetPosition();
        const NVec3 half = box->GetHalfExtents() + reach;
        const float sign = Chance(0.5) ? 1.0f : -1.0f;
        const float off = Coord(-0.02f, 0.02f);
        at = centre;
        if (Chance(0.5)) {
            at.x += sign * (half.x + off);
            at.y += Coord(-half.y, half.y);
        } else {
            at.y += sign * (half.y + off);
            at.x += Coord(-half.x, half.x);
        }
        at.z = 0;
        return true;
    }

    NCollisionInterface* Mover(std::unique_ptr<NCollisionInterface>& holder)
    {
        const double pick = std::uniform_real_distribution<double>(0, 1)(Random);
        if (pick < 0.15) {
            holder = std::make_unique<NCollisionPoint>();
        } else if (pick < 0.35) {
            holder = std::make_unique<NCollisionSphere>(Coord(0.25f, 5));
        } else {
            holder = std::make_unique<NCollisionBox>(NVec3{Coord(0.25f, 5), Coord(0.25f, 5), 1});
        }
        holder->SetController(&MoverPlace);
        holder->SetCollisionResponseType(static_cast<CollisionResponse>(Int(0, 4)));
        return holder.get();
    }

    // One query of a random mover (held by `holder`) over a random move,
    // with random flags and mask; the mover's controller stands at the start.
    struct Query
    {
        NCollisionInterface* mover;
        NVec3 start;
        NVec3 end;
        uint32_t flags;
        uint32_t mask;
    };
    Query NextQuery(std::unique_ptr<NCollisionInterface>& holder)
    {
        Query q{Mover(holder), NVec3(), NVec3(), 0u, 0u};
        Move(q.mover, q.start, q.end);
        MoverPlace.Position = q.start;
        q.flags = Chance(0.2) ? 1u : 0u;
        q.mask = Chance(0.9) ? 0xFFFFFFFFu : 1u;
        return q;
    }

    // A vector of several draws is built in braces, which draw left to right;
    // in parentheses the order is the compiler's, and one seed would make
    // another room with g++ than with clang.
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
