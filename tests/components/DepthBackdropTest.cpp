// The renderable component's named renderables and the depth backdrop
// entity that draws through one.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "components/NDepthBackdrop.h"
#include "components/NRenderableComponent.h"
#include "entity/NEntity.h"
#include "render/NDepthBackdropQuad.h"
#include "render/NRenderGroup.h"
#include "render/NRenderer.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

namespace
{
// A renderable that notes its own deletion.
class Watched : public NRenderableInterface
{
public:
    // The counter is shared by all Watched objects, so a test sees how many the component deleted,
    // not which.
    explicit Watched(int* deletedCount) : deleted(deletedCount) {}
    ~Watched() override { ++*deleted; }
    int* deleted;
};

class RenderableComponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer and entity hooks are static; they are reset so earlier tests cannot leave a
        // shutdown flag or visibility hook behind.
        NRenderer::ShutDown = false;
        NEntity::VisibilityHook = nullptr;
        NCore::Instance = game = new NBaseGame();
        renderer = NRenderer::GetInstance();
        // Both groups must exist before any renderable is added to them or looked up through
        // Group.
        for (const NHashedString& name : {Backdrops(), Other()})
            renderer->CreateRenderGroup(name);
    }
    void TearDown() override
    {
        delete NCore::Instance;
        // The factory set by NDepthBackdrop::InstallFactory is static, so it is cleared here.
        NBaseGame::DepthBackdropFactory = nullptr;
        NSubroutineMgr::DestroyInstance();
        NEntity::VisibilityHook = nullptr;
        RenderSingletons::DestroyAll();
    }

    NHashedString Backdrops() const { return game->GetDefaultBackdropGroupName(); }
    static NHashedString Other() { return NHashedString("__Test Other Group"); }
    // The group's renderables are copied into a vector so tests can compare membership and order
    // with EXPECT_EQ.
    std::vector<NRenderableInterface*> Group(NHashedString name) const
    {
        const NRenderGroup* const group = renderer->GetRenderGroup(name);
        return std::vector<NRenderableInterface*>(group->renderables.begin(), group->renderables.end());
    }

    NBaseGame* game = nullptr;
    NRenderer* renderer = nullptr;
};

TEST_F(RenderableComponents, RenderablesAreFiledByNameAndShownOrHiddenTogether)
{
    int deleted = 0;
    NEntity entity;
    NRenderableComponent* const component = entity.AddComponent<NRenderableComponent>();
    Watched* const body = new Watched(&deleted);
    Watched* const shadow = new Watched(&deleted);
    Watched* const replacement = new Watched(&deleted);
    component->AddRenderable(body, NHashedString("Body"));
    component->AddRenderable(shadow, NHashedString("Shadow"));
    EXPECT_EQ(component->GetRenderableByName(NHashedString("Body")), body);
    EXPECT_EQ(component->GetRenderableByName(NHashedString("Missing")), nullptr);

    // Hiding the entity reaches every renderable filed with its renderable component.
    entity.SetRenderableVisibility(false);
    EXPECT_FALSE(body->visible);
    EXPECT_FALSE(shadow->visible);
    // Added while hidden: hidden too.
    component->AddRenderable(replacement, NHashedString("Body"));
    EXPECT_FALSE(replacement->visible);
    EXPECT_EQ(component->GetRenderableByName(NHashedString("Body")), replacement);
    entity.SetRenderableVisibility(true);
    EXPECT_TRUE(replacement->visible);
    EXPECT_TRUE(shadow->visible);
    // The replaced renderable keeps the hidden state it had and is not shown again.
    EXPECT_FALSE(body->visible) << "a replaced renderable is no longer the component's";

    renderer->AddRenderableToRenderGroup(shadow, Other());
    renderer->AddRenderableToRenderGroup(replacement, Backdrops());
    renderer->AddRenderableToRenderGroup(replacement, Other());
    renderer->AddRenderableToRenderGroup(body, Other());
    // Only the renderables still filed (shadow and replacement) are deleted and taken out of every
    // group they joined; body stays in Other and is still alive.
    component->DeleteRenderables();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(component->GetRenderableByName(NHashedString("Shadow")), nullptr);
    EXPECT_EQ(Group(Other()), std::vector<NRenderableInterface*>{body});
    EXPECT_TRUE(Group(Backdrops()).empty());
    // Body is no longer the component's, so the test takes it out of its group and deletes it
    // itself.
    renderer->RemoveRenderableFromAll(body);
    delete body;
}

TEST_F(RenderableComponents, DepthBackdropDrawsItsQuadInTheBackdropGroupAndDeletesItWhenDestroyed)
{
    // GetNewDepthBackdropEntity relies on the factory installed here.
    NDepthBackdrop::InstallFactory();
    NDepthBackdrop* const backdrop = game->GetNewDepthBackdropEntity();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->IsA(NHashedString("NDepthBackdrop")));
    EXPECT_TRUE(backdrop->IsA(NHashedString("NEntity")));
    EXPECT_EQ(backdrop->GetClassName(), NHashedString("NDepthBackdrop"));

    NRenderableComponent* const component = backdrop->GetComponent<NRenderableComponent>();
    ASSERT_NE(component, nullptr);
    // The quad is filed under the empty name.
    auto* const quad = dynamic_cast<NDepthBackdropQuad*>(component->GetRenderableByName(gNullStr));
    ASSERT_NE(quad, nullptr);
    EXPECT_NE(quad->material, nullptr);
    // The new entity's quad is already in the backdrop group, and in no other.
    EXPECT_EQ(Group(Backdrops()), std::vector<NRenderableInterface*>{quad});
    EXPECT_TRUE(Group(Other()).empty());

    // The quad and, through it, its material go with the entity (the
    // address sanitizer reports them otherwise); the group forgets the quad.
    delete backdrop;
    EXPECT_TRUE(Group(Backdrops()).empty());
}

TEST_F(RenderableComponents, TheEngineAssetsKeepTheDepthBackdropAmongThePersistentEntities)
{
    NDepthBackdrop::InstallFactory();
    game->LoadEngineAssets();
    // LoadEngineAssets keeps the backdrop among the persistent entities under the name Depth
    // Backdrop.
    const auto* const entry = game->persistentEntities.find(NHashedString("Depth Backdrop"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->value, nullptr);
    EXPECT_TRUE(entry->value->IsA(NHashedString("NDepthBackdrop")));
    EXPECT_EQ(Group(Backdrops()).size(), 1u);
    // It goes with the persistent entities, not with the assets.
    game->UnloadEngineAssets();
    EXPECT_EQ(Group(Backdrops()).size(), 1u);
    // Clearing the persistent entities destroys the backdrop, and with it the quad leaves the
    // group.
    game->ClearPersistentEntities(false);
    EXPECT_TRUE(Group(Backdrops()).empty());
}
}
