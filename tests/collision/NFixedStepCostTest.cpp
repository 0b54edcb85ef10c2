// What a fixed step of a full room costs in heap allocations: after a
// warm-up, in which scratch lists grow to what the room needs, stepping the
// room allocates nothing at all.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "CollisionTestSupport.h"
#include "support/RoomScene.h"

namespace {

class FixedStepCostTest : public CollisionWorldTest
{
protected:
    void TearDown() override
    {
        delete NCore::Instance;
        NCore::Instance = nullptr;
        CollisionWorldTest::TearDown();
    }
};

}  // namespace

TEST_F(FixedStepCostTest, SteadyStepsAllocateNothing)
{
    for (const int movers : {30, 100}) {
        SCOPED_TRACE(testing::Message() << movers << " movers");
        ResetCollisionWorld();
        RoomScene room(movers);
        for (int i = 0; i < 300; ++i)
            room.Step();
        const int touchesBefore = RoomScene::Touches();
        uint64_t allocations = 0;
        {
            const AllocationCounter counter;
            for (int i = 0; i < 600; ++i)
                room.Step();
            allocations = counter.Count();
        }
        EXPECT_EQ(allocations, 0u);
        // The steps did real work: events ran on touches.
        EXPECT_GT(RoomScene::Touches(), touchesBefore);
    }
}
