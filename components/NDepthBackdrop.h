#pragma once
// An entity whose quad lies at the far end of the depth range in a backdrop
// colour, drawn behind the scene in the application's backdrop group. It
// deletes its quad (and the quad its material) when destroyed.

#include "entity/NEntity.h"

class NDepthBackdrop : public NEntity
{
    N_RTTI_CLASS(NDepthBackdrop, NEntity)

public:
    NDepthBackdrop();
    ~NDepthBackdrop() override;
    NDepthBackdrop(const NDepthBackdrop&) = delete;
    NDepthBackdrop& operator=(const NDepthBackdrop&) = delete;

    // Installs the application's maker of depth backdrops; the game calls
    // it at start-up.
    static void InstallFactory();
    static NDepthBackdrop* Create() { return new NDepthBackdrop(); }
};
