#pragma once
// NEntity: a game object. Everything it is and does lives in its components,
// which it files by class name and owns. GetComponent, AddComponent and the
// free Resolve (core/NRTTIBase.h) are the whole vocabulary for reaching them.

#include "core/NHashedString.h"
#include "core/NRTTIBase.h"
#include "core/NUtilMap.h"
#include "entity/NComponent.h"

class NEntity : public NRTTIBase
{
    N_RTTI_CLASS(NEntity, NRTTIBase)

public:
    NEntity();
    // A copy is a new, empty entity with its own handle: components are never shared.
    NEntity(const NEntity& other);
    // Assignment between entities changes nothing.
    NEntity& operator=(const NEntity&) { return *this; }
    // Deletes every component once, then retires the handle.
    ~NEntity() override;

    // The entity's T, or null. A component found by a scan (looked up by a
    // base class, say) is filed under T's name as well, so the scan is paid once.
    template <class T>
    T* GetComponent()
    {
        return static_cast<T*>(FindComponent(T::StaticGetClassName()));
    }

    // The entity's T, creating and attaching one when there is none. Never null.
    template <class T>
    T* AddComponent()
    {
        if (T* existing = GetComponent<T>())
            return existing;
        T* const added = new T();
        added->owner = this;
        added->OnSetOwner();
        FileComponent(added, T::StaticGetClassName());
        return added;
    }

    // GetComponent by class name: the component filed under className when it
    // is one; with nothing filed there, the first component in key order that
    // is one (then filed under className too); else null.
    NComponent* FindComponent(const NHashedString& className);

    // Deletes every distinct component once and empties the map. The entity
    // may be filled again afterwards.
    void RemoveAllComponents();

    // Shows or hides the entity's renderable component. The renderable lives
    // above this layer, which installs VisibilityHook; without it this does nothing.
    void SetRenderableVisibility(bool visible);
    static void (*VisibilityHook)(NEntity* entity, bool visible);

    // Resolve's step from a collision primitive (an object answering
    // IsA("NCollisionInterface")) to its controller's collision owner, or null
    // when it has no controller or the controller no owner. The collision layer,
    // which sits above this one, installs it; this layer never names primitives.
    static NRTTIBase* (*PrimitiveOwnerStep)(NRTTIBase* primitive);

    // Installs the entity layer's hooks in the layers below: Resolve's walk
    // from entities and components, and the application object's way of
    // destroying the entities it owns. Every entity and component does this
    // when made, so the hooks are in place before anything can need them.
    static void InstallEngineHooks();

    // Component pointers keyed by the interned name of a component class; one
    // component may sit under several keys. Owned: each distinct component is
    // deleted once.
    NUtilMap<NComponent*, NHashedString> components;

private:
    // Files a newly made component under key. Whatever was filed there (only
    // ever a null entry or a component of another class) is dropped; a
    // component filed nowhere else is deleted, so none is lost.
    void FileComponent(NComponent* component, const NHashedString& key);

    // The lookup itself, without the answers remembered.
    NComponent* LookUp(const NHashedString& className);
    void ForgetAnswers() { AnswerCount = 0; NextAnswer = 0; }

    // Class names asked for lately and what they gave (null when no
    // component answered), as many as a mover's fixed step asks about, in
    // turn: asking again is answered at once, instead of by
    // a walk of the map or a scan of every component. An answer holds until
    // the components change: filing or removing them forgets every answer,
    // and so does a map holding another number of entries than when they
    // were given.
    struct Answer
    {
        NHashedString className;
        NComponent* component;
    };
    static constexpr uint32_t RememberedAnswers = 8;
    Answer Answers[RememberedAnswers] = {};
    uint32_t AnswerCount = 0;
    uint32_t NextAnswer = 0;
    int32_t AnsweredEntries = 0;
};
