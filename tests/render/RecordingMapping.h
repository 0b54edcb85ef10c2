#pragma once
// A parameter mapping that records the uniform uploads it is asked for
// instead of reaching the device, and informants that count the requests
// they see; for the shader-parameter tests that need no GL.

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "render/NShaderParamInformant.h"
#include "render/NShaderParams.h"

#include <ostream>
#include <string>
#include <strings.h>
#include <vector>

struct UniformCall
{
    std::string uniform; // the mapping's name
    std::string kind;    // "float", "vector", ...
    std::vector<float> values;

    bool operator==(const UniformCall& other) const
    {
        // Names are interned without regard to letter case, keeping the
        // first spelling seen: compare them the same way.
        return strcasecmp(uniform.c_str(), other.uniform.c_str()) == 0 && kind == other.kind && values == other.values;
    }
};

inline void PrintTo(const UniformCall& call, std::ostream* out)
{
    *out << call.uniform << " " << call.kind << " {";
    for (float value : call.values)
        *out << " " << value;
    *out << " }";
}

class RecordingMapping : public NShaderParamMapping
{
public:
    RecordingMapping(const char* name, EShaderParamType type, std::vector<UniformCall>& log,
                     void* handle = nullptr)
        : NShaderParamMapping(handle, NHashedString(name), type, 1), calls(log)
    {
    }

    void SetBoolValue(bool value) override { Record("bool", {value ? 1.0f : 0.0f}); }
    void SetIntValue(int value) override { Record("int", {float(value)}); }
    void SetFloatValue(float value) override { Record("float", {value}); }
    void SetVectorValue(const NVec4& v) override { Record("vector", {v.x, v.y, v.z, v.w}); }
    void SetMatrixValue(const NMat4& m) override { Record("matrix", std::vector<float>(m.m, m.m + 16)); }
    void SetStringValue(NHashedString texture) override { Record("texture", {float(texture.GetId())}); }
    void Clear() override { Record("clear", {}); }
    NShaderParamMapping* Clone() override
    {
        return new RecordingMapping(GetName().getString(), GetType(), calls, GetHandle());
    }

private:
    void Record(const char* kind, std::vector<float> values)
    {
        const char* name = GetName().getString();
        calls.push_back(UniformCall{name ? name : "", kind, std::move(values)});
    }

    std::vector<UniformCall>& calls;
};

// Counts the requests that reach it, answers the one name it knows with a
// float, and defers the rest.
class CountingInformant : public NShaderParamInformant
{
public:
    explicit CountingInformant(const char* known = nullptr, float value = 0.0f)
        : name(known ? NHashedString(known) : gNullStr), answer(value)
    {
    }

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        ++asked;
        lastFirst = first;
        if (name != gNullStr && mapping->GetName() == name) {
            mapping->SetFloatValue(answer);
            return true;
        }
        return NShaderParamInformant::SetParam(mapping, pass, first);
    }

    NHashedString name;
    float answer;
    int asked = 0;
    NShaderParamInformant* lastFirst = nullptr;
};
