#pragma once
// NCollectComponent: marks its entity for the logic's collection rule. An
// entity whose collect component is collectable is marked for deletion when
// it touches an entity whose collect component is a collector (and the other
// way round). No definition tag makes one; code adds it with
// AddComponent<NCollectComponent>() and sets its flags.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NCollectComponent : public NSerialComponent
{
    N_RTTI_CLASS(NCollectComponent, NSerialComponent)

public:
    NCollectComponent();
    ~NCollectComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    void SetIsCollectable(bool value) { collectable = value; }
    bool IsCollectable() const { return collectable; }
    // Without a collector nothing is ever collected; the entity that gathers
    // (the player) sets it.
    void SetIsCollector(bool value) { collector = value; }
    bool IsCollector() const { return collector; }

    // The logic core's collect lookup: the flags of the entity's collect
    // component; false when it has none.
    static bool LookUpFlags(NEntity* entity, bool& collectable, bool& collector);

private:
    bool collectable = false;
    bool collector = false;
};
