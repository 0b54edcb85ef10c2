/*
 * Exercises the logic core from end to end. Action lines are split into tokens and offered to the
 * applicator's callbacks, nested and deferred actions are held to depth limits, and query lines
 * compare operands read either as literals or as variables. Other tests cover entity words naming
 * the event's parties, condition trees combining queries, variable operations and collection on
 * collision. The callbacks defined here record what they see into file-level vectors and counters.
 * The fixture installs the shared test callbacks first and swaps NCore::Instance for a game object
 * whose player it chooses. TearDown clears both static lookups and the instance but does not
 * unregister callbacks.
 */
#include "entity/NLogicCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "content/NDefFile.h"
#include "core/NCore.h"
#include "entity/NDataComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"
#include "support/LogicTestCallbacks.h"

namespace
{
// Every line offered to the recorder, as its tag and tokens.
struct SeenLine
{
    // Stored as the hashed id; a test compares it with the id of an upper-case spelling, so the id
    // does not depend on letter case.
    int32_t tag;
    std::vector<std::string> tokens;
};
std::vector<SeenLine> Seen;

std::vector<std::string> ToStrings(const NUtilVector<NString>& tokens)
{
    std::vector<std::string> out;
    for (const NString& token : tokens)
        out.emplace_back(token.c_str());
    return out;
}

// Always returns false, so it never claims a line: callbacks added after it still get the line,
// and any line it sees was declined by everything before it.
bool RecordLine(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle, NHandle)
{
    Seen.push_back({tag.GetId(), ToStrings(tokens)});
    return false;
}

// Builds a definition node by hand; KeyValues.insert takes the value first and the key second.
NDefFileNode Node(const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes = {},
                  std::initializer_list<NDefFileNode> children = {})
{
    NDefFileNode node;
    node.NodeName = NHashedString(name);
    for (const auto& [key, value] : attributes)
        node.KeyValues.insert(NString(value), NHashedString(key));
    for (const NDefFileNode& child : children)
        node.Children.push(child);
    return node;
}

// The application object with a player, as a game's would be.
class GameWithPlayer : public NCore
{
public:
    // Set by UsePlayer; GetPlayerHandle reports it to the core as the player.
    NHandle player;
    NHandle GetPlayerHandle() override { return player; }
};

class LogicCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logic_test::InstallTestCallbacks();
        Seen.clear();
    }

    void TearDown() override
    {
        // Both lookups point at this file's maps and functions, so they are cleared and a later
        // test starts with none installed.
        NLogicCore::AllegianceLookup = nullptr;
        NLogicCore::CollectLookup = nullptr;
        // The plain application object made on first use goes too.
        if (NCore::Instance != &game)
            delete NCore::Instance;
        // The fixture's game is a member, not heap memory, so it is only unhooked and never
        // deleted.
        NCore::Instance = nullptr;
    }

    void UsePlayer(NEntity& entity)
    {
        game.player = entity.GetHandle();
        // A heap instance made earlier would be lost once replaced, so it is freed first.
        if (NCore::Instance != &game)
            delete NCore::Instance;
        NCore::Instance = &game;
    }

    GameWithPlayer game;
    NEntity self;
    NEntity other;
};
} // namespace

TEST_F(LogicCoreTest, ActionTagsAndWordsIgnoreCase)
{
    NLogicApplicator::AddActionCallback(&RecordLine);
    logic_test::WriteVariable(&self, "Coins", GenericData::FromInt(3));

    // Three spellings of the same line each add 1 through the installed test table: 3 + 1 + 1 + 1
    // gives the 6 checked below.
    NLogicCore::Action(NString("add self coins 1"), self.GetHandle(), NHandle());
    NLogicCore::Action(NString("ADD SELF Coins 1"), self.GetHandle(), NHandle());
    NLogicCore::Action(NString("Add Self COINS 1"), self.GetHandle(), NHandle());

    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, 6);
    // The recorder comes after the test table, which handles "add": it saw nothing.
    EXPECT_TRUE(Seen.empty());
}

TEST_F(LogicCoreTest, LinesThatNoCallbackHandlesOrThatHoldNoTokensDoNothing)
{
    NLogicApplicator::AddActionCallback(&RecordLine);
    // Empty, blank and tab-only lines, and "$ @", are expected to yield no tokens, so they reach
    // no callback at all.
    for (const char* line : {"", "   ", "\t", "$ @"})
        NLogicCore::Action(NString(line), self.GetHandle(), NHandle());
    EXPECT_TRUE(Seen.empty());

    // No installed callback handles "frobnicate", so the recorder sees it; the tokens keep the
    // line's own letters.
    NLogicCore::Action(NString("frobnicate Self"), self.GetHandle(), NHandle());
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].tag, NHashedString("FROBNICATE").GetId());
    EXPECT_EQ(Seen[0].tokens, (std::vector<std::string>{"frobnicate", "Self"}));
}

TEST_F(LogicCoreTest, ARepeatedLineGetsTheTokensOfTheSymbolsInForceNow)
{
    // The global symbol table is copied so it can be put back; later tests tokenize with it.
    const NUtilVector<NString> saved = NString::Symbols;
    // Exactly one recorder, whatever earlier tests left registered.
    while (NLogicApplicator::ActionCallbacks.find(&RecordLine) >= 0)
        NLogicApplicator::ActionCallbacks.removeElement(&RecordLine);
    NLogicApplicator::AddActionCallback(&RecordLine);
    const NUtilVector<NString> none;
    // With no symbols, "a==b" is not split the way the standard symbols split it; the two
    // identical runs below must agree.
    NString::SeedSymbols(none);
    NLogicCore::Action(NString("tag a==b"), self.GetHandle(), NHandle());
    NLogicCore::Action(NString("tag a==b"), self.GetHandle(), NHandle());
    NLogicCore::Action(NString("tag c==d"), self.GetHandle(), NHandle());
    NString::SeedStandardSymbols();
    // Same text as the first two runs, now under the standard symbols: its tokens must be the four
    // split ones, not the ones produced earlier.
    NLogicCore::Action(NString("tag a==b"), self.GetHandle(), NHandle());
    // Symbols are restored and the recorder removed before the assertions, since a failing ASSERT
    // would end the test early.
    NString::SeedSymbols(saved);
    NLogicApplicator::ActionCallbacks.removeElement(&RecordLine);

    ASSERT_EQ(Seen.size(), 4u);
    EXPECT_EQ(Seen[0].tokens, Seen[1].tokens);
    // Whatever the symbol-less rule did to "a==b" it also does to "c==d": if the pair stayed
    // whole, the last token is "c==d"; otherwise the split leaves "d" last.
    EXPECT_EQ(Seen[2].tokens.back(), Seen[0].tokens.back() == "a==b" ? "c==d" : "d");
    EXPECT_EQ(Seen[3].tokens, (std::vector<std::string>{"tag", "a", "==", "b"}));
    EXPECT_NE(Seen[0].tokens, Seen[3].tokens);
}

namespace
{
std::vector<std::string> OuterTokensAfterInner;

// "outer": runs a longer nested line, then reads its own tokens again.
bool NestingCallback(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tag == NHashedString("outer"))
    {
        // The nested line has nine tokens, more than the outer line's three, so if its tokens
        // replaced the outer ones the re-read below would differ.
        NLogicCore::Action(NString("inner a b c d e f g h"), self, other);
        OuterTokensAfterInner = ToStrings(tokens);
        return true;
    }
    if (tag == NHashedString("middle"))
    {
        NLogicCore::Action(NString("outer x"), self, other);
        const std::vector<std::string> mine = ToStrings(tokens);
        // Prepending keeps the levels outermost first: middle's own tokens, then the ones outer
        // read back.
        OuterTokensAfterInner.insert(OuterTokensAfterInner.begin(), mine.begin(), mine.end());
        return true;
    }
    return false;
}
} // namespace

TEST_F(LogicCoreTest, NestedActionsKeepTheOuterLinesTokens)
{
    NLogicApplicator::AddActionCallback(&NestingCallback);
    NLogicApplicator::AddActionCallback(&RecordLine);

    // The quoted words stay one token, quotes included. NestingCallback claims "outer" before the
    // recorder is asked, so only the nine-token inner line lands in Seen.
    NLogicCore::Action(NString("outer 'quoted text' 12"), NHandle(), NHandle());
    EXPECT_EQ(OuterTokensAfterInner, (std::vector<std::string>{"outer", "'quoted text'", "12"}));
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].tokens.size(), 9u);

    // Three levels deep, each level reads its own list afterwards.
    NLogicCore::Action(NString("middle y"), NHandle(), NHandle());
    EXPECT_EQ(OuterTokensAfterInner, (std::vector<std::string>{"middle", "y", "outer", "x"}));
    // The depth counter is back at 0 once every nested level has returned.
    EXPECT_EQ(NLogicCore::GetActionDepth(), 0);
}

namespace
{
int LoopRuns = 0;

bool SelfRaisingCallback(const NHashedString& tag, const NUtilVector<NString>&, NHandle self, NHandle other)
{
    if (tag != NHashedString("loop"))
        return false;
    // Counting before the nested call makes each accepted level count once; the call past the
    // limit is refused, so the count stops at MaxActionDepth.
    ++LoopRuns;
    NLogicCore::Action(NString("loop"), self, other);
    return true;
}
} // namespace

TEST_F(LogicCoreTest, ALineThatRaisesItselfStopsAtTheNestingLimit)
{
    NLogicApplicator::AddActionCallback(&SelfRaisingCallback);
    NLogicCore::Action(NString("loop"), NHandle(), NHandle());
    EXPECT_EQ(LoopRuns, NLogicCore::MaxActionDepth);
    EXPECT_EQ(NLogicCore::GetActionDepth(), 0);
}

namespace
{
std::vector<std::string> DeferredOrder;

// "note WORD" records WORD; "spread N" records itself and defers "note kN_i"
// for every i below N.
bool DeferringCallback(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tag == NHashedString("note"))
    {
        DeferredOrder.push_back(tokens.count > 1 ? tokens[1].c_str() : "");
        return true;
    }
    if (tag == NHashedString("spread"))
    {
        const int n = tokens[1].GetInt();
        DeferredOrder.push_back("spread " + std::to_string(n));
        // These notes are queued while the queue is being run; the test expects them to run in
        // that same pass, in the order they were queued.
        for (int k = 0; k < n; ++k)
            NLogicCore::DeferAction(NString(("note k" + std::to_string(n) + "_" + std::to_string(k)).c_str()),
                                    self, other);
        return true;
    }
    return false;
}
} // namespace

TEST_F(LogicCoreTest, DeferredActionsRunInOrderWithTheirOwnDeferralsInTheSamePass)
{
    NLogicApplicator::AddActionCallback(&DeferringCallback);
    logic_test::WriteVariable(&self, "Coins", GenericData::FromInt(0));

    NLogicCore::DeferAction(NString("note first"), NHandle(), NHandle());
    NLogicCore::DeferAction(NString("spread 20"), NHandle(), NHandle());
    // An empty line still takes a queue slot, as the count of 4 shows.
    NLogicCore::DeferAction(NString(""), NHandle(), NHandle());
    NLogicCore::DeferAction(NString("add Self Coins 5"), self.GetHandle(), other.GetHandle());
    EXPECT_EQ(NLogicCore::DeferredActions.count, 4u);
    // Nothing runs until the queue is run.
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, 0);

    // One pass runs the four queued lines and the twenty notes that spread defers during it.
    NLogicCore::RunDeferredActions();

    std::vector<std::string> expected{"first", "spread 20"};
    for (int k = 0; k < 20; ++k)
        expected.push_back("k20_" + std::to_string(k));
    EXPECT_EQ(DeferredOrder, expected);
    // The add line leaves no entry in DeferredOrder; its effect shows only as the Coins value of
    // 5.
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, 5);
    EXPECT_EQ(NLogicCore::DeferredActions.count, 0u);

    // The emptied queue gives back storage instead of growing for ever.
    const uint32_t capacityAfterRun = NLogicCore::DeferredActions.capacity;
    // Fifty rounds of queueing one line and running it must not push the capacity above what the
    // first run left.
    for (int round = 0; round < 50; ++round)
    {
        NLogicCore::DeferAction(NString("note again"), NHandle(), NHandle());
        NLogicCore::RunDeferredActions();
    }
    EXPECT_LE(NLogicCore::DeferredActions.capacity, capacityAfterRun);
}

namespace
{
int ChainRuns = 0;

// "chain N" counts itself and defers "chain N-1" until N reaches 1: a chain
// of N deferred actions, each queued by the one before.
bool ChainCallback(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tag != NHashedString("chain"))
        return false;
    ++ChainRuns;
    // A chain line without a count reads as 0 and queues nothing further.
    const int left = tokens.count > 1 ? tokens[1].GetInt() : 0;
    if (left > 1)
        NLogicCore::DeferAction(NString(("chain " + std::to_string(left - 1)).c_str()), self, other);
    return true;
}

int CallRuns = 0;

// A call that queues itself again, as a respawn asked for by its own load
// would without its guard; it gives up after 1000 runs.
void SelfQueuingCall(NHandle target)
{
    if (++CallRuns < 1000)
        NLogicCore::DeferCall(&SelfQueuingCall, target);
}
} // namespace

TEST_F(LogicCoreTest, ADeferredChainEndsEachPassAtTheDepthLimitAndGoesOnInTheNext)
{
    NLogicApplicator::AddActionCallback(&ChainCallback);
    // One RunDeferredActions completes at most MaxDeferredDepth + 1 links of a chain; that number
    // is called perPass here.
    const int perPass = int(NLogicCore::MaxDeferredDepth) + 1;
    struct Case
    {
        int length;
        int passes;
    };
    const Case cases[] = {
        {1, 1},
        {5, 1},
        // The longest chain one pass completes, and one link more.
        {perPass, 1},
        {perPass + 1, 2},
        {3 * perPass, 3},
        // An action that queues itself again (here until 1000 runs).
        {1000, (1000 + perPass - 1) / perPass},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "chain of " << c.length);
        ChainRuns = 0;
        NLogicCore::DeferAction(NString(("chain " + std::to_string(c.length)).c_str()), NHandle(), NHandle());
        int passes = 0;
        // The 1000-pass guard stops a runaway loop; with the expected behaviour the queue empties
        // long before that.
        while (NLogicCore::DeferredActions.count > 0 && passes < 1000)
        {
            const int before = ChainRuns;
            NLogicCore::RunDeferredActions();
            ++passes;
            // Each pass runs perPass links, or whatever is left. For a chain of perPass + 1, the
            // first pass runs perPass links and leaves "chain 1" queued, and the second pass runs
            // that one alone.
            EXPECT_EQ(ChainRuns - before, std::min(perPass, c.length - before)) << "pass " << passes;
        }
        EXPECT_EQ(ChainRuns, c.length);
        EXPECT_EQ(passes, c.passes);
    }

    // Deferred calls follow the same rule.
    CallRuns = 0;
    // A deferred call that re-queues itself stops after perPass runs in one pass, leaving its next
    // copy queued.
    NLogicCore::DeferCall(&SelfQueuingCall, NHandle());
    NLogicCore::RunDeferredActions();
    EXPECT_EQ(CallRuns, perPass);
    EXPECT_EQ(NLogicCore::DeferredCalls.count, 1u);
    NLogicCore::RunDeferredActions();
    EXPECT_EQ(CallRuns, 2 * perPass);
    // Raising the counter to 1000 makes the queued call's increment reach 1001, so it no longer
    // re-queues and the queue drains.
    CallRuns = 1000;
    NLogicCore::RunDeferredActions();
    EXPECT_EQ(NLogicCore::DeferredCalls.count, 0u);
}

namespace
{
struct QueryCase
{
    const char* line;
    bool expected;
};
} // namespace

TEST_F(LogicCoreTest, QueryOperatorsIncludingTheEscapedFormsTheTokenizerSplits)
{
    logic_test::WriteVariable(&self, "Coins", GenericData::FromInt(10));
    logic_test::WriteVariable(&self, "Half", GenericData::FromFloat(0.5f));
    logic_test::WriteVariable(&self, "Flag", GenericData::FromBool(true));
    logic_test::WriteVariable(&self, "Name", GenericData::FromString(NString("Bob")));
    logic_test::WriteVariable(&self, "Colour", GenericData::FromHashedString(NHashedString("Green")));

    // Across the table, the escaped &gt; and &lt; forms are the only order operators, and letter
    // case matters neither in operators, in names nor in true/false. Either side may be a literal,
    // as "10 == Coins" shows. Booleans order true above false, and "Colour == Colour" compares an
    // interned name with itself.
    const QueryCase cases[] = {
        {"Coins == 10", true},
        {"Coins != 10", false},
        {"Coins != 11", true},
        {"Coins &gt;= 10", true},
        {"Coins &lt;= 10", true},
        {"Coins &gt; 10", false},
        {"Coins &lt; 11", true},
        {"Coins &gt;= 11", false},
        {"Coins &lt;= 9", false},
        // The escaped pair without or with blanks around the '=' is one operator.
        {"Coins &gt;=10", true},
        {"Coins&gt;=10", true},
        {"Coins &lt; = 10", true},
        {"COINS &GT;= 10", true},
        {"coins &Lt; 11", true},
        // The left operand's type decides: an integer reads the right value's
        // integer field, which a float literal leaves 0.
        {"Coins &lt; 10.5", false},
        {"Half &lt; 1.0", true},
        {"10 == Coins", true},
        {"-5 &lt; Coins", true},
        // Raw order characters, unknown operators and malformed lines are false.
        {"Coins < 11", false},
        {"Coins > 9", false},
        {"Coins <= 10", false},
        {"Coins = 10", false},
        {"Coins &amp; 10", false},
        {"Coins ==", false},
        {"Coins &lt;=", false},
        {"Coins &gt; =", false},
        {"Coins", false},
        {"", false},
        // Extra tokens after the right operand are ignored.
        {"Coins == 10 and more", true},
        // Missing variables read as no value, which never compares.
        {"Missing == 0", false},
        {"Missing != 0", false},
        // Text never compares; booleans and interned names do.
        {"'abc' == 'abc'", false},
        {"Name == 'Bob'", false},
        {"Flag == true", true},
        {"Flag == TRUE", true},
        {"Flag != False", true},
        {"Flag &gt; false", true},
        {"Colour == Colour", true},
        // Numbers beyond 32 bits clamp rather than wrap.
        {"99999999999 == 2147483647", true},
        {"-99999999999 == -2147483648", true},
    };
    for (const QueryCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Each line is queried with self holding the five variables and no other party.
        EXPECT_EQ(NLogicCore::Query(NString(c.line), self.GetHandle(), NHandle()), c.expected);
    }
}

namespace
{
struct OperandCase
{
    const char* token;
    int32_t type;
    int32_t intVal;
    float floatVal;
    bool boolVal;
    const char* text;
};
} // namespace

TEST_F(LogicCoreTest, OperandsReadAsLiteralsByTheirFirstCharacter)
{
    logic_test::WriteVariable(&self, "Coins", GenericData::FromInt(10));
    // The first character picks the kind. A quote gives text without its quotes. A digit or '-'
    // gives an integer read from the leading digits and clamped to 32 bits, so "0x10" stops at the
    // x and gives 0, and "12abc" gives 12. A decimal point makes a float, true or false in any
    // case gives a boolean, and anything else is a variable name looked up without regard to case.
    const OperandCase cases[] = {
        {"'Bob'", GDT_String, 0, 0.0f, false, "Bob"},
        {"\"two words\"", GDT_String, 0, 0.0f, false, "two words"},
        {"''", GDT_String, 0, 0.0f, false, ""},
        // A lone quote (an unterminated string at the end of a line) has no inside.
        {"'", GDT_String, 0, 0.0f, false, ""},
        {"\"", GDT_String, 0, 0.0f, false, ""},
        {"12", GDT_Int, 12, 0.0f, false, ""},
        {"-7", GDT_Int, -7, 0.0f, false, ""},
        {"-", GDT_Int, 0, 0.0f, false, ""},
        {"0x10", GDT_Int, 0, 0.0f, false, ""},
        {"12abc", GDT_Int, 12, 0.0f, false, ""},
        {"2147483647", GDT_Int, INT32_MAX, 0.0f, false, ""},
        {"99999999999", GDT_Int, INT32_MAX, 0.0f, false, ""},
        {"-99999999999", GDT_Int, INT32_MIN, 0.0f, false, ""},
        {"2.5", GDT_Float, 0, 2.5f, false, ""},
        {"-0.25", GDT_Float, 0, -0.25f, false, ""},
        {"True", GDT_Bool, 0, 0.0f, true, ""},
        {"TRUE", GDT_Bool, 0, 0.0f, true, ""},
        {"false", GDT_Bool, 0, 0.0f, false, ""},
        {"Coins", GDT_Int, 10, 0.0f, false, ""},
        {"COINS", GDT_Int, 10, 0.0f, false, ""},
    };
    for (const OperandCase& c : cases)
    {
        SCOPED_TRACE(c.token);
        // Made fresh for each token, so fields the parse does not set stay 0 and cannot carry over
        // from an earlier case.
        GenericData value;
        NLogicCore::GetDataFromLiteralOrVariable(self.GetHandle(), NHandle(), NString(c.token), value);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.data.intVal, c.intVal);
        EXPECT_EQ(value.data.floatVal, c.floatVal);
        EXPECT_EQ(value.data.boolVal, c.boolVal);
        EXPECT_STREQ(value.data.stringVal.c_str(), c.text);
    }
}

TEST_F(LogicCoreTest, VariablesAreReadFromSelfThenOtherThenThePlayer)
{
    NEntity player;
    UsePlayer(player);
    logic_test::WriteVariable(&self, "Both", GenericData::FromInt(1));
    logic_test::WriteVariable(&other, "Both", GenericData::FromInt(2));
    logic_test::WriteVariable(&other, "OtherOnly", GenericData::FromInt(3));
    logic_test::WriteVariable(&player, "OtherOnly", GenericData::FromInt(4));
    logic_test::WriteVariable(&player, "PlayerOnly", GenericData::FromFloat(5.5f));

    // Self wins over other for Both, and other wins over the player for OtherOnly. Only the player
    // has PlayerOnly, a float whose integer field reads 0.
    const struct
    {
        const char* name;
        int32_t type;
        int32_t intVal;
    } cases[] = {
        {"Both", GDT_Int, 1},
        {"OtherOnly", GDT_Int, 3},
        {"PlayerOnly", GDT_Float, 0},
        // Nobody has it: the caller's value stays as it was.
        {"Nobody", GDT_Int, 77},
    };
    // Self given as one of its components resolves to the same entity.
    NDataComponent* selfData = self.GetComponent<NDataComponent>();
    for (NHandle selfHandle : {self.GetHandle(), selfData->GetHandle()})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            GenericData value = GenericData::FromInt(77);
            NLogicCore::GetDataFromLiteralOrVariable(selfHandle, other.GetHandle(), NString(c.name), value);
            EXPECT_EQ(value.type, c.type);
            EXPECT_EQ(value.data.intVal, c.intVal);
        }
    }

    // A self that no longer exists is passed over.
    NHandle gone;
    {
        NEntity temporary;
        logic_test::WriteVariable(&temporary, "Both", GenericData::FromInt(9));
        // Only the handle survives the block; the entity and its Both of 9 are destroyed, so the
        // lookup falls through to other's 2.
        gone = temporary.GetHandle();
    }
    GenericData value;
    NLogicCore::GetDataFromLiteralOrVariable(gone, other.GetHandle(), NString("Both"), value);
    EXPECT_EQ(value.data.intVal, 2);
}

TEST_F(LogicCoreTest, EntityWordsNameThePartiesOfTheEvent)
{
    // Self is passed as this data component's handle; Self and Context must still give the entity
    // itself.
    NDataComponent* selfPart = self.AddComponent<NDataComponent>();
    NEntity player;
    const struct
    {
        const char* word;
        NEntity* expected;
    } withoutPlayer[] = {
        {"Self", &self}, {"SELF", &self}, {"Context", &self}, {"Other", &other}, {"other", &other},
        {"Player", nullptr}, {"World", nullptr}, {"Enemy", &other}, {"Friend", &other},
        {"Friendly", &other}, {"Nobody", nullptr},
    };
    // With no player set, Player gives null; with no allegiance lookup installed, Enemy, Friend
    // and Friendly all give other.
    for (const auto& c : withoutPlayer)
    {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(NLogicCore::ResolveEntityFromToken(NHashedString(c.word), selfPart->GetHandle(), other.GetHandle()),
                  c.expected);
    }

    UsePlayer(player);
    EXPECT_EQ(NLogicCore::ResolveEntityFromToken(NHashedString("player"), NHandle(), NHandle()), &player);
    // A null self handle gives null for Self even with a player present.
    EXPECT_EQ(NLogicCore::ResolveEntityFromToken(NHashedString("Self"), NHandle(), other.GetHandle()), nullptr);
}

namespace
{
std::map<uint32_t, int32_t> Teams;

bool TeamOfEntity(NRTTIBase* object, int32_t& team)
{
    // An unresolved object, like an entity missing from Teams, reports no allegiance by returning
    // false.
    NEntity* entity = Resolve<NEntity>(object);
    const auto found = entity ? Teams.find(entity->GetHandle().GetKey()) : Teams.end();
    if (found == Teams.end())
        return false;
    team = found->second;
    return true;
}
} // namespace

TEST_F(LogicCoreTest, EnemyAndFriendFilterTheOtherPartyByAllegiance)
{
    NLogicCore::AllegianceLookup = &TeamOfEntity;
    const uint32_t me = self.GetHandle().GetKey();
    const uint32_t them = other.GetHandle().GetKey();
    // Enemy is refused only when both parties have the same team, and Friend and Friendly only
    // when both have teams that differ; a missing allegiance on either side keeps both.
    const struct
    {
        const char* setup;
        std::map<uint32_t, int32_t> teams;
        bool enemy;
        bool friendly;
    } cases[] = {
        {"neither has an allegiance", {}, true, true},
        {"only self has one", {{me, 1}}, true, true},
        {"only other has one", {{them, 2}}, true, true},
        {"same team", {{me, 1}, {them, 1}}, false, true},
        {"different teams", {{me, 1}, {them, 2}}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setup);
        // Teams is replaced for each case and keyed by handle key, so entries of one case never
        // reach the next.
        Teams = c.teams;
        const auto named = [&](const char* word) {
            return NLogicCore::ResolveEntityFromToken(NHashedString(word), self.GetHandle(), other.GetHandle());
        };
        EXPECT_EQ(named("Enemy"), c.enemy ? &other : nullptr);
        EXPECT_EQ(named("Friend"), c.friendly ? &other : nullptr);
        EXPECT_EQ(named("Friendly"), c.friendly ? &other : nullptr);
    }
}

TEST_F(LogicCoreTest, ConditionTreesJoinQueryLinesWithAndAndOr)
{
    logic_test::WriteVariable(&self, "Coins", GenericData::FromInt(10));
    // yes and no are single query lines, true and false respectively for Coins of 10.
    const NDefFileNode yes = Node("Expression", {{"Text", "Coins == 10"}});
    const NDefFileNode no = Node("Expression", {{"Text", "Coins == 11"}});
    // Wraps a Combination with the given Logic inside a Condition, the shape QueryConditionNode
    // reads; Children[0] unwraps it again where a bare Combination is needed.
    const auto combination = [](const char* logic, std::initializer_list<NDefFileNode> expressions) {
        NDefFileNode node = Node("Combination", {{"Logic", logic}});
        for (const NDefFileNode& e : expressions)
            node.Children.push(e);
        return Node("Condition", {}, {node});
    };
    // AND and OR match in any case. An empty AND is true and an empty OR is false, while an
    // unknown or missing Logic gives false.
    const struct
    {
        const char* what;
        NDefFileNode condition;
        bool expected;
    } cases[] = {
        {"expression", Node("Condition", {}, {yes}), true},
        {"false expression", Node("Condition", {}, {no}), false},
        {"expression without text", Node("Condition", {}, {Node("Expression")}), false},
        {"expression wins over combination", Node("Condition", {}, {no, combination("OR", {yes}).Children[0]}), false},
        {"and of true and true", combination("AND", {yes, yes}), true},
        {"and with one false", combination("and", {yes, no, yes}), false},
        {"or with one true", combination("Or", {no, yes}), true},
        {"or of falses", combination("OR", {no, no}), false},
        {"empty and", combination("and", {}), true},
        {"empty or", combination("or", {}), false},
        {"unknown logic", combination("XOR", {yes}), false},
        {"combination without logic", Node("Condition", {}, {Node("Combination", {}, {yes})}), false},
        {"empty condition", Node("Condition"), false},
        // An expression inside a combination may hold a condition of its own.
        {"nested", combination("AND", {yes, Node("Expression", {}, {combination("OR", {no, yes})})}), true},
        {"nested false", combination("AND", {yes, Node("Expression", {}, {combination("OR", {no})})}), false},
        // Only other children named Expression count inside a combination.
        {"other children ignored", combination("AND", {yes, Node("Note", {{"Text", "Coins == 11"}})}), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NLogicCore::QueryConditionNode(c.condition, self.GetHandle(), NHandle()), c.expected);
    }

    // A node's own query line wins over its condition; without either it is false.
    const NDefFileNode both = Node("Query", {{"Text", "Coins == 11"}}, {Node("Condition", {}, {yes})});
    // The Text says 11 and the Condition says 10, so the false result shows the Text was the one
    // used.
    EXPECT_FALSE(NLogicCore::QueryAmbiguous(both, self.GetHandle(), NHandle()));
    EXPECT_TRUE(NLogicCore::QueryAmbiguous(Node("Query", {}, {Node("Condition", {}, {yes})}), self.GetHandle(), NHandle()));
    EXPECT_FALSE(NLogicCore::QueryAmbiguous(Node("Query"), self.GetHandle(), NHandle()));
}

TEST_F(LogicCoreTest, VariableOperationsGoThroughTheDataComponent)
{
    const NHandle h = self.GetHandle();
    const NHashedString coins("Coins");

    // Without a data component every operation is false and nothing is made.
    GenericData out;
    EXPECT_FALSE(NLogicCore::InitDataFromHandle(h, coins, GenericData::FromInt(1)));
    EXPECT_FALSE(NLogicCore::CreateSetDataFromHandle(h, coins, GenericData::FromInt(1)));
    EXPECT_FALSE(NLogicCore::ClearDataFromHandle(h));
    EXPECT_FALSE(NLogicCore::GetDataFromHandle(h, coins, out));
    EXPECT_EQ(self.GetComponent<NDataComponent>(), nullptr);

    self.AddComponent<NDataComponent>();
    // With an empty component, Set, Inc and Dec all need an existing Coins, so each fails.
    EXPECT_FALSE(NLogicCore::SetDataFromHandle(h, coins, GenericData::FromInt(1)));
    EXPECT_FALSE(NLogicCore::IncDataFromHandle(h, coins, GenericData::FromInt(1)));
    EXPECT_FALSE(NLogicCore::DecDataFromHandle(h, coins, GenericData::FromInt(1)));

    EXPECT_TRUE(NLogicCore::InitDataFromHandle(h, coins, GenericData::FromInt(3)));
    // A second Init leaves the first value in place, so Coins stays 3.
    EXPECT_TRUE(NLogicCore::InitDataFromHandle(h, coins, GenericData::FromInt(8)));
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, 3);
    EXPECT_TRUE(NLogicCore::IncDataFromHandle(h, coins, GenericData::FromInt(2)));
    // 3 + 2 - 7 gives the -2 checked below.
    EXPECT_TRUE(NLogicCore::DecDataFromHandle(h, coins, GenericData::FromInt(7)));
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, -2);
    // CreateSet replaces the integer with text, and Set then changes it to a boolean: a variable's
    // type follows the last value written.
    EXPECT_TRUE(NLogicCore::CreateSetDataFromHandle(h, coins, GenericData::FromString(NString("many"))));
    EXPECT_TRUE(NLogicCore::GetDataFromHandle(h, coins, out));
    EXPECT_EQ(out.type, GDT_String);
    EXPECT_STREQ(out.data.stringVal.c_str(), "many");
    EXPECT_TRUE(NLogicCore::SetDataFromHandle(h, coins, GenericData::FromBool(true)));
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").type, GDT_Bool);

    // Clear removes every variable, so Coins is gone afterwards.
    EXPECT_TRUE(NLogicCore::ClearDataFromHandle(h));
    EXPECT_FALSE(NLogicCore::GetDataFromHandle(h, coins, out));
    // Through a component of the entity as well as the entity itself.
    EXPECT_TRUE(NLogicCore::CreateSetDataFromHandle(self.GetComponent<NDataComponent>()->GetHandle(), coins,
                                                    GenericData::FromInt(4)));
    EXPECT_EQ(NLogicCore::GetDataComponentFromHandle(h), self.GetComponent<NDataComponent>());
    EXPECT_EQ(logic_test::ReadVariable(&self, "Coins").data.intVal, 4);
}

namespace
{
struct CollectFlags
{
    bool collectable;
    bool collector;
};
std::map<uint32_t, CollectFlags> Collect;

// Absence from Collect stands for an entity without a collect component.
bool CollectFlagsOf(NEntity* entity, bool& collectable, bool& collector)
{
    const auto found = Collect.find(entity->GetHandle().GetKey());
    if (found == Collect.end())
        return false;
    collectable = found->second.collectable;
    collector = found->second.collector;
    return true;
}
} // namespace

TEST_F(LogicCoreTest, CollectionMarksACollectableEntityTouchedByACollector)
{
    NLogicCore::CollectLookup = &CollectFlagsOf;
    const struct
    {
        const char* setup;
        bool coinHasComponent;
        CollectFlags coin;
        bool playerHasComponent;
        CollectFlags player;
        bool collected;
    } cases[] = {
        {"collectable meets collector", true, {true, false}, true, {false, true}, true},
        {"not collectable", true, {false, false}, true, {false, true}, false},
        {"toucher is no collector", true, {true, false}, true, {true, false}, false},
        {"toucher has no collect component", true, {true, false}, false, {}, false},
        {"coin has no collect component", false, {}, true, {false, true}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setup);
        // Fresh entities for each case, so handles are new and no deletion state carries over.
        NEntity coin;
        NEntity player;
        NDeleteComponent* coinDeletion = coin.AddComponent<NDeleteComponent>();
        NDeleteComponent* playerDeletion = player.AddComponent<NDeleteComponent>();
        Collect.clear();
        if (c.coinHasComponent)
            Collect[coin.GetHandle().GetKey()] = c.coin;
        if (c.playerHasComponent)
            Collect[player.GetHandle().GetKey()] = c.player;

        // Either order of the pair: the rule is tried both ways.
        NLogicCore::GlobalCollisionHandler(&player, &coin);
        // Only the coin can be marked, and only as a non-permanent deletion; the player is never
        // marked.
        EXPECT_EQ(coinDeletion->IsDeleted(), c.collected);
        EXPECT_FALSE(coinDeletion->IsPermanent());
        EXPECT_FALSE(playerDeletion->IsDeleted());
    }

    // Without a delete component nothing happens, and null parties are ignored.
    NEntity bare;
    NEntity collector;
    Collect = {{bare.GetHandle().GetKey(), {true, false}}, {collector.GetHandle().GetKey(), {false, true}}};
    // bare is collectable and collector is a collector, but bare has no delete component; the test
    // expects none to be added.
    NLogicCore::TryCollection(&bare, &collector);
    // A null party on either side returns without effect.
    NLogicCore::TryCollection(nullptr, &collector);
    NLogicCore::TryCollection(&bare, nullptr);
    EXPECT_EQ(bare.GetComponent<NDeleteComponent>(), nullptr);
}
