#pragma once
// GenericData: the tagged value of the logic language and of per-entity
// variables, one type code and one payload field for every kind of value.
// NDataComponent: an entity's variables by interned name, declared by "Datum"
// children of its definition and kept in its saved state.

#include <cstdint>

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NQuat.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NEntity;

// The stored and compared type codes.
enum GenericDataType : int32_t
{
    GDT_None = 0,
    GDT_Int = 1,
    GDT_Float = 2,
    GDT_Bool = 3,
    GDT_Vec2 = 4,
    GDT_Vec3 = 5,
    GDT_Vec4 = 6,
    GDT_Mat4 = 7,
    GDT_Quat = 8,
    GDT_String = 9,
    GDT_HashedString = 10,
    GDT_Handle = 11,
    GDT_VoidPtr = 12,
    GDT_Callback = 13,
};

class GenericData
{
public:
    using Callback = void (*)();

    // Every field is present (no union); only the one named by the type code
    // means anything, the others keep what was last written.
    struct GenDataStruct
    {
        // Every field zero: the matrix and the quaternion are all zeros (not
        // the identity), the text empty and the handle null.
        GenDataStruct();

        int32_t intVal;
        float floatVal;
        bool boolVal;
        NVec2 vec2Val;
        NVec3 vec3Val;
        NVec4 vec4Val;
        NMat4 mat4Val;
        NQuat quatVal;
        NString stringVal;
        NHashedString hashedVal;
        NHandle handleVal;
        void* ptrVal;    // not owned
        Callback callbackVal;
    };

    // Type 0 and every field zero.
    GenericData() = default;

    static GenericData FromInt(int32_t value);
    static GenericData FromFloat(float value);
    static GenericData FromBool(bool value);
    static GenericData FromString(const NString& value);
    static GenericData FromHashedString(NHashedString value);

    // Comparisons decided by this (the left) value's type: integers, floats
    // (IEEE, so NaN is unordered and unequal), booleans and interned names
    // compare; the right value's field of that type is read whatever its own
    // type. Every other type makes all six false.
    bool operator==(const GenericData& other) const;
    bool operator!=(const GenericData& other) const;
    bool operator<(const GenericData& other) const;
    bool operator<=(const GenericData& other) const;
    bool operator>(const GenericData& other) const;
    bool operator>=(const GenericData& other) const;

    // Integers (wrapping) and floats add and subtract by the left value's type;
    // every other type gives a type-0 value. The result's other fields are zero.
    GenericData operator+(const GenericData& other) const;
    GenericData operator-(const GenericData& other) const;

    int32_t type = GDT_None;
    GenDataStruct data;
};

class NDataComponent : public NSerialComponent
{
    N_RTTI_CLASS(NDataComponent, NSerialComponent)

public:
    // Hooks let an owner redirect variables to another object: each is
    // consulted only while set and while hookTarget resolves, and a hook that
    // returns true has handled the request in full.
    using HasHook = bool (*)(NHandle target, NHashedString name);
    using GetHook = bool (*)(NHandle target, NHashedString name, GenericData& out);
    using SetHook = bool (*)(NHandle target, NHashedString name, const GenericData& value);
    using WriteCallback = void (*)(NEntity* owner, NHashedString name);

    NDataComponent();
    ~NDataComponent() override;

    bool HasValue(NHashedString name) const;
    // Copies the whole stored value, type included, into out.
    bool GetValue(NHashedString name, GenericData& out) const;
    // Writes an existing variable; never creates one.
    bool SetValue(NHashedString name, const GenericData& value);
    // stored = stored + delta, and stored = stored - delta.
    bool IncValue(NHashedString name, const GenericData& delta);
    bool DecValue(NHashedString name, const GenericData& delta);
    // Adds a type-0 variable under name when there is none.
    void CreateMappedValue(NHashedString name);
    // Tells writeCallback (when set) that name was written.
    void TryWriteCallback(NHashedString name);

    // Event children first, then every "Datum" child ("Name", "Type", "Value"):
    // each with a name declares its variable; a known type with a text form
    // also sets its value.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // One "Datum" child per variable, in key order.
    void CollateSerialData(NDefFileNode& node) override;

    NUtilMap<GenericData, NHashedString> values;
    HasHook hasHook = nullptr;
    GetHook getHook = nullptr;
    SetHook setHook = nullptr;
    SetHook incHook = nullptr;
    SetHook decHook = nullptr;
    NHandle hookTarget;
    WriteCallback writeCallback = nullptr;

private:
    enum class Write { Set, Inc, Dec };
    bool WriteValue(Write how, SetHook hook, NHashedString name, const GenericData& value);
    bool HookTargetLive() const { return hookTarget.Get() != nullptr; }
};
