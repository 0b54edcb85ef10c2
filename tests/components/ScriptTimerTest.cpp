/*
 * Tests script functions and timers through the logic action callbacks. SetUp installs the shared
 * test callbacks and then ScriptActions, which adds "note", "run" and "timer" actions; Journal
 * records the order in which notes run. The script tests cover OnLoad and OnFullyLoaded children,
 * case-insensitive function lookup, the nesting cap and deferred reruns. The timer tests step
 * TimerRecord through a table of cases and check NTimerComponent's definition parsing, which tick
 * groups fire it, and timers started while the timers are walked. TearDown reinstalls the test
 * callbacks and destroys the tickable manager.
 */
#include "components/NScriptComponent.h"
#include "components/NTimerComponent.h"
#include "core/NTickable.h"
#include "entity/NDataComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

#include "content/DefFileTestSupport.h"
#include "support/LogicTestCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
// A global, because the action callback is a plain function with no context to write into.
std::vector<std::string> Journal;

// "note WORD" writes WORD into the journal; "run ENTITY NAME" runs the
// entity's script function; "timer ENTITY start NAME" starts its timer.
bool ScriptActions(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // tokens[0] is the tag word itself. Returning false for other tags or short token lists leaves
    // the action to other callbacks.
    if (tag == NHashedString("note") && tokens.count >= 2)
    {
        Journal.emplace_back(tokens[1].c_str());
        return true;
    }
    if (tag == NHashedString("run") && tokens.count >= 3)
    {
        // A token such as "Self" is resolved against self and other. An unknown entity or one
        // without a script is still reported as handled.
        NEntity* const entity = NLogicCore::ResolveEntityFromToken(NHashedString(tokens[1].c_str()), self, other);
        if (NScriptComponent* const script = entity ? entity->GetComponent<NScriptComponent>() : nullptr)
            script->RunFunction(tokens[2], self, other);
        return true;
    }
    if (tag == NHashedString("timer") && tokens.count >= 4)
    {
        // tokens[2] is expected to be "start" but is not checked; tokens[3] names the timer.
        NEntity* const entity = NLogicCore::ResolveEntityFromToken(NHashedString(tokens[1].c_str()), self, other);
        if (NTimerComponent* const timers = entity ? entity->GetComponent<NTimerComponent>() : nullptr)
            timers->StartTimer(NHashedString(tokens[3].c_str()), false);
        return true;
    }
    return false;
}

NDefFileNode Note(const char* word) { return MakeNode("Action", {{"Text", (std::string("note ") + word).c_str()}}); }

class ScriptTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logic_test::InstallTestCallbacks();
        NLogicApplicator::AddActionCallback(&ScriptActions);
        Journal.clear();
    }
    void TearDown() override
    {
        logic_test::InstallTestCallbacks();
        NTickableManager::DestroyInstance();
    }
};
} // namespace

TEST_F(ScriptTimerTest, OnLoadChildrenRunOnceEachInOrderWhenApplied)
{
    NEntity entity;
    NScriptComponent* const script = entity.AddComponent<NScriptComponent>();
    // The OnLoad children run as soon as the definition is applied, in document order. The
    // Function child is stored, not run.
    script->ApplyDefinitionData(MakeNode("Script", {}, {MakeNode("OnLoad", {}, {Note("A")}),
                                                        MakeNode("Function", {{"Name", "F"}}, {Note("F")}),
                                                        MakeNode("OnLoad", {}, {Note("B")})}));
    EXPECT_EQ(Journal, (std::vector<std::string>{"A", "B"}));

    // Saved state for a component that saves nothing is the invalid node: the
    // script runs its "OnLoad" children again and keeps its three children.
    Journal.clear();
    script->ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(Journal, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(script->script.Children.count, 3u);

    Journal.clear();
    // PostSerial runs OnFullyLoaded children, and this script has none.
    script->PostSerial(entity.GetHandle(), NHandle());
    EXPECT_TRUE(Journal.empty()) << "no OnFullyLoaded child, nothing runs";
}

TEST_F(ScriptTimerTest, FunctionsAreFoundInAnyCaseAndEveryMatchRunsInOrder)
{
    NEntity entity;
    NScriptComponent* const script = entity.AddComponent<NScriptComponent>();
    script->ApplyDefinitionData(MakeNode("Script", {}, {MakeNode("Function", {{"Name", "F"}}, {Note("first")}),
                                                        MakeNode("Function", {{"Name", "G"}}, {Note("other")}),
                                                        MakeNode("Function", {}, {Note("unnamed")}),
                                                        MakeNode("Function", {{"Name", "F"}}, {Note("second")}),
                                                        MakeNode("OnFullyLoaded", {}, {Note("loaded")}),
                                                        MakeNode("OnFullyLoaded", {}, {Note("again")})}));
    // "f" finds both "F" functions, which run in document order. "G" and the unnamed function are
    // skipped.
    script->RunFunction("f", entity.GetHandle(), NHandle());
    EXPECT_EQ(Journal, (std::vector<std::string>{"first", "second"}));

    Journal.clear();
    script->RunFunction("missing", entity.GetHandle(), NHandle());
    EXPECT_TRUE(Journal.empty());
    script->PostSerial(entity.GetHandle(), NHandle());
    EXPECT_EQ(Journal, (std::vector<std::string>{"loaded"})) << "only the first OnFullyLoaded";
}

TEST_F(ScriptTimerTest, AFunctionThatRunsItselfStopsAtTheNestingCap)
{
    NEntity entity;
    NScriptComponent* const script = entity.AddComponent<NScriptComponent>();
    // Each level notes once and then runs itself. The journal length shows how deep it went, and
    // the depth counter must unwind to 0.
    script->ApplyDefinitionData(MakeNode(
        "Script", {}, {MakeNode("Function", {{"Name", "F"}}, {Note("F"), MakeNode("Action", {{"Text", "run Self F"}})})}));
    script->RunFunction("F", entity.GetHandle(), NHandle());
    EXPECT_EQ(Journal.size(), static_cast<size_t>(NScriptComponent::MaxFunctionDepth));
    EXPECT_EQ(NScriptComponent::GetFunctionDepth(), 0);
}

TEST_F(ScriptTimerTest, AFunctionThatDefersItselfRunsABoundedStretchOfItsChainEachPass)
{
    // The function counts itself and, to 1000 runs, defers running itself
    // again: a script sending itself a message it answers the same way.
    NEntity entity;
    entity.AddComponent<NDataComponent>();
    logic_test::WriteVariable(&entity, "Pings", GenericData::FromInt(0));
    NScriptComponent* const script = entity.AddComponent<NScriptComponent>();
    script->ApplyDefinitionData(MakeNode(
        "Script", {},
        {MakeNode("Function", {{"Name", "Ping"}},
                  {MakeNode("Action", {{"Text", "add Self Pings 1"}}),
                   MakeNode("Query", {{"Text", "Pings &lt; 1000"}},
                            {MakeNode("True", {}, {MakeNode("Action", {{"Text", "run Self Ping"}, {"Defer", "true"}})})})})}));
    script->RunFunction("Ping", entity.GetHandle(), NHandle());
    // The first run is immediate. Its rerun is only queued.
    ASSERT_EQ(logic_test::ReadVariable(&entity, "Pings").data.intVal, 1);

    // Each pass runs perPass pings and leaves one rerun queued, so pass p expects 1 + p × perPass.
    const int perPass = int(NLogicCore::MaxDeferredDepth) + 1;
    for (int pass = 1; pass <= 3; ++pass)
    {
        SCOPED_TRACE(pass);
        NLogicCore::RunDeferredActions();
        EXPECT_EQ(logic_test::ReadVariable(&entity, "Pings").data.intVal, 1 + pass * perPass);
        EXPECT_EQ(NLogicCore::DeferredActions.count, 1u) << "the rest of the chain waits for the next pass";
    }
}

namespace
{
// arrange prepares the record, then steps ticks of step are applied. The fields expect the count
// of ticks returning true, the time left and whether it runs.
struct TimerCase
{
    const char* name;
    void (*arrange)(TimerRecord& record);
    float step;
    int steps;
    int elapsed;
    float remaining;
    bool running;
};

// Worked for the first case: four 0.75 s ticks total 3 s. The third reaches 2.25 s, 0.25 s past
// the end, so it fires and stops with 2 − 0.25 = 1.75 left. The looping case overshoots by 1.5 s,
// of which 0.5 carries, leaving 0.5. Pausing twice resumes, so 2 s left minus 0.5 gives 1.5.
const TimerCase TimerCases[] = {
    {"a 2 s timer started elapses once and keeps the wrap",
     [](TimerRecord& r) { r.SetDuration(2.0f); r.Start(false); }, 0.75f, 4, 1, 1.75f, false},
    {"a looping 1 s timer ticked by 2.5 s fires once",
     [](TimerRecord& r) { r.SetDuration(1.0f); r.SetLooping(true); r.Start(false); }, 2.5f, 1, 1, 0.5f, true},
    {"pausing twice runs again with the time left",
     [](TimerRecord& r) { r.SetDuration(3.0f); r.Start(false); r.Tick(1.0f); r.Pause(); r.Pause(); }, 0.5f, 1, 0, 1.5f,
     true},
    {"paused once it does not run down",
     [](TimerRecord& r) { r.SetDuration(3.0f); r.Start(false); r.Pause(); }, 5.0f, 1, 0, 3.0f, false},
    {"never given a duration it runs but never fires",
     [](TimerRecord& r) { r.Start(false); }, 100.0f, 3, 0, -1.0f, true},
    {"a duration of 4 on a 10 s timer with 6 s left leaves none",
     [](TimerRecord& r) { r.SetDuration(10.0f); r.Start(false); r.Tick(4.0f); r.SetDuration(4.0f); }, 0.0f, 1, 1, 4.0f,
     false},
    {"stop rewinds and halts", [](TimerRecord& r) { r.SetDuration(2.0f); r.Start(false); r.Tick(1.5f); r.Stop(); },
     1.0f, 2, 0, 2.0f, false},
    {"start after elapsing runs the wrapped time, restart a full one",
     [](TimerRecord& r) { r.SetDuration(2.0f); r.Start(false); r.Tick(2.5f); r.Start(false); }, 1.5f, 1, 1, 2.0f,
     false},
};
} // namespace

TEST_F(ScriptTimerTest, TimerRecordsFollowTheStepRule)
{
    for (const TimerCase& c : TimerCases)
    {
        SCOPED_TRACE(c.name);
        TimerRecord record;
        c.arrange(record);
        int elapsed = 0;
        for (int i = 0; i < c.steps; ++i)
            elapsed += record.Tick(c.step) ? 1 : 0;
        // A duration never set leaves remaining at −1 with the timer running, and no tick fires
        // it.
        EXPECT_EQ(elapsed, c.elapsed);
        EXPECT_FLOAT_EQ(record.remaining, c.remaining);
        EXPECT_EQ(record.running, c.running);
    }
    // Start(false) after elapsing resumes the 1.5 s left, as in the last case; Start(true) resets
    // to the full 2 s.
    TimerRecord restarted;
    restarted.SetDuration(2.0f);
    restarted.Start(false);
    restarted.Tick(2.5f);
    restarted.Start(true);
    EXPECT_FLOAT_EQ(restarted.remaining, 2.0f);
}

TEST_F(ScriptTimerTest, DefinitionTimersLoopOnlyForTrueAndFireOnGameStepsOnly)
{
    struct Case
    {
        const char* looping;
        bool loops;
    };
    // Only "true" in any letter case makes a looping timer. "yes" and "1" do not.
    for (const Case& c : {Case{"TRUE", true}, Case{"true", true}, Case{"yes", false}, Case{"1", false}})
    {
        SCOPED_TRACE(c.looping);
        NEntity entity;
        NTimerComponent* const timers = entity.AddComponent<NTimerComponent>();
        timers->ApplyDefinitionData(MakeNode(
            "Timer", {}, {MakeNode("Timer", {{"Name", "T"}, {"Duration", "2"}, {"Looping", c.looping}},
                                   {MakeNode("OnElapsed", {}, {Note("tick")})}),
                          MakeNode("Timer", {{"Duration", "1"}})}));
        ASSERT_EQ(timers->timers.count, 1) << "a Timer without a Name is skipped";
        EXPECT_EQ(timers->timers[NHashedString("T")].looping, c.loops);
        EXPECT_FALSE(timers->timers[NHashedString("T")].running) << "definitions never start a timer";
    }

    Journal.clear();
    NEntity entity;
    NTimerComponent* const timers = entity.AddComponent<NTimerComponent>();
    timers->ApplyDefinitionData(MakeNode("Timer", {}, {MakeNode("Timer", {{"Name", "T"}, {"Duration", "2"}},
                                                                {MakeNode("OnElapsed", {}, {Note("tick")})})}));
    timers->StartTimer(NHashedString("T"), false);
    // Render-group ticks do not advance timers.
    timers->Tick_CalcUpdate(5.0f, TickGroup_Render);
    EXPECT_TRUE(Journal.empty()) << "drawn frames do not count";
    timers->Tick_CalcUpdate(1.0f, TickGroup_GameFixed);
    EXPECT_TRUE(Journal.empty());
    // The second 1 s game step reaches 2 s and fires. Not looping, the timer then stops.
    timers->Tick_CalcUpdate(1.0f, TickGroup_GameFixed);
    EXPECT_EQ(Journal, (std::vector<std::string>{"tick"}));
    EXPECT_FALSE(timers->timers[NHashedString("T")].running);
}

TEST_F(ScriptTimerTest, AFunctionMayStartNewTimersDuringTheWalk)
{
    NEntity entity;
    NTimerComponent* const timers = entity.AddComponent<NTimerComponent>();
    // Elapsing "A" starts timers that are not in the map yet, before and after it in key order.
    NDefFileNode starter = MakeNode("OnElapsed", {}, {Note("A")});
    // Eleven new timers plus "A" make 12. Each must be started while A's elapse is being walked,
    // and "Z8" is checked running.
    for (const char* name : {"Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "0", "1", "2"})
        starter.Children.push(MakeNode("Action", {{"Text", (std::string("timer Self start ") + name).c_str()}}));
    timers->SetTimerDuration(NHashedString("A"), 1.0f);
    timers->SetTimerFunction(NHashedString("A"), starter);
    timers->StartTimer(NHashedString("A"), false);
    timers->Tick_CalcUpdate(1.0f, TickGroup_GameFixed);
    EXPECT_EQ(Journal, (std::vector<std::string>{"A"}));
    EXPECT_EQ(timers->timers.count, 12);
    EXPECT_TRUE(timers->timers[NHashedString("Z8")].running);
}
