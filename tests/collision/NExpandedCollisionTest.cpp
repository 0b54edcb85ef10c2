// Piece sweeps and the skin back-off, each against a table of cases worked
// out by hand from the geometry. The skin is 0.015: a contact reached while
// moving against the normal n at t backs off to t − 0.015 / |n·d|.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CollisionTestSupport.h"
#include "collision/NExpandedCollision.h"

namespace {

struct SweepCase
{
    const char* name;
    NVec3 start;
    NVec3 end;
    bool contact;
    float fraction;
    NVec3 position;
    NVec3 normal;
};

class PieceSweepTest : public CollisionWorldTest
{
protected:
    void Check(const NExpandedCollision& piece, const SweepCase& c)
    {
        NCollisionResult result;
        // Marks the other primitive so that a contact visibly clears it.
        result.other = reinterpret_cast<NCollisionInterface*>(&result);
        const uint32_t flags = 0;
        const bool none = piece.Sweep(result, c.start, c.end, flags);
        ASSERT_EQ(!none, c.contact) << c.name;
        if (!c.contact)
            return;
        EXPECT_EQ(result.other, nullptr) << c.name;
        EXPECT_NEAR(result.fraction, c.fraction, kFractionTolerance) << c.name;
        ExpectVecNear(result.position, c.position, kPositionTolerance, c.name);
        ExpectVecNear(result.responseNormal, c.normal, 1e-6f, c.name);
    }
};

}  // namespace

TEST(ThickSurfaceTest, BacksOffKeepsTheSmallerAndClamps)
{
    struct Case
    {
        const char* name;
        NVec3 start, end, point, normal;
        float fractionIn;
        bool answer;
        float fractionOut;
    };
    const NVec3 up(0, 0, 1);
    const Case cases[] = {
        // Moving down 1 onto a surface 0.5 below: 0.5 − 0.015 / 1.
        {"against the normal", {0, 0, 0}, {0, 0, -1}, {0, 0, -0.5f}, up, 0.5f, true, 0.485f},
        // No progress along the normal: only the incoming fraction decides.
        {"parallel inside", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, up, 0.7f, true, 0.7f},
        {"parallel beyond", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, up, 1.5f, false, 1.5f},
        // 0.01 in front at the start is closer than the skin: fraction 0.
        {"inside the skin", {0, 0, 0.01f}, {0, 0, -1}, {0, 0, 0}, up, 0.0099f, true, 0.0f},
        // Backed off beyond the end of the segment: no contact, fraction kept.
        {"beyond the end", {0, 0, 0}, {0, 0, -0.5f}, {0, 0, -1}, up, 2.0f, false, 1.97f},
        // Moving along the normal the back-off lands later; the smaller stays.
        {"along the normal", {0, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}, up, 0.5f, true, 0.5f},
    };
    for (const Case& c : cases) {
        float fraction = c.fractionIn;
        EXPECT_EQ(ThickSurfaceTest(c.start, c.end, c.point, c.normal, 0.015f, fraction), c.answer)
            << c.name;
        EXPECT_NEAR(fraction, c.fractionOut, kFractionTolerance) << c.name;
    }
}

// Line from (0,0) to (10,0): its front faces −y.
TEST_F(PieceSweepTest, LineIsOneSidedWithInclusiveEnds)
{
    const NExpandedCollision line = NExpandedCollision::Line({0, 0, 0}, {10, 0, 0});
    const NVec3 front(0, -1, 0);
    const SweepCase cases[] = {
        {"head on", {5, -1, 0}, {5, 1, 0}, true, 0.4925f, {5, -0.015f, 0}, front},
        {"slanted", {5, -2, 0}, {7, 2, 0}, true, 0.49625f, {5.9925f, -0.015f, 0}, front},
        {"from behind", {5, 1, 0}, {5, -1, 0}, false, 0, {}, {}},
        {"parallel", {0, -1, 0}, {10, -1, 0}, false, 0, {}, {}},
        {"past the end", {12, -1, 0}, {12, 1, 0}, false, 0, {}, {}},
        {"on the end point", {10, -1, 0}, {10, 1, 0}, true, 0.4925f, {10, -0.015f, 0}, front},
        {"on the start point", {0, -1, 0}, {0, 1, 0}, true, 0.4925f, {0, -0.015f, 0}, front},
        // The plane point lies 0.005 before the start, the backed-off one
        // 0.00625 after it: the end test accepts either.
        {"backed off onto the line", {0.745f, -1, 0}, {-0.755f, 1, 0}, true, 0.4925f,
         {0.00625f, -0.015f, 0}, front},
        {"stops short", {5, -1, 0}, {5, -0.5f, 0}, false, 0, {}, {}},
        // The end lies 0.01 in front, within the skin: still a contact.
        {"ends within the skin", {5, -1, 0}, {5, -0.01f, 0}, true, 0.985f / 0.99f,
         {5, -0.015f, 0}, front},
        {"starts within the skin", {5, -0.01f, 0}, {5, 1, 0}, true, 0.0f, {5, -0.01f, 0}, front},
        // Touching at the start and moving in: stopped where it stands.
        {"starts on the line", {5, 0, 0}, {5, 1, 0}, true, 0.0f, {5, 0, 0}, front},
        {"starts behind the line", {5, 0.001f, 0}, {5, 1, 0}, false, 0, {}, {}},
        {"no motion", {5, -1, 0}, {5, -1, 0}, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases)
        Check(line, c);
}

TEST_F(PieceSweepTest, ZeroLengthLineTouchesNothing)
{
    const NExpandedCollision line = NExpandedCollision::Line({3, 3, 0}, {3, 3, 0});
    Check(line, {"through a point", {3, 0, 0}, {3, 6, 0}, false, 0, {}, {}});
    Check(line, {"at the point", {0, 3, 0}, {6, 3, 0}, false, 0, {}, {}});
}

// Triangle (0,0,0), (4,0,0), (0,4,0): its front faces +z.
TEST_F(PieceSweepTest, TriangleIsOneSidedWithInclusiveEdges)
{
    const NExpandedCollision tri = NExpandedCollision::Triangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    const NVec3 up(0, 0, 1);
    const SweepCase cases[] = {
        {"inside", {1, 1, 2}, {1, 1, -2}, true, 0.49625f, {1, 1, 0.015f}, up},
        {"on the long edge", {2, 2, 2}, {2, 2, -2}, true, 0.49625f, {2, 2, 0.015f}, up},
        {"on a corner", {0, 0, 1}, {0, 0, -1}, true, 0.4925f, {0, 0, 0.015f}, up},
        {"outside the long edge", {3, 3, 2}, {3, 3, -2}, false, 0, {}, {}},
        {"outside a short edge", {1, -0.5f, 2}, {1, -0.5f, -2}, false, 0, {}, {}},
        {"from behind", {1, 1, -2}, {1, 1, 2}, false, 0, {}, {}},
        {"in the plane", {-1, 1, 0}, {5, 1, 0}, false, 0, {}, {}},
        {"stops short", {1, 1, 2}, {1, 1, 1}, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases)
        Check(tri, c);
}

TEST_F(PieceSweepTest, DegenerateTriangleTouchesNothing)
{
    const NExpandedCollision tri = NExpandedCollision::Triangle({0, 0, 0}, {4, 0, 0}, {8, 0, 0});
    Check(tri, {"collinear corners", {2, 0, 1}, {2, 0, -1}, false, 0, {}, {}});
}

// Capsule side around the axis (0,0,0)→(10,0,0), radius 1.
TEST_F(PieceSweepTest, CylinderSideBetweenItsEndPlanes)
{
    const NExpandedCollision cyl = NExpandedCollision::Cylinder({0, 0, 0}, {10, 0, 0}, 1.0f);
    const SweepCase cases[] = {
        // qa 16, qb −24, qc 8: roots 0.5 and 1; the side is reached at y = −1.
        {"across the axis", {5, -3, 0}, {5, 1, 0}, true, 0.49625f, {5, -1.015f, 0}, {0, -1, 0}},
        {"from above", {3, 0, 4}, {3, 0, 0}, true, 0.74625f, {3, 0, 1.015f}, {0, 0, 1}},
        {"on the end plane", {10, -3, 0}, {10, 1, 0}, true, 0.49625f, {10, -1.015f, 0},
         {0, -1, 0}},
        {"beyond the far end", {12, -3, 0}, {12, 1, 0}, false, 0, {}, {}},
        {"before the near end", {-2, -3, 0}, {-2, 1, 0}, false, 0, {}, {}},
        {"along the axis", {-5, 0.5f, 0}, {5, 0.5f, 0}, false, 0, {}, {}},
        {"leaving from inside", {5, 0, 0}, {5, 4, 0}, false, 0, {}, {}},
        {"missing it", {5, -3, 2}, {5, 1, 2}, false, 0, {}, {}},
        {"stops short", {5, -3, 0}, {5, -2, 0}, false, 0, {}, {}},
        {"no motion", {5, -3, 0}, {5, -3, 0}, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases)
        Check(cyl, c);
}

TEST_F(PieceSweepTest, CylinderWithoutLengthTouchesNothing)
{
    const NExpandedCollision cyl = NExpandedCollision::Cylinder({2, 2, 0}, {2, 2, 0}, 1.0f);
    Check(cyl, {"point axis", {2, -3, 0}, {2, 5, 0}, false, 0, {}, {}});
}

// Ball at the origin, radius 1.
TEST_F(PieceSweepTest, SphereFromOutsideOnly)
{
    const NExpandedCollision ball = NExpandedCollision::Sphere({0, 0, 0}, 1.0f);
    const SweepCase cases[] = {
        // qa 16, qb 12, qc 8, disc 16: t = (12 − 4) / 16.
        {"head on", {-3, 0, 0}, {1, 0, 0}, true, 0.49625f, {-1.015f, 0, 0}, {-1, 0, 0}},
        {"from above", {0, 0, 5}, {0, 0, -5}, true, 0.3985f, {0, 0, 1.015f}, {0, 0, 1}},
        // A grazing touch: no progress along the normal, so no back-off.
        {"grazing", {-3, 1, 0}, {1, 1, 0}, true, 0.75f, {0, 1, 0}, {0, 1, 0}},
        {"missing it", {-3, 2, 0}, {1, 2, 0}, false, 0, {}, {}},
        {"moving away", {-3, 0, 0}, {-7, 0, 0}, false, 0, {}, {}},
        {"leaving from inside", {0.5f, 0, 0}, {4, 0, 0}, false, 0, {}, {}},
        {"stops short", {-3, 0, 0}, {-2, 0, 0}, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases)
        Check(ball, c);
}

// A move of no length has no direction: it must be turned away by an
// explicit test, not by comparisons with the NaN a division by zero makes.
TEST_F(PieceSweepTest, SphereZeroLengthMoveIsNoContact)
{
    const NExpandedCollision ball = NExpandedCollision::Sphere({0, 0, 0}, 1.0f);
    const NVec3 places[] = {{-3, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    for (const NVec3& p : places) {
        NCollisionResult result;
        const uint32_t flags = 0;
        EXPECT_TRUE(ball.Sweep(result, p, p, flags)) << p.x;
        EXPECT_TRUE(std::isinf(result.fraction)) << "a rejected move writes nothing";
    }
}

TEST_F(PieceSweepTest, CircleAndUnknownKindsTouchNothing)
{
    NExpandedCollision circle;
    circle.kind = NExpandedCollision::Kind_Circle;
    Check(circle, {"circle", {-3, 0, 0}, {3, 0, 0}, false, 0, {}, {}});
    NExpandedCollision unknown = NExpandedCollision::Sphere({0, 0, 0}, 1.0f);
    unknown.kind = 9;
    Check(unknown, {"kind 9", {-3, 0, 0}, {3, 0, 0}, false, 0, {}, {}});
}

TEST_F(PieceSweepTest, DispatchesEveryKindToItsOwnSweep)
{
    // The same head-on move against each kind placed to be met at y = 0.
    const NExpandedCollision pieces[] = {
        NExpandedCollision::Sphere({5, 1, 0}, 1.0f),
        NExpandedCollision::Cylinder({0, 1, 0}, {10, 1, 0}, 1.0f),
        NExpandedCollision::Triangle({0, 0, -5}, {10, 0, -5}, {5, 0, 5}),
        NExpandedCollision::Line({0, 0, 0}, {10, 0, 0}),
    };
    for (const NExpandedCollision& piece : pieces)
        Check(piece, {"kind", {5, -1, 0}, {5, 1, 0}, true, 0.4925f, {5, -0.015f, 0}, {0, -1, 0}});
}
