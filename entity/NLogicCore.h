#pragma once
// NLogicCore: the interpreter of the definition logic language. Action lines
// ("add Self Coins 1") are tokenized and offered to the action callbacks; query
// lines ("Coins &gt;= 10") compare two operands; condition trees join query
// lines with AND and OR. Around these sit the entity words that name the
// parties of an event, the operand rule (literal or variable), the variable
// operations on an entity's data component, the deferred-action queue and the
// collection rule. Main thread only.

#include <cstdint>

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class GenericData;
class NDataComponent;
class NDefFileNode;
class NEntity;
class NRTTIBase;

// One queued action line with the parties it runs for.
struct LogicCoreAction
{
    NString text;
    NHandle self;
    NHandle other;
    // How many queued entries of one pass led to this one (0: queued from
    // outside a pass, 1: by an entry queued from outside, ...).
    uint32_t depth = 0;
};

// One queued call of work that must not run inside the logic that asked for
// it (rebuilding the entity whose component is running), with the object it
// is for, found again by its handle when the call runs.
struct LogicCoreCall
{
    void (*function)(NHandle target) = nullptr;
    NHandle target;
    // As LogicCoreAction::depth.
    uint32_t depth = 0;
};

class NLogicCore
{
public:
    // Actions queued by DeferAction, run and emptied by RunDeferredActions.
    static NUtilVector<LogicCoreAction> DeferredActions;
    // Calls queued by DeferCall, run after the deferred actions.
    static NUtilVector<LogicCoreCall> DeferredCalls;
    // Calls queued by DeferCallToNextPass while a pass runs, and entries
    // queued too deep within one pass (MaxDeferredDepth): they join the
    // queues when that pass ends.
    static NUtilVector<LogicCoreAction> NextPassActions;
    static NUtilVector<LogicCoreCall> NextPassCalls;
    static bool PassRunning;
    static uint32_t PassNumber;

    // Deepest nesting of actions run from inside other actions (an event that
    // raises an event ...). A line past it is dropped with a message instead of
    // recursing until the stack runs out, as a definition whose event raises
    // itself would.
    static constexpr int MaxActionDepth = 64;

    // Longest chain of deferred work one pass runs: an action or call queued
    // by an entry that is itself this deep in its pass's chain waits for the
    // next pass instead. Content whose deferred action raises an event that
    // queues the same action again (a script messaging itself) then runs
    // MaxDeferredDepth + 1 links of its chain a pass instead of keeping one
    // pass going for ever; every shorter chain still completes in its pass.
    static constexpr uint32_t MaxDeferredDepth = 16;

    // Allegiances and collect flags belong to gameplay components, which live
    // above this layer; each such component installs its lookup when the first
    // one is made. While a lookup is unset, no entity has that component.
    //
    // The team of the allegiance component that belongs to the same entity as
    // object (an entity, a component or a collision primitive); false when
    // there is none.
    using AllegianceLookupFn = bool (*)(NRTTIBase* object, int32_t& team);
    static AllegianceLookupFn AllegianceLookup;
    // The flags of the entity's collect component; false when it has none.
    using CollectLookupFn = bool (*)(NEntity* entity, bool& collectable, bool& collector);
    static CollectLookupFn CollectLookup;

    // Makes the interpreter ready before any logic runs: seeds the tokenizer's
    // standard symbols, without which "==", "!=" and "=" never tokenize and
    // every comparison is false. Start-up calls it; a later call leaves an
    // already seeded table alone.
    static void Register();

    // Runs one action line now. Empty lines and lines without tokens do nothing.
    static void Action(const NString& text, NHandle self, NHandle other);
    // Queues one action line, untouched, for the next RunDeferredActions.
    static void DeferAction(const NString& text, NHandle self, NHandle other);
    // Queues function(target) for the next RunDeferredActions.
    static void DeferCall(void (*function)(NHandle target), NHandle target);
    // As DeferCall, except that a call queued while RunDeferredActions runs
    // waits for the pass after it: for work that, asked for again by its own
    // run, would otherwise keep one pass going for ever.
    static void DeferCallToNextPass(void (*function)(NHandle target), NHandle target);
    // Runs the queued actions in order, then the queued calls in order,
    // including whatever either queues while they run (to MaxDeferredDepth),
    // then empties both (what was kept for the next pass then waits in them).
    // The first time anything is held over, one line says so.
    static void RunDeferredActions();
    // Whether RunDeferredActions is running, and how many passes have begun:
    // together they tell whether two moments fall in the same pass.
    static bool InDeferredPass() { return PassRunning; }
    static uint32_t DeferredPassNumber() { return PassNumber; }

    // Evaluates "left operator right"; false for anything malformed.
    static bool Query(const NString& text, NHandle self, NHandle other);
    // The node's "Text" attribute as a query line, else its "Condition" child.
    static bool QueryAmbiguous(const NDefFileNode& node, NHandle self, NHandle other);
    // A "Condition" node: its "Expression" child, else its "Combination" child.
    static bool QueryConditionNode(const NDefFileNode& condition, NHandle self, NHandle other);

    // The entity an entity word (Self, Context, Other, Player, World, Enemy,
    // Friend, Friendly; any case) names, or null.
    static NEntity* ResolveEntityFromToken(NHashedString word, NHandle self, NHandle other);
    // Reads an operand: quoted text, a number, True/False, or else a variable
    // of self, other or the player, in that order. out is left alone when no
    // party holds the variable.
    static void GetDataFromLiteralOrVariable(NHandle self, NHandle other, const NString& token,
                                             GenericData& out);

    static NEntity* GetEntityFromHandle(NHandle handle);
    static NDataComponent* GetDataComponentFromHandle(NHandle handle);

    // Variable operations on the data component behind a handle; each is false
    // and does nothing when there is no data component.
    static bool ClearDataFromHandle(NHandle handle);
    static bool InitDataFromHandle(NHandle handle, NHashedString name, const GenericData& value);
    static bool CreateSetDataFromHandle(NHandle handle, NHashedString name, const GenericData& value);
    static bool SetDataFromHandle(NHandle handle, NHashedString name, const GenericData& value);
    static bool IncDataFromHandle(NHandle handle, NHashedString name, const GenericData& delta);
    static bool DecDataFromHandle(NHandle handle, NHashedString name, const GenericData& delta);
    static bool GetDataFromHandle(NHandle handle, NHashedString name, GenericData& out);

    // Marks collected for (non-permanent) deletion when it is collectable and
    // collector is a collector.
    static void TryCollection(NEntity* collected, NEntity* collector);
    // The collection rule both ways, shaped as a per-pair collision hook.
    static void GlobalCollisionHandler(NEntity* a, NEntity* b);

    // How deep actions are nested right now (0 outside any action).
    static int GetActionDepth();
};
