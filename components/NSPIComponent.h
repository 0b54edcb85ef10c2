#pragma once
// NSPIComponent: answers shader parameters for its entity through a function
// the game installs; without one, only its own deferred informant answers.

#include "entity/NSerialComponent.h"
#include "render/NShaderParamInformant.h"

class NEntity;

class NSPIComponent : public NSerialComponent, public NShaderParamInformant
{
    N_RTTI_CLASS(NSPIComponent, NSerialComponent)

public:
    using Callback = bool (*)(NEntity* owner, NShaderParamMapping* mapping, NHashedString passName,
                              NShaderParamInformant* first);

    NSPIComponent();
    ~NSPIComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The callback's answer when one is set; otherwise the deferred chain's.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;
    virtual void SetCallback(Callback function) { callback = function; }
    virtual Callback GetCallback() const { return callback; }

private:
    Callback callback = nullptr;
};
