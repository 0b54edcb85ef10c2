/*
 * Connects one effect uniform to the renderer: the constructor asks the renderer for the uniform's
 * handle in a pass, and each typed setter forwards a value to that handle. Every call checks for a
 * renderer and does nothing without one, and array lengths are clamped to int. Clone copies the
 * handle through the protected constructor instead of asking the renderer again.
 */
#include "render/NShaderParams.h"

#include "render/NRenderer.h"

#include <climits>

namespace
{
NRenderer* Device()
{
    return NRenderer::GetInstance();
}

int Clamped(unsigned count)
{
    // A count of 3000000000 becomes INT_MAX instead of wrapping to a negative int.
    return count > unsigned(INT_MAX) ? INT_MAX : int(count);
}
}

NShaderParamMapping::NShaderParamMapping(const char* paramName, void* pass, EShaderParamType paramType,
                                         int32_t paramCount)
    : name(paramName), type(paramType), count(paramCount)
{
    // Without a renderer the handle stays null.
    if (NRenderer* device = Device())
        handle = device->getShaderParamHandle(pass, paramName);
}

void NShaderParamMapping::SetBoolValue(bool value)
{
    if (NRenderer* device = Device())
        device->setShaderBool(handle, value);
}

void NShaderParamMapping::SetBoolArrayValue(bool* values, unsigned n)
{
    if (NRenderer* device = Device())
        device->setShaderBoolArray(handle, values, Clamped(n));
}

void NShaderParamMapping::SetIntValue(int value)
{
    if (NRenderer* device = Device())
        device->setShaderInt(handle, value);
}

void NShaderParamMapping::SetIntArrayValue(int* values, unsigned n)
{
    if (NRenderer* device = Device())
        device->setShaderIntArray(handle, values, Clamped(n));
}

void NShaderParamMapping::SetFloatValue(float value)
{
    if (NRenderer* device = Device())
        device->setShaderFloat(handle, value);
}

void NShaderParamMapping::SetFloatArrayValue(float* values, unsigned n)
{
    if (NRenderer* device = Device())
        device->setShaderFloatArray(handle, values, Clamped(n));
}

void NShaderParamMapping::SetVectorValue(const NVec4& value)
{
    if (NRenderer* device = Device())
        device->setShaderVector(handle, value);
}

void NShaderParamMapping::SetVectorArrayValue(NVec4* values, unsigned n)
{
    if (NRenderer* device = Device())
        device->setShaderVectorArray(handle, values, Clamped(n));
}

void NShaderParamMapping::SetMatrixValue(const NMat4& value)
{
    if (NRenderer* device = Device())
        device->setShaderMatrix(handle, value);
}

void NShaderParamMapping::SetMatrixArrayValue(NMat4* values, unsigned n)
{
    if (NRenderer* device = Device())
        device->setShaderMatrixArray(handle, values, Clamped(n));
}

void NShaderParamMapping::SetStringValue(NHashedString texture)
{
    if (NRenderer* device = Device())
        device->setShaderTexture(handle, texture);
}

void NShaderParamMapping::Clear()
{
    // Of all the calls to the renderer, only this one passes the declared type along with the
    // handle.
    if (NRenderer* device = Device())
        device->clearShaderParam(handle, type);
}

NShaderParamMapping* NShaderParamMapping::Clone()
{
    // The destructor is defaulted, so deleting either mapping leaves the shared handle to the
    // device's registry.
    return new NShaderParamMapping(handle, name, type, count);
}
