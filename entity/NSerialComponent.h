#pragma once
// NSerialComponent: the base of every component that keeps state across its
// entity being destroyed and built again. Its serial tag names its child in
// the entity's saved state; that child is read back through the ordinary
// ApplyDefinitionData, so saved state reads exactly like definition data.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NDefinedComponent.h"

class NSerialComponent : public NDefinedComponent
{
    N_RTTI_CLASS(NSerialComponent, NDefinedComponent)

public:
    NSerialComponent();
    ~NSerialComponent() override;

    // Called after every component of a freshly built entity has received its
    // saved state.
    virtual void PostLoad() {}
    // The name of this component's child in an entity's saved state.
    virtual NHashedString GetSerialDataTag() const = 0;
    // Writes the component's state into node as attributes and children;
    // writing nothing means there is nothing to save.
    virtual void CollateSerialData(NDefFileNode& node) = 0;

    // Applies the first child of state named by the serial tag, or the
    // invalid placeholder node when there is none.
    void LoadFromSerialData(const NDefFileNode& state);
    // Appends the component's child to state when it has anything to save.
    void SaveToSerialData(NDefFileNode& state);
};
