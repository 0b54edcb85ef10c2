/*
 * Runs the logic-language functions held in a definition node, gathering children and attributes
 * from each application of definition data. A file-wide counter, kept by a scope object inside
 * RunFunction, limits how deeply named functions call each other. The load-time and fully-loaded
 * hooks run through RunFunctionNode directly and are not counted.
 */
#include "components/NScriptComponent.h"

#include <cstdio>

#include "entity/NEntity.h"

namespace
{
struct ScriptNames
{
    NHashedString onLoad{"OnLoad"};
    NHashedString onFullyLoaded{"OnFullyLoaded"};
    NHashedString function{"Function"};
    NHashedString name{"Name"};
};

const ScriptNames& Names()
{
    static const ScriptNames names;
    return names;
}

int FunctionDepth = 0;

// Counts one level of RunFunction for as long as it lives.
class FunctionDepthScope
{
public:
    // Because it is tied to scope, the count drops again on every exit from RunFunction, early
    // return included.
    FunctionDepthScope() { ++FunctionDepth; }
    ~FunctionDepthScope() { --FunctionDepth; }
    FunctionDepthScope(const FunctionDepthScope&) = delete;
    FunctionDepthScope& operator=(const FunctionDepthScope&) = delete;
};
} // namespace

NScriptComponent::NScriptComponent() = default;
NScriptComponent::~NScriptComponent() = default;

void NScriptComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    for (const NDefFileNode& child : node.Children)
        script.Children.push(child);
    // The iterator takes a mutable map, hence the const_cast; the loop only reads from node.
    for (NUtilMapIter<NString, NHashedString> it(const_cast<NDefFileNode&>(node).KeyValues); it.onEntry();
         it.next())
        script.KeyValues[it.current->key] = it.current->value;
    LoadScript(GetHandle(), NHandle());
}

NHashedString NScriptComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Script");
    return tag;
}

void NScriptComponent::CollateSerialData(NDefFileNode&) {}

void NScriptComponent::LoadScript(NHandle self, NHandle other) { RunChildren(Names().onLoad, self, other); }

void NScriptComponent::PostSerial(NHandle self, NHandle other)
{
    // GetChildByName returns a node flagged bInvalid when there is no such child, so absence is
    // tested through the flag.
    const NDefFileNode& function = script.GetChildByName(Names().onFullyLoaded);
    if (!function.bInvalid)
        RunFunctionNode(function, self, other);
}

void NScriptComponent::RunFunction(const NString& name, NHandle self, NHandle other)
{
    // Checked before the scope counts this call. With a limit of 32, a call made at depths 0 to 31
    // runs, and the 33rd nested call is dropped.
    if (FunctionDepth >= MaxFunctionDepth)
    {
        // The name comes from data: written as text, never as a format.
        fputs("Script: functions nested too deeply, not run: ", stderr);
        fputs(name.c_str(), stderr);
        fputc('\n', stderr);
        return;
    }
    const FunctionDepthScope depth;
    const ScriptNames& names = Names();
    // A copy: the functions may append to the script or end this component.
    const NUtilVector<NDefFileNode> children(script.Children);
    for (const NDefFileNode& child : children)
    {
        // Every matching child runs, so two functions with the same name both run, in script
        // order.
        if (child.NodeName == names.function && (child.GetKeyValue(names.name) ^ name))
            RunFunctionNode(child, self, other);
    }
}

void NScriptComponent::RunFunctionNode(const NDefFileNode& node, NHandle self, NHandle other)
{
    NDefinedComponent::RunFunction_Internal(node, self, other);
}

int NScriptComponent::GetFunctionDepth() { return FunctionDepth; }

void NScriptComponent::PostSerialEntity(NEntity* entity, NHandle self, NHandle context)
{
    if (entity == nullptr)
        return;
    if (NScriptComponent* const component = entity->GetComponent<NScriptComponent>())
        component->PostSerial(self, context);
}

void NScriptComponent::RunChildren(NHashedString name, NHandle self, NHandle other)
{
    const NUtilVector<NDefFileNode> children(script.Children);
    for (const NDefFileNode& child : children)
    {
        if (child.NodeName == name)
            RunFunctionNode(child, self, other);
    }
}
