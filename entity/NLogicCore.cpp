#include "entity/NLogicCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/NDefFile.h"
#include "core/NCore.h"
#include "core/NLogger.h"
#include "core/NScratchStack.h"
#include "core/NText.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinedComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"

NUtilVector<LogicCoreAction> NLogicCore::DeferredActions;
NUtilVector<LogicCoreCall> NLogicCore::DeferredCalls;
NUtilVector<LogicCoreAction> NLogicCore::NextPassActions;
NUtilVector<LogicCoreCall> NLogicCore::NextPassCalls;
bool NLogicCore::PassRunning = false;
uint32_t NLogicCore::PassNumber = 0;

namespace
{
// The depth in its pass of the queued entry that is running.
uint32_t RunningDepth = 0;
bool HeldOverReported = false;

// The depth an entry queued now gets; past MaxDeferredDepth it is to wait.
uint32_t DepthOfNewEntry()
{
    return NLogicCore::InDeferredPass() ? RunningDepth + 1 : 0;
}

void ReportHeldOver(const char* what)
{
    if (HeldOverReported)
        return;
    HeldOverReported = true;
    // Text from a definition: passed as data, never as a format.
    NLogger::ReportProblem((std::string("Logic: deferred work queued ") +
                            std::to_string(NLogicCore::MaxDeferredDepth + 1) +
                            " deep in one pass waits for the next pass (a deferred action that queues itself "
                            "again?); first: " + what + ". Later ones are not reported.")
                               .c_str());
}
} // namespace
NLogicCore::AllegianceLookupFn NLogicCore::AllegianceLookup = nullptr;
NLogicCore::CollectLookupFn NLogicCore::CollectLookup = nullptr;

namespace
{
// Token lists by nesting level. A line run from inside another line's
// callback (an event raised by an action) takes the next level's list, so the
// outer callback still reads its own tokens afterwards; each level's list is
// kept and reused, so steady-state lines allocate nothing. Each level also
// keeps the text it last tokenized: an event line that runs again and again
// (a touch) is tokenized once, not on every run.
struct TokenLevel
{
    TokenLevel() { tokens.setFixed(true); }
    NUtilVector<NString> tokens;
    NString source;
    uint32_t symbolsGeneration = 0;
    bool filled = false;
};
using TokenListStack = NScratchStack<TokenLevel>;

TokenListStack& ActionTokenLists()
{
    static TokenListStack stack;
    return stack;
}

TokenListStack& QueryTokenLists()
{
    static TokenListStack stack;
    return stack;
}

// Holds one level of a stack for the length of a call.
class TokenListLease
{
public:
    explicit TokenListLease(TokenListStack& owner) : lease(owner), level(lease.Get()) {}
    TokenListLease(const TokenListLease&) = delete;
    TokenListLease& operator=(const TokenListLease&) = delete;

    // The tokens of text; the level's previous tokens when it held the same
    // bytes and the tokenizer's symbols have not been seeded since.
    const NUtilVector<NString>& Tokenize(const NString& text)
    {
        const bool same = level.filled && level.symbolsGeneration == NString::SymbolsGeneration && text.GetLength() >= 0 &&
                          level.source.GetLength() == text.GetLength() &&
                          std::memcmp(level.source.c_str(), text.c_str(), static_cast<size_t>(text.GetLength())) == 0;
        if (!same)
        {
            text.Tokenize(level.tokens);
            level.source = text;
            level.symbolsGeneration = NString::SymbolsGeneration;
            level.filled = true;
        }
        return level.tokens;
    }

private:
    TokenListStack::Lease lease;
    TokenLevel& level;
};

// The words and names of the language, interned once.
struct LogicWords
{
    NHashedString self{"Self"};
    NHashedString context{"Context"};
    NHashedString other{"Other"};
    NHashedString player{"Player"};
    NHashedString world{"World"};
    NHashedString enemy{"Enemy"};
    NHashedString friendWord{"Friend"};
    NHashedString friendly{"Friendly"};
    NHashedString text{"Text"};
    NHashedString condition{"Condition"};
    NHashedString expression{"Expression"};
    NHashedString combination{"Combination"};
    NHashedString logic{"Logic"};
};

const LogicWords& Words()
{
    static const LogicWords words;
    return words;
}

enum class QueryOperator
{
    None,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

// Reads the operator at tokens[1]. The tokenizer ends "&lt;" and "&gt;" at
// their ';', so "&lt;=" arrives as "&lt;" followed by "="; such a pair is one
// operator and the right operand follows it.
QueryOperator ReadOperator(const NUtilVector<NString>& tokens, uint32_t& rightIndex)
{
    const NString& op = tokens.items[1];
    rightIndex = 2;
    const bool pairedEquals = tokens.count > 2 && tokens.items[2] == "=";
    if (op ^ "==")
        return QueryOperator::Equal;
    if (op ^ "!=")
        return QueryOperator::NotEqual;
    if (op ^ "&lt;=")
        return QueryOperator::LessEqual;
    if (op ^ "&gt;=")
        return QueryOperator::GreaterEqual;
    if (op ^ "&lt;")
    {
        if (!pairedEquals)
            return QueryOperator::Less;
        rightIndex = 3;
        return QueryOperator::LessEqual;
    }
    if (op ^ "&gt;")
    {
        if (!pairedEquals)
            return QueryOperator::Greater;
        rightIndex = 3;
        return QueryOperator::GreaterEqual;
    }
    return QueryOperator::None;
}

bool Compare(QueryOperator op, const GenericData& left, const GenericData& right)
{
    switch (op)
    {
    case QueryOperator::Equal:
        return left == right;
    case QueryOperator::NotEqual:
        return left != right;
    case QueryOperator::Less:
        return left < right;
    case QueryOperator::LessEqual:
        return left <= right;
    case QueryOperator::Greater:
        return left > right;
    case QueryOperator::GreaterEqual:
        return left >= right;
    case QueryOperator::None:
        break;
    }
    return false;
}

bool TeamOf(NRTTIBase* object, int32_t& team)
{
    return object && NLogicCore::AllegianceLookup && NLogicCore::AllegianceLookup(object, team);
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int NLogicCore::GetActionDepth()
{
    return static_cast<int>(ActionTokenLists().Depth());
}

void NLogicCore::Register()
{
    if (NString::Symbols.count == 0)
        NString::SeedStandardSymbols();
}

void NLogicCore::Action(const NString& text, NHandle self, NHandle other)
{
    if (text.GetLength() <= 0)
        return;
    TokenListStack& stack = ActionTokenLists();
    if (static_cast<int>(stack.Depth()) >= MaxActionDepth)
    {
        // Text from a definition: written as data, never as a format.
        fputs("Logic: actions nested too deeply, dropped: ", stderr);
        fputs(text.c_str(), stderr);
        fputc('\n', stderr);
        return;
    }
    TokenListLease lease(stack);
    const NUtilVector<NString>& tokens = lease.Tokenize(text);
    if (tokens.count == 0)
        return;
    const NHashedString tag(tokens.items[0].c_str(), false);
    NLogicApplicator::RunAction(tag, tokens, self, other);
}

void NLogicCore::DeferAction(const NString& text, NHandle self, NHandle other)
{
    LogicCoreAction entry;
    entry.text = text;
    entry.self = self;
    entry.other = other;
    entry.depth = DepthOfNewEntry();
    if (entry.depth <= MaxDeferredDepth)
    {
        DeferredActions.push(entry);
        return;
    }
    entry.depth = 0;
    NextPassActions.push(entry);
    ReportHeldOver(text.c_str());
}

void NLogicCore::DeferCall(void (*function)(NHandle target), NHandle target)
{
    if (function == nullptr)
        return;
    const uint32_t depth = DepthOfNewEntry();
    if (depth <= MaxDeferredDepth)
    {
        DeferredCalls.push(LogicCoreCall{function, target, depth});
        return;
    }
    NextPassCalls.push(LogicCoreCall{function, target, 0});
    ReportHeldOver("a deferred call");
}

void NLogicCore::DeferCallToNextPass(void (*function)(NHandle target), NHandle target)
{
    if (function == nullptr)
        return;
    if (PassRunning)
        NextPassCalls.push(LogicCoreCall{function, target, 0});
    else
        DeferCall(function, target);
}

void NLogicCore::RunDeferredActions()
{
    PassRunning = true;
    ++PassNumber;
    // The counts are read afresh every step: work deferred by the work that
    // runs here runs in the same pass. Each entry is copied first, because such
    // a deferral can move the queue's storage while the entry runs.
    uint32_t action = 0;
    uint32_t call = 0;
    while (action < DeferredActions.count || call < DeferredCalls.count)
    {
        for (; action < DeferredActions.count; ++action)
        {
            const LogicCoreAction entry = DeferredActions.items[action];
            RunningDepth = entry.depth;
            Action(entry.text, entry.self, entry.other);
        }
        for (; call < DeferredCalls.count && action == DeferredActions.count; ++call)
        {
            const LogicCoreCall entry = DeferredCalls.items[call];
            RunningDepth = entry.depth;
            entry.function(entry.target);
        }
    }
    // Release the texts of the spent entries before the slots are reused.
    for (uint32_t i = 0; i < DeferredActions.count; ++i)
        DeferredActions.items[i] = LogicCoreAction();
    DeferredActions.clear();
    DeferredCalls.clear();
    for (const LogicCoreAction& entry : NextPassActions)
        DeferredActions.push(entry);
    for (uint32_t i = 0; i < NextPassActions.count; ++i)
        NextPassActions.items[i] = LogicCoreAction();
    NextPassActions.clear();
    for (const LogicCoreCall& entry : NextPassCalls)
        DeferredCalls.push(entry);
    NextPassCalls.clear();
    RunningDepth = 0;
    PassRunning = false;
}

bool NLogicCore::Query(const NString& text, NHandle self, NHandle other)
{
    TokenListLease lease(QueryTokenLists());
    const NUtilVector<NString>& tokens = lease.Tokenize(text);
    if (tokens.count < 3)
        return false;
    uint32_t rightIndex = 2;
    const QueryOperator op = ReadOperator(tokens, rightIndex);
    if (op == QueryOperator::None || rightIndex >= tokens.count)
        return false;
    GenericData left;
    GenericData right;
    GetDataFromLiteralOrVariable(self, other, tokens.items[0], left);
    GetDataFromLiteralOrVariable(self, other, tokens.items[rightIndex], right);
    return Compare(op, left, right);
}

bool NLogicCore::QueryAmbiguous(const NDefFileNode& node, NHandle self, NHandle other)
{
    const LogicWords& words = Words();
    if (const NUtilMapNode<NString, NHashedString>* text = node.KeyValues.find(words.text))
        return Query(text->value, self, other);
    const NDefFileNode& condition = node.GetChildByName(words.condition);
    if (!condition.bInvalid)
        return QueryConditionNode(condition, self, other);
    return false;
}

bool NLogicCore::QueryConditionNode(const NDefFileNode& condition, NHandle self, NHandle other)
{
    const LogicWords& words = Words();
    const NDefFileNode& expression = condition.GetChildByName(words.expression);
    if (!expression.bInvalid)
    {
        const NUtilMapNode<NString, NHashedString>* text = expression.KeyValues.find(words.text);
        return text ? Query(text->value, self, other) : false;
    }
    const NDefFileNode& combination = condition.GetChildByName(words.combination);
    if (combination.bInvalid)
        return false;
    const NUtilMapNode<NString, NHashedString>* logic = combination.KeyValues.find(words.logic);
    if (!logic)
        return false;
    const bool isAnd = logic->value ^ "AND";
    if (!isAnd && !(logic->value ^ "OR"))
        return false;

    // Copies, so that nothing a query reaches can pull the nodes away mid-walk.
    NUtilVector<NDefFileNode> expressions;
    for (uint32_t i = 0; i < combination.Children.count; ++i)
    {
        if (combination.Children.items[i].NodeName == words.expression)
            expressions.push(combination.Children.items[i]);
    }
    for (uint32_t i = 0; i < expressions.count; ++i)
    {
        const bool holds = QueryAmbiguous(expressions.items[i], self, other);
        if (isAnd && !holds)
            return false;
        if (!isAnd && holds)
            return true;
    }
    return isAnd;
}

NEntity* NLogicCore::ResolveEntityFromToken(NHashedString word, NHandle self, NHandle other)
{
    const LogicWords& words = Words();
    if (word == words.self || word == words.context)
        return GetEntityFromHandle(self);
    if (word == words.other)
        return GetEntityFromHandle(other);
    if (word == words.player)
    {
        NCore* app = NCore::GetInstance();
        return app ? GetEntityFromHandle(app->GetPlayerHandle()) : nullptr;
    }
    if (word == words.world)
        return nullptr;
    const bool enemy = word == words.enemy;
    if (enemy || word == words.friendWord || word == words.friendly)
    {
        // Both words filter the other party, and only when both parties have
        // an allegiance: enemies are in different teams, friends in the same.
        int32_t myTeam = 0;
        int32_t theirTeam = 0;
        if (TeamOf(self.Get(), myTeam) && TeamOf(other.Get(), theirTeam) &&
            (myTeam != theirTeam) != enemy)
            return nullptr;
        return GetEntityFromHandle(other);
    }
    return nullptr;
}

void NLogicCore::GetDataFromLiteralOrVariable(NHandle self, NHandle other, const NString& token,
                                              GenericData& out)
{
    const char first = token[0];
    if (first == '"' || first == '\'')
    {
        // A lone quote (an unterminated string at the end of a line) has no
        // inside: it reads as empty text rather than a negative-length slice.
        const int length = token.GetLength();
        out = GenericData::FromString(length >= 2 ? token.Mid(1, static_cast<unsigned>(length - 2)) : NString());
        return;
    }
    if (first == '-' || IsDecimalDigit(first))
    {
        // Integers are clamped to the 32-bit range instead of wrapping.
        out = strchr(token.c_str(), '.') ? GenericData::FromFloat(static_cast<float>(strtod(token.c_str(), nullptr)))
                                         : GenericData::FromInt(StringToInt32(token.c_str()));
        return;
    }
    if (token ^ "True")
    {
        out = GenericData::FromBool(true);
        return;
    }
    if (token ^ "False")
    {
        out = GenericData::FromBool(false);
        return;
    }

    const NHashedString name(token.c_str(), false);
    if (self.Get() && GetDataFromHandle(self, name, out))
        return;
    if (other.Get() && GetDataFromHandle(other, name, out))
        return;
    NEntity* player = ResolveEntityFromToken(Words().player, self, other);
    if (player)
        GetDataFromHandle(player->GetHandle(), name, out);
}

NEntity* NLogicCore::GetEntityFromHandle(NHandle handle)
{
    return Resolve<NEntity>(handle.Get());
}

NDataComponent* NLogicCore::GetDataComponentFromHandle(NHandle handle)
{
    return Resolve<NDataComponent>(handle.Get());
}

bool NLogicCore::ClearDataFromHandle(NHandle handle)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    if (!data)
        return false;
    data->values.clear();
    return true;
}

bool NLogicCore::InitDataFromHandle(NHandle handle, NHashedString name, const GenericData& value)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    if (!data)
        return false;
    if (data->HasValue(name))
        return true;
    data->CreateMappedValue(name);
    return data->SetValue(name, value);
}

bool NLogicCore::CreateSetDataFromHandle(NHandle handle, NHashedString name, const GenericData& value)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    if (!data)
        return false;
    data->CreateMappedValue(name);
    return data->SetValue(name, value);
}

bool NLogicCore::SetDataFromHandle(NHandle handle, NHashedString name, const GenericData& value)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    return data ? data->SetValue(name, value) : false;
}

bool NLogicCore::IncDataFromHandle(NHandle handle, NHashedString name, const GenericData& delta)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    return data ? data->IncValue(name, delta) : false;
}

bool NLogicCore::DecDataFromHandle(NHandle handle, NHashedString name, const GenericData& delta)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    return data ? data->DecValue(name, delta) : false;
}

bool NLogicCore::GetDataFromHandle(NHandle handle, NHashedString name, GenericData& out)
{
    NDataComponent* data = GetDataComponentFromHandle(handle);
    return data ? data->GetValue(name, out) : false;
}

void NLogicCore::TryCollection(NEntity* collected, NEntity* collector)
{
    if (!collected || !collector || !CollectLookup)
        return;
    bool collectable = false;
    bool ignoredCollector = false;
    bool ignoredCollectable = false;
    bool isCollector = false;
    if (!CollectLookup(collected, collectable, ignoredCollector) ||
        !CollectLookup(collector, ignoredCollectable, isCollector))
        return;
    if (!collectable || !isCollector)
        return;
    if (NDeleteComponent* deletion = collected->GetComponent<NDeleteComponent>())
        deletion->TryDelete(false);
}

void NLogicCore::GlobalCollisionHandler(NEntity* a, NEntity* b)
{
    TryCollection(a, b);
    TryCollection(b, a);
}
