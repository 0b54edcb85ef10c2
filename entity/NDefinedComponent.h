#pragma once
// NDefinedComponent: the base of every component configured from a definition
// node. It keeps the node's named "Event" children and runs them on request
// as logic functions (their "Action" and "Query" children), and offers small
// readers that turn a node into a vector or a rotation.

#include <memory>

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NQuat.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NVecMath.h"
#include "entity/NComponent.h"
#include "entity/NLogicCore.h"

class NDefinedComponent : public NComponent
{
    N_RTTI_CLASS(NDefinedComponent, NComponent)

public:
    // Where event logic goes: the logic core, fixed at compile time so that
    // no program can lose it to what the linker leaves out. Tests put
    // recorders here and restore the logic core with LogicDispatch().
    struct LogicDispatch
    {
        // Runs one action line now.
        void (*Action)(const NString& text, NHandle self, NHandle other) = &NLogicCore::Action;
        // Queues one action line for later.
        void (*DeferAction)(const NString& text, NHandle self, NHandle other) = &NLogicCore::DeferAction;
        // Evaluates a "Query" node: its "Text" line, else its "Condition" child.
        bool (*QueryAmbiguous)(const NDefFileNode& query, NHandle self, NHandle other) = &NLogicCore::QueryAmbiguous;
    };
    static LogicDispatch Logic;

    NDefinedComponent();
    ~NDefinedComponent() override;

    // Stores a copy of every "Event" child that has a "Name", under that name
    // (a later one replaces an earlier); keeps the events of earlier calls.
    // Subclasses call this first and then read their own children. An invalid
    // node changes nothing.
    virtual void ApplyDefinitionData(const NDefFileNode& node);

    // Runs the stored event of that name, if any.
    void RunEvent(const NHashedString& name, NHandle self, NHandle other);

    // Runs a function node's "Action" and "Query" children in order, skipping
    // other children. The node is copied first: the logic it runs may destroy
    // whatever holds the node, this component included (a respawn of its own
    // entity), so nothing of the caller's is read once logic has run.
    static void RunFunction_Internal(const NDefFileNode& function, NHandle self, NHandle other);
    // One "Action" node: its "Text" run now, or queued when "Defer" is "true"
    // in any letter case.
    static void RunAction_Internal(const NDefFileNode& action, NHandle self, NHandle other);
    // One "Query" node: every "True" child when the query holds, else every
    // "False" child, in file order.
    static void RunQuery_Internal(const NDefFileNode& query, NHandle self, NHandle other);

    // ("X", "Y", "Z") of the node as numbers; missing ones are 0.
    NVec3 GetVector(const NDefFileNode& node) const;
    // Overwrites only the parts of v that the node names.
    void AppendVector(const NDefFileNode& node, NVec3& v) const;
    // The rotation of "Angle" radians about the "Axis" child's vector; the
    // identity when the node has neither.
    NQuat GetQuaternion(const NDefFileNode& node) const;
    // Leaves q as it is: rotations are not merged.
    void AppendQuaternion(const NDefFileNode& node, NQuat& q) const;

    // Event name (interned without case) to the component's own copy of the
    // "Event" node. Shared with every run of the event in progress, so that a
    // run keeps reading the node it started with even when its logic replaces
    // the event or ends this component, without copying it for every run.
    NUtilMap<std::shared_ptr<const NDefFileNode>, NHashedString> events;

private:
    // Runs the children of a node that outlives the run; the actions and
    // queries below it are read in place.
    static void RunFunctionNodes(const NDefFileNode& ownedFunction, NHandle self, NHandle other);
    static void RunOwnedAction(const NDefFileNode& action, NHandle self, NHandle other);
    static void RunOwnedQuery(const NDefFileNode& query, NHandle self, NHandle other);
    // Hands one action line to the logic, now or deferred.
    static void DispatchAction(const NDefFileNode& action, const NString& text, NHandle self,
                               NHandle other);
};
