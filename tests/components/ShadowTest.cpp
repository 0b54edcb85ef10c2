/*
 * Checks the matrix a shadow component builds for its entity and hands to the renderer as the
 * "wvpMat" parameter. The fixture gives one entity a spatial and a shadow component, and PlaceAt
 * moves the entity and reinitialises its spatial state before each matrix is read. Surfaces made
 * with HandPlacedQuad lie below the entity. The tests read the result by matrix element: the
 * diagonal for scale, elements 0–2, 4–6 and 8–10 for the axes, and 12–14 for the translation.
 */
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NShadowComponent.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"

#include "collision/CollisionTestSupport.h"
#include "components/ComponentDoubles.h"
#include "components/HandPlacedQuad.h"

#include <gtest/gtest.h>

namespace
{
class ShadowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spatial = entity.AddComponent<NSpatialComponent>();
        shadow = entity.AddComponent<NShadowComponent>();
    }
    // Destroys the tickable manager's single instance after each test, so no test starts with
    // another's.
    void TearDown() override { NTickableManager::DestroyInstance(); }

    // Only the current position is written, and Init then brings the spatial component's other
    // states in line with it. Tests that change scale later set current, previous and render scale
    // together.
    void PlaceAt(const NVec3& position)
    {
        spatial->current.position = position;
        spatial->Init();
    }
    // Elements 12 to 14 of the 16-element matrix hold its translation.
    static NVec3 Translation(const NMat4& m) { return NVec3(m.m[12], m.m[13], m.m[14]); }

    NEntity entity;
    NSpatialComponent* spatial = nullptr;
    NShadowComponent* shadow = nullptr;
};
} // namespace

TEST_F(ShadowTest, TheShadowScalesWithTheEntityAndItsSize)
{
    PlaceAt(NVec3(7.0f, 8.0f, 5.0f));
    spatial->current.scale = spatial->previous.scale = spatial->render.scale = NVec3(2.0f, 2.0f, 2.0f);
    const NMat4 scaled = shadow->GetWorldMat();
    // Elements 0, 5 and 10 (axis * 5) are the diagonal, so a scale of 2 puts 2 in each.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(scaled.m[axis * 5], 2.0f, 1e-5f);
    // A size of 0.5 multiplies with the entity's scale of 2, giving 1.
    shadow->size = 0.5f;
    const NMat4 sized = shadow->GetWorldMat();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(sized.m[axis * 5], 1.0f, 1e-5f);
}

TEST_F(ShadowTest, NothingBelowLeavesTheShadowAtTheDrawnPosition)
{
    // Right below, but beyond the probe's reach.
    const HandPlacedQuad farFloor = HandPlacedQuad::Level(1.0f, 2.0f, 3.0f - NShadowComponent::ProbeDepth - 1.0f, 50.0f);
    // The floor lies one unit deeper than ProbeDepth below the entity, so the probe finds nothing.
    // The x and y stay where the entity is drawn, and z still drops by the octree's skin.
    PlaceAt(NVec3(1.0f, 2.0f, 3.0f));
    const NVec3 at = Translation(shadow->GetWorldMat());
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f - NGameOctree::GetInstance()->GetSkin());
}

TEST_F(ShadowTest, TheShadowLiesOnTheFirstSurfaceBelowTurnedToItsNormal)
{
    const float skin = NGameOctree::GetInstance()->GetSkin();
    struct Case
    {
        const char* name;
        NVec3 corners[4];
        NVec3 entity;
        // The surface point straight below the entity, and its normal.
        NVec3 below;
        NVec3 normal;
        // The shadow's x and y axes: b = normalise(t x n), t = normalise(n x (1, 0, 0)).
        NVec3 b;
        NVec3 t;
    };
    // The slope rises along +y: z = 0.75 y, normal (0, -0.6, 0.8).
    const Case cases[] = {
        {"level floor",
         {{-50.0f, -50.0f, 0.0f}, {50.0f, -50.0f, 0.0f}, {50.0f, 50.0f, 0.0f}, {-50.0f, 50.0f, 0.0f}},
         {4.0f, 5.0f, 3.0f},
         {4.0f, 5.0f, 0.0f},
         {0.0f, 0.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {0.0f, 1.0f, 0.0f}},
        {"slope",
         {{-50.0f, -50.0f, -37.5f}, {50.0f, -50.0f, -37.5f}, {50.0f, 50.0f, 37.5f}, {-50.0f, 50.0f, 37.5f}},
         {2.0f, -4.0f, 3.0f},
         {2.0f, -4.0f, -3.0f},
         {0.0f, -0.6f, 0.8f},
         {1.0f, 0.0f, 0.0f},
         {0.0f, 0.8f, 0.6f}},
    };
    // For the slope, n x (1, 0, 0) = (0, 0.8, 0.6), which is already of unit length, and t x n =
    // (1, 0, 0); these are the values listed in the case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HandPlacedQuad floor(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        PlaceAt(c.entity);
        const NMat4 world = shadow->GetWorldMat();
        // The probe's contact stands off the surface by the skin measured
        // along the normal; the shadow then drops by the skin.
        const NVec3 expected(c.below.x, c.below.y, c.below.z + skin / c.normal.z - skin);
        ExpectVecNear(Translation(world), expected, 1e-4f, "position");
        ExpectVecNear(NVec3(world.m[0], world.m[1], world.m[2]), c.b, 1e-5f, "x axis");
        ExpectVecNear(NVec3(world.m[4], world.m[5], world.m[6]), c.t, 1e-5f, "y axis");
        ExpectVecNear(NVec3(world.m[8], world.m[9], world.m[10]), c.normal, 1e-5f, "z axis");
    }
}

TEST_F(ShadowTest, AStaticShadowKeepsItsFirstMatrix)
{
    PlaceAt(NVec3(1.0f, 0.0f, 0.0f));
    MatrixRecordingMapping wvp("wvpMat");
    // The matrix is captured at x = 1. The second SetStatic(true), after the move to x = 2, leaves
    // that capture in place, as the next read shows.
    shadow->SetStatic(true);
    PlaceAt(NVec3(2.0f, 0.0f, 0.0f));
    shadow->SetStatic(true);
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 1.0f);
    // UpdateStatic recaptures at the current x of 2.
    shadow->UpdateStatic();
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 2.0f);
    shadow->SetStatic(false);
    PlaceAt(NVec3(3.0f, 0.0f, 0.0f));
    // Once the shadow is not static, each read computes the matrix afresh, so x = 3 shows up.
    shadow->UpdateStatic();
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 3.0f) << "not static: computed now";

    MatrixRecordingMapping other("colour");
    // A mapping under any other name is refused.
    EXPECT_FALSE(shadow->SetParam(&other, gNullStr, shadow));
}

TEST(ShadowAloneTest, WithoutASpatialComponentTheMatrixIsTheCamerasViewProjection)
{
    // Outlives the entity, whose shadow deletes the last renderable as it goes.
    int destroyed = 0;
    NEntity entity;
    NShadowComponent* const shadow = entity.AddComponent<NShadowComponent>();
    MatrixRecordingMapping wvp("wvpMat");
    // With no spatial component and no camera, the matrix is the default NMat4.
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_EQ(wvp.matrices.back(), NMat4());

    NCamera camera(1.0f, 1.6f, 0.1f, 100.0f);
    camera.setPos(NVec3(0.0f, 0.0f, -10.0f));
    // Adding a camera component makes the parameter that camera's view-projection.
    entity.AddComponent<NCameraComponent>()->camera = &camera;
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_EQ(wvp.matrices.back(), camera.getViewProjMatrix());

    shadow->SetShadowRenderable(new CountedRenderable(destroyed));
    // Setting a second renderable deletes the first, so the count is 1 here.
    shadow->SetShadowRenderable(new CountedRenderable(destroyed));
    EXPECT_EQ(destroyed, 1);
    // With no fixture in this test, the tickable manager is destroyed by hand.
    NTickableManager::DestroyInstance();
}
