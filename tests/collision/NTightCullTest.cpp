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

class TightCullTest : public SameAnswersTest
{
protected:
    void UseShortcut(bool on) override { World().SetTightCulling(on); }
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
            const RandomRoom::Query q = room.NextQuery(holder);
            NCollisionInterface* const mover = q.mover;
            const NVec3 start = q.start;
            const NVec3 end = q.end;
            const uint32_t flags = q.flags;
            const uint32_t mask = q.mask;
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
