// Plain entities: numbered renderables, separate integration and
// interpolation, their two matrices, and what destroying one leaves.

#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NPlainEntity.h"
#include "components/NRenderableComponent.h"
#include "render/NMaterialInterface.h"

#include "DrawingFixture.h"
#include "render/RecordingMapping.h"

namespace
{
class PlainEntities : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // The counter is static and would otherwise carry on from earlier tests, so it is reset
        // for names to start at __PLAIN_0.
        NPlainEntity::PlainEntityRenderableNum = 0;
    }
    static NHashedString NameOf(NPlainEntity& entity, NRenderableInterface* renderable)
    {
        // Looks up the name under which the entity's renderable component registered the
        // renderable.
        return entity.GetComponent<NRenderableComponent>()->GetNameByRenderable(renderable);
    }
};

TEST_F(PlainEntities, RenderableNumbersAreNeverReused)
{
    int deleted = 0;
    std::vector<Watched*> shown;
    std::vector<NPlainEntity*> entities;
    for (int i = 0; i < 3; ++i) {
        shown.push_back(new Watched(&deleted));
        entities.push_back(new NPlainEntity());
        entities.back()->AddRenderable(shown.back(), nullptr, OtherGroup());
    }
    EXPECT_EQ(NameOf(*entities[0], shown[0]), NHashedString("__PLAIN_0"));
    EXPECT_EQ(NameOf(*entities[1], shown[1]), NHashedString("__PLAIN_1"));
    EXPECT_EQ(NameOf(*entities[2], shown[2]), NHashedString("__PLAIN_2"));

    // Deleting the first entity frees its number. The next entity still takes __PLAIN_3 rather
    // than reusing __PLAIN_0.
    delete entities[0];
    EXPECT_FALSE(InGroup(OtherGroup(), shown[0])) << "destroying takes its renderables out of every group";
    EXPECT_EQ(deleted, 0) << "and deletes none of them";
    shown.push_back(new Watched(&deleted));
    entities[0] = new NPlainEntity();
    entities[0]->AddRenderable(shown.back(), nullptr, OtherGroup());
    EXPECT_EQ(NameOf(*entities[0], shown.back()), NHashedString("__PLAIN_3"));
    EXPECT_TRUE(InGroup(OtherGroup(), shown.back()));
    EXPECT_EQ(entities[0]->renderGroupName, OtherGroup());

    for (NPlainEntity* entity : entities)
        delete entity;
    EXPECT_EQ(GroupSize(OtherGroup()), 0u);
    for (Watched* renderable : shown)
        delete renderable;
}

TEST_F(PlainEntities, ANullMaterialKeepsTheRenderablesOwn)
{
    int deleted = 0;
    Watched own(&deleted);
    Watched replaced(&deleted);
    // The casts only produce two distinct addresses to compare.
    NMaterialInterface* const ownMaterial = reinterpret_cast<NMaterialInterface*>(&own);
    NMaterialInterface* const given = reinterpret_cast<NMaterialInterface*>(&replaced);
    // Materials are only stored here, never called: any address serves.
    own.material = ownMaterial;
    replaced.material = ownMaterial;
    NPlainEntity entity;
    // A null material leaves the renderable's own material; a given one replaces it. Both
    // renderables get the entity as deferred informant.
    entity.AddRenderable(&own, nullptr, OtherGroup());
    entity.AddRenderable(&replaced, given, OtherGroup());
    EXPECT_EQ(own.material, ownMaterial);
    EXPECT_EQ(replaced.material, given);
    EXPECT_EQ(own.GetDeferredSPI(), static_cast<NShaderParamInformant*>(&entity));
}

TEST_F(PlainEntities, GameStepsIntegrateAndDrawnFramesInterpolate)
{
    game->interpolation = 0.5f;
    NPlainEntity entity;
    NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
    ASSERT_NE(spatial, nullptr);
    ASSERT_NE(entity.GetComponent<NCameraComponent>(), nullptr);
    // 60 units per second over a 1/60 s step moves the entity one unit per game step.
    spatial->current.velocity = NVec3(60.0f, 0.0f, 0.0f);
    spatial->Init();

    entity.Tick_CommitUpdate(1.0f / 60.0f, TickGroup_Render);
    EXPECT_EQ(spatial->current.position.x, 0.0f) << "a drawn frame does not move the entity";

    entity.Tick_CommitUpdate(1.0f / 60.0f, TickGroup_GameFixed);
    EXPECT_NEAR(spatial->current.position.x, 1.0f, 1e-5f);
    EXPECT_EQ(spatial->render.position.x, 0.0f) << "a game step does not interpolate";

    entity.Tick_CommitUpdate(1.0f / 60.0f, TickGroup_Render);
    // The render position is interpolated halfway between 0 before the step and 1 after it,
    // because interpolation is 0.5.
    EXPECT_NEAR(spatial->render.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(spatial->current.position.x, 1.0f, 1e-5f);
}

TEST_F(PlainEntities, MatricesUseTheCameraOfThePass)
{
    NCamera main = MakeCamera(NVec3(0.0f, 0.0f, 30.0f));
    NCamera other = MakeCamera(NVec3(9.0f, 0.0f, 30.0f));
    game->mainCamera = &main;
    game->passCamera = &other;
    NPlainEntity entity;
    // The camera component takes the main camera, but the wvp matrix below is built with the pass
    // camera.
    EXPECT_EQ(entity.GetComponent<NCameraComponent>()->camera, &main);
    NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
    spatial->render.position = NVec3(2.0f, 3.0f, 0.0f);
    const NMat4 world = spatial->GetWorldMatrix();

    std::vector<UniformCall> calls;
    RecordingMapping wvp("wvpMat", ShaderParamType_Unknown, calls);
    RecordingMapping worldMapping("worldMat", ShaderParamType_Unknown, calls);
    RecordingMapping tint("Tint", ShaderParamType_Unknown, calls);
    // The pass name is arbitrary; the result depends on the pass camera, not on the name.
    EXPECT_TRUE(entity.SetParam(&wvp, NHashedString("__Test Other Pass"), &entity));
    EXPECT_TRUE(entity.SetParam(&worldMapping, gNullStr, &entity));
    // Tint is not one of the two matrix names, so it is refused and adds no call.
    EXPECT_FALSE(entity.SetParam(&tint, gNullStr, &entity));
    ASSERT_EQ(calls.size(), 2u);
    // The world matrix comes first, then the pass camera's view-projection: the same order the
    // melee hand uses.
    const NMat4 expected = world * other.getViewProjMatrix();
    EXPECT_EQ(calls[0].values, std::vector<float>(expected.m, expected.m + 16));
    EXPECT_EQ(calls[1].values, std::vector<float>(world.m, world.m + 16));
}
} // namespace
