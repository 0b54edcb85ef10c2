#pragma once
// NEntityFactory: the saved-state side of making and destroying entities. An
// entity that carries a GUID files the state of its serial components in the
// saved-state store under that GUID before it is destroyed; building the same
// definition again restores that state, or refuses to build an entity that
// was deleted for good.
//
// The build sequence wherever an entity is made from a definition:
//     if (NEntityFactory::AllowEntityCreation(path)) {
//         NEntity* entity = new NEntity();
//         NDefinitionApplicator::ApplyDefinition(entity, path);
//         NEntityFactory::PostBuildEntity(entity, path, NHandle());
//     }

#include <cstdint>

#include "core/NHandle.h"
#include "core/NHashedString.h"

class NEntity;

class NEntityFactory
{
public:
    // The GUID an entity carries, when it has one: answered by the GUID
    // component, which lives above this layer and installs the lookup when the
    // first one is made. While none is installed no entity has a GUID.
    using GUIDLookupFn = bool (*)(NEntity* entity, uint32_t& guid);
    static GUIDLookupFn GUIDLookup;

    // True with the entity's GUID when it has one.
    static bool GetEntityGUID(NEntity* entity, uint32_t& guid);

    // The script and respawn components live above this layer too; each
    // installs its part of finishing a build when the first one is made.
    // Runs the entity's script function for a completed build (the script's
    // post-load function, with the entity as self); unset, no entity has a script.
    using ScriptPostSerialFn = void (*)(NEntity* entity, NHandle self, NHandle context);
    static ScriptPostSerialFn ScriptPostSerial;
    // Records on the entity's respawn component the definition it was built
    // from, so that it can be rebuilt in place; unset, nothing is recorded.
    using RespawnRecordFn = void (*)(NEntity* entity, NHashedString path);
    static RespawnRecordFn RespawnRecord;

    // False when a "GUID" child of the definition at path names saved state
    // whose "Delete" child says "Dead" = "true" (any letter case): the entity
    // was deleted for good. A definition without a GUID is always allowed.
    static bool AllowEntityCreation(NHashedString path);

    // Finishes an entity built from the definition at path: its saved state
    // (when it has a GUID with state stored) to every serial component, the
    // script's post-load function with the entity as self and context as
    // other, the respawn record, then every serial component's PostLoad.
    static void PostBuildEntity(NEntity* entity, NHashedString path, NHandle context);

    // Stores the parts of the entity's serial components that hold anything,
    // as one unnamed node, under the entity's GUID (replacing what was saved
    // there, also with an empty node). Nothing happens for a null entity, one
    // without a GUID, or one whose GUID is the unset one.
    static void SaveEntity(NEntity* entity);
};
