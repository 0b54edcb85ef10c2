// The logic language's built-in actions: each line as the logic core runs
// it, against the variables and components of the parties, with the edge
// cases of every handler as tables; the coin spawn against an independent
// computation of its launch; the dialog start, resting, picking up; and a
// chest written in XML whose touch, timer and script spawn coins and delete it
// for good, through the sweep and a save and reload of the saved-state store.

#include "components/NDefaultActionCallbacks.h"

#include "app/NBaseGame.h"
#include "audio/NAudioMgr.h"
#include "audio/NSound.h"
#include "audio/NSoundInst.h"
#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionResult.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCheckpointComponent.h"
#include "components/NDefaultCreationCallbacks.h"
#include "components/NDialogConsumerComponent.h"
#include "components/NGameplayHooks.h"
#include "components/NHealthComponent.h"
#include "components/NPickupComponent.h"
#include "components/NRenderableComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NShadowComponent.h"
#include "components/NTimerComponent.h"
#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"
#include "core/NRandom.h"
#include "core/NTickable.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinedComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NDialogComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"
#include "entity/NSerialResource.h"

#include "audio/AudioTestSupport.h"
#include "collision/CollisionTestSupport.h"
#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "support/RecordingAudioObserver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
// The application as the actions see it: it records the dialog cues and the
// checkpoints reached, and can run a test's code when a dialog cue plays.
class ActionGame : public NBaseGame
{
public:
    // Records the cue before calling onCue, so a test whose callback destroys an entity still sees
    // the cue in the list; InitDialogStopsWhenTheConsumerIsGoneAfterTheApplicationsCue uses this
    // to end the listener during the action.
    void PlayDialogAudio(DialogAudioCue cue) override
    {
        cues.push_back(cue);
        if (onCue)
            onCue();
    }
    // Stores the pair as (checkpoint, activator); the checkpoint test expects the checkpoint
    // component's handle first and the acting self second.
    void GameDoCheckpoint(NHandle checkpoint, NHandle activator) override
    {
        checkpoints.push_back({checkpoint, activator});
    }
    // Each dialog cue in the order played, cleared by tests between cases.
    std::vector<int> cues;
    // Optional hook run after each recorded cue; empty unless a test sets it.
    std::function<void()> onCue;
    std::vector<std::pair<NHandle, NHandle>> checkpoints;
};

// State of a linear congruential generator stepped by SeededRand; the spawn test sets it to 77
// both before the action and before its own recomputation, so both see the same sequence of draws.
uint32_t SeededState = 1;
int SeededRand()
{
    // Unsigned arithmetic wraps modulo 2^32, so the step never overflows into undefined behaviour.
    SeededState = SeededState * 1103515245u + 12345u;
    // Drops the lowest bit and masks to 31 bits, so every draw lies in [0, 2147483647]; dividing
    // by 2^31 then gives a value in [0, 1), which is what the spawn test's recomputation assumes.
    return static_cast<int>((SeededState >> 1) & 0x7FFFFFFFu);
}
// Always returns the top of rand()'s range, pushing every random value in the spawn to just under
// 1.
int LargestDraw() { return RAND_MAX; }

// A variable as text: "int 5", "float 1.5", "string Bob", "bool true" or "none".
std::string Describe(NEntity& entity, const char* name)
{
    // Filled only when the variable exists; a missing data component or an unknown name both
    // describe as "none".
    GenericData value;
    NDataComponent* const data = entity.GetComponent<NDataComponent>();
    if (data == nullptr || !data->GetValue(NHashedString(name), value))
        return "none";
    // Dispatches on the stored type, so "int 3" and "float 1.5" distinguish a value that changed
    // type from one that only changed number.
    switch (value.type)
    {
    case GDT_Int:
        return "int " + std::to_string(value.data.intVal);
    case GDT_Float:
    {
        char text[32];
        // %g drops trailing zeros, so 1.5 prints as "float 1.5" rather than "float 1.500000".
        std::snprintf(text, sizeof text, "float %g", static_cast<double>(value.data.floatVal));
        return text;
    }
    case GDT_Bool:
        return value.data.boolVal ? "bool true" : "bool false";
    case GDT_String:
        return std::string("string ") + value.data.stringVal.c_str();
    default:
        // Any other type prints with its numeric tag, which no expected string in these tables
        // matches.
        return "type " + std::to_string(value.type);
    }
}

// Declares the variable with CreateMappedValue before setting it; the value is set only after the
// name has been created.
void SetVariable(NEntity& entity, const char* name, const GenericData& value)
{
    // The returned component is used for both calls below, whether newly added or not.
    NDataComponent* const data = entity.AddComponent<NDataComponent>();
    data->CreateMappedValue(NHashedString(name));
    data->SetValue(NHashedString(name), value);
}

class DefaultActionCallbacksTest : public content_test::TempFolderTest
{
protected:
    // Clears every static registry before Install so each test starts with exactly one copy of the
    // default tables, then points NCore::Instance at the recording game so the actions reach it.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ResetCollisionWorld();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
        NString::SeedStandardSymbols();
        // Static state survives between tests, so each table is emptied here as well as in
        // TearDown.
        NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
        NLogicCore::DeferredActions.clear();
        NLogicCore::DeferredCalls.clear();
        NLogicApplicator::ActionCallbacks.clear();
        NDefinitionApplicator::CreationCallbacks.clear();
        NDefaultActionCallbacks::ResetMap();
        NDefaultCreationCallbacks::ResetMap();
        // What the application's start-up installs.
        NGameplayHooks::Install();
        // Set before the entities are made, so anything they look up through NCore::Instance finds
        // this game.
        NCore::Instance = game = new ActionGame();
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
    }
    // Tears down in reverse: the test's own entities first, then the game's entity lists, then the
    // game, hooks, tables and singletons, so no entity outlives the managers it uses.
    void TearDown() override
    {
        // Destroyed before the game's lists are cleared, so they are gone before the game itself
        // is deleted.
        self.reset();
        other.reset();
        game->ClearDynamicEntities(false);
        game->ClearPersistentEntities(false);
        delete game;
        NCore::Instance = nullptr;
        NGameplayHooks::Remove();
        NLogicCore::DeferredActions.clear();
        NLogicCore::DeferredCalls.clear();
        NLogicApplicator::ActionCallbacks.clear();
        NDefinitionApplicator::CreationCallbacks.clear();
        NDefaultActionCallbacks::ResetMap();
        NDefaultCreationCallbacks::ResetMap();
        // Undoes SeededRand or LargestDraw so a seeded source cannot reach a later test.
        NRandom::SetSource(nullptr);
        // Only some tests create the audio manager, so it is checked before its sounds are
        // unloaded.
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        AudioTest::ReleaseAllBuffers();
        NSerialResource::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        ResetCollisionWorld();
        NTickableManager::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // Runs one line as an event does, with the two parties.
    void Run(const char* line) { NLogicCore::Action(NString(line), self->GetHandle(), other->GetHandle()); }
    // Takes explicit handles so a test can pass a component, a collision primitive or a null
    // handle as either party.
    void Run(const char* line, NHandle selfHandle, NHandle otherHandle)
    {
        NLogicCore::Action(NString(line), selfHandle, otherHandle);
    }

    // Written through the engine's ".ndd" writer.
    void Save(const char* name, std::initializer_list<NDefFileNode> children) const
    {
        // Each listed node becomes a top-level child of the cooked file; a failed write ends only
        // this helper through ASSERT_TRUE.
        NDefFile file;
        for (const NDefFileNode& child : children)
            file.Root.Children.push(child);
        ASSERT_TRUE(file.SaveCooked(Path(name).c_str()));
    }
    // A coin: placed at (7, 8, 9) by its definition, moving, based, deletable.
    void SaveCoin(std::initializer_list<NDefFileNode> extra = {})
    {
        // Writes Coin.ndd, which the spawn tests create before spawning: Spatial with position (7,
        // 8, 9), then Physics, Basing and Delete, with any extra nodes such as a GUID appended
        // after them.
        NDefFile file;
        file.Root.Children.push(
            MakeNode("Spatial", {}, {MakeNode("Position", {}, {MakeNode("Vector", {{"X", "7"}, {"Y", "8"}, {"Z", "9"}})})}));
        file.Root.Children.push(MakeNode("Physics"));
        file.Root.Children.push(MakeNode("Basing"));
        file.Root.Children.push(MakeNode("Delete"));
        for (const NDefFileNode& child : extra)
            file.Root.Children.push(child);
        ASSERT_TRUE(file.SaveCooked(Path("Coin.ndd").c_str()));
    }

    // Writes a mono, 22050 Hz, 16-bit PCM WAV of 2048 pattern bytes and loads it under the given
    // name; the dynamic_cast yields null if the loaded object is not an NSound.
    NSound* LoadSound(const char* file, const char* name)
    {
        WriteFile(file, AudioTest::WavWriter().Riff().Pcm(1, 22050, 16).Data(AudioTest::PatternBytes(2048)).Bytes());
        return dynamic_cast<NSound*>(NAudioMgr::GetInstance()->LoadSound(file, NHashedString(name), gNullStr, false));
    }

    // Owned here and deleted in TearDown after its entity lists are cleared.
    ActionGame* game = nullptr;
    std::unique_ptr<NEntity> self;
    std::unique_ptr<NEntity> other;
};
} // namespace

// SetUp has already installed once, so calling Install again and still seeing one entry of each
// shows repeated installs do not add duplicates.
TEST_F(DefaultActionCallbacksTest, StartUpRegistersEachTableOnceAndShutdownTakesThemOut)
{
    NGameplayHooks::Install();
    ASSERT_EQ(NDefinitionApplicator::CreationCallbacks.count, 1u);
    EXPECT_EQ(NDefinitionApplicator::CreationCallbacks[0], &NDefaultCreationCallbacks::DefaultCreation);
    ASSERT_EQ(NLogicApplicator::ActionCallbacks.count, 1u);
    EXPECT_EQ(NLogicApplicator::ActionCallbacks[0], &NDefaultActionCallbacks::DefaultAction);

    // A game's own callback stays where it is.
    const NLogicApplicator::ActionCallback own = [](const NHashedString&, const NUtilVector<NString>&, NHandle,
                                                    NHandle) { return false; };
    // Added after the default callback; once Remove runs, only this one is left at index 0, so
    // Remove takes out just the default entries.
    NLogicApplicator::AddActionCallback(own);
    NGameplayHooks::Remove();
    EXPECT_EQ(NDefinitionApplicator::CreationCallbacks.count, 0u);
    ASSERT_EQ(NLogicApplicator::ActionCallbacks.count, 1u);
    EXPECT_EQ(NLogicApplicator::ActionCallbacks[0], own);
}

// The tokens are a placeholder first word and "Self", the shape a line has once split.
TEST_F(DefaultActionCallbacksTest, TheTableAnswersItsTagsInAnyCaseAndNothingElse)
{
    NUtilVector<NString> tokens;
    tokens.push(NString("x"));
    tokens.push(NString("Self"));
    for (const char* tag : {"add", "INC", "sub", "dec", "cs", "Set", "init", "clear", "damage", "delete", "pickup",
                            "initdialog", "spawn", "rest", "run", "runscript", "RunFunction", "timer", "anim",
                            "render", "collision", "initphysics", "respawn", "checkpoint"})
    {
        // Null handles for both parties: the handler finds nothing, yet the tag still counts as
        // handled.
        SCOPED_TRACE(tag);
        // True even when the handler finds nothing to act on.
        EXPECT_TRUE(NDefaultActionCallbacks::DefaultAction(NHashedString(tag), tokens, NHandle(), NHandle()));
    }
    // "adds" is refused even though it begins with "add", so tags match as whole words only.
    for (const char* tag : {"frobnicate", "toggle", "note", "adds"})
    {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(NDefaultActionCallbacks::DefaultAction(NHashedString(tag), tokens, self->GetHandle(), NHandle()));
    }
    // 24 entries, one for each tag in the first loop; TryInitMap on a filled map leaves the count
    // at 24 rather than adding again.
    EXPECT_EQ(NDefaultActionCallbacks::TagMap.count, 24);
    NDefaultActionCallbacks::TryInitMap();
    EXPECT_EQ(NDefaultActionCallbacks::TagMap.count, 24);
    // Aliases share one handler: "runscript" maps to the same function as "RunFunction", and "set"
    // to the same one as "cs".
    EXPECT_EQ(*NDefaultActionCallbacks::TagMap(NHashedString("runscript")), &NDefaultActionCallbacks::Act_RunFunction);
    EXPECT_EQ(*NDefaultActionCallbacks::TagMap(NHashedString("set")), &NDefaultActionCallbacks::Act_CS);
}

// Each case starts from fresh parties and checks that the other party's Bonus stays 2, so no line
// writes to the wrong entity.
TEST_F(DefaultActionCallbacksTest, VariableLines)
{
    struct Case
    {
        std::vector<const char*> lines;
        const char* variable;
        const char* expected;
    };
    // Self starts with Coins = 3; the other party holds Bonus = 2.
    const Case cases[] = {
        {{"ADD Self Coins 1"}, "Coins", "int 4"},
        {{"add self coins 1"}, "Coins", "int 4"},
        {{"inc Self Coins 2"}, "Coins", "int 5"},
        {{"add Self Coins 2"}, "Coins", "int 5"},
        {{"sub Self Coins 5"}, "Coins", "int -2"},
        {{"dec Self Coins 1"}, "Coins", "int 2"},
        {{"add Self Coins 0.5"}, "Coins", "int 3"},
        {{"add Self Coins Bonus"}, "Coins", "int 5"},
        {{"add Self Missing 1"}, "Missing", "none"},
        {{"add Self Coins"}, "Coins", "int 3"},
        {{"add Nobody Coins 1"}, "Coins", "int 3"},
        {{"set Self Name 'Bob'"}, "Name", "string Bob"},
        {{"set Self Name 'Bob'", "init Self Name 'Ann'"}, "Name", "string Bob"},
        {{"set Self Name 'Bob'", "init Self Name 'Ann'", "cs Self Name 'Ann'"}, "Name", "string Ann"},
        {{"init Self Fresh 4"}, "Fresh", "int 4"},
        {{"set Self Coins 1.5"}, "Coins", "float 1.5"},
        {{"set Self Coins"}, "Coins", "int 3"},
        {{"clear Self"}, "Coins", "none"},
        {{"set Self Name 'Bob'", "clear Self"}, "Name", "none"},
        {{"clear"}, "Coins", "int 3"},
    };
    // Lines of a case run in order, so later lines see what earlier ones set; for example "init"
    // after "set" leaves Bob, and "cs" then overwrites it with Ann.
    for (const Case& c : cases)
    {
        std::string trace;
        for (const char* line : c.lines)
            trace += std::string(line) + "; ";
        SCOPED_TRACE(trace);
        // Fresh entities per case keep one case's variables from leaking into the next.
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
        // With Coins = 3, "sub Self Coins 5" gives 3 − 5 = −2, "add Self Coins Bonus" resolves
        // Bonus = 2 to give 5, and "add Self Coins 0.5" leaves the integer at 3.
        SetVariable(*self, "Coins", GenericData::FromInt(3));
        SetVariable(*other, "Bonus", GenericData::FromInt(2));
        for (const char* line : c.lines)
            Run(line);
        EXPECT_EQ(Describe(*self, c.variable), c.expected);
        EXPECT_EQ(Describe(*other, "Bonus"), "int 2");
    }
}

// Self starts at 10 of 10 hit points for each case; a hit is judged by a running invulnerability
// timer, not by lost points.
TEST_F(DefaultActionCallbacksTest, DamageHitsWithAnIntegerAmountOnly)
{
    struct Case
    {
        const char* line;
        int hitPoints;
        bool hit;
    };
    // Self has 10 hit points and the variable Hurt = 2; the other party has no health.
    const Case cases[] = {
        {"damage Self", 10, true},       {"damage Self 3", 7, true},    {"DAMAGE self 3", 7, true},
        {"damage Self 2.5", 10, true},   {"damage Self Hurt", 8, true}, {"damage Self 'x'", 10, true},
        {"damage Self True", 10, true},  {"damage Other 3", 10, false}, {"damage Nobody 3", 10, false},
        {"damage", 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        self = std::make_unique<NEntity>();
        NHealthComponent* const health = self->AddComponent<NHealthComponent>();
        // Max and current are both 10, so only an integer amount changes the count: "damage Self
        // 3" leaves 7, and "damage Self Hurt" reads Hurt = 2 and leaves 8.
        health->maxHitPoints = health->hitPoints = 10;
        SetVariable(*self, "Hurt", GenericData::FromInt(2));
        Run(c.line);
        EXPECT_EQ(health->hitPoints, c.hitPoints);
        // A hit that deals nothing, such as 2.5 or 'x', still starts the timer, while a target
        // with no health component or no target at all starts nothing.
        EXPECT_EQ(health->invulnerabilityTimer > 0.0f, c.hit);
    }
}

// The third word makes a deletion permanent only if it starts with "perm" in any case, so "per"
// and "forever" mark a plain deletion.
TEST_F(DefaultActionCallbacksTest, DeleteIsPermanentOnlyForAWordStartingWithPerm)
{
    struct Case
    {
        const char* line;
        bool deleted;
        bool permanent;
    };
    const Case cases[] = {
        {"delete Self", true, false},           {"delete Self permanently", true, true},
        {"delete Self PERM", true, true},       {"delete Self Permanent", true, true},
        {"delete Self per", true, false},       {"delete Self forever", true, false},
        {"delete Other permanently", false, false}, {"delete", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Only self carries a delete component, so "delete Other permanently" leaves self
        // untouched.
        self = std::make_unique<NEntity>();
        NDeleteComponent* const deletion = self->AddComponent<NDeleteComponent>();
        Run(c.line);
        EXPECT_EQ(deletion->IsDeleted(), c.deleted);
        EXPECT_EQ(deletion->IsPermanent(), c.permanent);
    }
}

// Each row shows one verb's effect on T1: start keeps 0.5 s left, restart and reset refill to 2 s
// and run, stop halts and refills, pause halts and keeps 0.5 s.
TEST_F(DefaultActionCallbacksTest, TimerVerbs)
{
    struct Case
    {
        const char* line;
        bool running;
        float remaining;
    };
    // T1 lasts 2 s and runs with 0.5 s left.
    const Case cases[] = {
        {"timer Self start T1", true, 0.5f},   {"timer Self restart T1", true, 2.0f},
        {"timer Self STOP T1", false, 2.0f},   {"timer Self reset T1", true, 2.0f},
        {"timer Self Pause T1", false, 0.5f},  {"timer Self toggle T1", true, 0.5f},
        {"timer Self start", true, 0.5f},      {"timer Other stop T1", true, 0.5f},
        {"timer Self stop t1", false, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
        NTimerComponent* const timers = self->AddComponent<NTimerComponent>();
        timers->SetTimerDuration(NHashedString("T1"), 2.0f);
        timers->StartTimer(NHashedString("T1"), false);
        // Forcing 0.5 s after the start lets each row tell a refill to 2 s apart from a kept
        // remainder.
        timers->timers[NHashedString("T1")].remaining = 0.5f;
        Run(c.line);
        const TimerRecord& record = timers->timers[NHashedString("T1")];
        EXPECT_EQ(record.running, c.running);
        EXPECT_FLOAT_EQ(record.remaining, c.remaining);
    }
}

// One entity and one box carry through all the rows, so each row checks the state left by every
// line before it.
TEST_F(DefaultActionCallbacksTest, AnimationRenderingAndCollisionVerbs)
{
    NAnimComponent* const anim = self->AddComponent<NAnimComponent>();
    NRenderableComponent* const renderables = self->AddComponent<NRenderableComponent>();
    NCollisionComponent* const collision = self->AddComponent<NCollisionComponent>();
    NCollisionBox* const box = new NCollisionBox(NVec3(1.0f, 1.0f, 1.0f));
    collision->AddPrimitive(box, gNullStr);
    // Idle playing at the start lets "anim Self stop Walk" show that stopping a different name
    // keeps Idle.
    anim->Play(NHashedString("Idle"));

    struct Case
    {
        const char* line;
        const char* animation;
        bool visible;
        bool colliding;
    };
    // Run in order: each row is the state after its line.
    const Case steps[] = {
        {"anim Self stop Walk", "Idle", true, true},
        {"anim Self Play Walk", "Walk", true, true},
        {"anim Self play", "Walk", true, true},
        {"render Self off", "Walk", true, true},
        {"render Self Disable", "Walk", false, true},
        {"render Self ENABLE", "Walk", true, true},
        {"collision Self off", "Walk", true, true},
        {"collision Self disable", "Walk", true, false},
        {"collision Self Enable", "Walk", true, true},
        {"anim Other play Jump", "Walk", true, true},
    };
    for (const Case& c : steps)
    {
        SCOPED_TRACE(c.line);
        Run(c.line);
        // Prints the current animation name when the comparison fails.
        EXPECT_TRUE(anim->current == NHashedString(c.animation)) << anim->current.getString();
        EXPECT_EQ(renderables->IsVisible(), c.visible);
        EXPECT_EQ(box->GetCollision(), c.colliding);
    }
}

// Each alias must run both functions whose names match OnOpen in any case: 1 + 10 gives Runs = 11,
// while OnClose's 100 never runs.
TEST_F(DefaultActionCallbacksTest, RunRunsEveryMatchingScriptFunctionWithTheSameParties)
{
    const char* const tags[] = {"run", "runscript", "RUNFUNCTION"};
    for (const char* tag : tags)
    {
        SCOPED_TRACE(tag);
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
        SetVariable(*self, "Runs", GenericData::FromInt(0));
        SetVariable(*other, "Hits", GenericData::FromInt(0));
        NScriptComponent* const script = self->AddComponent<NScriptComponent>();
        script->ApplyDefinitionData(MakeNode(
            "Script", {},
            {MakeNode("Function", {{"Name", "OnOpen"}},
                      {MakeNode("Action", {{"Text", "add Self Runs 1"}}), MakeNode("Action", {{"Text", "add Other Hits 1"}})}),
             MakeNode("Function", {{"Name", "onopen"}}, {MakeNode("Action", {{"Text", "add Self Runs 10"}})}),
             MakeNode("Function", {{"Name", "OnClose"}}, {MakeNode("Action", {{"Text", "add Self Runs 100"}})})}));
        Run((std::string(tag) + " Self OnOpen").c_str());
        EXPECT_EQ(Describe(*self, "Runs"), "int 11");
        EXPECT_EQ(Describe(*other, "Hits"), "int 1");
        // Neither a missing function name nor a target without a script component changes Runs.
        Run((std::string(tag) + " Self").c_str());
        Run((std::string(tag) + " Other OnOpen").c_str());
        EXPECT_EQ(Describe(*self, "Runs"), "int 11");
    }
}

TEST_F(DefaultActionCallbacksTest, PhysicsRespawnAndCheckpointLines)
{
    NPhysicsComponent* const physics = self->AddComponent<NPhysicsComponent>();
    self->AddComponent<NSpatialComponent>();
    Run("initphysics Self");
    // A reference physics component initialised by hand with one jump height of 32, 0.3 and 1.0
    // gives the constants initphysics is expected to match.
    NEntity reference;
    reference.AddComponent<NSpatialComponent>();
    NPhysicsComponent* const expected = reference.AddComponent<NPhysicsComponent>();
    const float heights[1] = {32.0f};
    expected->InitConstants(0.0f, heights, 1, 0.3f, 1.0f, 0.0f);
    EXPECT_EQ(physics->jumpHeightCount, 1);
    EXPECT_FLOAT_EQ(physics->launchSpeed, expected->launchSpeed);
    EXPECT_FLOAT_EQ(physics->jumpHeight, expected->jumpHeight);
    EXPECT_FLOAT_EQ(physics->terminalSpeed, expected->terminalSpeed);

    // The rebuild waits for the logic's deferred calls.
    self->AddComponent<NRespawnComponent>()->definitionName = NHashedString("Thing.ndd");
    // Other has no respawn component, so nothing is queued.
    Run("respawn Other");
    EXPECT_EQ(NLogicCore::DeferredCalls.count, 0u);
    Run("respawn Self");
    // One deferred call aimed at self; it is cleared straight away so nothing from it runs later
    // in the test.
    ASSERT_EQ(NLogicCore::DeferredCalls.count, 1u);
    EXPECT_EQ(NLogicCore::DeferredCalls[0].target, self->GetHandle());
    NLogicCore::DeferredCalls.clear();

    NCheckpointComponent* const checkpoint = other->AddComponent<NCheckpointComponent>();
    // Self has no checkpoint component, so the game is not told; on Other the checkpoint is
    // reported with self as activator.
    Run("checkpoint Self");
    EXPECT_TRUE(game->checkpoints.empty());
    Run("checkpoint Other");
    ASSERT_EQ(game->checkpoints.size(), 1u);
    EXPECT_EQ(game->checkpoints[0].first, checkpoint->GetHandle());
    EXPECT_EQ(game->checkpoints[0].second, self->GetHandle());
}

TEST_F(DefaultActionCallbacksTest, SpawnThrowsThreeCoinsUpFromAboveItsEntity)
{
    // The recomputation below divides by 2^31 and so relies on rand()'s range being 31 bits.
    static_assert(RAND_MAX == 2147483647, "the expected draws below assume a 31-bit rand()");
    SaveCoin();
    NSpatialComponent* const source = self->AddComponent<NSpatialComponent>();
    source->current.position = NVec3(10.0f, 20.0f, 30.0f);
    source->current.velocity = NVec3(1.0f, -2.0f, 0.5f);
    source->Init();

    // The same seed is used here and again before the recomputation, so both use the same nine
    // draws, three per coin.
    SeededState = 77;
    NRandom::SetSource(&SeededRand);
    Run("spawn");

    // The same draws, computed here: a direction (sin t cos p, sin t sin p, .)
    // with p = 2 pi r1 and cos t = 2 r2 - 1; upward 5 + 5 r3.
    SeededState = 77;
    // Coins are expected in spawn order in the game's dynamic entities, three draws each.
    ASSERT_EQ(game->dynamicEntities.count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Each draw over 2^31 gives r in [0, 1).
        const double r1 = SeededRand() / 2147483648.0;
        const double r2 = SeededRand() / 2147483648.0;
        const double r3 = SeededRand() / 2147483648.0;
        // With r1 = 0 and r2 = 0.5, phi = 0 and cos t = 0, so sin t = 1 and the coin's x velocity
        // is 10·1·1 + 1 = 11 and y is 0 − 2 = −2.
        const double phi = 2.0 * 3.1415927 * r1;
        const double cosTheta = 2.0 * r2 - 1.0;
        const double sinTheta = std::sqrt(1.0 - cosTheta * cosTheta);

        NEntity* const coin = game->dynamicEntities[i];
        ASSERT_NE(coin, nullptr);
        const NSpatialComponent* const spatial = coin->GetComponent<NSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        // The horizontal launch is scaled by 10 and the source's velocity (1, −2, 0.5) is added on
        // top.
        EXPECT_NEAR(spatial->current.velocity.x, 10.0 * sinTheta * std::cos(phi) + 1.0, 1e-4);
        EXPECT_NEAR(spatial->current.velocity.y, 10.0 * sinTheta * std::sin(phi) - 2.0, 1e-4);
        // The vertical speed ignores the direction's own z and is 5 + 5·r3 plus the source's 0.5.
        EXPECT_NEAR(spatial->current.velocity.z, 5.0 + 5.0 * r3 + 0.5, 1e-4);
        // Without the source's 0.5, the vertical launch lies in [5, 10).
        EXPECT_GE(spatial->current.velocity.z - 0.5f, 5.0f);
        EXPECT_LT(spatial->current.velocity.z - 0.5f, 10.0f);
        // Each coin starts 2 above the source at (10, 20, 30), replacing the (7, 8, 9) from
        // Coin.ndd.
        EXPECT_EQ(spatial->current.position, NVec3(10.0f, 20.0f, 32.0f));
        // Nothing is interpolated from where the definition put it.
        EXPECT_EQ(spatial->previous.position, spatial->current.position);
        EXPECT_EQ(spatial->previous.velocity, spatial->current.velocity);
        // Each spawned coin's physics is left with one bounce.
        EXPECT_EQ(coin->GetComponent<NPhysicsComponent>()->bounceCount, 1);
    }
}

// With a component as self, the source velocity z = 100 would push the launch past 10 if it were
// added, so staying under 10 shows it is not.
TEST_F(DefaultActionCallbacksTest, SpawnFromAComponentLeavesTheCoinsWhereTheirDefinitionPutsThem)
{
    SaveCoin();
    NSpatialComponent* const source = self->AddComponent<NSpatialComponent>();
    source->current.position = NVec3(10.0f, 20.0f, 30.0f);
    source->current.velocity = NVec3(0.0f, 0.0f, 100.0f);
    source->Init();
    Run("spawn", source->GetHandle(), NHandle());
    ASSERT_EQ(game->dynamicEntities.count, 3u);
    for (NEntity* coin : game->dynamicEntities)
    {
        const NSpatialComponent* const spatial = coin->GetComponent<NSpatialComponent>();
        EXPECT_EQ(spatial->current.position, NVec3(7.0f, 8.0f, 9.0f));
        EXPECT_GE(spatial->current.velocity.z, 5.0f) << "no source velocity added";
        EXPECT_LT(spatial->current.velocity.z, 10.0f);
    }
}

TEST_F(DefaultActionCallbacksTest, SpawnAddsNothingWhenTheCoinIsMissingOrRefused)
{
    // No Coin.ndd exists yet, so the spawn adds no entities at all.
    Run("spawn");
    EXPECT_EQ(game->dynamicEntities.count, 0u) << "no definition: neither nulls nor empty entities";

    // A coin deleted for good is refused by the factory.
    SaveCoin({MakeNode("GUID", {{"GUID", "C0"}})});
    NDefFileNode saved;
    saved.Children.push(MakeNode("Delete", {{"Dead", "true"}}));
    // A saved Delete node marked Dead makes the factory refuse the coin, so no entities are added
    // this time either.
    NSerialResource::GetInstance()->SetSerialData(0xC0, saved);
    Run("spawn");
    EXPECT_EQ(game->dynamicEntities.count, 0u);
}

// Every draw at RAND_MAX puts r1, r2 and r3 just under 1: phi is just under 2 pi and cos t just
// under 1, so sin t is near 0 and x stays within 1e-3 of 0.
TEST_F(DefaultActionCallbacksTest, TheLargestDrawsStillGiveAFiniteLaunch)
{
    SaveCoin();
    NRandom::SetSource(&LargestDraw);
    Run("spawn");
    ASSERT_EQ(game->dynamicEntities.count, 3u);
    for (NEntity* coin : game->dynamicEntities)
    {
        const NVec3 velocity = coin->GetComponent<NSpatialComponent>()->current.velocity;
        // The finiteness check guards the square root, whose argument 1 − cos² t is close to zero
        // when every draw is at its largest.
        EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z))
            << velocity.x << " " << velocity.y << " " << velocity.z;
        // 5 + 5·r3 with r3 below 1 keeps z at or under 10; self has no spatial component here, so
        // no source velocity is added.
        EXPECT_LE(velocity.z, 10.0f);
        EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
    }
}

// When the other party is a collision primitive, self settles only if its filter has bit 128 set:
// 128 and 0x81 settle, 1 and 0 do not.
TEST_F(DefaultActionCallbacksTest, RestSettlesSelfUnlessTheOtherIsAPrimitiveWithoutTheRestBit)
{
    struct Case
    {
        const char* name;
        int filter; // -1: no primitive
        bool otherIsEntity;
        bool settles;
    };
    // With no other party, or with an entity, settling always happens.
    const Case cases[] = {
        {"filter 128", 128, false, true}, {"filter 1", 1, false, false}, {"filter 0x81", 0x81, false, true},
        {"filter 0", 0, false, false},    {"no other", -1, false, true}, {"an entity", -1, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        self = std::make_unique<NEntity>();
        NPhysicsComponent* const physics = self->AddComponent<NPhysicsComponent>();
        NShadowComponent* const shadow = self->AddComponent<NShadowComponent>();
        std::unique_ptr<NCollisionBox> primitive;
        NHandle otherHandle;
        if (c.filter >= 0)
        {
            primitive = std::make_unique<NCollisionBox>(NVec3(1.0f, 1.0f, 1.0f));
            primitive->SetCollisionFilterType(static_cast<uint32_t>(c.filter));
            // The primitive's own handle serves as the other party, as a collision would report
            // it.
            otherHandle = primitive->GetHandle();
        }
        else if (c.otherIsEntity)
            otherHandle = other->GetHandle();
        Run("rest", self->GetHandle(), otherHandle);
        // Settling sets physics carried and makes the shadow static together.
        EXPECT_EQ(physics->carried, c.settles);
        EXPECT_EQ(shadow->IsStatic(), c.settles);
    }
    // Self as a component reaches its entity's parts.
    self = std::make_unique<NEntity>();
    NPhysicsComponent* const physics = self->AddComponent<NPhysicsComponent>();
    Run("rest", physics->GetHandle(), NHandle());
    EXPECT_TRUE(physics->carried);
}

// The carrier must be an entity with a basing component; a component handle or a carrier without
// basing leaves the item unbased and not carried.
TEST_F(DefaultActionCallbacksTest, PickupNeedsACarrierEntityThatCanHoldTheItem)
{
    struct Case
    {
        const char* name;
        bool carrierBasing;
        bool otherAsComponent;
        bool pickedUp;
    };
    const Case cases[] = {
        {"carrier with a basing component", true, false, true},
        {"carrier without one", false, false, false},
        {"a component as the other party", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
        self->AddComponent<NSpatialComponent>();
        NBasingComponent* const itemBasing = self->AddComponent<NBasingComponent>();
        NPhysicsComponent* const physics = self->AddComponent<NPhysicsComponent>();
        self->AddComponent<NPickupComponent>();
        NSpatialComponent* const carrierSpatial = other->AddComponent<NSpatialComponent>();
        if (c.carrierBasing)
            other->AddComponent<NBasingComponent>();
        Run("pickup", self->GetHandle(), c.otherAsComponent ? carrierSpatial->GetHandle() : other->GetHandle());
        // A pickup makes the carrier entity the base of the item's basing component.
        EXPECT_EQ(itemBasing->base == other.get(), c.pickedUp);
        EXPECT_EQ(physics->carried, c.pickedUp);
    }
}

TEST_F(DefaultActionCallbacksTest, InitDialogLinksTheNamedConsumerToSelfsProvider)
{
    // Loaded once and reused by every case; the dialog start is expected to play it.
    NSound* const throwSound = LoadSound("throw.wav", "Throw");
    ASSERT_NE(throwSound, nullptr);
    struct Case
    {
        const char* line;
        bool selfHasConsumer;
        const char* linked; // "other", "self" or "none"
    };
    // With no word the consumer is the other party's; "Self" or "other" pick by party in any case,
    // and an absent consumer or an unknown party links nothing.
    const Case cases[] = {
        {"initdialog", true, "other"},
        {"initdialog Self", true, "self"},
        {"INITDIALOG other", false, "other"},
        {"initdialog Self", false, "none"},
        {"initdialog World", true, "none"},
        {"initdialog Nobody", true, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        self = std::make_unique<NEntity>();
        other = std::make_unique<NEntity>();
        game->cues.clear();
        // Created per case, so Plays holds only this case's sounds.
        RecordingAudioObserver audio;
        NDialogProviderComponent* const provider = self->AddComponent<NDialogProviderComponent>();
        NDialogConsumerComponent* const selfConsumer =
            c.selfHasConsumer ? self->AddComponent<NDialogConsumerComponent>() : nullptr;
        NDialogConsumerComponent* const otherConsumer = other->AddComponent<NDialogConsumerComponent>();
        Run(c.line);

        // Maps the "linked" column to the consumer that should end up joined.
        NDialogConsumerComponent* const expected = std::string(c.linked) == "other" ? otherConsumer
                                                   : std::string(c.linked) == "self" ? selfConsumer
                                                                                      : nullptr;
        // A link sets both sides: the provider's consumer handle and the chosen consumer's
        // provider handle.
        EXPECT_EQ(provider->consumerHandle, expected != nullptr ? expected->GetHandle() : NHandle());
        EXPECT_EQ(otherConsumer->providerHandle,
                  otherConsumer == expected ? provider->GetHandle() : NHandle());
        if (selfConsumer != nullptr)
        {
            EXPECT_EQ(selfConsumer->providerHandle, selfConsumer == expected ? provider->GetHandle() : NHandle());
        }
        if (expected != nullptr)
        {
            // A link plays the game's Init cue once and "Throw" once, not looped.
            EXPECT_EQ(game->cues, std::vector<int>{DialogAudio_Init});
            ASSERT_EQ(audio.Plays.size(), 1u);
            EXPECT_EQ(audio.Plays[0].name, "Throw");
            EXPECT_FALSE(audio.Plays[0].loop);
            ASSERT_GE(throwSound->GetInstances().count, 1u);
            // Earlier cases also played Throw, so the newest instance is the one checked for
            // volume 0.45.
            EXPECT_FLOAT_EQ(throwSound->GetInstances()[throwSound->GetInstances().count - 1]->GetVolume(), 0.45f);
        }
        else
        {
            EXPECT_TRUE(game->cues.empty());
            EXPECT_TRUE(audio.Plays.empty());
        }
    }
    // Without a provider on self nothing starts.
    self = std::make_unique<NEntity>();
    game->cues.clear();
    Run("initdialog");
    EXPECT_TRUE(game->cues.empty());
}

// The cue plays before the link is made, so a consumer destroyed by the cue must not be linked.
TEST_F(DefaultActionCallbacksTest, InitDialogStopsWhenTheConsumerIsGoneAfterTheApplicationsCue)
{
    NDialogProviderComponent* const provider = self->AddComponent<NDialogProviderComponent>();
    other->AddComponent<NDialogConsumerComponent>();
    // The application's cue ends the listener (what a game's own sound hook may do).
    game->onCue = [this] { other.reset(); };
    NLogicCore::Action(NString("initdialog"), self->GetHandle(), other->GetHandle());
    // A null pointer shows the cue ran while the action was still in progress.
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(provider->consumerHandle.IsNull()) << "nothing linked to a consumer that is gone";
}

// Follows one chest end to end: XML to cooked definition, touch, timer, script, spawn, permanent
// deletion, sweep, and a save and reload of the saved-state store.
TEST_F(DefaultActionCallbacksTest, AChestFromXMLSpawnsCoinsAndIsGoneForGoodAfterASaveAndReload)
{
    SaveCoin();
    WriteFile("Chest.xml", R"(<GUID GUID="C4"/>
<Spatial><Position><Vector X="50" Y="60" Z="0"/></Position></Spatial>
<Data><Datum Name="Touches" Type="Int" Value="0"/></Data>
<Collision>
    <Primitive Type="Box"><Extents><Vector X="1" Y="1" Z="1"/></Extents></Primitive>
    <Event Name="OnTouch">
        <Action Text="add Self Touches 1"/>
        <Action Text="timer Self start Open"/>
    </Event>
</Collision>
<Timer>
    <Timer Name="Open" Duration="0.5">
        <OnElapsed><Action Text="run Self OpenUp"/></OnElapsed>
    </Timer>
</Timer>
<Script>
    <Function Name="OpenUp">
        <Action Text="spawn"/>
        <Action Text="delete Self permanently"/>
    </Function>
</Script>
<Delete/>
)");
    NDefFile definition;
    // The XML is turned into a definition and cooked to Chest.ndd, the path the factory and
    // applicator read.
    ASSERT_TRUE(definition.BuildFromXMLFile("Chest.xml"));
    ASSERT_TRUE(definition.SaveCooked(Path("Chest.ndd").c_str()));

    const NHashedString path("Chest.ndd");
    // Creation is allowed before anything has been saved for this chest.
    ASSERT_TRUE(NEntityFactory::AllowEntityCreation(path));
    NEntity* const chest = new NEntity();
    NDefinitionApplicator::ApplyDefinition(chest, path);
    NEntityFactory::PostBuildEntity(chest, path, NHandle());
    // Listed as a dynamic entity so update_game sweeps it once it is marked deleted.
    game->dynamicEntities.push(chest);
    const NHandle chestHandle = chest->GetHandle();

    // The player touches it, as its collision box reports.
    NCollisionInterface* const box = chest->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr);
    ASSERT_NE(box, nullptr);
    NCollisionBox toucher(NVec3(1.0f, 1.0f, 1.0f));
    // The chest's own unnamed box is the one hit; the toucher is a bare box and the collision
    // result is default.
    NCollisionComponent::OnHitByOther(box, &toucher, NCollisionResult());
    EXPECT_EQ(Describe(*chest, "Touches"), "int 1");
    NTimerComponent* const timers = chest->GetComponent<NTimerComponent>();
    // OnTouch both increments Touches and starts Open, while nothing has spawned yet.
    EXPECT_TRUE(timers->timers[NHashedString("Open")].running);
    EXPECT_EQ(game->dynamicEntities.count, 1u);

    // The timer elapses: three coins above the chest, the chest marked for good.
    timers->Tick_CalcUpdate(0.6f, TickGroup_GameFixed);
    ASSERT_EQ(game->dynamicEntities.count, 4u);
    // Index 0 is the chest; the three coins follow it, each 2 above the chest's (50, 60, 0).
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(game->dynamicEntities[i]->GetComponent<NSpatialComponent>()->current.position,
                  NVec3(50.0f, 60.0f, 2.0f));
    EXPECT_TRUE(chest->GetComponent<NDeleteComponent>()->IsPermanent());

    // The sweep removes the permanently deleted chest, so its handle resolves to null.
    game->update_game();
    EXPECT_EQ(chestHandle.Get(), nullptr) << "swept";
    EXPECT_EQ(game->dynamicEntities.count, 3u) << "the coins stay";

    // Saving and rebuilding the store from disk shows the chest's permanent deletion is kept in
    // the saved data.
    ASSERT_TRUE(NSerialResource::GetInstance()->SaveToDisk(Path("Saved.nsd").c_str()));
    NSerialResource::DestroyInstance();
    ASSERT_TRUE(NSerialResource::GetInstance()->LoadFromDisk(Path("Saved.nsd").c_str()));
    // After the reload the factory refuses Chest.ndd, and the state saved under 0xC4 still holds
    // its Data node.
    EXPECT_FALSE(NEntityFactory::AllowEntityCreation(path)) << "refused after the reload";
    const NDefFileNode& saved = NSerialResource::GetInstance()->GetSerialData(0xC4);
    EXPECT_FALSE(saved.GetChildByName(NHashedString("Data")).bInvalid);
    EXPECT_EQ(game->dynamicEntities.count, 3u);
    // The coins carry delete components but none of them is marked deleted.
    for (NEntity* coin : game->dynamicEntities)
        EXPECT_FALSE(coin->GetComponent<NDeleteComponent>()->IsDeleted());
}
