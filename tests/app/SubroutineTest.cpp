// Subroutines: the manager's records, walks and finishes, and the timed
// subroutine's duration, skip and confirm rules, run through the frame loop
// on a hand-stepped clock with keys from the fake input backend.

#include "app/NTimedSubroutine.h"

#include "content/ContentTestSupport.h"
#include "render/NFont.h"

#include "SubroutineTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/GlyphTableBytes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Each Recorder appends "<label> <call>" here, so one vector shows the order of calls across every
// subroutine of a test; SetUp and the table loops clear it.
std::vector<std::string> Log;
// Counts Recorder destructors, showing whether the manager deleted a subroutine it finished or
// refused.
int Destroyed = 0;

// A timed subroutine that logs its calls under its label and can run a
// test's action from inside its Update or Deinit.
class Recorder : public NTimedSubroutine
{
public:
    // A null name leaves defaultName as NTimedSubroutine set it; the nameless case shows that such
    // a start is refused unless the starter passes a name.
    Recorder(std::string labelText, float length, const char* name = nullptr, int priority = -1)
        : label(std::move(labelText))
    {
        duration = length;
        if (name != nullptr)
            defaultName = NHashedString(name);
        defaultPriority = priority;
    }
    ~Recorder() override { ++Destroyed; }

    // The base Init runs before the log entry.
    void Init() override
    {
        NTimedSubroutine::Init();
        Log.push_back(label + " Init");
    }
    // The hook runs after the log entry, so anything it starts or finishes is logged after
    // "<label> Deinit".
    void Deinit() override
    {
        Log.push_back(label + " Deinit");
        if (onDeinit)
            onDeinit();
    }
    // The entry is logged before the base Update, and the hook runs after it: the hook sees
    // elapsed and the prompt state already advanced for this call, and it cannot change the result
    // returned to the manager.
    bool Update(float time, float delta) override
    {
        Log.push_back(label + " Update");
        ++updates;
        const bool result = NTimedSubroutine::Update(time, delta);
        if (onUpdate)
            onUpdate();
        return result;
    }

    std::string label;
    // Counts Update calls, including those the base class ends the subroutine in.
    int updates = 0;
    std::function<void()> onUpdate;
    std::function<void()> onDeinit;
};

// GamePaused also reports true while menuOpen is set, so a case can pause the game for a single
// frame; the prompt is drawn only once menuFont is set.
class SubroutineGame : public NBaseGame
{
public:
    using NBaseGame::AllocateRings;
    bool GamePaused() override { return menuOpen || NBaseGame::GamePaused(); }
    NFont* GetDefaultMenuFont() override { return menuFont; }
    bool menuOpen = false;
    NFont* menuFont = nullptr;
};

class SubroutineTest : public SubroutineFrameTest<SubroutineGame, content_test::TempFolderTest>
{
protected:
    // LastUsedControl is static and outlives each test, so it is reset here so that no earlier key
    // press can leak into a later test's prompt.
    void SetUp() override
    {
        SubroutineFrameTest::SetUp();
        Log.clear();
        Destroyed = 0;
        NTimedSubroutine::LastUsedControl = NHashedString();
        // TearDown destroys the manager, so each test fetches its instance again after the base
        // SetUp.
        mgr = NSubroutineMgr::GetInstance();
    }

    NSubroutineMgr* mgr = nullptr;
};

TEST_F(SubroutineTest, ASubroutineWithoutDurationRunsInitAndDeinitAtOnce)
{
    // A duration of 0 ends the subroutine inside RunSubroutine itself: after the call, instant
    // already points at a deleted object.
    Recorder* const instant = new Recorder("instant", 0.0f, "Instant");
    EXPECT_TRUE(mgr->RunSubroutine(instant, NHashedString(), -1));
    EXPECT_EQ(Log, (std::vector<std::string>{"instant Init", "instant Deinit"}));
    EXPECT_EQ(Destroyed, 1);
    EXPECT_FALSE(mgr->IsSubroutineRunning(NHashedString("Instant")));
    Frame(0.1);
    EXPECT_EQ(Log.size(), 2u) << "it is never updated";
}

TEST_F(SubroutineTest, NamesAreUniqueAndDefaultsFillWhatTheStarterLeavesOut)
{
    Recorder* const first = new Recorder("first", 5.0f, "Intro", 3);
    ASSERT_TRUE(mgr->RunSubroutine(first, NHashedString(), -1));
    ASSERT_NE(mgr->GetRecordWithName(NHashedString("Intro")), nullptr);
    EXPECT_EQ(mgr->GetRecordWithName(NHashedString("Intro"))->priority, 3);
    EXPECT_EQ(mgr->GetSubroutine(NHashedString("Intro")), first);

    // Refusals outside a walk leave the object with the caller, so stack Recorders can be refused
    // without being deleted twice.
    Recorder same("same name", 5.0f, "Intro");
    EXPECT_FALSE(mgr->RunSubroutine(&same, NHashedString(), -1));
    Recorder nameless("nameless", 5.0f);
    // A priority alone is not enough: with no name from either the starter or the default, the
    // start is refused.
    EXPECT_FALSE(mgr->RunSubroutine(&nameless, NHashedString(), 2));
    // A null subroutine is refused even when a name is given.
    EXPECT_FALSE(mgr->RunSubroutine(nullptr, NHashedString("Null"), 0));
    EXPECT_EQ(mgr->records.count, 1u);
    EXPECT_EQ(Log, std::vector<std::string>{"first Init"}) << "refused subroutines are not started";

    Recorder* const named = new Recorder("named", 5.0f, "Intro");
    // Both the name "Other" and the priority 7 replace the defaults "Intro" and -1, so the name no
    // longer clashes with the running record.
    EXPECT_TRUE(mgr->RunSubroutine(named, NHashedString("Other"), 7)) << "the starter's name wins";
    EXPECT_EQ(mgr->GetRecordWithName(NHashedString("Other"))->priority, 7);
}

TEST_F(SubroutineTest, RecordsAreUpdatedLowestPriorityFirst)
{
    // The start order 5, 1, 3 differs from the expected update order, so the test shows that
    // records are sorted by priority rather than kept in insertion order.
    mgr->RunSubroutine(new Recorder("five", 5.0f), NHashedString("Five"), 5);
    mgr->RunSubroutine(new Recorder("one", 5.0f), NHashedString("One"), 1);
    mgr->RunSubroutine(new Recorder("three", 5.0f), NHashedString("Three"), 3);
    Log.clear();
    Frame(0.1);
    EXPECT_EQ(Log, (std::vector<std::string>{"one Update", "three Update", "five Update"}));
}

TEST_F(SubroutineTest, GameTimeAdvancesPerStepAndEngineTimePerFrame)
{
    SetGameRate(60.0f);
    Recorder* const onGame = new Recorder("game", 100.0f);
    Recorder* const onEngine = new Recorder("engine", 100.0f);
    onEngine->bGameTime = false;
    mgr->RunSubroutine(onGame, NHashedString("Game"), 0);
    mgr->RunSubroutine(onEngine, NHashedString("Engine"), 0);

    // At 60 steps a second, 0.06 s makes 3 whole steps of 1/60 (0.05 s), carrying 0.01 s over. The
    // engine-time subroutine gets one update with the whole 0.06.
    Frame(0.06);
    EXPECT_EQ(game->stepCount, 3);
    EXPECT_EQ(onGame->updates, 3);
    EXPECT_NEAR(onGame->elapsed, 3.0f / 60.0f, 1e-5);
    EXPECT_EQ(onEngine->updates, 1);
    EXPECT_NEAR(onEngine->elapsed, 0.06f, 1e-5);

    // The 0.01 carried over plus 0.005 makes 0.015, which is below one step of 0.0167, so no step
    // runs and stepCount counts per frame.
    Frame(0.005);
    EXPECT_EQ(game->stepCount, 0);
    EXPECT_EQ(onGame->updates, 3) << "a frame without steps does not update game-time subroutines";
    EXPECT_EQ(onEngine->updates, 2);
    EXPECT_NEAR(onEngine->elapsed, 0.065f, 1e-5);
}

TEST_F(SubroutineTest, BlockingEndsInTheFrameTheRecordGoes)
{
    Recorder* const blocker = new Recorder("blocker", 0.25f);
    blocker->bBlocksInput = true;
    mgr->RunSubroutine(blocker, NHashedString("Blocker"), 0);
    // Blocking starts with RunSubroutine, before any frame.
    EXPECT_TRUE(game->IsBlockingInput());
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(game->IsBlockingInput());
    // Elapsed goes from 0.2 to 0.3, past 0.25. The record ends and stops blocking within this same
    // frame.
    Frame(0.1);
    EXPECT_FALSE(mgr->IsSubroutineRunning(NHashedString("Blocker")));
    EXPECT_FALSE(game->IsBlockingInput());
    EXPECT_EQ(Log.back(), "blocker Deinit");
}

TEST_F(SubroutineTest, StartsDuringAWalkWaitForItsEnd)
{
    Recorder* const starter = new Recorder("starter", 5.0f);
    bool runningInside = true;
    int refusedDestroyed = -1;
    starter->onUpdate = [&]
    {
        // The hook acts only in the first update, so the starts happen exactly once.
        if (starter->updates != 1)
            return;
        EXPECT_TRUE(mgr->RunSubroutine(new Recorder("late", 5.0f), NHashedString("Late"), 0));
        // Queued under a name that is running by the time the walk ends.
        EXPECT_TRUE(mgr->RunSubroutine(new Recorder("clash", 5.0f), NHashedString("Starter"), 0));
        runningInside = mgr->IsSubroutineRunning(NHashedString("Late"));
        // Destroyed is still 0 inside the walk, so the refused start is deleted only after the
        // walk ends.
        refusedDestroyed = Destroyed;
    };
    mgr->RunSubroutine(starter, NHashedString("Starter"), 9);
    Frame(0.1);
    EXPECT_FALSE(runningInside) << "the start waited for the walk's end";
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("Late")));
    EXPECT_EQ(mgr->records.count, 2u);
    EXPECT_EQ(refusedDestroyed, 0);
    EXPECT_EQ(Destroyed, 1) << "the refused queued start was deleted, not leaked";
    // "late" has Init but no Update in this frame, and "clash" never gets Init.
    EXPECT_EQ(Log, (std::vector<std::string>{"starter Init", "starter Update", "late Init"}));
}

TEST_F(SubroutineTest, ASubroutineStartedFromADeinitDuringFinishAllRunsAfterwards)
{
    Recorder* const splash = new Recorder("splash", 5.0f);
    splash->onDeinit = [&] { mgr->RunSubroutine(new Recorder("game", 5.0f), NHashedString("Game"), 0); };
    mgr->RunSubroutine(splash, NHashedString("Splash"), 0);
    mgr->RunSubroutine(new Recorder("other", 5.0f), NHashedString("Other"), 1);
    // The log shows "game Init" after "other Deinit": the start made from splash's Deinit waits
    // until every record that was running has finished.
    mgr->FinishAllSubroutines();
    EXPECT_EQ(Log, (std::vector<std::string>{"splash Init", "other Init", "splash Deinit", "other Deinit",
                                             "game Init"}));
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("Game")));
    EXPECT_EQ(mgr->records.count, 1u);
    EXPECT_FALSE(mgr->bIterating);
}

TEST_F(SubroutineTest, FinishesAskedForDuringAWalkEndTheRecordsThere)
{
    struct Case
    {
        const char* name;
        // What the second of three records (priorities 0, 1, 2) does in its
        // first update.
        std::function<void(NSubroutineMgr*)> action;
        std::vector<std::string> log;
        std::vector<std::string> left;
    };
    // In "finishing one not yet updated", B finishes C, so C's Deinit replaces its Update. That
    // Deinit finishes A, which was already updated, and A ends after it. Only B is left.
    const Case cases[] = {
        {"finishing itself",
         [](NSubroutineMgr* m) { m->FinishSubroutine(NHashedString("B")); },
         {"a Update", "b Update", "b Deinit", "c Update"},
         {"A", "C"}},
        {"finishing one already updated",
         [](NSubroutineMgr* m) { m->FinishSubroutine(NHashedString("A")); },
         {"a Update", "b Update", "c Update", "a Deinit"},
         {"B", "C"}},
        {"finishing one not yet updated",
         [](NSubroutineMgr* m) { m->FinishSubroutine(NHashedString("C")); },
         {"a Update", "b Update", "c Deinit", "a Deinit"},
         {"B"}},
        {"finishing all",
         [](NSubroutineMgr* m) { m->FinishAllSubroutines(); },
         {"a Update", "b Update", "b Deinit", "c Deinit", "a Deinit"},
         {}},
        {"finishing a name that is not running",
         [](NSubroutineMgr* m) { m->FinishSubroutine(NHashedString("Nobody")); },
         {"a Update", "b Update", "c Update"},
         {"A", "B", "C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table skips the fixture's SetUp between cases, so a fresh manager, Log and count are
        // made here.
        NSubroutineMgr::DestroyInstance();
        mgr = NSubroutineMgr::GetInstance();
        Log.clear();
        Destroyed = 0;
        Recorder* const a = new Recorder("a", 5.0f);
        Recorder* const b = new Recorder("b", 5.0f);
        Recorder* const c2 = new Recorder("c", 5.0f);
        NSubroutineMgr* const m = mgr;
        // c is captured by reference and is used only within this iteration; m is captured by
        // value.
        b->onUpdate = [&c, m] { c.action(m); };
        // C finishes A from its own Deinit when ended before A's turn comes
        // round again: the walk ends records marked behind it too.
        c2->onDeinit = [m] { m->FinishSubroutine(NHashedString("A")); };
        mgr->RunSubroutine(a, NHashedString("A"), 0);
        mgr->RunSubroutine(b, NHashedString("B"), 1);
        mgr->RunSubroutine(c2, NHashedString("C"), 2);
        // Clears the Init entries, so only the walk is compared.
        Log.clear();
        // Update_Game is called directly instead of Frame, so exactly one walk runs, with no frame
        // loop around it.
        mgr->Update_Game(0.0f, 0.1f);
        EXPECT_EQ(Log, c.log);
        std::vector<std::string> left;
        // Names are interned without regard to letter case and keep the first
        // spelling seen in the process, so they are compared in capitals.
        for (const NSubroutineMgr::NSubroutineRecord* record : mgr->records)
        {
            std::string name = record->name.getString();
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            left.push_back(name);
        }
        EXPECT_EQ(left, c.left);
        // Each record that was finished was also deleted.
        EXPECT_EQ(Destroyed, 3 - static_cast<int>(c.left.size()));
        // The flag is cleared after the walk even when FinishAllSubroutines ran inside it.
        EXPECT_FALSE(mgr->bIterating);
    }
}

TEST_F(SubroutineTest, WalkingRunningSubroutinesAllocatesNothing)
{
    // Plain NTimedSubroutine is used instead of Recorder, because Recorder builds log strings and
    // those would count as allocations.
    NTimedSubroutine* const onGame = new NTimedSubroutine();
    onGame->duration = 100.0f;
    NTimedSubroutine* const prompting = new NTimedSubroutine();
    prompting->duration = 100.0f;
    prompting->confirmTime = 50.0f;
    // With time left on the confirm prompt and a control name set, the prompt's drawing path runs
    // as well.
    prompting->confirmTimeLeft = 50.0f;
    NTimedSubroutine::LastUsedControl = NHashedString("Accept");
    NTimedSubroutine* const onEngine = new NTimedSubroutine();
    onEngine->duration = 100.0f;
    onEngine->bGameTime = false;
    mgr->RunSubroutine(onGame, NHashedString("Game"), 1);
    mgr->RunSubroutine(prompting, NHashedString("Prompting"), 2);
    mgr->RunSubroutine(onEngine, NHashedString("Engine"), 3);
    // This call sits outside the counter on purpose, because the prompt text is built in it.
    mgr->Update_Game(0.0f, 0.1f); // the prompt text is built once
    uint64_t allocations = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
        {
            mgr->Update_Engine(0.0f, 0.1f);
            mgr->Update_Game(0.0f, 0.1f);
            EXPECT_FALSE(mgr->IsBlockingInput());
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // 1.1 comes from 11 Update_Game calls of 0.1 (one before the loop and ten in it). 1.0 comes
    // from the 10 Update_Engine calls alone, so each kind of update advances only its own
    // subroutines.
    EXPECT_NEAR(onGame->elapsed, 1.1f, 1e-4);
    EXPECT_NEAR(onEngine->elapsed, 1.0f, 1e-4);
    EXPECT_GT(prompting->confirmTimeLeft, 0.0f);
}

// ---- Skipping ---------------------------------------------------------------------

enum class Outcome
{
    // The subroutine keeps running, and its prompt only counts down by the frame.
    Nothing,
    // The confirm prompt shows, refilled to about confirmTime.
    Prompt,
    // The subroutine has ended.
    Skip,
};

struct Press
{
    double at; // elapsed seconds before the press frame
    Outcome outcome;
};

TEST_F(SubroutineTest, SkipPressesFollowTheDelayAndConfirmRules)
{
    struct Case
    {
        const char* name;
        float skipDelay;
        float confirmTime;
        SDL_Scancode key;
        // Held through the press (SDL_SCANCODE_UNKNOWN for none).
        SDL_Scancode alt;
        bool paused;
        float fixedGameFPS;
        std::vector<Press> presses;
    };
    constexpr SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
    // In the first case, with a delay of 1 and a confirm time of 2, a press at 0.5 is too early. A
    // press at 1.2 shows the prompt until about 3.2, so the press at 3.0 skips. In the second case
    // the press at 3.5 comes after the prompt has run out, so it shows the prompt again. At 60
    // steps a second one 0.1 s frame runs 6 steps with the key down, but the press counts once.
    const Case cases[] = {
        {"too early, then the prompt, then a skip while it shows", 1.0f, 2.0f, SDL_SCANCODE_RETURN, none, false, 0,
         {{0.5, Outcome::Nothing}, {1.2, Outcome::Prompt}, {3.0, Outcome::Skip}}},
        {"a press after the prompt ran out shows it again", 1.0f, 2.0f, SDL_SCANCODE_RETURN, none, false, 0,
         {{1.2, Outcome::Prompt}, {3.5, Outcome::Prompt}, {3.7, Outcome::Skip}}},
        {"without confirm time one press skips", 1.0f, 0.0f, SDL_SCANCODE_RETURN, none, false, 0,
         {{1.2, Outcome::Skip}}},
        {"Cancel skips as well", 1.0f, 0.0f, SDL_SCANCODE_ESCAPE, none, false, 0, {{1.2, Outcome::Skip}}},
        {"never with Alt held", 1.0f, 0.0f, SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT, false, 0,
         {{1.2, Outcome::Nothing}}},
        {"Cancel never with Left Alt held", 1.0f, 0.0f, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_LALT, false, 0,
         {{1.2, Outcome::Nothing}}},
        {"nor shows the prompt with Right Alt held", 1.0f, 2.0f, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RALT, false, 0,
         {{1.2, Outcome::Nothing}, {1.5, Outcome::Nothing}}},
        {"never while paused", 1.0f, 0.0f, SDL_SCANCODE_RETURN, none, true, 0, {{1.2, Outcome::Nothing}}},
        {"never below a skip delay of 0", -1.0f, 0.0f, SDL_SCANCODE_RETURN, none, false, 0,
         {{1.2, Outcome::Nothing}}},
        {"one press over several steps of a frame only shows the prompt", 1.0f, 2.0f, SDL_SCANCODE_RETURN, none,
         false, 60, {{1.2, Outcome::Prompt}}},
    };
    const NHashedString name("Skippable");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new game, clock, keys, manager and LastUsedControl.
        TearDown();
        SetUp();
        SetGameRate(c.fixedGameFPS);
        Recorder* const sub = new Recorder("sub", 100.0f);
        sub->skipDelay = c.skipDelay;
        sub->confirmTime = c.confirmTime;
        mgr->RunSubroutine(sub, name, 0);
        Frame(0.1); // the first frame reads no edge
        for (const Press& press : c.presses)
        {
            SCOPED_TRACE(press.at);
            // Frames of 0.1 s run until elapsed is within 0.05 of the press time. For 1.2 they
            // stop at 1.2, so the key is read in the frame after that.
            while (sub->elapsed < press.at - 0.05)
                Frame(0.1);
            // This is kept to check a Nothing press: only the frame's 0.1 may come off the prompt.
            const float promptBefore = sub->confirmTimeLeft;
            keys.keys[c.key] = 1;
            if (c.alt != none)
                keys.keys[c.alt] = 1;
            game->menuOpen = c.paused;
            Frame(0.1);
            keys.keys[c.key] = 0;
            game->menuOpen = false;
            if (press.outcome == Outcome::Skip)
            {
                EXPECT_FALSE(mgr->IsSubroutineRunning(name));
                break;
            }
            // ASSERT stops the case here, so a subroutine that has already ended and been deleted
            // is never read.
            ASSERT_TRUE(mgr->IsSubroutineRunning(name));
            if (press.outcome == Outcome::Prompt)
                EXPECT_GT(sub->confirmTimeLeft, c.confirmTime - 0.2f);
            else
                EXPECT_EQ(sub->confirmTimeLeft > 0.0f, promptBefore - 0.1f > 0.0f);
            // Releasing the key for a frame makes the next press a new edge.
            Frame(0.1); // the key goes up
        }
    }
}

TEST_F(SubroutineTest, ThePromptNamesTheControlThatShowedIt)
{
    MakeFolder("content");
    // The %s is replaced by the text of the control that showed the prompt.
    WriteFile("content/General.txt", "Confirm=Press %s again to skip\n");
    NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
    NLocMgr::GetInstance()->AddStringFile("General.txt", true);
    Recorder* const sub = new Recorder("sub", 100.0f);
    sub->skipDelay = 0.0f;
    sub->confirmTime = 2.0f;
    mgr->RunSubroutine(sub, NHashedString("Prompted"), 0);
    Frame(0.1);
    // Escape is bound to the control named Cancel by the default engine bindings made in SetUp.
    keys.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.1);
    EXPECT_EQ(NTimedSubroutine::LastUsedControl, NHashedString("Cancel"));
    // The control's display text is not fixed here; it only has to be non-empty and to appear in
    // the prompt.
    const std::string control = sub->skipControlString.text.c_str();
    ASSERT_FALSE(control.empty());
    EXPECT_EQ(std::string(sub->confirmText.c_str()), "Press " + control + " again to skip");
}

TEST_F(SubroutineTest, ThePromptIsDrawnShadowedInTheMenuFontsBottomRightCorner)
{
    MakeFolder("content");
    WriteFile("content/General.txt", "Confirm=AAA\n");
    NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
    NLocMgr::GetInstance()->AddStringFile("General.txt", true);
    // Lines 14 high, each 'A' 10 across: at scale 56 / 14 * 0.65 = 2.6 the
    // prompt is 78 x 36.4.
    NFont font;
    const std::string table = GlyphTable::Bytes(true, 14, {{'A', 8, 0, 0, 1, 1, 1, 1}});
    ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    Recorder* const sub = new Recorder("sub", 100.0f);
    sub->confirmTime = 2.0f;
    mgr->RunSubroutine(sub, NHashedString("Prompted"), 0);

    sub->confirmTimeLeft = 1.0f;
    // Update is called directly with the time set by hand, skipping both the manager and the skip
    // delay.
    sub->Update(0.0f, 0.1f);
    EXPECT_EQ(font.GetQueue().count, 0u) << "without a menu font nothing is drawn";

    game->menuFont = &font;
    sub->Update(0.0f, 0.1f);
    const NUtilVector<NFont::QueuedString>& queue = font.GetQueue();
    // The shadow is queued first, then the text.
    ASSERT_EQ(queue.count, 2u);
    const NColor8 white(255, 255, 255, 255);
    const struct
    {
        float x, y;
        bool shadow;
    } expected[] = {{916.0f, 701.6f, true}, {914.0f, 699.6f, false}};
    for (uint32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const NFont::QueuedString& s = queue[i];
        EXPECT_EQ(std::string(s.text, size_t(s.length)), "AAA");
        EXPECT_NEAR(s.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(s.y, expected[i].y, 1e-3f);
        EXPECT_FLOAT_EQ(s.xScale, 2.6f);
        EXPECT_FLOAT_EQ(s.yScale, 2.6f);
        EXPECT_EQ(s.wrapWidth, 0.0f);
        EXPECT_EQ(s.heightLimit, 0.0f);
        if (expected[i].shadow)
            EXPECT_EQ(s.topColour, NColor8(0, 0, 0, 255));
        else
            EXPECT_EQ(s.topColour, white);
    }

    // Once the prompt has run out nothing more is queued.
    sub->confirmTimeLeft = 0.05f;
    // 0.05 left minus 0.1 runs the prompt out. The queue keeps its two earlier entries and gains
    // none.
    sub->Update(0.0f, 0.1f);
    EXPECT_EQ(font.GetQueue().count, 2u);
}

TEST_F(SubroutineTest, ATimedSubroutineEndsWhenItsDurationIsReached)
{
    Recorder* const sub = new Recorder("sub", 0.35f);
    mgr->RunSubroutine(sub, NHashedString("Timed"), 0);
    // After three frames elapsed is 0.3, short of 0.35. The fourth frame takes it to 0.4, and the
    // subroutine ends.
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("Timed")));
    Frame(0.1);
    EXPECT_FALSE(mgr->IsSubroutineRunning(NHashedString("Timed")));
    EXPECT_EQ(Log.back(), "sub Deinit");
}
} // namespace
