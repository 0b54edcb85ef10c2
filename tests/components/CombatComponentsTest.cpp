// Teams, the directional shield, knock-back, hit points and the mana pool:
// the rules one hit goes through, as tables of cases.

#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAllegianceComponent.h"
#include "components/NHealthComponent.h"
#include "components/NKnockbackComponent.h"
#include "components/NManaComponent.h"
#include "components/NShieldComponent.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"

#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
class CombatTest : public ::testing::Test
{
protected:
    // The tickable manager singleton is destroyed after each test, leaving the next test a fresh
    // one.
    void TearDown() override { NTickableManager::DestroyInstance(); }
};

// Degrees to radians about +z; 90 turns a +x facing toward +y, as the shield cases read it.
NQuat TurnAboutZ(float degrees) { return NQuat(NVec3(0.0f, 0.0f, 1.0f), degrees * 3.14159265f / 180.0f); }

// Position and rotation are set before Init; the default rotation leaves the facing along +x.
void PlaceAt(NEntity& entity, const NVec3& position, const NQuat& rotation = NQuat())
{
    NSpatialComponent* const spatial = entity.AddComponent<NSpatialComponent>();
    spatial->current.position = position;
    spatial->current.rotation = rotation;
    spatial->Init();
}
} // namespace

TEST_F(CombatTest, AllegianceTellsEnemiesAndFriendsWithTheirNullRules)
{
    NAllegianceComponent one;
    NAllegianceComponent alsoOne;
    NAllegianceComponent two;
    one.SetTeam(1);
    alsoOne.SetTeam(1);
    two.SetTeam(2);
    // A null component on either side counts as friendly and never as enemy; two real components
    // are enemies exactly when their teams differ.
    const struct
    {
        const char* name;
        const NAllegianceComponent* a;
        const NAllegianceComponent* b;
        bool enemy;
        bool friendly;
    } cases[] = {
        {"null first", nullptr, &one, false, true}, {"null second", &one, nullptr, false, true},
        {"both null", nullptr, nullptr, false, true}, {"same team", &one, &alsoOne, false, true},
        {"different teams", &one, &two, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NAllegianceComponent::IsEnemy(c.a, c.b), c.enemy);
        EXPECT_EQ(NAllegianceComponent::IsFriendly(c.a, c.b), c.friendly);
    }
}

TEST_F(CombatTest, TheTeamStartsAtZeroAndComesFromAWholeNumberTeamAttribute)
{
    // Every case starts from team 5, so text that fails to parse (empty, letters, trailing
    // letters, a number past 32 bits) leaves the team unchanged; only whole numbers, signed
    // included, replace it.
    const struct
    {
        const char* text; // null: no attribute
        int32_t team;
    } cases[] = {
        {"2", 2}, {"-7", -7}, {nullptr, 5}, {"", 5}, {"abc", 5}, {"3x", 5}, {"99999999999", 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<no attribute>");
        NAllegianceComponent allegiance;
        EXPECT_EQ(allegiance.GetTeam(), 0);
        allegiance.SetTeam(5);
        allegiance.ApplyDefinitionData(c.text != nullptr ? MakeNode("Allegiance", {{"Team", c.text}})
                                                         : MakeNode("Allegiance"));
        EXPECT_EQ(allegiance.GetTeam(), c.team);
    }

    // The logic's lookup reaches the team from the entity or any of its parts.
    NEntity entity;
    entity.AddComponent<NAllegianceComponent>()->SetTeam(4);
    NShieldComponent* const sibling = entity.AddComponent<NShieldComponent>();
    int32_t team = 0;
    // Given the shield, a sibling part, the lookup still finds the team on the entity; an entity
    // without allegiance, or null, gives false.
    ASSERT_TRUE(NAllegianceComponent::LookUpTeam(sibling, team));
    EXPECT_EQ(team, 4);
    NEntity loner;
    EXPECT_FALSE(NAllegianceComponent::LookUpTeam(&loner, team));
    EXPECT_FALSE(NAllegianceComponent::LookUpTeam(nullptr, team));
}

TEST_F(CombatTest, ARaisedShieldBlocksHitsFromWithinSixtyDegreesOfItsFacing)
{
    // sin 60°, so (0.5, half, 0) lies exactly 60 degrees off +x.
    const float half = std::sqrt(0.75f);
    // A raised shield blocks when the direction's dot product with the facing is at least 0.5, the
    // boundary included; a lowered shield blocks nothing.
    const struct
    {
        const char* name;
        bool raised;
        float facingDegrees;
        NVec3 direction;
        bool blocks;
    } cases[] = {
        {"lowered, straight ahead", false, 0.0f, {1.0f, 0.0f, 0.0f}, false},
        {"straight ahead", true, 0.0f, {1.0f, 0.0f, 0.0f}, true},
        {"exactly 60 degrees (dot 0.5)", true, 0.0f, {0.5f, half, 0.0f}, true},
        {"from the side (dot 0)", true, 0.0f, {0.0f, 1.0f, 0.0f}, false},
        {"from behind", true, 0.0f, {-1.0f, 0.0f, 0.0f}, false},
        {"turned to face +y", true, 90.0f, {0.0f, 1.0f, 0.0f}, true},
        {"turned away", true, 180.0f, {1.0f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NEntity entity;
        // The facing is the rotated +x axis, so 90 faces +y and 180 faces −x.
        PlaceAt(entity, NVec3(), TurnAboutZ(c.facingDegrees));
        NShieldComponent* const shield = entity.AddComponent<NShieldComponent>();
        shield->SetShielded(c.raised);
        EXPECT_EQ(shield->Shields(c.direction), c.blocks);
    }

    // Without a spatial component the owner faces nowhere.
    NEntity bare;
    NShieldComponent* const shield = bare.AddComponent<NShieldComponent>();
    shield->SetShielded(true);
    EXPECT_FALSE(shield->Shields(NVec3(1.0f, 0.0f, 0.0f)));
}

TEST_F(CombatTest, KnockBackThrowsAlongTheDirectionAndUpUntilLanded)
{
    // With force 2 the unit direction is scaled by 6: (3,4,0) normalises to (0.6,0.8,0), giving
    // (3.6, 4.8), and the upward part is 3; a zero direction gives only the upward part.
    const struct
    {
        const char* name;
        NVec3 direction;
        float force;
        NVec3 velocity;
    } cases[] = {
        {"along (3, 4, 0)", {3.0f, 4.0f, 0.0f}, 2.0f, {3.6f, 4.8f, 3.0f}},
        {"zero direction", {0.0f, 0.0f, 0.0f}, 2.0f, {0.0f, 0.0f, 3.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NEntity entity;
        PlaceAt(entity, NVec3(1.0f, 2.0f, 3.0f));
        NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
        // A prior velocity of 9 on each axis must be replaced, not added to.
        spatial->current.velocity = NVec3(9.0f, 9.0f, 9.0f);
        NPhysicsComponent* const physics = entity.AddComponent<NPhysicsComponent>();
        // A non-zero bounce count must be reset to 0 by the throw.
        physics->bounceCount = 4;
        NKnockbackComponent* const knockback = entity.AddComponent<NKnockbackComponent>();
        knockback->KnockBack(c.direction, c.force);
        EXPECT_NEAR(spatial->current.velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(spatial->current.velocity.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(spatial->current.velocity.z, c.velocity.z, 1e-5f);
        // The throw lifts the owner 0.1 and leaves x and y; the previous and render copies must
        // match the thrown state.
        EXPECT_FLOAT_EQ(spatial->current.position.z, 3.1f);
        EXPECT_EQ(spatial->current.position.x, 1.0f);
        EXPECT_EQ(spatial->previous.position.z, spatial->current.position.z) << "the thrown state is the start";
        EXPECT_EQ(spatial->render.velocity.z, spatial->current.velocity.z);
        EXPECT_EQ(physics->bounceCount, 0);
        EXPECT_TRUE(knockback->IsKnockedBack());
        knockback->Landed();
        EXPECT_FALSE(knockback->IsKnockedBack());
    }

    // Missing either component: nothing at all, the flag included.
    for (const bool withSpatial : {false, true})
    {
        SCOPED_TRACE(withSpatial ? "no physics" : "no spatial");
        NEntity entity;
        // Exactly one of the two components is present in each pass.
        if (withSpatial)
            PlaceAt(entity, NVec3(1.0f, 2.0f, 3.0f));
        else
            entity.AddComponent<NPhysicsComponent>();
        NKnockbackComponent* const knockback = entity.AddComponent<NKnockbackComponent>();
        knockback->KnockBack(NVec3(1.0f, 0.0f, 0.0f), 1.0f);
        // With either one missing the flag stays down, and when a spatial component exists its
        // position and velocity are untouched.
        EXPECT_FALSE(knockback->IsKnockedBack());
        if (withSpatial)
        {
            EXPECT_EQ(entity.GetComponent<NSpatialComponent>()->current.position.z, 3.0f);
            EXPECT_EQ(entity.GetComponent<NSpatialComponent>()->current.velocity, NVec3());
        }
    }
}

namespace
{
// Log of callback calls, compared whole against each case's expected list.
std::vector<std::string> Calls;
// What the hit callback sets the hit points to, when it heals.
std::optional<int32_t> HealTo;

// Logs whether a real attacker handle came with the hit and, when HealTo is set, overwrites hit
// points, to show that the death check reads them after this callback.
void OnHit(NEntity* owner, NHandle attacker)
{
    Calls.push_back(std::string("hit") + (attacker.IsNull() ? "" : " by attacker"));
    if (HealTo)
        owner->GetComponent<NHealthComponent>()->hitPoints = *HealTo;
}
void OnDeath(NEntity*, NHandle) { Calls.push_back("death"); }

// How a case supplies the attacker: a null handle, a handle to an entity already destroyed, an
// entity with no allegiance, or one on team 1 or 2.
enum class Attacker
{
    None,
    Gone,
    WithoutAllegiance,
    Team1,
    Team2,
};
} // namespace

TEST_F(CombatTest, OneHitGoesThroughTheAllegianceDeathAndWindowChecksThenTheCallbacks)
{
    constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
    // A hit does nothing when hit points are 0 or the timer is above 0; a negative timer counts as
    // open. Otherwise the hit callback runs, the timer opens at 0.275 (1.0 for a team-1 owner) and
    // death follows only if hit points are then 0.
    const struct
    {
        const char* name;
        std::optional<int32_t> ownerTeam;
        Attacker attacker;
        int32_t hitPoints;
        float timer;
        int32_t amount;
        std::optional<int32_t> healTo;
        int32_t after;
        float window; // the timer afterwards
        // Negative amounts heal up to the maximum of 3, and the extremes neither wrap nor
        // overflow: 2^31 − 1 kills from 3, and −2^31 heals 2 to 3.
        std::vector<std::string> calls;
    } cases[] = {
        {"dead", std::nullopt, Attacker::None, 0, 0.0f, 1, std::nullopt, 0, 0.0f, {}},
        {"invulnerable", std::nullopt, Attacker::None, 3, 0.1f, 1, std::nullopt, 3, 0.1f, {}},
        {"damage 0", std::nullopt, Attacker::None, 3, 0.0f, 0, std::nullopt, 3, 0.275f, {"hit"}},
        {"one", std::nullopt, Attacker::Team1, 3, -0.5f, 1, std::nullopt, 2, 0.275f, {"hit by attacker"}},
        {"overkill", std::nullopt, Attacker::None, 3, 0.0f, 5, std::nullopt, 0, 0.275f, {"hit", "death"}},
        {"a healing hit callback", std::nullopt, Attacker::None, 3, 0.0f, 3, 1, 1, 0.275f, {"hit"}},
        {"same team", 1, Attacker::Team1, 3, 0.0f, 1, std::nullopt, 3, 0.0f, {}},
        {"attacker without allegiance", 1, Attacker::WithoutAllegiance, 3, 0.0f, 1, std::nullopt, 3, 0.0f, {}},
        {"null attacker", 2, Attacker::None, 3, 0.0f, 1, std::nullopt, 2, 0.275f, {"hit"}},
        {"attacker gone", 2, Attacker::Gone, 3, 0.0f, 1, std::nullopt, 2, 0.275f, {"hit by attacker"}},
        {"enemy of team 1", 1, Attacker::Team2, 3, 0.0f, 1, std::nullopt, 2, 1.0f, {"hit by attacker"}},
        {"enemy of team 2", 2, Attacker::Team1, 3, 0.0f, 1, std::nullopt, 2, 0.275f, {"hit by attacker"}},
        {"-5 when whole", std::nullopt, Attacker::None, 3, 0.0f, -5, std::nullopt, 3, 0.275f, {"hit"}},
        {"-5 when hurt", std::nullopt, Attacker::None, 1, 0.0f, -5, std::nullopt, 3, 0.275f, {"hit"}},
        {"2^31 - 1", std::nullopt, Attacker::None, 3, 0.0f, Max32, std::nullopt, 0, 0.275f, {"hit", "death"}},
        {"-2^31", std::nullopt, Attacker::None, 2, 0.0f, Min32, std::nullopt, 3, 0.275f, {"hit"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls.clear();
        HealTo = c.healTo;
        NEntity owner;
        NHealthComponent* const health = owner.AddComponent<NHealthComponent>();
        health->hitPoints = c.hitPoints;
        health->invulnerabilityTimer = c.timer;
        health->hitCallback = &OnHit;
        health->deathCallback = &OnDeath;
        // With an owner team, an existing attacker must be on another team; a null handle, or one
        // whose entity is gone, still lets the hit land.
        if (c.ownerTeam)
            owner.AddComponent<NAllegianceComponent>()->SetTeam(*c.ownerTeam);

        auto attacker = std::make_unique<NEntity>();
        if (c.attacker == Attacker::Team1 || c.attacker == Attacker::Team2)
            attacker->AddComponent<NAllegianceComponent>()->SetTeam(c.attacker == Attacker::Team1 ? 1 : 2);
        // The handle is taken before the Gone case destroys the entity, so it refers to nothing
        // when Damage runs.
        NHandle handle = c.attacker == Attacker::None ? NHandle() : attacker->GetHandle();
        if (c.attacker == Attacker::Gone)
            attacker.reset();

        health->Damage(c.amount, handle);
        EXPECT_EQ(health->hitPoints, c.after);
        EXPECT_FLOAT_EQ(health->invulnerabilityTimer, c.window);
        EXPECT_EQ(Calls, c.calls);
    }
    // Reset so the optional heal does not carry into later tests.
    HealTo.reset();
}

TEST_F(CombatTest, AHitKnocksTheOwnerAwayFromTheAttackerAndTheClosingWindowLandsIt)
{
    const struct
    {
        const char* name;
        NVec3 attackerAt;
        NVec3 velocity;
    } cases[] = {
        {"attacker to the left", {-2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 1.5f}},
        {"attacker above in y", {0.0f, 5.0f, 0.0f}, {0.0f, -3.0f, 1.5f}},
        {"coincident positions", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NEntity owner;
        PlaceAt(owner, NVec3());
        owner.AddComponent<NPhysicsComponent>();
        NKnockbackComponent* const knockback = owner.AddComponent<NKnockbackComponent>();
        NHealthComponent* const health = owner.AddComponent<NHealthComponent>();
        NEntity attacker;
        PlaceAt(attacker, c.attackerAt);
        health->Damage(1, attacker.GetHandle());
        const NVec3 v = owner.GetComponent<NSpatialComponent>()->current.velocity;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-5f);
        ASSERT_TRUE(knockback->IsKnockedBack());

        // Drawn frames do not count; the game step that closes the window lands it.
        health->Tick_CalcUpdate(1.0f, TickGroup_Render);
        EXPECT_TRUE(knockback->IsKnockedBack());
        // 0.275 − 0.2 = 0.075, still open, so still knocked back.
        health->Tick_CalcUpdate(0.2f, TickGroup_GameFixed);
        EXPECT_TRUE(knockback->IsKnockedBack());
        // 0.075 − 0.2 = −0.125 closes the window and the knock-back ends.
        health->Tick_CalcUpdate(0.2f, TickGroup_GameFixed);
        EXPECT_FALSE(knockback->IsKnockedBack());
        EXPECT_NEAR(health->invulnerabilityTimer, -0.125f, 1e-6f) << "the timer keeps running below 0";
    }

    // An attacker without a place: no throw.
    NEntity owner;
    PlaceAt(owner, NVec3());
    owner.AddComponent<NPhysicsComponent>();
    NKnockbackComponent* const knockback = owner.AddComponent<NKnockbackComponent>();
    NEntity nowhere;
    // The attacker has no spatial component, so there is no direction and no throw.
    owner.AddComponent<NHealthComponent>()->Damage(1, nowhere.GetHandle());
    EXPECT_FALSE(knockback->IsKnockedBack());
}

TEST_F(CombatTest, HealingStopsAtTheMaximumAndNeverWraps)
{
    constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
    const struct
    {
        const char* name;
        int32_t hitPoints;
        int32_t amount;
        int32_t after;
    } cases[] = {
        {"full", 3, 5, 3}, {"by more than missing", 1, 5, 3}, {"by less", 1, 1, 2},
        {"from 0", 0, 2, 2}, {"by 2^31 - 1", 2, Max32, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls.clear();
        NEntity owner;
        NHealthComponent* const health = owner.AddComponent<NHealthComponent>();
        health->hitCallback = &OnHit;
        health->hitPoints = c.hitPoints;
        health->Heal(c.amount, NHandle());
        EXPECT_EQ(health->hitPoints, c.after);
        EXPECT_TRUE(Calls.empty());

        // The same amounts applied to a mana pool on the same entity must give the same results.
        NManaComponent* const mana = owner.AddComponent<NManaComponent>();
        mana->points = c.hitPoints;
        mana->Heal(c.amount, NHandle());
        EXPECT_EQ(mana->points, c.after);
    }
}

TEST_F(CombatTest, ManaSpendsWithACooldownIgnoringAllegianceAndNeverKnocksBack)
{
    Calls.clear();
    NEntity owner;
    PlaceAt(owner, NVec3());
    owner.AddComponent<NPhysicsComponent>();
    NKnockbackComponent* const knockback = owner.AddComponent<NKnockbackComponent>();
    owner.AddComponent<NAllegianceComponent>()->SetTeam(1);
    NManaComponent* const mana = owner.AddComponent<NManaComponent>();
    // Spending reuses OnHit and emptying OnDeath, so the log reads hit for a spend and death for
    // an empty pool.
    mana->spendCallback = &OnHit;
    mana->emptyCallback = &OnDeath;
    NEntity friendOfOwner;
    PlaceAt(friendOfOwner, NVec3(-2.0f, 0.0f, 0.0f));
    friendOfOwner.AddComponent<NAllegianceComponent>()->SetTeam(1);

    // A same-team entity can still spend the pool: 3 − 2 = 1, and there is no throw even though
    // both sides have places.
    mana->Damage(2, friendOfOwner.GetHandle());
    EXPECT_EQ(mana->points, 1);
    EXPECT_FLOAT_EQ(mana->cooldownTimer, 0.275f) << "the same for team 1";
    EXPECT_FALSE(knockback->IsKnockedBack());
    EXPECT_EQ(owner.GetComponent<NSpatialComponent>()->current.velocity, NVec3());

    // A null-handle spend while cooling down changes nothing and logs nothing.
    mana->Damage(1, NHandle());
    EXPECT_EQ(mana->points, 1) << "cooling down";
    // Render ticks leave the cooldown alone; the 0.3 s fixed step after them ends it.
    mana->Tick_CalcUpdate(1.0f, TickGroup_Render);
    EXPECT_FLOAT_EQ(mana->cooldownTimer, 0.275f);
    mana->Tick_CalcUpdate(0.3f, TickGroup_GameFixed);
    // 5 from 1 stops at 0; the empty callback follows the spend callback.
    mana->Damage(5, NHandle());
    EXPECT_EQ(mana->points, 0);
    EXPECT_EQ(Calls, (std::vector<std::string>{"hit by attacker", "hit", "death"}));

    // The cooldown is forced open to show the empty pool itself refuses the spend.
    mana->cooldownTimer = 0.0f;
    mana->Damage(1, NHandle());
    EXPECT_EQ(Calls.size(), 3u) << "an empty pool spends nothing";
}
