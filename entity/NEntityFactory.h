#pragma once
// NEntityFactory: the saved-state side of making and destroying entities. An
// entity that carries a GUID files the state of its serial components in the
// saved-state store under that GUID before it is destroyed.

#include <cstdint>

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

    // Stores the parts of the entity's serial components that hold anything,
    // as one unnamed node, under the entity's GUID (replacing what was saved
    // there, also with an empty node). Nothing happens for a null entity, one
    // without a GUID, or one whose GUID is the unset one.
    static void SaveEntity(NEntity* entity);
};
