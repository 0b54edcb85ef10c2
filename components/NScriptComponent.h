#pragma once
// NScriptComponent: behaviour a definition attaches in the logic language.
// The script is a node whose children are functions: every "OnLoad" child
// runs whenever definition data is applied, the first "OnFullyLoaded" child
// once the entity is completely built, and "Function" children by their
// "Name" when logic calls them. Each application appends to the script.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NScriptComponent : public NSerialComponent
{
    N_RTTI_CLASS(NScriptComponent, NSerialComponent)

public:
    // Deepest nesting of RunFunction calls (a function that runs itself, or
    // two that run each other). A call past it is dropped with a log line
    // instead of recursing until the logic's own limit or the stack gives out.
    static constexpr int MaxFunctionDepth = 32;

    NScriptComponent();
    ~NScriptComponent() override;

    // Event children first; then a copy of every child is appended to the
    // script and every attribute copied into it (replacing one of the same
    // key); then every "OnLoad" child runs with this component as self.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Every "OnLoad" child, each once, in order.
    void LoadScript(NHandle self, NHandle other);
    // The first "OnFullyLoaded" child; nothing without one.
    void PostSerial(NHandle self, NHandle other);
    // Every "Function" child whose "Name" equals name in any letter case, in
    // order.
    void RunFunction(const NString& name, NHandle self, NHandle other);
    // Runs node as a function.
    static void RunFunctionNode(const NDefFileNode& node, NHandle self, NHandle other);

    // How deep RunFunction calls are nested right now (0 outside any).
    static int GetFunctionDepth();

    // The entity factory's finishing step for scripts (NEntityFactory::ScriptPostSerial).
    static void PostSerialEntity(NEntity* entity, NHandle self, NHandle context);

    NDefFileNode script;

private:
    // Runs every child named name, in order; the script is copied first, since
    // the logic it runs may grow it or destroy this component.
    void RunChildren(NHashedString name, NHandle self, NHandle other);
};
