/*
 * Tests the tick manager's ordering and registration rules with Recorder objects that append
 * "name:calc" and "name:commit" to a shared log. Building an NTickableEngine or NTickableGameFixed
 * subclass registers it with the singleton manager, and destroying it unregisters it. RunGroup
 * drives one full step: Presort, then CalcUpdate over every selected object, then CommitUpdate
 * over them, for the groups in the mask. Each test compares the log with an expected sequence,
 * including cases where callbacks register, unregister or destroy objects in the middle of a pass.
 */
#include "core/NTickable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Each test builds its own manager and tears it down, so no list outlives it.
class TickTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Objects are freed first, so their destructors unregister while the manager still exists.
        Objects.clear();
        NTickableManager::DestroyInstance();
    }

    // The same mask goes to all three phases; delta defaults to 0.016f.
    static void RunGroup(unsigned char mask, float delta = 0.016f)
    {
        NTickableManager* const manager = NTickableManager::GetInstance();
        manager->Tick_Presort(mask);
        manager->Tick_CalcUpdate(delta, mask);
        manager->Tick_CommitUpdate(delta, mask);
    }

    std::vector<std::string> Log;
    std::vector<std::unique_ptr<NTickableBase>> Objects;
};

// Records "name:calc" and "name:commit"; an optional action runs inside the calc call.
template <class Base>
class Recorder : public Base
{
public:
    // The priority is set after the Base constructor has registered the object; only the next
    // presort moves it into place.
    Recorder(std::vector<std::string>& log, std::string name, int priority = 0)
        : LogRef(log), Name(std::move(name))
    {
        this->SetPriority(priority);
    }

    // Keeps delta and mask for later checks. OnCalc runs after the log entry, so anything it does
    // appears after this object's line.
    void Tick_CalcUpdate(float delta, unsigned char mask) override
    {
        LastDelta = delta;
        LastMask = mask;
        LogRef.push_back(Name + ":calc");
        if (OnCalc)
            OnCalc();
    }
    void Tick_CommitUpdate(float, unsigned char) override
    {
        LogRef.push_back(Name + ":commit");
        if (OnCommit)
            OnCommit();
    }

    // Refers to the fixture's log, so a recorder must not outlive the log.
    std::vector<std::string>& LogRef;
    std::string Name;
    std::function<void()> OnCalc;
    std::function<void()> OnCommit;
    float LastDelta = 0.0f;
    unsigned char LastMask = 0;
};

using EngineRecorder = Recorder<NTickableEngine>;
using FixedRecorder = Recorder<NTickableGameFixed>;

// Objects owns the recorder; the returned pointer stays valid until that entry is cleared or
// popped.
template <class R>
R* Make(std::vector<std::unique_ptr<NTickableBase>>& objects, std::vector<std::string>& log,
        const char* name, int priority = 0)
{
    objects.push_back(std::make_unique<R>(log, name, priority));
    return static_cast<R*>(objects.back().get());
}

using Lines = std::vector<std::string>;
} // namespace

TEST_F(TickTest, AllCalculationsInPriorityOrderBeforeAnyCommit)
{
    Make<FixedRecorder>(Objects, Log, "five", 5);
    Make<FixedRecorder>(Objects, Log, "minus", -1);
    Make<FixedRecorder>(Objects, Log, "zero", 0);
    // Calls run in ascending priority (-1, 0, 5), and all calcs finish before the first commit.
    RunGroup(TickGroup_GameFixed);
    EXPECT_EQ(Log, (Lines{"minus:calc", "zero:calc", "five:calc", "minus:commit", "zero:commit",
                          "five:commit"}));
}

TEST_F(TickTest, ExtremePrioritiesSortWithoutOverflow)
{
    // A subtraction of these would overflow and order them backwards.
    Make<EngineRecorder>(Objects, Log, "max", INT32_MAX);
    // For example, INT32_MIN - INT32_MAX overflows, so the comparator has to compare the values,
    // not subtract them.
    Make<EngineRecorder>(Objects, Log, "min", INT32_MIN);
    Make<EngineRecorder>(Objects, Log, "one", 1);
    Make<EngineRecorder>(Objects, Log, "minus", -1);
    // Only presort and calc run, so the log holds calc lines only.
    NTickableManager::GetInstance()->Tick_Presort(TickGroup_Engine);
    NTickableManager::GetInstance()->Tick_CalcUpdate(0, TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"min:calc", "minus:calc", "one:calc", "max:calc"}));
}

TEST_F(TickTest, SortTickablesIsThreeWay)
{
    EngineRecorder low(Log, "low", INT32_MIN), high(Log, "high", INT32_MAX), same(Log, "same", INT32_MAX);
    NTickableBase* a = &low;
    NTickableBase* b = &high;
    NTickableBase* c = &same;
    // The comparator takes the addresses of two element pointers plus a third argument, null here.
    // It returns negative when the first priority is lower, positive when higher and zero when
    // equal.
    EXPECT_LT(NTickableManager::SortTickables(&a, &b, nullptr), 0);
    EXPECT_GT(NTickableManager::SortTickables(&b, &a, nullptr), 0);
    EXPECT_EQ(NTickableManager::SortTickables(&b, &c, nullptr), 0);
}

TEST_F(TickTest, GroupsSelectWhoIsCalled)
{
    auto* engine = Make<EngineRecorder>(Objects, Log, "engine");
    auto* fixed = Make<FixedRecorder>(Objects, Log, "fixed");
    // The fixed recorder belongs to two groups, GameFixed and Render, which is why either mask
    // reaches it.
    EXPECT_EQ(engine->GetTickMask(), 1);
    EXPECT_EQ(fixed->GetTickMask(), 6);

    const struct
    {
        unsigned char mask;
        Lines calls;
    } cases[] = {
        {TickGroup_Engine, {"engine:calc", "engine:commit"}},
        {TickGroup_GameFixed, {"fixed:calc", "fixed:commit"}},
        {TickGroup_Render, {"fixed:calc", "fixed:commit"}},
        {TickGroup_Engine | TickGroup_Render, {"engine:calc", "fixed:calc", "engine:commit", "fixed:commit"}},
        {TickGroup_GameFixed | TickGroup_Render,
         {"fixed:calc", "fixed:calc", "fixed:commit", "fixed:commit"}},
        {0, {}},
    };
    // Each selected group's list runs in turn, so an object in two selected groups is called twice
    // per phase; mask 0 calls nothing.
    for (const auto& c : cases)
    {
        Log.clear();
        RunGroup(c.mask);
        EXPECT_EQ(Log, c.calls) << "mask " << int(c.mask);
    }
}

TEST_F(TickTest, CallsReceiveTheDeltaAndTheWholeMask)
{
    auto* fixed = Make<FixedRecorder>(Objects, Log, "fixed");
    RunGroup(TickGroup_GameFixed | TickGroup_Render | TickGroup_Engine, 0.25f);
    EXPECT_FLOAT_EQ(fixed->LastDelta, 0.25f);
    // The object gets the whole mask, 7, not only the group it was reached through.
    EXPECT_EQ(fixed->LastMask, 7);
}

TEST_F(TickTest, SuppressedObjectsAreSkippedUntilReleased)
{
    Make<EngineRecorder>(Objects, Log, "a", 0);
    auto* b = Make<EngineRecorder>(Objects, Log, "b", 1);
    Make<EngineRecorder>(Objects, Log, "c", 2);
    // A suppressed object stays registered but is skipped in both phases.
    b->SetSuppressTick(true);
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "c:calc", "a:commit", "c:commit"}));

    Log.clear();
    b->SetSuppressTick(false);
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "b:calc", "c:calc", "a:commit", "b:commit", "c:commit"}));
}

TEST_F(TickTest, SuppressingDuringCalcSkipsTheCommitOfThatPass)
{
    auto* a = Make<EngineRecorder>(Objects, Log, "a", 0);
    auto* b = Make<EngineRecorder>(Objects, Log, "b", 1);
    // a has the lower priority and runs first, so b is suppressed before its own calc and gets
    // neither call in this pass.
    a->OnCalc = [b] { b->SetSuppressTick(true); };
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "a:commit"}));
}

TEST_F(TickTest, DuplicateRegistrationTicksTwiceAndUnregistersOnce)
{
    auto* a = Make<EngineRecorder>(Objects, Log, "a");
    NTickableManager* const manager = NTickableManager::GetInstance();
    // Registering an object that is already registered adds a second entry.
    manager->Register(a, TickGroup_Engine);
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "a:calc", "a:commit", "a:commit"}));

    Log.clear();
    // One Unregister removes only one of the two entries.
    manager->Unregister(a, TickGroup_Engine);
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "a:commit"}));
}

TEST_F(TickTest, UnregisteringAnAbsentObjectChangesNothing)
{
    Make<EngineRecorder>(Objects, Log, "a");
    EngineRecorder stranger(Log, "stranger");
    NTickableManager* const manager = NTickableManager::GetInstance();
    // Removing a stranger twice, and removing a from a group it is not in, both leave the list
    // unchanged.
    manager->Unregister(&stranger, TickGroup_Engine);
    manager->Unregister(&stranger, TickGroup_Engine);
    manager->Unregister(Objects[0].get(), TickGroup_GameFixed);
    EXPECT_EQ(manager->GetList(TickGroup_Engine).count, 1u);
    RunGroup(TickGroup_Engine);
    EXPECT_EQ(Log, (Lines{"a:calc", "a:commit"}));
}

TEST_F(TickTest, DestroyedObjectsLeaveTheirLists)
{
    Make<FixedRecorder>(Objects, Log, "a");
    {
        // The temporary joins both its lists on construction and leaves both on destruction.
        FixedRecorder temporary(Log, "temporary");
        EXPECT_EQ(NTickableManager::GetInstance()->GetList(TickGroup_Render).count, 2u);
    }
    NTickableManager* const manager = NTickableManager::GetInstance();
    EXPECT_EQ(manager->GetList(TickGroup_GameFixed).count, 1u);
    EXPECT_EQ(manager->GetList(TickGroup_Render).count, 1u);
    RunGroup(TickGroup_GameFixed);
    EXPECT_EQ(Log, (Lines{"a:calc", "a:commit"}));
}

TEST_F(TickTest, ObjectsOutliveTheManagerSafely)
{
    auto late = std::make_unique<EngineRecorder>(Log, "late");
    // The manager goes first; the recorder's destructor must then not recreate it, which the null
    // Instance confirms.
    NTickableManager::DestroyInstance();
    late.reset();
    EXPECT_EQ(NTickableManager::Instance, nullptr) << "no manager is brought back just to leave it";
}

// Registering and unregistering from inside a pass: who gets called in that
// pass, and what the next full step looks like.
TEST_F(TickTest, ReentrantRegistrationTable)
{
    enum class Action { RegisterNewcomerInCalc, RegisterNewcomerInCommit, UnregisterSelfInCalc,
                        UnregisterEarlierInCalc, UnregisterLaterInCalc, DestroyLaterInCommit };
    const struct
    {
        const char* label;
        Action action;
        Lines firstStep;
        Lines secondStep;
    } cases[] = {
        {"newcomer in calc is reached in the same pass", Action::RegisterNewcomerInCalc,
         {"a:calc", "b:calc", "c:calc", "new:calc", "a:commit", "b:commit", "c:commit", "new:commit"},
         {"a:calc", "b:calc", "c:calc", "new:calc", "a:commit", "b:commit", "c:commit", "new:commit"}},
        {"newcomer in commit gets a commit without a calc", Action::RegisterNewcomerInCommit,
         {"a:calc", "b:calc", "c:calc", "a:commit", "b:commit", "c:commit", "new:commit"},
         {"a:calc", "b:calc", "c:calc", "new:calc", "a:commit", "b:commit", "c:commit", "new:commit"}},
        {"self removal does not skip the next object", Action::UnregisterSelfInCalc,
         {"a:calc", "b:calc", "c:calc", "a:commit", "c:commit"},
         {"a:calc", "c:calc", "a:commit", "c:commit"}},
        {"removing an earlier object does not skip the next one", Action::UnregisterEarlierInCalc,
         {"a:calc", "b:calc", "c:calc", "b:commit", "c:commit"},
         {"b:calc", "c:calc", "b:commit", "c:commit"}},
        {"removing a later object drops it from the pass", Action::UnregisterLaterInCalc,
         {"a:calc", "b:calc", "a:commit", "b:commit"},
         {"a:calc", "b:calc", "a:commit", "b:commit"}},
        {"destroying a later object in commit", Action::DestroyLaterInCommit,
         {"a:calc", "b:calc", "c:calc", "a:commit", "b:commit"},
         {"a:calc", "b:calc", "a:commit", "b:commit"}},
    };

    for (const auto& c : cases)
    {
        Log.clear();
        Objects.clear();
        // A new manager for each case, so lists from earlier cases do not carry over.
        NTickableManager::DestroyInstance();
        auto* a = Make<EngineRecorder>(Objects, Log, "a", 0);
        auto* b = Make<EngineRecorder>(Objects, Log, "b", 1);
        auto* c3 = Make<EngineRecorder>(Objects, Log, "c", 2);
        std::unique_ptr<EngineRecorder> newcomer;
        NTickableManager* const manager = NTickableManager::GetInstance();
        bool done = false;
        // Wraps an action so it fires only in the first step; the second step then shows the
        // steady state.
        auto once = [&done](auto f) {
            return [&done, f] {
                if (!done)
                {
                    done = true;
                    f();
                }
            };
        };
        switch (c.action)
        {
        case Action::RegisterNewcomerInCalc:
            // The newcomer has priority 3, so it sorts after c. Registered during calc, it is
            // still reached by the same calc loop.
            b->OnCalc = once([&] { newcomer = std::make_unique<EngineRecorder>(Log, "new", 3); });
            break;
        case Action::RegisterNewcomerInCommit:
            b->OnCommit = once([&] { newcomer = std::make_unique<EngineRecorder>(Log, "new", 3); });
            break;
        case Action::UnregisterSelfInCalc:
            b->OnCalc = once([&] { manager->Unregister(b, TickGroup_Engine); });
            break;
        case Action::UnregisterEarlierInCalc:
            b->OnCalc = once([&] { manager->Unregister(a, TickGroup_Engine); });
            break;
        case Action::UnregisterLaterInCalc:
            b->OnCalc = once([&] { manager->Unregister(c3, TickGroup_Engine); });
            break;
        case Action::DestroyLaterInCommit:
            // Pops and destroys c, the last one pushed; its commit in this pass must not be
            // called.
            b->OnCommit = once([&] { Objects.pop_back(); });
            break;
        }
        RunGroup(TickGroup_Engine);
        EXPECT_EQ(Log, c.firstStep) << c.label;
        Log.clear();
        RunGroup(TickGroup_Engine);
        EXPECT_EQ(Log, c.secondStep) << c.label;
    }
}

TEST_F(TickTest, GrowthDuringAPassKeepsEveryObject)
{
    // Many registrations from one tick move the list's storage several times.
    auto* a = Make<EngineRecorder>(Objects, Log, "a");
    // Forty registrations from inside one calc; the loop must keep reaching appended entries after
    // the storage moves. That gives 1 + 40 = 41 log lines, ending with s39.
    std::vector<std::unique_ptr<EngineRecorder>> spawned;
    a->OnCalc = [&] {
        if (spawned.empty())
            for (int i = 0; i < 40; ++i)
                spawned.push_back(std::make_unique<EngineRecorder>(Log, "s" + std::to_string(i), 1));
    };
    // With no presort, the spawned objects run in append order after a.
    NTickableManager::GetInstance()->Tick_CalcUpdate(0, TickGroup_Engine);
    ASSERT_EQ(Log.size(), 41u);
    EXPECT_EQ(Log.back(), "s39:calc");
}

// The lists are only re-sorted when something could have broken their order:
// each of these changes between two steps must show in the second step.
TEST_F(TickTest, OrderFollowsChangesBetweenSteps)
{
    enum class Change { RaisePriority, LowerPriorityOfLast, RegisterLowInCalc, UnregisterMiddle };
    const struct
    {
        const char* label;
        Change change;
        Lines secondStep;
    } cases[] = {
        {"raised priority moves to the end", Change::RaisePriority, {"b:calc", "c:calc", "a:calc"}},
        {"lowered priority moves to the front", Change::LowerPriorityOfLast, {"c:calc", "a:calc", "b:calc"}},
        {"newcomer from a pass takes its place", Change::RegisterLowInCalc,
         {"new:calc", "a:calc", "b:calc", "c:calc"}},
        {"removal keeps the order of the rest", Change::UnregisterMiddle, {"a:calc", "c:calc"}},
    };
    for (const auto& c : cases)
    {
        Log.clear();
        Objects.clear();
        NTickableManager::DestroyInstance();
        NTickableManager* const manager = NTickableManager::GetInstance();
        // Priorities 10, 20 and 30 run in that order before any change.
        auto* a = Make<EngineRecorder>(Objects, Log, "a", 10);
        auto* b = Make<EngineRecorder>(Objects, Log, "b", 20);
        auto* c3 = Make<EngineRecorder>(Objects, Log, "c", 30);
        std::unique_ptr<EngineRecorder> newcomer;
        manager->Tick_Presort(TickGroup_Engine);
        manager->Tick_CalcUpdate(0, TickGroup_Engine);
        ASSERT_EQ(Log, (Lines{"a:calc", "b:calc", "c:calc"})) << c.label;
        switch (c.change)
        {
        // 40 is above 30, so a moves to the end.
        case Change::RaisePriority: a->SetPriority(40); break;
        case Change::LowerPriorityOfLast: c3->SetPriority(0); break;
        case Change::RegisterLowInCalc:
            b->OnCalc = [&] {
                if (!newcomer)
                    newcomer = std::make_unique<EngineRecorder>(Log, "new", 0);
            };
            // This extra calc pass registers the priority-0 newcomer; the presort below must then
            // move it to the front.
            manager->Tick_CalcUpdate(0, TickGroup_Engine);
            // Cleared so that the checked step adds nobody.
            b->OnCalc = nullptr;
            break;
        case Change::UnregisterMiddle: manager->Unregister(b, TickGroup_Engine); break;
        }
        Log.clear();
        manager->Tick_Presort(TickGroup_Engine);
        manager->Tick_CalcUpdate(0, TickGroup_Engine);
        EXPECT_EQ(Log, c.secondStep) << c.label;
    }
}
