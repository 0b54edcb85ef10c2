#pragma once
// NDefinitionApplicator: turns an entity definition into components. Each child
// of a definition's root names, by its tag, the component that receives the
// child's data; the creation callbacks, asked in registration order, say which
// component that is, creating it on the entity when needed.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NDefinedComponent;
class NEntity;

class NDefinitionApplicator
{
public:
    // Returns the component that takes the data of a definition child with
    // this tag, made on the entity when needed, or null for a tag it does not know.
    using CreationCallback = NDefinedComponent* (*)(NEntity* entity, NHashedString tag);

    // The callbacks in registration order; null entries are skipped.
    static NUtilVector<CreationCallback> CreationCallbacks;

    NDefinitionApplicator() = default;
    ~NDefinitionApplicator() = default;

    // Appends callback; duplicates are not detected.
    static void AddCreationCallback(CreationCallback callback);

    // Builds the components of the definition at path onto entity: every root
    // child in order goes to the component the first knowing callback names
    // for its tag; children no callback knows are skipped. A definition that
    // cannot be loaded has no children and builds nothing.
    static void ApplyDefinition(NEntity* entity, NHashedString path);

    // The component the callbacks name for tag, as ApplyDefinition finds it
    // for one child, without applying any data; null when none knows the tag.
    static NDefinedComponent* GetComponent(NEntity* entity, NHashedString tag);
};
