/*
 * Tests for a defined component, which files the Event children of its definition node by name,
 * ignoring case, and runs their Action and Query children through the static Logic dispatch table.
 * SetUp points that table at LogicRecorder, so each test can compare the calls it recorded. Run
 * clears the record, fires one event with the component's own handle as self, and returns what was
 * recorded. Further tests check that an event still finishes when an action destroys or redefines
 * its component, that running a stored event allocates nothing, and how vectors and quaternions
 * are read from key values.
 */
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"

#include "content/DefFileTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
// A concrete subclass that adds only RTTI, so the tests can create and run a defined component
// directly.
class TestDefined : public NDefinedComponent
{
    N_RTTI_CLASS(TestDefined, NDefinedComponent)
};

// Records what the event code hands to the logic layer. Queries hold when
// their "Text" is "yes".
struct LogicRecorder
{
    // Static so the capture-less function pointers in the Logic table can append to it; SetUp and
    // Run clear it.
    static std::vector<std::string> Calls;
    // Run for every action before it is recorded, to let a test act on it.
    static void (*OnAction)(const NString& text);

    // OnAction runs before the call is recorded, so a hook can rebuild or redefine the component
    // in the middle of an event. Both handles are ignored.
    static void Action(const NString& text, NHandle, NHandle)
    {
        if (OnAction != nullptr)
            OnAction(text);
        Calls.push_back("run " + std::string(text.c_str()));
    }
    static void Defer(const NString& text, NHandle, NHandle) { Calls.push_back("defer " + std::string(text.c_str())); }
    // The query node's own "Text" key decides the outcome, so each test sets it in the definition:
    // "yes" holds and "no" fails.
    static bool Query(const NDefFileNode& query, NHandle, NHandle)
    {
        return query.GetKeyValue(NHashedString("Text")) == "yes";
    }
};
std::vector<std::string> LogicRecorder::Calls;
// Starts null, and SetUp resets it, so a hook installed by one test never runs in the next.
void (*LogicRecorder::OnAction)(const NString& text) = nullptr;

// The "Text" value is what the recorder logs after "run " or "defer ".
NDefFileNode ActionNode(const char* text)
{
    return MakeNode("Action", {{"Text", text}});
}

// Children of an event node run in order when the event named by its "Name" key fires.
NDefFileNode EventNode(const char* name, std::initializer_list<NDefFileNode> children)
{
    return MakeNode("Event", {{"Name", name}}, children);
}

class DefinedComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogicRecorder::Calls.clear();
        LogicRecorder::OnAction = nullptr;
        // SetUp overwrites the shared static table, and TearDown puts back a default LogicDispatch
        // so later suites see the defaults.
        NDefinedComponent::Logic.Action = &LogicRecorder::Action;
        NDefinedComponent::Logic.DeferAction = &LogicRecorder::Defer;
        NDefinedComponent::Logic.QueryAmbiguous = &LogicRecorder::Query;
    }
    void TearDown() override { NDefinedComponent::Logic = NDefinedComponent::LogicDispatch(); }

    // Clears first, so the result holds only this event's calls. Self is the component's own
    // handle and the other handle is null.
    std::vector<std::string> Run(TestDefined& component, const char* event)
    {
        LogicRecorder::Calls.clear();
        component.RunEvent(NHashedString(event), component.GetHandle(), NHandle());
        return LogicRecorder::Calls;
    }
};

using Calls = std::vector<std::string>;
} // namespace

// Only children tagged "Event" that carry a "Name" are filed. The nameless event and the "Other"
// tag are dropped, and "ONTOUCH" replaces "OnTouch", which leaves one entry.
TEST_F(DefinedComponentTest, EventsAreFiledByNameAndALaterOneReplacesAnEarlier)
{
    TestDefined component;
    component.ApplyDefinitionData(MakeNode("Comp", {}, {
        EventNode("OnTouch", {ActionNode("first")}),
        MakeNode("Event", {}, {ActionNode("nameless")}),
        MakeNode("Other", {{"Name", "OnFrob"}}, {ActionNode("not an event")}),
        EventNode("ONTOUCH", {ActionNode("second")}),
    }));
    EXPECT_EQ(component.events.count, 1);
    EXPECT_EQ(Run(component, "ontouch"), (Calls{"run second"}));
    // "OnFrob" was only named under a non-Event tag, so it runs nothing, just like the unknown
    // "NULL".
    EXPECT_EQ(Run(component, "OnFrob"), Calls{});
    EXPECT_EQ(Run(component, "NULL"), Calls{});

    // A second call adds and replaces, keeping the rest.
    component.ApplyDefinitionData(MakeNode("Saved", {}, {
        EventNode("OnFrob", {ActionNode("frob")}),
        EventNode("OnTouch", {ActionNode("third")}),
    }));
    // The second call replaces OnTouch and adds OnFrob, so the count goes from 1 to 2.
    EXPECT_EQ(component.events.count, 2);
    EXPECT_EQ(Run(component, "OnTouch"), (Calls{"run third"}));
    EXPECT_EQ(Run(component, "OnFrob"), (Calls{"run frob"}));

    // A dummy node neither adds nor removes events.
    component.ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component.events.count, 2);
}

// An action is deferred only when "Defer" is the text "true" in any letter case. "1", "yes", an
// empty value and an absent key all run at once.
TEST_F(DefinedComponentTest, DeferOnlyForTheTextTrueInAnyCase)
{
    struct Case
    {
        const char* defer; // null: no attribute
        bool deferred;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"1", false},
                          {"yes", false}, {"", false},   {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defer != nullptr ? c.defer : "<none>");
        NDefFileNode action = ActionNode("go");
        if (c.defer != nullptr)
            action.KeyValues[NHashedString("Defer")] = NString(c.defer);
        LogicRecorder::Calls.clear();
        // This static call needs no component, so null handles are enough here.
        NDefinedComponent::RunAction_Internal(action, NHandle(), NHandle());
        EXPECT_EQ(LogicRecorder::Calls, (Calls{c.deferred ? "defer go" : "run go"}));
    }
    // Without "Text" the action is empty, and still queued when deferred.
    LogicRecorder::Calls.clear();
    NDefinedComponent::RunAction_Internal(MakeNode("Action", {{"Defer", "true"}}), NHandle(), NHandle());
    EXPECT_EQ(LogicRecorder::Calls, (Calls{"defer "}));
}

// When a query holds, every "True" child runs in order of appearance and every "False" child is
// skipped. When it fails, the reverse happens. A query nested inside a branch follows the same
// rule.
TEST_F(DefinedComponentTest, QueriesRunEveryBranchOfTheOutcomeInOrder)
{
    TestDefined component;
    const auto query = [](const char* holds) {
        return MakeNode("Query", {{"Text", holds}}, {
            MakeNode("True", {}, {ActionNode("t1")}),
            MakeNode("False", {}, {ActionNode("f1")}),
            MakeNode("True", {}, {ActionNode("t2"),
                                  MakeNode("Query", {{"Text", "no"}}, {MakeNode("False", {}, {ActionNode("nested")})})}),
        });
    };
    component.ApplyDefinitionData(MakeNode("Comp", {}, {
        EventNode("Holds", {ActionNode("before"), MakeNode("Comment", {{"Text", "skipped"}}), query("yes"),
                            ActionNode("after")}),
        EventNode("Fails", {query("no")}),
    }));
    // Traced: "before", then t1 and t2 from the two True branches, then "nested" because the inner
    // query's "no" picks its False branch, then "after". The Comment node and f1 add nothing.
    EXPECT_EQ(Run(component, "Holds"), (Calls{"run before", "run t1", "run t2", "run nested", "run after"}));
    EXPECT_EQ(Run(component, "Fails"), (Calls{"run f1"}));

    // Until the logic core is there, actions do nothing and queries are false.
    NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
    EXPECT_EQ(Run(component, "Holds"), Calls{});
}

TEST_F(DefinedComponentTest, AnEventThatDestroysItsOwnComponentRunsToTheEnd)
{
    // An action that rebuilds the entity (a respawn of Self) destroys the
    // component whose event is running; the rest of the event still runs,
    // from the copy, and nothing reads the destroyed component.
    static NEntity* entity = nullptr;
    NEntity owner;
    entity = &owner;
    TestDefined* const component = owner.AddComponent<TestDefined>();
    component->ApplyDefinitionData(MakeNode("Comp", {}, {
        EventNode("OnTouch", {ActionNode("respawn"),
                              MakeNode("Query", {{"Text", "yes"}}, {MakeNode("True", {}, {ActionNode("still here")})}),
                              ActionNode("last")}),
    }));
    // A capture-less lambda can convert to the OnAction function pointer, which is why the entity
    // lives in a static.
    LogicRecorder::OnAction = [](const NString& text) {
        if (text == "respawn")
        {
            entity->RemoveAllComponents();
            entity->AddComponent<TestDefined>();
        }
    };
    // The handle is taken before the event runs. Afterwards it resolves to null, which shows the
    // original component is gone.
    const NHandle self = component->GetHandle();
    component->RunEvent(NHashedString("OnTouch"), self, NHandle());
    EXPECT_EQ(LogicRecorder::Calls, (Calls{"run respawn", "run still here", "run last"}));
    EXPECT_EQ(self.Get(), nullptr);
    // The respawn added a fresh TestDefined to the same entity.
    EXPECT_NE(owner.GetComponent<TestDefined>(), nullptr);
}

// Redefining an event while it runs lets the current run finish its old actions, and the next run
// uses the new definition.
TEST_F(DefinedComponentTest, AnEventThatReplacesItselfFinishesAsItWasAndRunsNewNextTime)
{
    // Static for the same reason as above: the hook lambda cannot capture.
    static TestDefined* target = nullptr;
    TestDefined component;
    target = &component;
    component.ApplyDefinitionData(MakeNode("Comp", {}, {
        EventNode("OnTouch", {ActionNode("redefine"), ActionNode("old tail")}),
    }));
    LogicRecorder::OnAction = [](const NString& text) {
        if (text == "redefine")
            target->ApplyDefinitionData(MakeNode("Comp", {}, {EventNode("OnTouch", {ActionNode("new")})}));
    };
    EXPECT_EQ(Run(component, "OnTouch"), (Calls{"run redefine", "run old tail"}));
    EXPECT_EQ(Run(component, "OnTouch"), (Calls{"run new"}));
}

namespace
{
int gActionsRun = 0;
void CountAction(const NString&, NHandle, NHandle)
{
    ++gActionsRun;
}
// Always holds, so the True branch inside the stored event runs on every pass.
bool QueryHolds(const NDefFileNode&, NHandle, NHandle)
{
    return true;
}
} // namespace

// Each run executes "one" and the query's "two": 10 runs × 2 = 20 actions, with no allocation
// counted while the counter lives.
TEST_F(DefinedComponentTest, RunningAStoredEventCopiesNothing)
{
    NDefinedComponent::Logic.Action = &CountAction;
    NDefinedComponent::Logic.QueryAmbiguous = &QueryHolds;
    TestDefined component;
    component.ApplyDefinitionData(MakeNode("Comp", {}, {
        EventNode("OnTouch", {ActionNode("one"),
                              MakeNode("Query", {{"Text", "yes"}}, {MakeNode("True", {}, {ActionNode("two")})})}),
    }));
    // The hashed name is built before the counter exists, so its construction falls outside the
    // counted span.
    const NHashedString name("OnTouch");
    gActionsRun = 0;
    const AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        component.RunEvent(name, component.GetHandle(), NHandle());
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(gActionsRun, 20);
}

TEST_F(DefinedComponentTest, VectorAndQuaternionReaders)
{
    const TestDefined component;
    const NDefFileNode onlyY = MakeNode("Pos", {{"Y", "2.5"}});
    // Keys that are absent read as 0, so only y is set.
    const NVec3 read = component.GetVector(onlyY);
    EXPECT_EQ(read.x, 0.0f);
    EXPECT_EQ(read.y, 2.5f);
    EXPECT_EQ(read.z, 0.0f);
    NVec3 v(1.0f, 1.0f, 1.0f);
    // Appending overwrites only the keys present, so x and z keep their 1.
    component.AppendVector(onlyY, v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_EQ(v.z, 1.0f);
    // "-3e1" parses as -30, while the unparsable "abc" for X reads as 0.
    EXPECT_EQ(component.GetVector(MakeNode("Pos", {{"X", "abc"}, {"Z", "-3e1"}})).z, -30.0f);
    EXPECT_EQ(component.GetVector(MakeNode("Pos", {{"X", "abc"}})).x, 0.0f);

    // Angle π about Z: the half angle π/2 gives w = cos(π/2) ≈ 0 and z = sin(π/2) = 1.
    const NQuat half = component.GetQuaternion(
        MakeNode("Rot", {{"Angle", "3.14159265"}}, {MakeNode("Axis", {{"Z", "1"}})}));
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    EXPECT_NEAR(half.y, 0.0f, 1e-6f);
    EXPECT_NEAR(half.z, 1.0f, 1e-6f);

    // With no Axis child, w is cos(1/2) and the vector part stays zero.
    const NQuat angleOnly = component.GetQuaternion(MakeNode("Rot", {{"Angle", "1"}}));
    EXPECT_NEAR(angleOnly.w, std::cos(0.5f), 1e-6f);
    EXPECT_EQ(angleOnly.x, 0.0f);
    EXPECT_EQ(angleOnly.y, 0.0f);
    EXPECT_EQ(angleOnly.z, 0.0f);

    // With no Angle, the result is the identity, w = 1.
    const NQuat identity = component.GetQuaternion(MakeNode("Rot"));
    EXPECT_EQ(identity.w, 1.0f);

    NQuat kept(0.5f, 0.5f, 0.5f, 0.5f);
    // Even with an Angle and an Axis present, AppendQuaternion leaves w and x of the given
    // quaternion at 0.5.
    component.AppendQuaternion(MakeNode("Rot", {{"Angle", "2"}}, {MakeNode("Axis", {{"X", "1"}})}), kept);
    EXPECT_EQ(kept.w, 0.5f);
    EXPECT_EQ(kept.x, 0.5f);
}
