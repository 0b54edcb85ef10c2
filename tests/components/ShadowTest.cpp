#include "collision/NCollisionInstance.h"
#include "collision/NExpandedCollision.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NShadowComponent.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"

#include "collision/CollisionTestSupport.h"
#include "components/ComponentDoubles.h"

#include <gtest/gtest.h>

namespace
{
// A wide floor facing +z at height z, placed by hand.
class FloorDouble : public NCollisionInstance
{
public:
    explicit FloorDouble(float z) : height(z)
    {
        SetController(&controller);
        SetBlocksCallback(&AlwaysBlocks);
    }
    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface*, NCollisionInterface*) override
    {
        out.push(NExpandedCollision::Triangle({-1000.0f, -1000.0f, height}, {1000.0f, -1000.0f, height},
                                              {-1000.0f, 1000.0f, height}));
        return true;
    }
    bool Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*) override { return false; }
    NAABB GetBoundingAABB() override { return NAABB::WholeWorld(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::WholeWorld(); }

private:
    float height;
    TestController controller;
};

class ShadowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spatial = entity.AddComponent<NSpatialComponent>();
        shadow = entity.AddComponent<NShadowComponent>();
    }
    void TearDown() override { NTickableManager::DestroyInstance(); }

    void PlaceAt(const NVec3& position)
    {
        spatial->current.position = position;
        spatial->Init();
    }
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
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(scaled.m[axis * 5], 2.0f, 1e-5f);
    shadow->size = 0.5f;
    const NMat4 sized = shadow->GetWorldMat();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(sized.m[axis * 5], 1.0f, 1e-5f);
}

TEST_F(ShadowTest, NothingBelowLeavesTheShadowAtTheDrawnPosition)
{
    FloorDouble farFloor(-200.0f);
    PlaceAt(NVec3(1.0f, 2.0f, 3.0f));
    const NVec3 at = Translation(shadow->GetWorldMat());
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f - NGameOctree::GetInstance()->GetSkin());
}

TEST_F(ShadowTest, AStaticShadowKeepsItsFirstMatrix)
{
    PlaceAt(NVec3(1.0f, 0.0f, 0.0f));
    MatrixRecordingMapping wvp("wvpMat");
    shadow->SetStatic(true);
    PlaceAt(NVec3(2.0f, 0.0f, 0.0f));
    shadow->SetStatic(true);
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 1.0f);
    shadow->UpdateStatic();
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 2.0f);
    shadow->SetStatic(false);
    PlaceAt(NVec3(3.0f, 0.0f, 0.0f));
    shadow->UpdateStatic();
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_FLOAT_EQ(wvp.matrices.back().m[12], 3.0f) << "not static: computed now";

    MatrixRecordingMapping other("colour");
    EXPECT_FALSE(shadow->SetParam(&other, gNullStr, shadow));
}

TEST(ShadowAloneTest, WithoutASpatialComponentTheMatrixIsTheCamerasViewProjection)
{
    // Outlives the entity, whose shadow deletes the last renderable as it goes.
    int destroyed = 0;
    NEntity entity;
    NShadowComponent* const shadow = entity.AddComponent<NShadowComponent>();
    MatrixRecordingMapping wvp("wvpMat");
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_EQ(wvp.matrices.back(), NMat4());

    NCamera camera(1.0f, 1.6f, 0.1f, 100.0f);
    camera.setPos(NVec3(0.0f, 0.0f, -10.0f));
    entity.AddComponent<NCameraComponent>()->camera = &camera;
    ASSERT_TRUE(shadow->SetParam(&wvp, gNullStr, shadow));
    EXPECT_EQ(wvp.matrices.back(), camera.getViewProjMatrix());

    shadow->SetShadowRenderable(new CountedRenderable(destroyed));
    shadow->SetShadowRenderable(new CountedRenderable(destroyed));
    EXPECT_EQ(destroyed, 1);
    NTickableManager::DestroyInstance();
}
