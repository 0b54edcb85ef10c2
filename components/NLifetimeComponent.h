#pragma once
// NLifetimeComponent: a limited life. Its countdown (10 s) advances only
// through Tick; once it is used up, every Tick asks the entity's delete
// component to delete the entity (not permanently).

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NLifetimeComponent : public NSerialComponent
{
    N_RTTI_CLASS(NLifetimeComponent, NSerialComponent)

public:
    // The phase is a random angle in [0, 2 pi) from the shared random source.
    NLifetimeComponent();
    ~NLifetimeComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // lifetime -= dt; at 0 or below, TryDelete(false) on the delete component
    // when there is one.
    void Tick(float dt);

    float lifetime = 10.0f;
    float phase = 0.0f;
};
