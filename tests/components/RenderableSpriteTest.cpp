// The renderable component's named list, the sprite component's sprite and
// matrices, the parameter component, and what destroying their entities
// leaves behind.

#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "components/NSPIComponent.h"
#include "components/NSpriteComponent.h"
#include "content/NDefFile.h"
#include "render/NSprite.h"

#include "DrawingFixture.h"
#include "render/RecordingMapping.h"

#include <functional>
#include <string>

namespace
{
// Builds a "Sprite" node whose Name and Sheet keys are each present only when given. Passing null
// builds the half nodes used below, and insert takes the value before the key.
NDefFileNode SpriteNode(const char* name, const char* sheet)
{
    NDefFileNode node;
    node.NodeName = NHashedString("Sprite");
    if (name != nullptr)
        node.KeyValues.insert(NString(name), NHashedString("Name"));
    if (sheet != nullptr)
        node.KeyValues.insert(NString(sheet), NHashedString("Sheet"));
    return node;
}

// A sheet name no texture is made for: no window is needed.
constexpr const char* Sheet = "__test_sheet.none";

class RenderableSprite : public DrawingTest
{
protected:
    // The one matrix the informant sets for the parameter.
    static std::vector<float> Answer(NShaderParamInformant& informant, const char* parameter, bool* handled = nullptr)
    {
        // The mapping records each uniform call for the named parameter. Only the first call's
        // values are returned, or an empty vector when nothing was set.
        std::vector<UniformCall> calls;
        RecordingMapping mapping(parameter, ShaderParamType_Unknown, calls);
        const bool answered = informant.SetParam(&mapping, gNullStr, &informant);
        if (handled != nullptr)
            *handled = answered;
        return calls.empty() ? std::vector<float>() : calls.front().values;
    }
    // Copies the 16 entries in storage order, matching how the recorded values are compared.
    static std::vector<float> Floats(const NMat4& m) { return std::vector<float>(m.m, m.m + 16); }
};

// The check receives the component, the renderer, two watched renderables and the counter of
// deletions they share.
struct RenderableCase
{
    const char* name;
    std::function<void(NRenderableComponent&, NRenderer&, Watched*, Watched*, int&)> check;
};

TEST_F(RenderableSprite, RenderableComponentEdgeCases)
{
    const NHashedString a("A"), b("B");
    const std::vector<RenderableCase> cases = {
        {"a name filed twice keeps the second; the first stays grouped and undeleted",
         [&](NRenderableComponent& c, NRenderer& r, Watched* first, Watched* second, int& deleted) {
             // Grouped elsewhere first, to show that losing its name does not ungroup or delete
             // it.
             r.AddRenderableToRenderGroup(first, OtherGroup());
             c.AddRenderable(first, a);
             // The same name filed again replaces the first renderable, which keeps no name.
             c.AddRenderable(second, a);
             EXPECT_EQ(c.GetRenderableByName(a), second);
             EXPECT_EQ(c.GetNameByRenderable(first), gNullStr);
             c.DeleteRenderables();
             // Only the second is deleted. The first still sits in the other group, so the case
             // ungroups and deletes it itself.
             EXPECT_EQ(deleted, 1);
             EXPECT_TRUE(InGroup(OtherGroup(), first));
             r.RemoveRenderableFromAll(first);
             delete first;
         }},
        {"unknown names and renderables",
         [&](NRenderableComponent& c, NRenderer&, Watched* first, Watched* second, int&) {
             c.AddRenderable(first, a);
             EXPECT_EQ(c.GetRenderableByName(b), nullptr);
             EXPECT_EQ(c.GetNameByRenderable(second), gNullStr);
             // A null renderable gives the empty name rather than failing.
             EXPECT_EQ(c.GetNameByRenderable(nullptr), gNullStr);
             EXPECT_EQ(c.GetNameByRenderable(first), a);
             c.DeleteRenderables();
             delete second;
         }},
        {"every operation on an empty component does nothing",
         [&](NRenderableComponent& c, NRenderer&, Watched* first, Watched* second, int& deleted) {
             c.SetVisibility(false);
             c.FlushParams();
             c.RemoveRenderables();
             c.DeleteRenderables();
             EXPECT_EQ(c.renderables.count, 0);
             EXPECT_EQ(deleted, 0);
             // Nothing was filed here, so the case deletes both watched renderables itself.
             delete first;
             delete second;
         }},
        {"remove leaves the renderables alive and fileable, delete ends them",
         [&](NRenderableComponent& c, NRenderer& r, Watched* first, Watched* second, int& deleted) {
             r.AddRenderableToRenderGroup(first, OtherGroup());
             r.AddRenderableToRenderGroup(second, OtherGroup());
             c.AddRenderable(first, a);
             c.AddRenderable(second, b);
             // Remove drops both from the component and from the other group without deleting
             // either.
             c.RemoveRenderables();
             EXPECT_EQ(deleted, 0);
             EXPECT_EQ(c.GetRenderableByName(a), nullptr);
             EXPECT_EQ(GroupSize(OtherGroup()), 0u);
             // A removed renderable can be filed again, here under a new name.
             c.AddRenderable(first, b);
             EXPECT_EQ(c.GetNameByRenderable(first), b);
             r.AddRenderableToRenderGroup(first, OtherGroup());
             // Only the refiled first is deleted and ungrouped. The second was already removed, so
             // the case deletes it.
             c.DeleteRenderables();
             EXPECT_EQ(deleted, 1);
             EXPECT_EQ(GroupSize(OtherGroup()), 0u);
             EXPECT_EQ(c.GetRenderableByName(b), nullptr);
             delete second;
         }},
    };
    for (const RenderableCase& test : cases) {
        SCOPED_TRACE(test.name);
        int deleted = 0;
        NEntity entity;
        NRenderableComponent* const component = entity.AddComponent<NRenderableComponent>();
        // Each case gets a fresh entity and two new renderables sharing the counter. Whatever the
        // component does not delete, the case must.
        test.check(*component, *renderer, new Watched(&deleted), new Watched(&deleted), deleted);
    }
}

TEST_F(RenderableSprite, HalfASpriteNodeMakesNoSpriteAndKeepsTheOldOne)
{
    NEntity entity;
    entity.AddComponent<NRenderableComponent>();
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    // A Name without a Sheet, then a Sheet without a Name: neither makes a sprite or groups
    // anything.
    sprite->ApplyDefinitionData(SpriteNode("Guard", nullptr));
    sprite->ApplyDefinitionData(SpriteNode(nullptr, Sheet));
    EXPECT_EQ(sprite->GetSprite(), nullptr);
    EXPECT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 0u);

    sprite->ApplyDefinitionData(SpriteNode("Guard", Sheet));
    NSprite* const made = sprite->GetSprite();
    ASSERT_NE(made, nullptr);
    // A half node after a full one leaves the existing sprite in place.
    sprite->ApplyDefinitionData(SpriteNode(nullptr, Sheet));
    EXPECT_EQ(sprite->GetSprite(), made);
}

TEST_F(RenderableSprite, ASpriteAppliedTwiceLeavesOneSpriteInTheGroupAndTheComponent)
{
    NEntity entity;
    NRenderableComponent* const renderables = entity.AddComponent<NRenderableComponent>();
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    sprite->ApplyDefinitionData(SpriteNode("Guard", Sheet));
    // The second node reuses the sprite rather than making another, so only its texture name
    // changes.
    sprite->ApplyDefinitionData(SpriteNode("Guard2", Sheet));
    NSprite* const made = sprite->GetSprite();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 1u);
    EXPECT_TRUE(InGroup(game->GetSpriteRenderableGroupName(), made));
    EXPECT_EQ(renderables->renderables.count, 1);
    // The sprite is filed under the empty name.
    EXPECT_EQ(renderables->GetRenderableByName(gNullStr), made);
    EXPECT_EQ(made->textureName, NHashedString("Guard2"));
    // Parameters the sprite cannot answer go on to the sprite component.
    EXPECT_EQ(made->GetDeferredSPI(), static_cast<NShaderParamInformant*>(sprite));
}

TEST_F(RenderableSprite, AHiddenEntityKeepsASpriteFiledLaterHidden)
{
    // Hidden before it had anything to show (as a deleted entity or a
    // "render ... disable" hides it), then given its sprite, then a new sheet:
    // nothing shows until the entity is shown again.
    NEntity entity;
    NRenderableComponent* const renderables = entity.AddComponent<NRenderableComponent>();
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    // Hidden before any sprite exists. Each sprite applied afterwards must start hidden too.
    entity.SetRenderableVisibility(false);
    for (const char* name : {"Guard", "Guard2"})
    {
        SCOPED_TRACE(name);
        sprite->ApplyDefinitionData(SpriteNode(name, Sheet));
        ASSERT_NE(sprite->GetSprite(), nullptr);
        EXPECT_FALSE(sprite->GetSprite()->visible);
    }
    entity.SetRenderableVisibility(true);
    EXPECT_TRUE(sprite->GetSprite()->visible);
    EXPECT_EQ(renderables->GetRenderableByName(gNullStr), sprite->GetSprite());
}

TEST_F(RenderableSprite, WithoutARenderableComponentTheSpriteIsGroupedButBare)
{
    NEntity entity;
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    sprite->ApplyDefinitionData(SpriteNode("Guard", Sheet));
    ASSERT_NE(sprite->GetSprite(), nullptr);
    EXPECT_TRUE(InGroup(game->GetSpriteRenderableGroupName(), sprite->GetSprite()));
    // With no renderable component, the sprite has an empty texture name and zero dimensions.
    EXPECT_EQ(sprite->GetSprite()->textureName, gNullStr);
    EXPECT_EQ(sprite->GetTextureDimensions().x, 0.0f);
    EXPECT_EQ(sprite->GetTextureDimensions().y, 0.0f);
}

TEST_F(RenderableSprite, MatricesAreTheIdentityUntilTheirComponentsExist)
{
    // Camera at z = 30, giving a view-projection matrix that is not the identity.
    NCamera camera = MakeCamera(NVec3(0.0f, 0.0f, 30.0f));
    NEntity entity;
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    const std::vector<float> identity = Floats(NMat4());
    EXPECT_EQ(Answer(*sprite, "wvpMat"), identity);
    EXPECT_EQ(Answer(*sprite, "uvMat"), identity);

    NSpatialComponent* const spatial = entity.AddComponent<NSpatialComponent>();
    spatial->render.position = NVec3(5.0f, 6.0f, 0.0f);
    EXPECT_EQ(Answer(*sprite, "wvpMat"), identity) << "a spatial component alone is not enough";
    // With both a spatial and a camera component, the answer is world × view-projection.
    NCameraComponent* const cameraComponent = entity.AddComponent<NCameraComponent>();
    cameraComponent->camera = &camera;
    EXPECT_EQ(Answer(*sprite, "wvpMat"), Floats(spatial->GetWorldMatrix() * camera.getViewProjMatrix()));

    NAnimComponent* const anim = entity.AddComponent<NAnimComponent>();
    // Set up with these arguments and advanced 0.3 s, so the texture matrix moves away from the
    // identity.
    anim->HACK_GrisumFixup(4, 1.0f, false, false);
    anim->elapsed = 0.3f;
    EXPECT_EQ(Answer(*sprite, "uvMat"), Floats(anim->GetTextureMatrix()));
    EXPECT_NE(Answer(*sprite, "uvMat"), identity);

    // Starts true, so a false result shows that Answer wrote it.
    bool handled = true;
    Answer(*sprite, "DiffuseTint", &handled);
    EXPECT_FALSE(handled) << "other names go down the component's own chain, which is empty";
    CountingInformant below("DiffuseTint", 0.5f);
    sprite->SetDeferredSPI(&below);
    Answer(*sprite, "DiffuseTint", &handled);
    EXPECT_TRUE(handled);
}

// Writes 7 when given an owner and −1 otherwise, so an answer of 7 shows the component passes its
// entity.
bool AnswerForOwner(NEntity* owner, NShaderParamMapping* mapping, NHashedString, NShaderParamInformant*)
{
    mapping->SetFloatValue(owner != nullptr ? 7.0f : -1.0f);
    return true;
}

TEST_F(RenderableSprite, TheParameterComponentAsksItsCallbackOrItsChain)
{
    NEntity entity;
    NSPIComponent* const spi = entity.AddComponent<NSPIComponent>();
    bool handled = true;
    Answer(*spi, "Glow", &handled);
    EXPECT_FALSE(handled) << "no callback and no deferred informant";
    CountingInformant below("Glow", 2.0f);
    spi->SetDeferredSPI(&below);
    Answer(*spi, "Glow", &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(below.asked, 1);

    spi->SetCallback(&AnswerForOwner);
    // Once a callback is set, the deferred informant is not asked.
    EXPECT_EQ(Answer(*spi, "Glow", &handled), std::vector<float>{7.0f});
    EXPECT_EQ(below.asked, 1) << "the callback answers alone";
}

TEST_F(RenderableSprite, AnEntityOfDefinitionsDestroyedWithoutDeletingLeavesNoSpriteBehind)
{
    // Two entities, so that both orders of the components' destruction occur
    // whatever the map's order is.
    for (int round = 0; round < 2; ++round) {
        // The entity is deleted without DeleteRenderables, leaving cleanup to the components'
        // destructors in both orders.
        NEntity* const entity = new NEntity();
        NSpriteComponent* sprite = nullptr;
        if (round == 0) {
            entity->AddComponent<NRenderableComponent>();
            sprite = entity->AddComponent<NSpriteComponent>();
        } else {
            sprite = entity->AddComponent<NSpriteComponent>();
            entity->AddComponent<NRenderableComponent>();
        }
        sprite->ApplyDefinitionData(SpriteNode("Guard", Sheet));
        ASSERT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 1u);
        delete entity;
        EXPECT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 0u)
            << "a grouped sprite would be drawn with its informant gone";
    }
}

TEST_F(RenderableSprite, TheRespawnOrderDeletesTheSpriteOnce)
{
    NEntity entity;
    NRenderableComponent* const renderables = entity.AddComponent<NRenderableComponent>();
    NSpriteComponent* const sprite = entity.AddComponent<NSpriteComponent>();
    sprite->ApplyDefinitionData(SpriteNode("Guard", Sheet));
    // The renderable component deletes the sprite. The sprite component must then hold null, or
    // removing it would delete the sprite again.
    renderables->DeleteRenderables();
    EXPECT_EQ(sprite->GetSprite(), nullptr) << "the component learns that its sprite is gone";
    EXPECT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 0u);
    entity.RemoveAllComponents();
    EXPECT_EQ(GroupSize(game->GetSpriteRenderableGroupName()), 0u);
}
} // namespace
