#pragma once
// NRespawnComponent: remembers the definition its entity was built from and
// rebuilds the entity from it on request, with its saved state restored. The
// entity keeps its identity (object and handle) and gets all new components.
//
// A rebuild destroys every component, the one whose logic asked for it
// included, so Respawn only queues it: it runs at the end of the fixed step
// with the deferred logic actions, on the entity found again by its handle.
// An entity is rebuilt at most once per pass of the deferred work: a respawn
// asked for after its rebuild in that pass (its own script asking again as it
// loads, or two entities asking for each other) waits for the next pass, so
// that no definition can keep a pass going for ever.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NRespawnComponent : public NSerialComponent
{
    N_RTTI_CLASS(NRespawnComponent, NSerialComponent)

public:
    NRespawnComponent();
    ~NRespawnComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Queues a rebuild of the component's entity, for the pass after the
    // current one when the entity was already rebuilt in it; nothing for a
    // null component, one without an entity, or one built in code (no
    // definition).
    static void Respawn(NRespawnComponent* component);
    // The rebuild itself, on the entity behind the handle when it still exists
    // and still has a respawn component with a definition: renderables and
    // collision primitives deleted, every component removed, the definition
    // applied and finished as the entity factory does (saved state, script,
    // respawn record, PostLoad), then the game's GamePostBuildEntity.
    static void RespawnNow(NHandle entity);

    // The entity factory's respawn record (NEntityFactory::RespawnRecord).
    static void RecordDefinition(NEntity* entity, NHashedString path);

    NHashedString definitionName = gNullStr;
};
