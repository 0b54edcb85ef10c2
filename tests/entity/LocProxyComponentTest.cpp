/*
 * Feeds one loc-proxy component a series of definition nodes and, after each, looks up that node's
 * key in the component's key-to-section map. The cases share one component and run in order, so
 * each sees what the earlier ones recorded. A node without Text or Section records nothing, the
 * upper-case GREETING node replaces the Greeting entry, and the placeholder node leaves that entry
 * as it was.
 */
#include "entity/NEntity.h"
#include "entity/NLocProxyComponent.h"

#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

using def_test::MakeNode;

TEST(LocProxyComponent, RecordsKeysToSections)
{
    NEntity entity;
    NLocProxyComponent* const proxy = entity.AddComponent<NLocProxyComponent>();
    const NHashedString greeting("Greeting");
    const NHashedString farewell("Farewell");
    struct Case
    {
        const char* what;
        NDefFileNode node;
        NHashedString key;
        NHashedString section; // expected afterwards; gNullStr: nothing recorded
    };
    const Case cases[] = {
        {"all three", MakeNode("Loc", {{"Key", "Greeting"}, {"Text", "Hi"}, {"Section", "Town"}}), greeting,
         NHashedString("Town")},
        {"without Text", MakeNode("Loc", {{"Key", "Farewell"}, {"Section", "Town"}}), farewell, gNullStr},
        {"without Section", MakeNode("Loc", {{"Key", "Farewell"}, {"Text", "Bye"}}), farewell, gNullStr},
        {"the same key in another case", MakeNode("Loc", {{"Key", "GREETING"}, {"Text", ""}, {"Section", "Castle"}}),
         greeting, NHashedString("castle")},
        {"the placeholder", NDefFileNode::GetDummyNode(), greeting, NHashedString("Castle")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        proxy->ApplyDefinitionData(c.node);
        const auto* entry = proxy->SectionByKey.find(c.key);
        // A missing entry reads as gNullStr, so one comparison covers both the recorded and the
        // not-recorded cases.
        EXPECT_EQ(entry != nullptr ? entry->value : gNullStr, c.section);
    }
    // Only Greeting is left, because neither Farewell node carried all three attributes.
    EXPECT_EQ(proxy->SectionByKey.count, 1);

    // Nothing is saved for it.
    NDefFileNode state;
    proxy->SaveToSerialData(state);
    EXPECT_EQ(state.Children.count, 0u);
    EXPECT_EQ(proxy->GetSerialDataTag(), NHashedString("LocProxy"));
}
