// The early-out on tight extents changes what a query costs, never what it
// answers: on random rooms of boxes, level and slanted walls and balls, with
// boxes, points and balls moving,
// every sweep and every overlap test gives bit for bit the same entries in the
// same order with the early-out as with the plain sequence of tests. The moves
// include the awkward ones: grazing a wall at less than the skin, where a
// piece sweep reports a contact far beyond the end of the move, and moves
// that run exactly along a wall.

#include <gtest/gtest.h>

#include <memory>

#include "RandomRoom.h"

namespace {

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
        Contacts += ExpectSameEntries(plain, culled, what);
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
