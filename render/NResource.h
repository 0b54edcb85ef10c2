#pragma once
// A GPU-backed object that the renderer asks to let go of its device objects
// before a device reset and to build them again after it.

class NResource
{
public:
    virtual ~NResource() = default;
    virtual void ReleaseDynamic() = 0;
    virtual void RenewDynamic() = 0;
};
