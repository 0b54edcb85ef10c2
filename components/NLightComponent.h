#pragma once
// NLightComponent: registers its entity's light with the game's light manager,
// the persistent entity filed as "Light Manager" whose class is "NLightMgr",
// from construction to destruction. Without such a manager it registers
// nowhere. The five light values are for the manager to interpret.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"

class NLightComponent;

// What a light manager offers the components that register with it: the list
// they are kept in, in registration order. The class of this system that
// answers IsA("NLightMgr") derives from it beside its entity class.
class NLightRegistry
{
public:
    virtual ~NLightRegistry() = default;
    NUtilVector<NLightComponent*> lights;
};

class NLightComponent : public NSerialComponent
{
    N_RTTI_CLASS(NLightComponent, NSerialComponent)

public:
    // Appended to the manager's list (once); the light values are set.
    NLightComponent();
    // Its first entry in the manager's list is removed, the rest keep their order.
    ~NLightComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The registry of the persistent entity "Light Manager" when that entity
    // is a light manager; null otherwise. Never adds a map entry.
    static NLightRegistry* FindLightManager();
    float lightValue1 = 24.0f;
    float lightValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
