#pragma once
// Root of the engine objects that other code finds, tests and refers to:
// entities, components and collision primitives. Each class carries its name as
// an interned name with an is-a test along its chain of first bases, so objects
// are tested and downcast by name; each instance holds its own weak handle.

#include "core/NHandle.h"
#include "core/NHashedString.h"

// Declares a class's run-time name and is-a test in one line, at the top of a
// class derived (through its first base line) from NRTTIBase:
//     class NSpatialComponent : public NDefinedComponent
//     {
//         N_RTTI_CLASS(NSpatialComponent, NDefinedComponent)
//     public:
//         ...
// The macro leaves the class in a public section.
#define N_RTTI_CLASS(ClassName, BaseName)                                                  \
public:                                                                                    \
    static NHashedString StaticGetClassName()                                              \
    {                                                                                      \
        static const NHashedString ClassName##String(#ClassName);                         \
        return ClassName##String;                                                          \
    }                                                                                      \
    static bool StaticIsA(const NHashedString& name)                                       \
    {                                                                                      \
        return name == StaticGetClassName() || BaseName::StaticIsA(name);                  \
    }                                                                                      \
    NHashedString GetClassName() const override { return StaticGetClassName(); }          \
    bool IsA(const NHashedString& name) const override { return StaticIsA(name); }

class NRTTIBase
{
public:
    static NHashedString StaticGetClassName();
    static bool StaticIsA(const NHashedString& name);

    // Registers the object; the handle is valid before derived constructors run.
    NRTTIBase();
    // A copy is another object with a handle of its own.
    NRTTIBase(const NRTTIBase&);
    NRTTIBase& operator=(const NRTTIBase&) { return *this; }
    // Unregisters the object; every copy of its handle resolves to null from now on.
    virtual ~NRTTIBase();

    virtual NHashedString GetClassName() const { return StaticGetClassName(); }
    virtual bool IsA(const NHashedString& name) const { return StaticIsA(name); }

    NHandle GetHandle() const { return Handle; }

    // One step of Resolve for objects that are not the wanted class: from an
    // entity to its component named target (when the target is a component
    // class), from a component to its owning entity, from a collision
    // primitive to its collision owner; null when there is nowhere to go.
    // The entity layer installs it; without it Resolve finds only the object itself.
    using ResolveStepFn = NRTTIBase* (*)(NRTTIBase* current, const NHashedString& target,
                                         bool targetIsEntityClass);
    static ResolveStepFn ResolveStep;

private:
    NHandle Handle;
};

// The object as a T when it is one by name, else null.
template <class T>
T* Cast(NRTTIBase* object)
{
    if (!object || !object->IsA(T::StaticGetClassName()))
        return nullptr;
    return static_cast<T*>(object);
}

template <class T>
const T* Cast(const NRTTIBase* object)
{
    if (!object || !object->IsA(T::StaticGetClassName()))
        return nullptr;
    return static_cast<const T*>(object);
}

namespace NRTTIDetail
{
bool IsEntityClassName(bool (*staticIsA)(const NHashedString&));
bool IsComponentClassName(bool (*staticIsA)(const NHashedString&));
} // namespace NRTTIDetail

// The T that belongs to the same entity as object (an entity, a component or a
// collision primitive), or null. Not a downcast: a component resolves to its
// sibling of class T, a primitive to its entity's T.
template <class T>
T* Resolve(NRTTIBase* object)
{
    const NHashedString target = T::StaticGetClassName();
    const bool targetIsEntity = NRTTIDetail::IsEntityClassName(&T::StaticIsA);
    // Only entity and component classes are reached by walking an entity.
    const bool walkable = targetIsEntity || NRTTIDetail::IsComponentClassName(&T::StaticIsA);
    for (NRTTIBase* current = object; current;)
    {
        if (current->IsA(target))
            return static_cast<T*>(current);
        if (!walkable || !NRTTIBase::ResolveStep)
            return nullptr;
        current = NRTTIBase::ResolveStep(current, target, targetIsEntity);
    }
    return nullptr;
}
