#pragma once
// One uniform of one effect pass as the engine supplies it: its device handle,
// name, declared type and count, and typed setters that push a value to it
// through the renderer.

#include "core/NHashedString.h"

#include <cstdint>

class NMat4;
class NVec4;

enum EShaderParamType : int32_t
{
    ShaderParamType_Unknown = 0,
    ShaderParamType_Int = 1,
    ShaderParamType_Float = 2,
    ShaderParamType_Vector = 3,
    ShaderParamType_Matrix = 4,
    ShaderParamType_Bool = 5,
    ShaderParamType_Texture = 6,
};

// Which kind of informant a parameter is asked of.
enum EParamScope : int32_t
{
    ParamScope_Material = 0,
    ParamScope_MaterialInstance = 1,
    ParamScope_Renderable = 2,
    ParamScope_RenderableInstance = 3,
    ParamScope_Count = 4,
};

class NShaderParamMapping
{
public:
    // Takes the uniform handle the renderer has for name in the pass.
    NShaderParamMapping(const char* name, void* pass, EShaderParamType type, int32_t count);
    virtual ~NShaderParamMapping() = default;
    NShaderParamMapping(const NShaderParamMapping&) = delete;
    NShaderParamMapping& operator=(const NShaderParamMapping&) = delete;

    virtual void SetBoolValue(bool value);
    virtual void SetBoolArrayValue(bool* values, unsigned count);
    virtual void SetIntValue(int value);
    virtual void SetIntArrayValue(int* values, unsigned count);
    virtual void SetFloatValue(float value);
    virtual void SetFloatArrayValue(float* values, unsigned count);
    virtual void SetVectorValue(const NVec4& value);
    virtual void SetVectorArrayValue(NVec4* values, unsigned count);
    virtual void SetMatrixValue(const NMat4& value);
    virtual void SetMatrixArrayValue(NMat4* values, unsigned count);
    // Binds the texture cached under the name to the uniform's sampler unit.
    virtual void SetStringValue(NHashedString texture);
    virtual void Clear();
    // A new mapping sharing this one's handle.
    virtual NShaderParamMapping* Clone();

    void* GetHandle() const { return handle; }
    NHashedString GetName() const { return name; }
    EShaderParamType GetType() const { return type; }
    int32_t GetCount() const { return count; }

protected:
    NShaderParamMapping(void* uniform, NHashedString paramName, EShaderParamType paramType, int32_t paramCount)
        : handle(uniform), name(paramName), type(paramType), count(paramCount)
    {
    }

private:
    void* handle = nullptr; // owned by the device's handle registry
    NHashedString name;
    EShaderParamType type = ShaderParamType_Unknown;
    int32_t count = 0;
};
