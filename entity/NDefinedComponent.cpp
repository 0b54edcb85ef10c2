#include "entity/NDefinedComponent.h"

#include "core/NText.h"
#include "core/NUtilVector.h"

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
        events.insert(child, NHashedString(name->value.c_str()));
    }
}

void NDefinedComponent::RunEvent(const NHashedString& name, NHandle self, NHandle other)
{
    const auto* stored = events.find(name);
    if (stored == nullptr)
        return;
    RunFunction_Internal(stored->value, self, other);
}

void NDefinedComponent::RunFunction_Internal(const NDefFileNode& function, NHandle self, NHandle other)
{
    const NDefFileNode owned(function);
    RunFunctionNodes(owned, self, other);
}

void NDefinedComponent::RunFunctionNodes(const NDefFileNode& owned, NHandle self, NHandle other)
{
    const Names& n = N();
    for (uint32_t i = 0; i < owned.Children.count; ++i)
    {
        const NDefFileNode& child = owned.Children[i];
        if (child.NodeName == n.Action)
            RunAction_Internal(child, self, other);
        else if (child.NodeName == n.Query)
            RunQuery_Internal(child, self, other);
    }
}

void NDefinedComponent::RunAction_Internal(const NDefFileNode& action, NHandle self, NHandle other)
{
    const Names& n = N();
    // Copied: the action may destroy the node it came from.
    const NString text = action.GetKeyValue(n.Text);
    const auto* defer = action.KeyValues.find(n.Defer);
    if (defer != nullptr && CompareIgnoringCase(defer->value.c_str(), "true") == 0)
    {
        if (Logic.DeferAction != nullptr)
            Logic.DeferAction(text, self, other);
        return;
    }
    if (Logic.Action != nullptr)
        Logic.Action(text, self, other);
}

void NDefinedComponent::RunQuery_Internal(const NDefFileNode& query, NHandle self, NHandle other)
{
    const Names& n = N();
    const bool holds = Logic.QueryAmbiguous != nullptr && Logic.QueryAmbiguous(query, self, other);
    const NHashedString branchName = holds ? n.True : n.False;
    // Every branch is copied before any runs: running one may destroy the query node.
    NUtilVector<NDefFileNode> branches;
    for (const NDefFileNode& child : query.Children)
    {
        if (child.NodeName == branchName)
            branches.push(child);
    }
    for (const NDefFileNode& branch : branches)
        RunFunctionNodes(branch, self, other);
}

NVec3 NDefinedComponent::GetVector(const NDefFileNode& node) const
{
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
    float angle = 0.0f;
    if (const auto* stored = node.KeyValues.find(n.Angle))
        angle = stored->value.GetFloat();
    return NQuat(axis, angle);
}

void NDefinedComponent::AppendQuaternion(const NDefFileNode&, NQuat&) const {}
