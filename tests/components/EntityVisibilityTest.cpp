// Showing and hiding the application's entities through their renderable
// components.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EntityVisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared here and again in TearDown, so a hook set by one test never reaches another.
        NEntity::VisibilityHook = nullptr;
        NCore::Instance = game = new NBaseGame();
    }
    void TearDown() override
    {
        delete NCore::Instance;
        NSubroutineMgr::DestroyInstance();
        NEntity::VisibilityHook = nullptr;
    }

    // Builds a heap entity with a renderable component, a delete component, both or neither. The
    // fixture keeps no pointer to it, so it is reached only through the game's collections or the
    // test's locals.
    NEntity* Make(bool renderable, bool deletable)
    {
        NEntity* const entity = new NEntity();
        if (renderable)
            entity->AddComponent<NRenderableComponent>();
        if (deletable)
            entity->AddComponent<NDeleteComponent>();
        return entity;
    }

    static bool Shown(NEntity* entity)
    {
        const NRenderableComponent* const renderable = entity->GetComponent<NRenderableComponent>();
        // An entity without a renderable component counts as not shown, so Shown gives false for
        // the plain entity whatever the toggles did.
        return renderable != nullptr && renderable->IsVisible();
    }

    NBaseGame* game = nullptr;
};

TEST_F(EntityVisibilityTest, MakingARenderableComponentConnectsTheEntityLayer)
{
    NEntity entity;
    // The entity is hidden before any renderable component exists. The check after AddComponent
    // shows that the new component starts visible anyway, and only a later call reaches it.
    entity.SetRenderableVisibility(false);
    NRenderableComponent* const renderable = entity.AddComponent<NRenderableComponent>();
    EXPECT_TRUE(renderable->IsVisible());
    entity.SetRenderableVisibility(false);
    EXPECT_FALSE(renderable->IsVisible());
}

TEST_F(EntityVisibilityTest, BothCollectionsAreShownAndHiddenWhereTheyCanBe)
{
    NEntity* const plain = Make(false, false);
    NEntity* const shown = Make(true, false);
    game->dynamicEntities.push(shown);
    // A null entry and an entity with no renderable component sit in the list, so the toggles must
    // pass over entries they cannot show or hide.
    game->dynamicEntities.push(nullptr);
    game->dynamicEntities.push(plain);
    NEntity* const kept = Make(true, false);
    game->persistentEntities[NHashedString("Kept")] = kept;
    game->persistentEntities[NHashedString("Empty")] = nullptr;

    game->ToggleDynamicEntityVisibility(false);
    EXPECT_FALSE(Shown(shown));
    EXPECT_TRUE(Shown(kept)) << "the persistent entities are not the dynamic list";
    game->TogglePersistentEntityVisibility(false);
    EXPECT_FALSE(Shown(kept));
    // Starting a new game shows the dynamic entities again but leaves the persistent ones hidden,
    // until the persistent toggle is called with true.
    game->OnNewGameStart();
    EXPECT_TRUE(Shown(shown));
    EXPECT_FALSE(Shown(kept));
    game->TogglePersistentEntityVisibility(true);
    EXPECT_TRUE(Shown(kept));
}

TEST_F(EntityVisibilityTest, ClearingThroughDeleteComponentsHidesOnlyWhatItMarks)
{
    NEntity* const marked = Make(true, true);
    NEntity* const undeletable = Make(true, false);
    game->dynamicEntities.push(marked);
    game->dynamicEntities.push(undeletable);
    // Passing true works through the delete components. The marked entity is flagged deleted and
    // hidden, the unmarked one stays shown, and both stay in the list.
    game->ClearDynamicEntities(true);
    ASSERT_EQ(game->dynamicEntities.count, 2u) << "nothing goes before the sweep";
    EXPECT_FALSE(Shown(marked));
    EXPECT_TRUE(marked->GetComponent<NDeleteComponent>()->deleted);
    EXPECT_TRUE(Shown(undeletable));
}

TEST_F(EntityVisibilityTest, TheTitleScreenEmptiesTheDynamicList)
{
    game->dynamicEntities.push(Make(true, true));
    game->dynamicEntities.push(Make(true, false));
    // A null argument is enough for the title screen to empty the dynamic list, whether or not the
    // entities carry delete components.
    game->OnTitleScreenOpened(nullptr);
    EXPECT_EQ(game->dynamicEntities.count, 0u);
}
} // namespace
