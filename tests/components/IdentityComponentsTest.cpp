/*
 * Tests components that identify or configure an entity from definition nodes. The GUID is parsed
 * as hexadecimal, a name survives later nodes that lack the attribute, and the facing is left
 * alone by its node. Light components register with a light manager that they find under a fixed
 * name among the core's persistent entities. The light tests install a core held in the fixture as
 * the instance and clear its persistent entities afterwards.
 */
#include "components/NFacingComponent.h"
#include "components/NGUIDComponent.h"
#include "components/NLightComponent.h"
#include "components/NNameComponent.h"
#include "core/NCore.h"

#include "components/ComponentDoubles.h"
#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using def_test::MakeNode;

TEST(IdentityComponentsTest, TheGUIDIsReadAsHexadecimalFromValidNodesOnly)
{
    struct Case
    {
        const char* text; // null: no "GUID" attribute
        uint32_t guid;
    };
    // A worked example: "1F" is 1 x 16 + 15 = 31, and "123456789" has nine digits, of which only
    // the low 32 bits survive, giving 0x23456789. An empty attribute gives 0, while a missing one
    // leaves the default 0xFFFFFFFF.
    const Case cases[] = {
        {"1F", 31u},          {"1f", 31u},         {"0x1F", 31u}, // '0' and 'x' both count as the digit 0
        {"", 0u},             {"123456789", 0x23456789u},          {nullptr, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<no attribute>");
        NGUIDComponent component;
        component.ApplyDefinitionData(c.text != nullptr ? MakeNode("GUID", {{"GUID", c.text}}) : MakeNode("GUID"));
        EXPECT_EQ(component.GetGUID(), c.guid);
    }
    NGUIDComponent component;
    // The dummy node is not a valid node, so the default GUID survives it.
    component.ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component.GetGUID(), 0xFFFFFFFFu) << "an invalid node changes nothing";
}

TEST(IdentityComponentsTest, TheNameComesFromTheAttributeAndStaysWithoutOne)
{
    NNameComponent component;
    EXPECT_EQ(component.name, gNullStr);
    component.ApplyDefinitionData(MakeNode("Name", {{"Name", "Gate"}}));
    EXPECT_EQ(component.name, NHashedString("Gate"));
    // Neither a node without the attribute nor the dummy node clears a name that is already set.
    component.ApplyDefinitionData(MakeNode("Name"));
    component.ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component.name, NHashedString("Gate"));

    NFacingComponent facing;
    facing.ApplyDefinitionData(MakeNode("Facing", {{"Facing", "2"}}));
    EXPECT_EQ(facing.facing, NFacingComponent::Facing_None) << "no key sets the facing";
}

namespace
{
class LightTest : public ::testing::Test
{
protected:
    // The core belongs to the fixture, so the instance only points at it and nothing deletes it.
    void SetUp() override { NCore::Instance = &core; }
    void TearDown() override
    {
        core.persistentEntities.clear();
        NCore::Instance = nullptr;
    }

    static void ExpectDefaultValues(const NLightComponent& light)
    {
        EXPECT_EQ(light.lightValue1, 24.0f);
        for (float value : light.lightValues)
            EXPECT_EQ(value, 1.0f);
    }

    NCore core;
};
} // namespace

TEST_F(LightTest, WithoutALightManagerNothingRegistersAndNoEntryIsFiled)
{
    {
        NLightComponent light;
        ExpectDefaultValues(light);
    }
    // Building and destroying a light without a manager must not file any entry under the
    // manager's name.
    EXPECT_EQ(core.persistentEntities.find(NHashedString("Light Manager")), nullptr);

    // Filed under the name but of another class: not a light manager.
    NEntity other;
    // An ordinary NEntity is filed under the manager's name. FindLightManager still returns null,
    // because the entity is not an NLightMgr.
    core.persistentEntities[NHashedString("Light Manager")] = &other;
    {
        NLightComponent light;
        ExpectDefaultValues(light);
        EXPECT_EQ(NLightComponent::FindLightManager(), nullptr);
    }
    // Only the one entry the test filed is left.
    EXPECT_EQ(core.persistentEntities.count, 1);
}

TEST_F(LightTest, LightsAreListedInOrderAndLeaveOnDestruction)
{
    NLightMgr manager;
    core.persistentEntities[NHashedString("Light Manager")] = &manager;
    auto first = std::make_unique<NLightComponent>();
    NLightComponent second;
    // Constructing each light registers it with the manager in creation order, without any
    // explicit call.
    ASSERT_EQ(manager.lights.count, 2u);
    EXPECT_EQ(manager.lights[0], first.get());
    EXPECT_EQ(manager.lights[1], &second);
    ExpectDefaultValues(second);

    // Destroying the first light removes it from the manager, and the second light moves to index
    // 0.
    first.reset();
    ASSERT_EQ(manager.lights.count, 1u);
    EXPECT_EQ(manager.lights[0], &second);
}
