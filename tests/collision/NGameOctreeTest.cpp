// Sweeps and overlap queries through the collision world. Expected values are
// worked out by hand: a mover box of half size (1, 1) against a box of half
// size (2, 2) at (10, 0) meets the summed outline x = 7; moving 10 along x it
// touches at 0.7 and stops the skin (0.015) earlier, at 0.7 − 0.015 / 10.

#include <gtest/gtest.h>

#include <memory>

#include "CollisionTestSupport.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionQuad.h"
#include "collision/NCollisionSphere.h"
#include "collision/NCollisionTriMesh.h"

namespace {

// A primitive placed by a controller of its own; destroyed before it.
template <class Shape>
class Placed
{
public:
    // Parts lives on the heap so that moving a Placed, as Box does when it returns one, keeps the
    // controller at the address the shape was given.
    template <class... Args>
    explicit Placed(const NVec3& at, Args... args)
        : Owned(std::make_unique<Parts>())
    {
        Owned->controller.Position = at;
        Owned->shape = std::make_unique<Shape>(args...);
        Owned->shape->SetController(&Owned->controller);
    }

    Shape* operator->() const { return Owned->shape.get(); }
    Shape* get() const { return Owned->shape.get(); }
    TestController& controller() const { return Owned->controller; }
    // Destroys shape and controller together; used to take one primitive out of the world partway
    // through a test.
    void reset() { Owned.reset(); }

private:
    // Members are destroyed in reverse order, so shape, declared after controller, goes first
    // while the controller it points to still exists.
    struct Parts
    {
        TestController controller;
        std::unique_ptr<Shape> shape;
    };
    std::unique_ptr<Parts> Owned;
};

class SweepTest : public CollisionWorldTest
{
protected:
    // With blocks false no blocks callback is set; such a box is still reported by a sweep but
    // does not stop the mover.
    static Placed<NCollisionBox> Box(const NVec3& at, const NVec3& half, bool blocks = true)
    {
        Placed<NCollisionBox> placed(at, half);
        if (blocks)
            placed->SetBlocksCallback(&AlwaysBlocks);
        return placed;
    }

    // Clears the shared results first. In the tests here it returns true when nothing was met and
    // false once any contact, blocking or not, is recorded; the mask defaults to every bit.
    bool Sweep(NCollisionInterface* mover, const NVec3& start, const NVec3& end,
               uint32_t flags = 0, uint32_t mask = 0xFFFFFFFFu)
    {
        Results.clear();
        return World().Sweep(Results, mover, start, end, flags, mask);
    }

    // Overlap test at a single place with flags 0; true when at least one primitive was found
    // there.
    bool Overlap(NCollisionInterface* mover, const NVec3& at, uint32_t mask = 0xFFFFFFFFu)
    {
        Results.clear();
        const uint32_t flags = 0;
        return World().Intersects(Results, mover, at, flags, mask);
    }

    // Needs at least one entry: with a count of 0 the unsigned index wraps.
    const NCollisionResult& Final() const { return Results[Results.count - 1]; }

    // Each sweep here ends its results with one entry that names no primitive, has an infinite
    // fraction and holds the place where the mover ended.
    void ExpectFinalEntry(const NVec3& position) const
    {
        ASSERT_GE(Results.count, 1u);
        EXPECT_EQ(Final().other, nullptr);
        EXPECT_TRUE(std::isinf(Final().fraction));
        ExpectVecNear(Final().position, position, kPositionTolerance, "final");
    }

    // Reused by every query of a test; Sweep and Overlap clear it before each call.
    NUtilVector<NCollisionResult> Results;
};

}  // namespace

TEST_F(SweepTest, AMoveWithoutLengthTouchesNothing)
{
    auto wall = Box({1, 0, 0}, {2, 2, 1});
    NCollisionBox mover({1, 1, 1});
    // Start equals end: the wall overlaps the mover box at the origin, yet only the final entry
    // comes back.
    EXPECT_TRUE(Sweep(&mover, {0, 0, 0}, {0, 0, 0}));
    ASSERT_EQ(Results.count, 1u);
    ExpectFinalEntry({0, 0, 0});

    // A long move that stays clear of the wall: again only the final entry, now at the end point.
    EXPECT_TRUE(Sweep(&mover, {-20, 0, 0}, {-30, 5, 0}));
    ASSERT_EQ(Results.count, 1u);
    ExpectFinalEntry({-30, 5, 0});
}

TEST_F(SweepTest, BoxStopsTheSkinInFrontOfAnotherBox)
{
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    NCollisionBox mover({1, 1, 1});
    mover.SetCollisionResponseType(CollisionResponse_Stop);
    EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {10, 0, 0}));
    ASSERT_EQ(Results.count, 2u);
    const NCollisionResult& hit = Results[0];
    EXPECT_EQ(hit.other, wall.get());
    // Contact at 0.7 of the move of 10, backed off by 0.015 / 10, gives 0.6985, so the box stops
    // at x = 6.985.
    EXPECT_NEAR(hit.fraction, 0.7f - 0.015f / 10.0f, kFractionTolerance);
    ExpectVecNear(hit.position, {6.985f, 0, 0}, kPositionTolerance);
    ExpectVecNear(hit.responseNormal, {-1, 0, 0}, 0);
    ExpectVecNear(hit.surfaceNormal, {-1, 0, 0}, 0);
    EXPECT_EQ(hit.name, gNullStr);
    ExpectFinalEntry({6.985f, 0, 0});
}

TEST_F(SweepTest, ResponsesBendTheRestOfTheMove)
{
    struct Case
    {
        const char* name;
        CollisionResponse response;
        NVec3 end;
        NVec3 final;
    };
    // Touching at 0.6985 of the move leaves the rest (3.015, 0.603) for the
    // diagonal move to (10, 2) and (3.015, 0) for the straight one.
    const Case cases[] = {
        {"stop", CollisionResponse_Stop, {10, 2, 0}, {6.985f, 1.397f, 0}},
        {"slide", CollisionResponse_Slide, {10, 2, 0}, {6.985f, 2.0f, 0}},
        {"slide too", CollisionResponse_Slide2, {10, 2, 0}, {6.985f, 2.0f, 0}},
        {"bounce", CollisionResponse_Bounce, {10, 2, 0}, {3.97f, 2.0f, 0}},
        {"bounce straight", CollisionResponse_Bounce, {10, 0, 0}, {3.97f, 0, 0}},
        // 0.03 beyond the contact, then on to the same end point.
        {"pass through", CollisionResponse_PassThrough, {10, 0, 0}, {10, 0, 0}},
        {"unknown stops", static_cast<CollisionResponse>(7), {10, 2, 0}, {6.985f, 1.397f, 0}},
    };
    // A single wall serves every case. Stop ends at the contact; slide drops the x part of the
    // rest and ends at y = 1.397 + 0.603 = 2.0; bounce reverses that x part, x = 6.985 − 3.015 =
    // 3.97; response 7 behaves as stop.
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    for (const Case& c : cases) {
        NCollisionBox mover({1, 1, 1});
        mover.SetCollisionResponseType(c.response);
        EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, c.end)) << c.name;
        ASSERT_EQ(Results.count, 2u) << c.name;
        EXPECT_EQ(Results[0].other, wall.get()) << c.name;
        // The contact depends only on progress along x, 6.985 of 10, so both end points share the
        // fraction.
        EXPECT_NEAR(Results[0].fraction, 0.6985f, kFractionTolerance) << c.name;
        ExpectVecNear(Final().position, c.final, kPositionTolerance, c.name);
    }
}

TEST_F(SweepTest, QueryFlagOneStopsAtTheFirstBlockingContact)
{
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    NCollisionBox mover({1, 1, 1});
    for (const CollisionResponse response :
         {CollisionResponse_Slide, CollisionResponse_Bounce, CollisionResponse_PassThrough}) {
        mover.SetCollisionResponseType(response);
        // Flag 1 ends the move at the first blocking contact, whatever the response; only
        // pass-through still goes its 0.03 beyond.
        EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {10, 2, 0}, 1));
        ASSERT_EQ(Results.count, 2u);
        // √104 ≈ 10.198, so 0.03 along the direction adds 0.0294 to x and 0.0059 to y of the
        // contact (6.985, 1.397).
        if (response == CollisionResponse_PassThrough)
            // 0.03 on along the unit direction (10, 2) / √104.
            ExpectVecNear(Final().position, {7.0144174f, 1.4028835f, 0}, kPositionTolerance,
                          "beyond");
        else
            ExpectVecNear(Final().position, {6.985f, 1.397f, 0}, kPositionTolerance, "at contact");
    }
}

TEST_F(SweepTest, TheFifthBlockingContactEndsTheMove)
{
    // Two walls, outlines at x = ±4 for the mover: it bounces between them,
    // stopping 0.015 short each time, until the fifth contact.
    auto right = Box({5, 0, 0}, {0.5f, 10, 0.5f});
    auto left = Box({-5, 0, 0}, {0.5f, 10, 0.5f});
    NCollisionBox mover({0.5f, 0.5f, 0.5f});
    mover.SetCollisionResponseType(CollisionResponse_Bounce);
    // The first contact lies 3.985 along the move of 100, fraction 0.03985; each bounce then
    // crosses 7.97 between the backed-off stops at ±3.985.
    EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {100, 0, 0}));
    // Five contacts and the final entry; the fifth contact, on the right wall, leaves the mover at
    // 3.985.
    ASSERT_EQ(Results.count, 6u);
    for (uint32_t i = 0; i < 5; ++i) {
        const bool onRight = i % 2 == 0;
        EXPECT_EQ(Results[i].other, onRight ? right.get() : left.get()) << i;
        ExpectVecNear(Results[i].position, {onRight ? 3.985f : -3.985f, 0, 0}, kPositionTolerance);
    }
    EXPECT_NEAR(Results[0].fraction, 0.03985f, kFractionTolerance);
    ExpectFinalEntry({3.985f, 0, 0});
}

TEST_F(SweepTest, NonBlockingPrimitivesAreReportedOnceInContactOrder)
{
    auto far = Box({5, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    auto near = Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    NCollisionBox mover({0.5f, 0.5f, 0.5f});
    mover.SetCollisionResponseType(CollisionResponse_Stop);

    // Both boxes are passed and reported in the order met: outlines at x = 2 and 4 give 2/20 and
    // 4/20, less 0.015/20, and the move still reaches its end.
    EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {20, 0, 0}));
    ASSERT_EQ(Results.count, 3u);
    EXPECT_EQ(Results[0].other, near.get());
    EXPECT_NEAR(Results[0].fraction, 0.1f - 0.015f / 20, kFractionTolerance);
    EXPECT_EQ(Results[1].other, far.get());
    EXPECT_NEAR(Results[1].fraction, 0.2f - 0.015f / 20, kFractionTolerance);
    ExpectFinalEntry({20, 0, 0});

    // A blocking box with its outline at 7 ends the move at 7/20 = 0.35 less the back-off, after
    // both non-blocking boxes have been reported.
    auto wall = Box({8, 0, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {20, 0, 0}));
    ASSERT_EQ(Results.count, 4u);
    EXPECT_EQ(Results[0].other, near.get());
    EXPECT_EQ(Results[1].other, far.get());
    EXPECT_EQ(Results[2].other, wall.get());
    EXPECT_NEAR(Results[2].fraction, 0.35f - 0.015f / 20, kFractionTolerance);
    ExpectFinalEntry({6.985f, 0, 0});
}

TEST_F(SweepTest, EqualFractionsGoToTheEarlierEntry)
{
    auto first = Box({10, 0, 0}, {2, 2, 1});
    auto second = Box({10, 0, 0}, {2, 2, 1});
    NCollisionBox mover({1, 1, 1});
    mover.SetCollisionResponseType(CollisionResponse_Stop);
    // Both boxes are met at the same fraction; the one registered first is the one reported, and
    // with stop it ends the move.
    Sweep(&mover, {0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(Results.count, 2u);
    EXPECT_EQ(Results[0].other, first.get());

    first.reset();
    auto third = Box({10, 0, 0}, {2, 2, 1});
    Sweep(&mover, {0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(Results.count, 2u);
    EXPECT_EQ(Results[0].other, second.get()) << "registered before the new one";

    // Within one primitive: straight into a corner meets the bottom line and
    // the left line at the same fraction; the bottom one comes first.
    auto corner = Box({5, 5, 0}, {1, 1, 0});
    NCollisionPoint probe;
    probe.SetCollisionResponseType(CollisionResponse_Stop);
    // Point probe on the diagonal: the two boxes left at (10,0) lie off its path, so only the
    // corner box is met, at x = y = 4, half of the move of 8.
    Sweep(&probe, {0, 0, 0}, {8, 8, 0}, 0, 0xFFFFFFFFu);
    ASSERT_EQ(Results.count, 2u);
    EXPECT_EQ(Results[0].other, corner.get());
    // The back-off is 0.015 over |n·d| = 8, for the bottom normal (0,−1) and the move (8,8).
    EXPECT_NEAR(Results[0].fraction, (4 - 0.015f) / 8, kFractionTolerance);
    ExpectVecNear(Results[0].surfaceNormal, {0, -1, 0}, 0);
}

TEST_F(SweepTest, AMoverInsideABoxLeavesFreely)
{
    auto room = Box({0, 0, 0}, {5, 5, 1});
    NCollisionBox mover({1, 1, 1});
    // Starting inside the room box, the mover is not stopped by its outline on the way out.
    EXPECT_TRUE(Sweep(&mover, {0, 0, 0}, {20, 3, 0}));
    ExpectFinalEntry({20, 3, 0});
    // Coming back from outside it stops at the outline.
    EXPECT_FALSE(Sweep(&mover, {20, 0, 0}, {0, 0, 0}));
    ASSERT_EQ(Results.count, 2u);
    ExpectVecNear(Results[0].surfaceNormal, {1, 0, 0}, 0);
    // The outline lies at 5 + 1 = 6, and the mover stops 0.015 outside it.
    ExpectVecNear(Results[0].position, {6.015f, 0, 0}, kPositionTolerance);
}

TEST_F(SweepTest, StartingWithinTheSkinStopsAtOnce)
{
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    NCollisionBox mover({1, 1, 1});
    mover.SetCollisionResponseType(CollisionResponse_Stop);
    // 6.99 is 0.01 short of the outline at 7, inside the 0.015 skin, so the fraction is 0 and the
    // mover stays where it began.
    EXPECT_FALSE(Sweep(&mover, {6.99f, 0, 0}, {10, 0, 0}));
    ASSERT_EQ(Results.count, 2u);
    EXPECT_EQ(Results[0].fraction, 0.0f);
    ExpectFinalEntry({6.99f, 0, 0});
}

TEST_F(SweepTest, DisabledFilteredAndTraceCandidatesAreNeverFound)
{
    auto disabled = Box({5, 0, 0}, {1, 1, 1});
    disabled->SetCollision(false);
    auto filtered = Box({5, 0, 0}, {1, 1, 1});
    // Filter type 2 shares no bit with mask 1, but does with masks 3 and 2.
    filtered->SetCollisionFilterType(2);
    NCollisionBox trace({1, 1, 1});
    trace.SetBlocksCallback(&AlwaysBlocks);
    NCollisionBox mover({1, 1, 1});

    EXPECT_TRUE(Sweep(&mover, {0, 0, 0}, {10, 0, 0}, 0, 1));
    EXPECT_FALSE(Overlap(&mover, {5, 0, 0}, 1));
    // The trace box sits at no place at all: not even at the origin.
    EXPECT_FALSE(Overlap(&mover, {0, 0, 0}, 0xFFFFFFFFu & ~2u));

    // The same filtered box is found once the mask shares its bit.
    EXPECT_FALSE(Sweep(&mover, {0, 0, 0}, {10, 0, 0}, 0, 3));
    // The disabled box, registered earlier at the same place, would win the equal fraction if it
    // were found; the filtered box coming first shows that it is not.
    EXPECT_EQ(Results[0].other, filtered.get());
    // With mask 2 only the filtered box is found, though the mover box at (5,0,0) overlaps the
    // disabled one as well.
    EXPECT_TRUE(Overlap(&mover, {5, 0, 0}, 2));
    ASSERT_EQ(Results.count, 1u);
    EXPECT_EQ(Results[0].other, filtered.get());
}

TEST_F(SweepTest, TheControllerChangesTheResponseNormalButNotTheSurfaceNormal)
{
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    auto mover = Box({0, 0, 0}, {1, 1, 1});
    // Each result seen by the mover's controller gets its response normal replaced by +z.
    mover.controller().OnOverrideResult = [](NCollisionResult& r) { r.responseNormal = {0, 0, 1}; };
    Sweep(mover.get(), {0, 0, 0}, {10, 2, 0});
    ASSERT_EQ(Results.count, 2u);
    EXPECT_EQ(mover.controller().OverrideResultCalls, 1);
    ExpectVecNear(Results[0].responseNormal, {0, 0, 1}, 0);
    ExpectVecNear(Results[0].surfaceNormal, {-1, 0, 0}, 0);
    // The slide still follows the surface normal.
    ExpectFinalEntry({6.985f, 2.0f, 0});
}

TEST_F(SweepTest, SlideFactorsKeepSpeedAcrossAndAlongUp)
{
    // The rest (3.015, 0.603) slides to (0, 0.603) purely, or keeps its full
    // length 3.0747 along the wall.
    const float full = 1.397f + 3.0747091f;
    struct Case
    {
        const char* name;
        NVec3 up;
        float horizontal;
        float vertical;
        float finalY;
    };
    // The rest has length √(3.015² + 0.603²) ≈ 3.0747, added to the contact's y of 1.397. World up
    // decides which factor applies: with z up the y motion along the wall is horizontal, with −y
    // up it is vertical, and with no up only the vertical factor acts.
    const Case cases[] = {
        {"pure", {0, 0, 1}, 0, 0, 2.0f},
        {"horizontal kept", {0, 0, 1}, 1, 0, full},
        {"vertical unused", {0, 0, 1}, 0, 1, 2.0f},
        {"half kept", {0, 0, 1}, 0.5f, 0, (2.0f + full) / 2},
        {"y up, vertical kept", {0, -1, 0}, 0, 1, full},
        {"y up, horizontal unused", {0, -1, 0}, 1, 0, 2.0f},
        {"no up, vertical kept", {0, 0, 0}, 0, 1, full},
        {"no up, horizontal unused", {0, 0, 0}, 1, 0, 2.0f},
    };
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    for (const Case& c : cases) {
        // The globals are written anew in each case, so every case sets all three before its
        // sweep.
        NPhysicsGlobals::WorldUp = c.up;
        NPhysicsGlobals::SlideAlphaHorizontal = c.horizontal;
        NPhysicsGlobals::SlideAlphaVertical = c.vertical;
        NCollisionBox mover({1, 1, 1});
        Sweep(&mover, {0, 0, 0}, {10, 2, 0});
        ExpectVecNear(Final().position, {6.985f, c.finalY, 0}, kPositionTolerance, c.name);
    }
}

TEST_F(SweepTest, TheControllerMayChangeTheSlideFactors)
{
    auto wall = Box({10, 0, 0}, {2, 2, 1});
    auto mover = Box({0, 0, 0}, {1, 1, 1});
    // The override receives both factors as 0; raising the horizontal one to 1 gives the
    // full-length slide along y.
    mover.controller().OnOverrideAlphas = [](float& horizontal, float& vertical) {
        EXPECT_EQ(horizontal, 0.0f);
        EXPECT_EQ(vertical, 0.0f);
        horizontal = 1.0f;
    };
    Sweep(mover.get(), {0, 0, 0}, {10, 2, 0});
    EXPECT_EQ(mover.controller().OverrideAlphaCalls, 1);
    EXPECT_FALSE(mover.controller().LastAlphaFlag) << "called from the sweep";
    ExpectVecNear(Final().position, {6.985f, 1.397f + 3.0747091f, 0}, kPositionTolerance);
}

TEST_F(SweepTest, AQueryStartedFromInsideAQueryLeavesItIntact)
{
    // Two triangles facing up, the nearer one second in the mesh: the outer
    // sweep must still see the second piece after its controller ran a
    // sweep of its own on seeing the first.
    const NVec3 vertices[] = {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0},
                              {-5, -5, 5}, {5, -5, 5}, {0, 5, 5}};
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    TestController meshAt;
    NCollisionTriMesh mesh;
    // Triangle 0,1,2 lies at z = 0 and triangle 3,4,5 at z = 5, so downward moves from z = 10 meet
    // the second one first.
    ASSERT_TRUE(mesh.SetGeometry(vertices, 6, indices, 6));
    mesh.SetController(&meshAt);
    mesh.SetBlocksCallback(&AlwaysBlocks);

    NCollisionPoint probe;
    TestController moverAt;
    NCollisionPoint mover;
    mover.SetController(&moverAt);
    mover.SetCollisionResponseType(CollisionResponse_Stop);
    int nested = 0;
    // Only the first call runs an inner sweep, so nested counts every call that the outer sweep
    // makes.
    moverAt.OnOverrideResult = [&](NCollisionResult&) {
        if (nested++ > 0)
            return;
        NUtilVector<NCollisionResult> inner;
        EXPECT_FALSE(World().Sweep(inner, &probe, {0, 0, 10}, {0, 0, -10}, 0, 0xFFFFFFFFu));
        ASSERT_EQ(inner.count, 2u);
        EXPECT_EQ(inner[0].other, &mesh);
    };
    Sweep(&mover, {0, 0, 10}, {0, 0, -10});
    ASSERT_EQ(Results.count, 2u);
    // Two calls, one per triangle: the outer sweep went on to the second triangle after the inner
    // sweep ran and stopped at z = 5 + 0.015, (5 − 0.015) / 20 of the move.
    EXPECT_EQ(nested, 2);
    EXPECT_NEAR(Results[0].fraction, (5 - 0.015f) / 20, kFractionTolerance);
    ExpectFinalEntry({0, 0, 5.015f});
}

TEST_F(SweepTest, OverlapFindsTouchingBoxesInRegistrationOrder)
{
    auto apart = Box({5, 0, 0}, {1, 1, 1});
    auto touching = Box({2, 0, 0}, {1, 1, 1});
    Placed<NCollisionSphere> sphere({0, 0, 0}, 3.0f);
    auto cornered = Box({-2, -2, 0}, {1, 1, 1});
    auto mover = Box({100, 100, 0}, {1, 1, 1});

    // The mover box at the origin spans −1 to 1: touching meets it at x = 1, cornered only at the
    // corner (−1,−1), and apart begins at x = 4. The mover's own registration far away is not
    // reported, and neither is the overlapping sphere.
    EXPECT_TRUE(Overlap(mover.get(), {0, 0, 0}));
    ASSERT_EQ(Results.count, 2u) << "not the mover itself, not the sphere";
    EXPECT_EQ(Results[0].other, touching.get());
    EXPECT_EQ(Results[1].other, cornered.get());
    EXPECT_TRUE(std::isinf(Results[0].fraction));
    EXPECT_EQ(Results[0].position, NVec3());

    NCollisionPoint probe;
    // (6,1) is a corner of apart's box, x 4 to 6 and y −1 to 1, so edges count; 6.5 lies outside.
    EXPECT_TRUE(Overlap(&probe, {6, 1, 0}));
    ASSERT_EQ(Results.count, 1u);
    EXPECT_EQ(Results[0].other, apart.get());
    EXPECT_FALSE(Overlap(&probe, {6.5f, 0, 0}));
}

namespace {

enum class Kind
{
    Point,
    Box,
    Sphere,
    Quad,
    Mesh,
};

// A primitive of the given kind: boxes of half size (1, 1, 1), spheres of
// radius `size`, a mesh of the one triangle (0,0,0), (4,0,0), (0,4,0).
std::unique_ptr<NCollisionInstance> MakeShape(Kind kind, float size)
{
    // size sets only a sphere's radius.
    switch (kind) {
    case Kind::Point:
        return std::make_unique<NCollisionPoint>();
    case Kind::Box:
        return std::make_unique<NCollisionBox>(NVec3(1, 1, 1));
    case Kind::Sphere:
        return std::make_unique<NCollisionSphere>(size);
    case Kind::Quad:
        return std::make_unique<NCollisionQuad>();
    case Kind::Mesh: {
        auto mesh = std::make_unique<NCollisionTriMesh>();
        const NVec3 vertices[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
        const uint16_t indices[] = {0, 1, 2};
        mesh->SetGeometry(vertices, 3, indices, 3);
        return mesh;
    }
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

}  // namespace

TEST_F(SweepTest, EveryPairOfShapesMeetsAsItsGeometrySays)
{
    struct Case
    {
        const char* name;
        Kind candidate;
        NVec3 at;
        Kind mover;
        NVec3 start;
        NVec3 end;
        bool contact;
        float fraction;
        NVec3 position;
        NVec3 normal;
    };
    // Spheres: candidate radius 1, mover radius 0.5. A move of 6 against a
    // surface met at 2.5 stops at (2.5 − 0.015) / 6.
    const float at25 = (2.5f - 0.015f) / 6;
    // Point and box movers meet a box's outline widened by their own half size: 5 − 1 = 4 for a
    // point, 5 − 2 = 3 for a box. Pairs marked false, such as sphere into box, report no contact
    // at all.
    const Case cases[] = {
        {"point into box", Kind::Box, {5, 0, 0}, Kind::Point, {0, 0, 0}, {8, 0, 0}, true,
         (4 - 0.015f) / 8, {3.985f, 0, 0}, {-1, 0, 0}},
        {"box into box", Kind::Box, {5, 0, 0}, Kind::Box, {0, 0, 0}, {8, 0, 0}, true,
         (3 - 0.015f) / 8, {2.985f, 0, 0}, {-1, 0, 0}},
        {"sphere into box", Kind::Box, {5, 0, 0}, Kind::Sphere, {0, 0, 0}, {8, 0, 0}, false, 0, {}, {}},
        {"point into point", Kind::Point, {5, 0, 0}, Kind::Point, {0, 0, 0}, {8, 0, 0}, false, 0, {}, {}},
        {"box into sphere", Kind::Sphere, {5, 0, 0}, Kind::Box, {0, 0, 0}, {8, 0, 0}, false, 0, {}, {}},
        {"point into sphere", Kind::Sphere, {5, 0, 0}, Kind::Point, {0, 0, 0}, {8, 0, 0}, false, 0, {}, {}},
        // Radii 1 + 0.5 meet at x = 3.5 of a move of 8.
        {"sphere into sphere", Kind::Sphere, {5, 0, 0}, Kind::Sphere, {0, 0, 0}, {8, 0, 0}, true,
         (3.5f - 0.015f) / 8, {3.485f, 0, 0}, {-1, 0, 0}},
        // The quad's fixed triangle lies at the mover's radius above z = 0.
        {"sphere onto quad", Kind::Quad, {0, 0, 0}, Kind::Sphere, {0, 0, 3}, {0, 0, -3}, true,
         at25, {0, 0, 0.515f}, {0, 0, 1}},
        {"point onto quad", Kind::Quad, {0, 0, 0}, Kind::Point, {0, 0, 3}, {0, 0, -3}, false, 0, {}, {}},
        {"point onto mesh", Kind::Mesh, {0, 0, 0}, Kind::Point, {1, 1, 3}, {1, 1, -3}, true,
         (3 - 0.015f) / 6, {1, 1, 0.015f}, {0, 0, 1}},
        {"point under mesh", Kind::Mesh, {0, 0, 0}, Kind::Point, {1, 1, -3}, {1, 1, 3}, false, 0, {}, {}},
        {"sphere onto mesh face", Kind::Mesh, {0, 0, 0}, Kind::Sphere, {1, 1, 3}, {1, 1, -3}, true,
         at25, {1, 1, 0.515f}, {0, 0, 1}},
        // In the mesh's plane: the corner ball comes before the edge side
        // that reaches just as far, and both face the mover.
        {"sphere onto mesh corner", Kind::Mesh, {0, 0, 0}, Kind::Sphere, {-3, 0, 0}, {3, 0, 0},
         true, at25, {-0.515f, 0, 0}, {-1, 0, 0}},
        {"sphere across mesh edge", Kind::Mesh, {0, 0, 0}, Kind::Sphere, {2, -3, 0}, {2, 3, 0},
         true, at25, {2, -0.515f, 0}, {0, -1, 0}},
        {"box onto mesh", Kind::Mesh, {0, 0, 0}, Kind::Box, {1, 1, 3}, {1, 1, -3}, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // The candidate is placed by its controller; the mover has none and moves only by the
        // sweep's start and end.
        TestController candidateAt(c.at);
        // Candidates get size 1 and movers 0.5, which become the radii when they are spheres.
        std::unique_ptr<NCollisionInstance> candidate = MakeShape(c.candidate, 1.0f);
        candidate->SetController(&candidateAt);
        candidate->SetBlocksCallback(&AlwaysBlocks);
        std::unique_ptr<NCollisionInstance> mover = MakeShape(c.mover, 0.5f);
        mover->SetCollisionResponseType(CollisionResponse_Stop);

        // Sweep returns the opposite of contact; with no contact the results still end at the
        // requested end.
        EXPECT_EQ(Sweep(mover.get(), c.start, c.end), !c.contact) << c.name;
        if (!c.contact) {
            ExpectFinalEntry(c.end);
            continue;
        }
        ASSERT_EQ(Results.count, 2u) << c.name;
        EXPECT_EQ(Results[0].other, candidate.get()) << c.name;
        EXPECT_NEAR(Results[0].fraction, c.fraction, kFractionTolerance) << c.name;
        ExpectVecNear(Results[0].position, c.position, kPositionTolerance, c.name);
        ExpectVecNear(Results[0].surfaceNormal, c.normal, 1e-6f, c.name);
        // With the stop response the final entry sits at the backed-off contact.
        ExpectFinalEntry(c.position);
    }
}
