#pragma once
// NCheckpointComponent: marks definition-built content as a checkpoint and
// hands every use of it to the game, which decides what a checkpoint does.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NCheckpointComponent : public NSerialComponent
{
    N_RTTI_CLASS(NCheckpointComponent, NSerialComponent)

public:
    NCheckpointComponent();
    ~NCheckpointComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The game's GameDoCheckpoint with this component's own handle first and
    // other second.
    void DoCheckpointWith(NHandle other);
};
