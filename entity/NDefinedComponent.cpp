/*
 * Stores a definition's named "Event" children as shared copies and runs them through the function
 * pointers in Logic. RunEvent keeps the node it walks alive by holding its shared pointer, and the
 * _Internal entry points do so by copying; both then hand over to RunFunctionNodes.
 * RunFunctionNodes walks the "Action" and "Query" children in place and re-enters itself for the
 * chosen "True" or "False" branch of a query. Every action line goes through DispatchAction, which
 * runs it now or defers it. The vector and rotation readers read the "X", "Y", "Z", "Axis" and
 * "Angle" attributes.
 */
#include "entity/NDefinedComponent.h"

#include "core/NText.h"
#include "core/NUtilVector.h"

// Starts out pointing at the logic core through the member initialisers of LogicDispatch.
NDefinedComponent::LogicDispatch NDefinedComponent::Logic;

namespace
{
struct Names
{
    NHashedString Event{"Event"};
    NHashedString Name{"Name"};
    NHashedString Action{"Action"};
    NHashedString Query{"Query"};
    NHashedString Text{"Text"};
    NHashedString Defer{"Defer"};
    NHashedString True{"True"};
    NHashedString False{"False"};
    NHashedString X{"X"};
    NHashedString Y{"Y"};
    NHashedString Z{"Z"};
    NHashedString Axis{"Axis"};
    NHashedString Angle{"Angle"};
};

// The names are interned once, on the first call.
const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

NDefinedComponent::NDefinedComponent() = default;

NDefinedComponent::~NDefinedComponent() = default;

void NDefinedComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    const Names& n = N();
    for (const NDefFileNode& child : node.Children)
    {
        if (child.NodeName != n.Event)
            continue;
        const auto* name = child.KeyValues.find(n.Name);
        if (name == nullptr)
            continue;
        // The child is copied into a fresh shared node, so the stored event does not depend on the
        // definition tree that was passed in.
        events.insert(std::make_shared<const NDefFileNode>(child), NHashedString(name->value.c_str()));
    }
}

void NDefinedComponent::RunEvent(const NHashedString& name, NHandle self, NHandle other)
{
    const auto* stored = events.find(name);
    // No event of that name, or an empty entry: nothing runs.
    if (stored == nullptr || stored->value == nullptr)
        return;
    // Held for the whole run: the logic may replace this event or end this
    // component (a respawn of its own entity), and the run still reads the
    // node it started with.
    const std::shared_ptr<const NDefFileNode> held = stored->value;
    RunFunctionNodes(*held, self, other);
}

void NDefinedComponent::RunFunction_Internal(const NDefFileNode& function, NHandle self, NHandle other)
{
    // The caller's node may die with whatever the logic ends: run a copy.
    const NDefFileNode owned(function);
    RunFunctionNodes(owned, self, other);
}

void NDefinedComponent::RunFunctionNodes(const NDefFileNode& owned, NHandle self, NHandle other)
{
    const Names& n = N();
    // Children that are neither actions nor queries are passed over.
    for (uint32_t i = 0; i < owned.Children.count; ++i)
    {
        const NDefFileNode& child = owned.Children[i];
        if (child.NodeName == n.Action)
            RunOwnedAction(child, self, other);
        else if (child.NodeName == n.Query)
            RunOwnedQuery(child, self, other);
    }
}

void NDefinedComponent::DispatchAction(const NDefFileNode& action, const NString& text, NHandle self,
                                       NHandle other)
{
    const Names& n = N();
    const auto* defer = action.KeyValues.find(n.Defer);
    // Any "Defer" value other than "true", in whatever letter case, runs the line now.
    if (defer != nullptr && CompareIgnoringCase(defer->value.c_str(), "true") == 0)
    {
        // A null hook drops the line without a word.
        if (Logic.DeferAction != nullptr)
            Logic.DeferAction(text, self, other);
        return;
    }
    if (Logic.Action != nullptr)
        Logic.Action(text, self, other);
}

void NDefinedComponent::RunAction_Internal(const NDefFileNode& action, NHandle self, NHandle other)
{
    // Copied: the action may destroy the node it came from.
    const NString text = action.GetKeyValue(N().Text);
    DispatchAction(action, text, self, other);
}

void NDefinedComponent::RunOwnedAction(const NDefFileNode& action, NHandle self, NHandle other)
{
    // The node is owned by a run that outlives it, so its text is handed on without being copied
    // first.
    DispatchAction(action, action.GetKeyValue(N().Text), self, other);
}

void NDefinedComponent::RunQuery_Internal(const NDefFileNode& query, NHandle self, NHandle other)
{
    // Copied before any branch runs: running one may destroy the query node.
    const NDefFileNode owned(query);
    RunOwnedQuery(owned, self, other);
}

void NDefinedComponent::RunOwnedQuery(const NDefFileNode& query, NHandle self, NHandle other)
{
    const Names& n = N();
    // A null query hook counts as false, so only the "False" branches run.
    const bool holds = Logic.QueryAmbiguous != nullptr && Logic.QueryAmbiguous(query, self, other);
    const NHashedString branchName = holds ? n.True : n.False;
    for (uint32_t i = 0; i < query.Children.count; ++i)
    {
        // Every child that carries the branch name runs, in order. Two "True" children therefore
        // both run when the query holds.
        if (query.Children[i].NodeName == branchName)
            RunFunctionNodes(query.Children[i], self, other);
    }
}

NVec3 NDefinedComponent::GetVector(const NDefFileNode& node) const
{
    // Starts from zero, so that AppendVector leaves any missing part at 0.
    NVec3 v(0.0f, 0.0f, 0.0f);
    AppendVector(node, v);
    return v;
}

void NDefinedComponent::AppendVector(const NDefFileNode& node, NVec3& v) const
{
    const Names& n = N();
    if (const auto* x = node.KeyValues.find(n.X))
        v.x = x->value.GetFloat();
    if (const auto* y = node.KeyValues.find(n.Y))
        v.y = y->value.GetFloat();
    if (const auto* z = node.KeyValues.find(n.Z))
        v.z = z->value.GetFloat();
}

NQuat NDefinedComponent::GetQuaternion(const NDefFileNode& node) const
{
    const Names& n = N();
    const NVec3 axis = GetVector(node.GetChildByName(n.Axis));
    // With no "Angle" attribute the angle is 0.
    float angle = 0.0f;
    if (const auto* stored = node.KeyValues.find(n.Angle))
        angle = stored->value.GetFloat();
    return NQuat(axis, angle);
}

// Deliberately does nothing.
void NDefinedComponent::AppendQuaternion(const NDefFileNode&, NQuat&) const {}
