#pragma once
// NComponent: the base of every component. A component is one part of what an
// entity is or does; it knows the entity it is attached to, which owns it.

#include "core/NRTTIBase.h"

class NEntity;

class NComponent : public NRTTIBase
{
    N_RTTI_CLASS(NComponent, NRTTIBase)

public:
    NComponent();
    // Only the owning entity destroys a component; it is never detached.
    ~NComponent() override;
    NComponent(const NComponent&) = delete;
    NComponent& operator=(const NComponent&) = delete;

    // Called once by NEntity::AddComponent right after owner is set, before
    // the component is filed on the entity.
    virtual void OnSetOwner() {}

    NEntity* GetOwner() const { return owner; }

    // The entity the component is attached to; null until AddComponent sets it,
    // then never changed. Not owning.
    NEntity* owner = nullptr;
};
