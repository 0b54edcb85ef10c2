// The primitives on their own: registration in the world, the instance
// fields and answers, class names, and each shape's boxes, overlap tests and
// expanded geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "CollisionTestSupport.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionQuad.h"
#include "collision/NCollisionSphere.h"
#include "collision/NCollisionTriMesh.h"

namespace {

// Fixture over the collision world: Count and At read the world's list of registered primitives in
// order.
class PrimitiveTest : public CollisionWorldTest
{
protected:
    static uint32_t Count() { return World().GetPrimitives().count; }
    static NCollisionInterface* At(uint32_t i) { return World().GetPrimitives()[i]; }

    // Its ASSERT only returns from this helper on a wrong kind, so the caller goes on to its next
    // check.
    static void ExpectLine(const NExpandedCollision& piece, const NVec3& p0, const NVec3& p1)
    {
        ASSERT_EQ(piece.kind, NExpandedCollision::Kind_Line);
        EXPECT_EQ(piece.line.p0, p0);
        EXPECT_EQ(piece.line.p1, p1);
    }
};

// Number of CountingTest calls, reset by each test that uses it.
int CallsSeen = 0;
// Pair callback that counts each call and answers true for any two distinct primitives, and false
// for a primitive paired with itself.
bool CountingTest(NCollisionInterface* self, NCollisionInterface* other)
{
    ++CallsSeen;
    return self != other;
}

}  // namespace

TEST_F(PrimitiveTest, PrimitivesRegisterInOrderAndLeaveWhenDestroyed)
{
    // Constructing a primitive registers it, so the world lists a, b and c in construction order.
    auto a = std::make_unique<NCollisionBox>();
    auto b = std::make_unique<NCollisionPoint>();
    auto c = std::make_unique<NCollisionSphere>(1.0f);
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(At(0), a.get());
    EXPECT_EQ(At(1), b.get());
    EXPECT_EQ(At(2), c.get());

    // A second registration leaves one entry.
    World().AddCollision(b.get());
    EXPECT_EQ(Count(), 3u);

    // Destroying b removes its entry and keeps a before c.
    b.reset();
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(At(0), a.get());
    EXPECT_EQ(At(1), c.get());

    World().RemoveCollision(c.get());
    // Removing c a second time leaves the list as the first removal left it.
    World().RemoveCollision(c.get());
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(At(0), a.get());
}

TEST_F(PrimitiveTest, DestroyingAfterTheWorldWasReplacedChangesNothing)
{
    auto box = std::make_unique<NCollisionBox>();
    // Deletes the world while the box is still registered in it.
    delete NGameOctree::Instance;
    NGameOctree::Instance = nullptr;

    box.reset();
    // The box's destructor finds no world and creates a new, empty one instead of using the
    // deleted one.
    ASSERT_NE(NGameOctree::Instance, nullptr) << "the destructor makes the world it needs";
    EXPECT_EQ(Count(), 0u);

    // A primitive built afterwards registers in that new world.
    NCollisionPoint later;
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(At(0), &later);
}

TEST_F(PrimitiveTest, InstanceStartsUsableAndStoresItsFields)
{
    NCollisionBox box;
    // Defaults: Slide response, filter bit 1, collision enabled, no controller and no callbacks.
    EXPECT_EQ(box.GetCollisionResponseType(), CollisionResponse_Slide);
    EXPECT_EQ(box.GetCollisionFilterType(), 1u);
    EXPECT_TRUE(box.GetCollision());
    EXPECT_EQ(box.GetController(), nullptr);
    EXPECT_EQ(box.GetIHitOtherCallback(), nullptr);
    EXPECT_EQ(box.GetOtherHitMeCallback(), nullptr);
    EXPECT_EQ(box.GetBlocksCallback(), nullptr);
    EXPECT_EQ(box.GetRespondsCallback(), nullptr);

    TestController controller;
    box.SetController(&controller);
    box.SetCollisionResponseType(CollisionResponse_Bounce);
    box.SetCollisionFilterType(0x80000000u);
    box.SetBlocksCallback(&CountingTest);
    EXPECT_EQ(box.GetController(), &controller);
    EXPECT_EQ(box.GetCollisionResponseType(), CollisionResponse_Bounce);
    EXPECT_EQ(box.GetCollisionFilterType(), 0x80000000u);
    EXPECT_EQ(box.GetBlocksCallback(), &CountingTest);
}

// A filter passes when collision is enabled and filter & mask is non-zero. For example, 0x12 &
// 0xFFFFFFED is 0, which fails, while 0x13 keeps bit 0 and passes. A zero filter never passes.
TEST_F(PrimitiveTest, FiltersNeedASharedBitAndTheEnabledFlag)
{
    NCollisionPoint p;
    struct Case
    {
        uint32_t filter;
        uint32_t mask;
        bool enabled;
        bool passes;
    };
    const Case cases[] = {
        {1, 1, true, true},
        {1, 1, false, false},
        {1, 2, true, false},
        {0x80000000u, 0xFFFFFFFFu, true, true},
        {0x80000000u, 0x7FFFFFFFu, true, false},
        {0x12, 0xFFFFFFEDu, true, false},
        {0x13, 0xFFFFFFEDu, true, true},
        {0, 0xFFFFFFFFu, true, false},
    };
    for (const Case& c : cases) {
        p.SetCollisionFilterType(c.filter);
        p.SetCollision(c.enabled);
        // The query flags are not looked at.
        for (const uint32_t flags : {0u, 1u, 0xFFFFFFFFu})
            EXPECT_EQ(p.PassesFilters(flags, c.mask), c.passes)
                << std::hex << c.filter << " " << c.mask << " " << c.enabled;
    }
}

TEST_F(PrimitiveTest, TraceMeansNoControllerAndPairTestsAskTheCallbacks)
{
    NCollisionBox a;
    NCollisionBox b;
    // A trace primitive is one with no controller.
    EXPECT_TRUE(a.IsTracePrimitive());
    TestController controller;
    a.SetController(&controller);
    EXPECT_FALSE(a.IsTracePrimitive());

    // With no callbacks set, a primitive neither blocks nor pings.
    EXPECT_FALSE(a.BlocksOther(&b));
    EXPECT_FALSE(a.PingsOther(&b));
    CallsSeen = 0;
    a.SetBlocksCallback(&CountingTest);
    a.SetRespondsCallback(&CountingTest);
    EXPECT_TRUE(a.BlocksOther(&b));
    EXPECT_FALSE(a.BlocksOther(&a));
    EXPECT_TRUE(a.PingsOther(&b));
    // Three callback calls, one for each pair query after the callbacks were set.
    EXPECT_EQ(CallsSeen, 3);
}

TEST_F(PrimitiveTest, ClassNamesFollowTheBaseChainAndShapesAreSiblings)
{
    NCollisionBox box;
    NCollisionPoint point;
    NCollisionSphere sphere;
    NCollisionQuad quad;
    NCollisionTriMesh mesh;
    NCollisionInterface* const shapes[] = {&box, &point, &sphere, &quad, &mesh};
    const char* const names[] = {"NCollisionBox", "NCollisionPoint", "NCollisionSphere",
                                 "NCollisionQuad", "NCollisionTriMesh"};
    for (int i = 0; i < 5; ++i) {
        // Each shape reports its own class name and is-a its shared bases, but none of its sibling
        // shapes.
        EXPECT_EQ(shapes[i]->GetClassName(), NHashedString(names[i]));
        for (const char* base : {"NCollisionInstance", "NCollisionInterface", "NRTTIBase"})
            EXPECT_TRUE(shapes[i]->IsA(NHashedString(base))) << names[i] << " " << base;
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(shapes[i]->IsA(NHashedString(names[j])), i == j) << names[i] << names[j];
    }
    // Cast returns null across siblings and the same object for a base.
    EXPECT_EQ(Cast<NCollisionBox>(static_cast<NRTTIBase*>(&point)), nullptr);
    EXPECT_EQ(Cast<NCollisionInstance>(static_cast<NRTTIBase*>(&point)), &point);
}

TEST_F(PrimitiveTest, BoxOverlapsBoxesAndPointsEdgesIncluded)
{
    // The box sits at (0,0,5) with half-extents 1; each case gives the other shape's place.
    TestController at({0, 0, 5});
    NCollisionBox box({1, 1, 1});
    box.SetController(&at);
    NCollisionBox other({1, 1, 100});
    NCollisionPoint point;
    NCollisionSphere sphere(10.0f);
    struct Case
    {
        NCollisionInterface* other;
        NVec3 position;
        bool overlaps;
    };
    // Overlap is tested in x and y only and includes the edges. Against the other box, |dx| must
    // not exceed 1 + 1: 2 overlaps and 2.001 does not. A point must lie within the box's own
    // half-extents, so 1.001 is outside.
    const Case cases[] = {
        {&other, {2, 0, 0}, true},        // edges touching: |dx| = 1 + 1
        {&other, {-2, 0, 0}, true},
        {&other, {0, 2, -50}, true},      // z plays no part
        {&other, {-2, -2, 0}, true},      // corners touching
        {&other, {1, 1, 0}, true},
        {&other, {2.001f, 0, 0}, false},
        {&other, {0, -2.5f, 0}, false},
        {&point, {1, 1, 0}, true},        // on a corner
        {&point, {0, -1, 0}, true},       // on an edge
        {&point, {0.5f, 0.5f, 9}, true},
        {&point, {1.001f, 0, 0}, false},
        {&sphere, {0, 0, 0}, false},      // spheres never overlap boxes
        {nullptr, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Intersects(c.other, c.position, nullptr), c.overlaps)
            << c.position.x << "," << c.position.y;

    NCollisionBox placeless({1, 1, 1});
    // A box with no controller has no place and overlaps nothing.
    EXPECT_FALSE(placeless.Intersects(&other, {0, 0, 0}, nullptr));
}

TEST_F(PrimitiveTest, OtherShapesNeverOverlap)
{
    NCollisionPoint point;
    NCollisionSphere sphere(5.0f);
    NCollisionQuad quad;
    NCollisionTriMesh mesh;
    NCollisionBox box({5, 5, 5});
    TestController at;
    // Point, sphere, quad and mesh answer no overlap even when they share a place with the other
    // shape.
    for (NCollisionInstance* shape : std::initializer_list<NCollisionInstance*>{&point, &sphere, &quad, &mesh}) {
        shape->SetController(&at);
        EXPECT_FALSE(shape->Intersects(&box, {0, 0, 0}, nullptr));
        EXPECT_FALSE(shape->Intersects(&sphere, {0, 0, 0}, nullptr));
    }
}

TEST_F(PrimitiveTest, BoxOutlineRunsCounterClockwiseAroundTheSum)
{
    TestController at({10, 20, 30});
    NCollisionBox box({1, 2, 3});
    box.SetController(&at);
    NCollisionBox mover({0.5f, 0.5f, 0.5f});
    NCollisionPoint probe;

    NUtilVector<NExpandedCollision> out;
    // Four lines trace the box's outline grown by the mover's half-extents. In x, 10 ± (1 + 0.5)
    // gives 8.5 to 11.5, and in y, 20 ± (2 + 0.5) gives 17.5 to 22.5. They sit at the box's top
    // plus the mover's half-height, 30 + 3 + 0.5, starting at the min corner and running
    // counter-clockwise.
    EXPECT_TRUE(box.GatherExpandedGeometry(out, &mover, &mover));
    ASSERT_EQ(out.count, 4u);
    const float z = 30 + 3 + 0.5f;
    ExpectLine(out[0], {8.5f, 17.5f, z}, {11.5f, 17.5f, z});
    ExpectLine(out[1], {11.5f, 17.5f, z}, {11.5f, 22.5f, z});
    ExpectLine(out[2], {11.5f, 22.5f, z}, {8.5f, 22.5f, z});
    ExpectLine(out[3], {8.5f, 22.5f, z}, {8.5f, 17.5f, z});

    out.count = 0;
    // A point adds no size, so the outline is the bare box, at z 30 + 3.
    EXPECT_TRUE(box.GatherExpandedGeometry(out, &probe, &probe));
    ASSERT_EQ(out.count, 4u);
    ExpectLine(out[0], {9, 18, 33}, {11, 18, 33});
    ExpectLine(out[2], {11, 22, 33}, {9, 22, 33});

    // Handled, but nothing to sweep: spheres, nothing, or no place of its own.
    NCollisionSphere sphere(1.0f);
    out.count = 0;
    EXPECT_TRUE(box.GatherExpandedGeometry(out, &sphere, &sphere));
    EXPECT_TRUE(box.GatherExpandedGeometry(out, nullptr, nullptr));
    NCollisionBox placeless({1, 1, 1});
    EXPECT_TRUE(placeless.GatherExpandedGeometry(out, &mover, &mover));
    // Each of those three calls reports the pair as handled but adds no lines.
    EXPECT_EQ(out.count, 0u);
}

TEST_F(PrimitiveTest, PointsHandPairsToTheOtherShapeButNeverMeetPoints)
{
    TestController at({3, 4, 0});
    NCollisionPoint point;
    NCollisionPoint other;
    NCollisionBox box({1, 1, 0});
    box.SetController(&at);

    NUtilVector<NExpandedCollision> out;
    // Two points never make geometry, and the call reports the pair as not handled.
    EXPECT_FALSE(point.GatherExpandedGeometry(out, &other, &other));
    EXPECT_EQ(out.count, 0u);
    // The box describes the pair: its own outline, since the other is a point.
    EXPECT_TRUE(point.GatherExpandedGeometry(out, &box, &box));
    ASSERT_EQ(out.count, 4u);
    ExpectLine(out[0], {2, 3, 0}, {4, 3, 0});
    // Points and boxes claim the whole world as their bounding and traversal boxes.
    EXPECT_EQ(point.GetBoundingAABB(), NAABB::WholeWorld());
    EXPECT_EQ(point.GetTraversalAABB({1, 2, 3}, {4, 5, 6}), NAABB::WholeWorld());
    EXPECT_EQ(box.GetBoundingAABB(), NAABB::WholeWorld());
    EXPECT_EQ(box.GetTraversalAABB({1, 2, 3}, {4, 5, 6}), NAABB::WholeWorld());
}

TEST_F(PrimitiveTest, SphereSizeFollowsTheSmallestScaleComponent)
{
    TestController at({1, 2, 3});
    at.Scale = {2.0f, 0.5f, 3.0f};
    NCollisionSphere sphere(4.0f);
    EXPECT_FLOAT_EQ(sphere.GetEffectiveRadius(), 4.0f);
    sphere.SetController(&at);
    // The effective radius is the radius times the smallest scale component: 4 × 0.5 gives 2. With
    // no controller it stays 4.
    EXPECT_FLOAT_EQ(sphere.GetEffectiveRadius(), 2.0f);
    // The bounding box is centred on the origin, not on the controller's place.
    EXPECT_EQ(sphere.GetBoundingAABB(), NAABB({-2, -2, -2}, {2, 2, 2}));
    // The traversal box joins the radius box around the start and around the end. In x, -2 to 5 +
    // 2; in y, -3 - 2 to 2; in z, -2 to 1 + 2.
    EXPECT_EQ(sphere.GetTraversalAABB({0, 0, 0}, {5, -3, 1}), NAABB({-2, -5, -2}, {7, 2, 3}));

    // Against another sphere: one ball at this sphere's place, radii added.
    TestController moverAt;
    moverAt.Scale = {3.0f, 3.0f, 0.25f};
    NCollisionSphere mover(2.0f);
    mover.SetController(&moverAt);
    NUtilVector<NExpandedCollision> out;
    EXPECT_TRUE(sphere.GatherExpandedGeometry(out, &mover, &mover));
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].kind, NExpandedCollision::Kind_Sphere);
    EXPECT_EQ(out[0].sphere.centre, NVec3(1, 2, 3));
    // The mover's effective radius is 2 × 0.25 = 0.5, so the combined ball has radius 2.5.
    EXPECT_FLOAT_EQ(out[0].sphere.radius, 2.0f + 0.5f);

    // Without a controller the ball sits at the origin at full size.
    NCollisionSphere free(1.0f);
    NCollisionSphere probe(0.5f);
    out.count = 0;
    EXPECT_TRUE(free.GatherExpandedGeometry(out, &probe, &probe));
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].sphere.centre, NVec3(0, 0, 0));
    EXPECT_FLOAT_EQ(out[0].sphere.radius, 1.5f);
}

TEST_F(PrimitiveTest, SpheresAndBoxesNeverMakeGeometryInEitherOrder)
{
    TestController at;
    NCollisionSphere sphere(1.0f);
    sphere.SetController(&at);
    NCollisionBox box({1, 1, 1});
    box.SetController(&at);
    NCollisionPoint point;
    NUtilVector<NExpandedCollision> out;
    EXPECT_TRUE(sphere.GatherExpandedGeometry(out, &box, &box));
    EXPECT_TRUE(box.GatherExpandedGeometry(out, &sphere, &sphere));
    EXPECT_TRUE(sphere.GatherExpandedGeometry(out, &point, &point));
    EXPECT_TRUE(sphere.GatherExpandedGeometry(out, nullptr, nullptr));
    // Sphere against box, point or null is handled but makes no geometry, and so is box against
    // sphere.
    EXPECT_EQ(out.count, 0u);
}

TEST_F(PrimitiveTest, QuadAnswersOneFixedTriangleToSpheres)
{
    TestController far({100, 100, 100});
    NCollisionQuad quad;
    quad.SetController(&far);
    TestController big;
    big.Scale = {5, 5, 5};
    NCollisionSphere sphere(0.75f);
    sphere.SetController(&big);
    NUtilVector<NExpandedCollision> out;
    EXPECT_TRUE(quad.GatherExpandedGeometry(out, &sphere, &sphere));
    ASSERT_EQ(out.count, 1u);
    ASSERT_EQ(out[0].kind, NExpandedCollision::Kind_Triangle);
    // The sphere's own radius, not its scaled one; the quad's place is unused.
    EXPECT_EQ(out[0].triangle.k, NVec3(6, 0, 0.75f));
    EXPECT_EQ(out[0].triangle.l, NVec3(-6, 6, 0.75f));
    EXPECT_EQ(out[0].triangle.m, NVec3(-6, -6, 0.75f));

    NCollisionBox box({1, 1, 1});
    NCollisionPoint point;
    out.count = 0;
    EXPECT_TRUE(quad.GatherExpandedGeometry(out, &box, &box));
    EXPECT_TRUE(quad.GatherExpandedGeometry(out, &point, &point));
    EXPECT_EQ(out.count, 0u);
    // A quad's bounding and traversal boxes are always Zero.
    EXPECT_EQ(quad.GetBoundingAABB(), NAABB::Zero());
    EXPECT_EQ(quad.GetTraversalAABB({1, 1, 1}, {2, 2, 2}), NAABB::Zero());
}

TEST_F(PrimitiveTest, MeshGrowsSevenPiecesPerTriangleAgainstASphere)
{
    // One triangle, plus two indices that make no triangle.
    const NVec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t indices[] = {0, 1, 2, 2, 1};
    NCollisionTriMesh mesh;
    // Five indices give one triangle; the two left over are ignored.
    ASSERT_TRUE(mesh.SetGeometry(vertices, 3, indices, 5));
    TestController at({10, 0, 0});
    at.Scale = {2, 2, 2};
    mesh.SetController(&at);
    TestController moverAt;
    moverAt.Scale = {1, 0.25f, 1};
    NCollisionSphere sphere(2.0f);
    sphere.SetController(&moverAt);

    NUtilVector<NExpandedCollision> out;
    EXPECT_TRUE(mesh.GatherExpandedGeometry(out, &sphere, &sphere));
    ASSERT_EQ(out.count, 7u);
    // Vertices scaled by 2 and moved by (10,0,0). The sphere's effective radius s is 2 × min(1,
    // 0.25, 1) = 0.5.
    const NVec3 a(10, 0, 0), b(12, 0, 0), c(10, 2, 0);
    const float s = 0.5f;
    // The first piece is the triangle lifted by s along z, followed by a ball at each corner.
    ASSERT_EQ(out[0].kind, NExpandedCollision::Kind_Triangle);
    EXPECT_EQ(out[0].triangle.k, NVec3(10, 0, s));
    EXPECT_EQ(out[0].triangle.l, NVec3(12, 0, s));
    EXPECT_EQ(out[0].triangle.m, NVec3(10, 2, s));
    const NVec3 balls[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(out[1 + i].kind, NExpandedCollision::Kind_Sphere);
        EXPECT_EQ(out[1 + i].sphere.centre, balls[i]);
        EXPECT_FLOAT_EQ(out[1 + i].sphere.radius, s);
    }
    // Then three cylinders, one for each edge in the order a-b, b-c, c-a, all with radius s.
    const NVec3 axes[3][2] = {{a, b}, {b, c}, {c, a}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(out[4 + i].kind, NExpandedCollision::Kind_Cylinder);
        EXPECT_EQ(out[4 + i].cylinder.start, axes[i][0]);
        EXPECT_EQ(out[4 + i].cylinder.end, axes[i][1]);
        EXPECT_FLOAT_EQ(out[4 + i].cylinder.radius, s);
    }

    // A point gets the bare triangle; a box gets nothing.
    NCollisionPoint probe;
    NCollisionBox box({1, 1, 1});
    out.count = 0;
    EXPECT_TRUE(mesh.GatherExpandedGeometry(out, &probe, &probe));
    EXPECT_TRUE(mesh.GatherExpandedGeometry(out, &box, &box));
    // Only the point's bare, unlifted triangle is added; the box adds nothing.
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].triangle.k, a);
    EXPECT_EQ(out[0].triangle.l, b);
    EXPECT_EQ(out[0].triangle.m, c);
}

TEST_F(PrimitiveTest, MeshVerticesAreRotatedThenScaledThenMoved)
{
    const NVec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t indices[] = {0, 1, 2};
    NCollisionTriMesh mesh;
    ASSERT_TRUE(mesh.SetGeometry(vertices, 3, indices, 3));
    TestController at({5, 5, 5});
    at.Scale = {2, 3, 1};
    at.Rotation = NQuat(NVec3(0, 0, 1), std::numbers::pi_v<float> / 2);
    mesh.SetController(&at);
    NCollisionPoint probe;
    NUtilVector<NExpandedCollision> out;
    mesh.GatherExpandedGeometry(out, &probe, &probe);
    ASSERT_EQ(out.count, 1u);
    // (1,0,0) turns to (0,1,0), then scales to (0,3,0); scaling first would give (0,2,0).
    ExpectVecNear(out[0].triangle.l, {5, 8, 5}, 1e-5f);
    // (0,1,0) turns to (-1,0,0), scales by x 2 to (-2,0,0), and moves to (3,5,5).
    ExpectVecNear(out[0].triangle.m, {3, 5, 5}, 1e-5f);
}

TEST_F(PrimitiveTest, MeshBoxesCachedAndDerived)
{
    NCollisionTriMesh empty;
    // Caching the box of a mesh with no geometry leaves the empty-start box.
    empty.MakeAABB(false);
    EXPECT_EQ(empty.GetCachedAABB(), NAABB::EmptyStart());
    EXPECT_EQ(empty.GetBoundingAABB(), NAABB::EmptyStart());

    const NVec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t indices[] = {0, 1, 2};
    NCollisionTriMesh mesh;
    ASSERT_TRUE(mesh.SetGeometry(vertices, 3, indices, 3));
    // SetGeometry caches the untransformed vertex box.
    EXPECT_EQ(mesh.GetCachedAABB(), NAABB({0, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(mesh.GetBoundingAABB(), NAABB({0, 0, 0}, {1, 1, 0})) << "no controller: as cached";
    // The traversal box is Zero whatever the sweep.
    EXPECT_EQ(mesh.GetTraversalAABB({1, 1, 1}, {9, 9, 9}), NAABB::Zero());

    TestController at({50, 50, 50});
    at.Scale = {2, 3, 1};
    at.Rotation = NQuat(NVec3(0, 0, 1), std::numbers::pi_v<float> / 2);
    mesh.SetController(&at);
    // Derived: the scaled box [0,2]×[0,3] with its corners turned a quarter
    // round z, kept together with the unturned scaled box. Never moved.
    NAABB derived = mesh.GetBoundingAABB();
    // The turned corners (0,0), (0,2), (-3,0) and (-3,2) joined with the scaled box [0,2]×[0,3]
    // give x from -3 to 2 and y from 0 to 3; the place (50,50,50) is never added.
    ExpectVecNear(derived.min, {-3, 0, 0}, 1e-5f);
    ExpectVecNear(derived.max, {2, 3, 0}, 1e-5f);

    // Cached transformed: scaled first, then turned.
    mesh.MakeAABB(true);
    EXPECT_TRUE(mesh.IsBoxTransformed());
    const NAABB cached = mesh.GetBoundingAABB();
    // The transformed vertices are (0,0), (0,2) and (-3,0), so the box is x from -3 to 0 and y
    // from 0 to 2.
    ExpectVecNear(cached.min, {-3, 0, 0}, 1e-5f);
    ExpectVecNear(cached.max, {0, 2, 0}, 1e-5f);
}

TEST_F(PrimitiveTest, MeshRefusesIndicesOutsideItsVertices)
{
    const NVec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t good[] = {0, 1, 2};
    const uint16_t bad[] = {0, 1, 3};
    NCollisionTriMesh mesh;
    ASSERT_TRUE(mesh.SetGeometry(vertices, 3, good, 3));
    // Index 3 is out of range for three vertices, so the geometry is refused.
    EXPECT_FALSE(mesh.SetGeometry(vertices, 3, bad, 3));
    EXPECT_FALSE(mesh.SetGeometry(nullptr, 3, good, 3));
    EXPECT_FALSE(mesh.SetGeometry(vertices, -1, good, 0));
    // Each refused call keeps the geometry that was accepted earlier.
    ASSERT_EQ(mesh.GetIndexCount(), 3);
    EXPECT_EQ(mesh.GetIndices()[2], 2);
}

// Not a fixture test: the values a fresh process starts with.
TEST(PhysicsGlobals, StartWithZUpAndPureSlides)
{
    // Defaults: z is up and both slide alphas are zero.
    EXPECT_EQ(NPhysicsGlobals::WorldUp, NVec3(0, 0, 1));
    EXPECT_EQ(NPhysicsGlobals::SlideAlphaHorizontal, 0.0f);
    EXPECT_EQ(NPhysicsGlobals::SlideAlphaVertical, 0.0f);
}
