/*
 * Holds an entity's named variables as GenericData values in a map keyed by hashed name, loads
 * them from definition-file "Datum" nodes and writes them back out as such nodes. GetValue,
 * HasValue and the Set/Inc/Dec writes first offer the request to an optional hook on a separate
 * target, and use the map only when the hook is absent, its target is not live, or it declines.
 * Every successful write, whether by hook or to the map, then reports the name to the write
 * callback. The GenericData helpers compare and do arithmetic by the left operand's type, and the
 * saved type and value texts here are what CollateSerialData writes for each entry.
 */
#include "entity/NDataComponent.h"

#include <cstdio>

#include "entity/NEntity.h"

namespace
{
// Sixteen zero floats, the initial value of the matrix member of every GenDataStruct.
const float ZeroMatrix[16] = {};

struct Names
{
    NHashedString Datum{"Datum"};
    NHashedString Name{"Name"};
    NHashedString Type{"Type"};
    NHashedString Value{"Value"};
    NHashedString Int{"Int"};
    NHashedString Float{"Float"};
    NHashedString Bool{"Bool"};
    NHashedString Vec2{"Vec2"};
    NHashedString Vec3{"Vec3"};
    NHashedString Vec4{"Vec4"};
    NHashedString String{"String"};
    NHashedString HashedString{"HashedString"};
};

// Built on first call rather than during static initialisation, so every NHashedString here exists
// before any loader or saver uses it.
const Names& N()
{
    static const Names names;
    return names;
}

// The "Type" text written for each type code; null for codes written without one.
const char* SavedTypeName(int32_t type)
{
    // Codes with no case here, such as the matrix type, are saved with a name and no Type key.
    switch (type)
    {
    case GDT_Int: return "int";
    case GDT_Float: return "float";
    case GDT_Bool: return "bool";
    case GDT_Vec2: return "vec2";
    case GDT_Vec3: return "vec3";
    case GDT_Vec4: return "vec4";
    case GDT_Quat: return "quat";
    case GDT_String: return "string";
    case GDT_HashedString: return "hashedstring";
    case GDT_Handle: return "handle";
    case GDT_VoidPtr: return "voidptr";
    case GDT_Callback: return "callback";
    default: return nullptr;
    }
}

// The "Value" text of a value, or false for types saved without one.
bool SavedValueText(const GenericData& value, NString& out)
{
    // Room for four of the longest "%f" texts (a float's 39 integer digits,
    // sign, point and six decimals) with their separators.
    char buffer[4 * 64];
    const GenericData::GenDataStruct& d = value.data;
    // Matrix, quaternion, handle, pointer and callback values reach the default case, so they are
    // saved without a Value.
    switch (value.type)
    {
    case GDT_Int:
        snprintf(buffer, sizeof buffer, "%d", d.intVal);
        break;
    case GDT_Float:
        snprintf(buffer, sizeof buffer, "%f", static_cast<double>(d.floatVal));
        break;
    case GDT_Bool:
        out = d.boolVal ? "true" : "false";
        return true;
    case GDT_Vec2:
        snprintf(buffer, sizeof buffer, "%f %f", static_cast<double>(d.vec2Val.x), static_cast<double>(d.vec2Val.y));
        break;
    case GDT_Vec3:
        snprintf(buffer, sizeof buffer, "%f %f %f", static_cast<double>(d.vec3Val.x),
                 static_cast<double>(d.vec3Val.y), static_cast<double>(d.vec3Val.z));
        break;
    case GDT_Vec4:
        snprintf(buffer, sizeof buffer, "%f %f %f %f", static_cast<double>(d.vec4Val.x),
                 static_cast<double>(d.vec4Val.y), static_cast<double>(d.vec4Val.z),
                 static_cast<double>(d.vec4Val.w));
        break;
    case GDT_String:
        out = d.stringVal;
        return true;
    case GDT_HashedString:
        out = NString(d.hashedVal);
        return true;
    default:
        return false;
    }
    out = buffer;
    return true;
}

// Wrapping integer arithmetic: the variables of data may overflow, which must
// not be undefined behaviour.
int32_t WrapAdd(int32_t a, int32_t b)
{
    // The sum is taken in unsigned arithmetic, which wraps, then converted back; for example
    // 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

enum class Compare { Eq, Ne, Lt, Le, Gt, Ge };

template <class T>
bool Apply(Compare how, const T& a, const T& b)
{
    switch (how)
    {
    case Compare::Eq: return a == b;
    case Compare::Ne: return a != b;
    case Compare::Lt: return a < b;
    case Compare::Le: return a <= b;
    case Compare::Gt: return a > b;
    case Compare::Ge: return a >= b;
    }
    // Reached only for a Compare value outside the six named ones.
    return false;
}

bool CompareValues(Compare how, const GenericData& left, const GenericData& right)
{
    // Only the left operand's type picks which field is read from both sides. For any type other
    // than these four, every comparison, Ne included, is false.
    switch (left.type)
    {
    case GDT_Int:
        return Apply(how, left.data.intVal, right.data.intVal);
    case GDT_Float:
        return Apply(how, left.data.floatVal, right.data.floatVal);
    case GDT_Bool:
        // Bools are compared as 0 and 1, so false < true holds.
        return Apply(how, static_cast<unsigned char>(left.data.boolVal), static_cast<unsigned char>(right.data.boolVal));
    case GDT_HashedString:
        // HashedStrings order by their ids, not by their text.
        return Apply(how, left.data.hashedVal.GetId(), right.data.hashedVal.GetId());
    default:
        return false;
    }
}
} // namespace

// ---- GenericData ---------------------------------------------------------------

GenericData::GenDataStruct::GenDataStruct()
    : intVal(0),
      floatVal(0.0f),
      boolVal(false),
      vec2Val(0.0f, 0.0f),
      vec3Val(0.0f, 0.0f, 0.0f),
      vec4Val(0.0f, 0.0f, 0.0f, 0.0f),
      mat4Val(ZeroMatrix),
      quatVal(0.0f, 0.0f, 0.0f, 0.0f),
      stringVal(),
      hashedVal(),
      handleVal(),
      ptrVal(nullptr),
      callbackVal(nullptr)
{
}

GenericData GenericData::FromInt(int32_t value)
{
    GenericData out;
    out.type = GDT_Int;
    out.data.intVal = value;
    return out;
}

GenericData GenericData::FromFloat(float value)
{
    GenericData out;
    out.type = GDT_Float;
    out.data.floatVal = value;
    return out;
}

GenericData GenericData::FromBool(bool value)
{
    GenericData out;
    out.type = GDT_Bool;
    out.data.boolVal = value;
    return out;
}

GenericData GenericData::FromString(const NString& value)
{
    GenericData out;
    out.type = GDT_String;
    out.data.stringVal = value;
    return out;
}

GenericData GenericData::FromHashedString(NHashedString value)
{
    GenericData out;
    out.type = GDT_HashedString;
    out.data.hashedVal = value;
    return out;
}

bool GenericData::operator==(const GenericData& other) const { return CompareValues(Compare::Eq, *this, other); }
bool GenericData::operator!=(const GenericData& other) const { return CompareValues(Compare::Ne, *this, other); }
bool GenericData::operator<(const GenericData& other) const { return CompareValues(Compare::Lt, *this, other); }
bool GenericData::operator<=(const GenericData& other) const { return CompareValues(Compare::Le, *this, other); }
bool GenericData::operator>(const GenericData& other) const { return CompareValues(Compare::Gt, *this, other); }
bool GenericData::operator>=(const GenericData& other) const { return CompareValues(Compare::Ge, *this, other); }

// The result takes the left operand's type; for any type but Int or Float it is a
// default-constructed GenericData.
GenericData GenericData::operator+(const GenericData& other) const
{
    if (type == GDT_Int)
        return FromInt(WrapAdd(data.intVal, other.data.intVal));
    if (type == GDT_Float)
        return FromFloat(data.floatVal + other.data.floatVal);
    return GenericData();
}

GenericData GenericData::operator-(const GenericData& other) const
{
    if (type == GDT_Int)
        return FromInt(WrapSub(data.intVal, other.data.intVal));
    if (type == GDT_Float)
        return FromFloat(data.floatVal - other.data.floatVal);
    return GenericData();
}

// ---- NDataComponent ------------------------------------------------------------

NDataComponent::NDataComponent() = default;

NDataComponent::~NDataComponent() = default;

bool NDataComponent::HasValue(NHashedString name) const
{
    // When the hook answers no, the map is still checked, so a name counts if either source has
    // it.
    if (hasHook != nullptr && HookTargetLive() && hasHook(hookTarget, name))
        return true;
    return values.exists(name);
}

bool NDataComponent::GetValue(NHashedString name, GenericData& out) const
{
    // A hook that fails leaves the fallback to the map, which overwrites `out` only when the name
    // is found.
    if (getHook != nullptr && HookTargetLive() && getHook(hookTarget, name, out))
        return true;
    const auto* stored = values.find(name);
    if (stored == nullptr)
        return false;
    out = stored->value;
    return true;
}

bool NDataComponent::WriteValue(Write how, SetHook hook, NHashedString name, const GenericData& value)
{
    // A write the hook accepts never touches the map, yet still fires the write callback.
    if (hook != nullptr && HookTargetLive() && hook(hookTarget, name, value))
    {
        TryWriteCallback(name);
        return true;
    }
    // Writes never create entries: a name that was never declared makes the write fail with no
    // callback.
    GenericData* const stored = values(name);
    if (stored == nullptr)
        return false;
    switch (how)
    {
    case Write::Set: *stored = value; break;
    // The stored value's type decides the arithmetic, so Inc on a variable of another type
    // replaces it with a default GenericData.
    case Write::Inc: *stored = *stored + value; break;
    case Write::Dec: *stored = *stored - value; break;
    }
    TryWriteCallback(name);
    return true;
}

bool NDataComponent::SetValue(NHashedString name, const GenericData& value)
{
    return WriteValue(Write::Set, setHook, name, value);
}

bool NDataComponent::IncValue(NHashedString name, const GenericData& delta)
{
    return WriteValue(Write::Inc, incHook, name, delta);
}

bool NDataComponent::DecValue(NHashedString name, const GenericData& delta)
{
    return WriteValue(Write::Dec, decHook, name, delta);
}

void NDataComponent::CreateMappedValue(NHashedString name)
{
    // An existing value is left untouched, so declaring a name twice keeps what it already held.
    if (!values.exists(name))
        values.insert(GenericData(), name);
}

void NDataComponent::TryWriteCallback(NHashedString name)
{
    // `owner` is passed as it stands, which is null while the component is not yet attached.
    if (writeCallback != nullptr)
        writeCallback(owner, name);
}

void NDataComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    // The base class reads the node first; only Datum children are handled here.
    NDefinedComponent::ApplyDefinitionData(node);
    const Names& n = N();
    // Copied first: a write hook or callback may run code that changes the node's owner.
    NUtilVector<NDefFileNode> datums;
    for (const NDefFileNode& child : node.Children)
    {
        if (child.NodeName == n.Datum)
            datums.push(child);
    }
    for (const NDefFileNode& datum : datums)
    {
        // A Datum without a Name is skipped entirely.
        const auto* nameText = datum.KeyValues.find(n.Name);
        if (nameText == nullptr)
            continue;
        const NHashedString name(nameText->value.c_str());
        // The variable is declared before its value is read, so the SetValue below has an entry to
        // write even when no hook takes it.
        CreateMappedValue(name);
        // Variables of types without a text form are saved with their name
        // alone; they come back declared, with no value.
        const auto* typeText = datum.KeyValues.find(n.Type);
        if (typeText == nullptr)
            continue;
        const NString& text = datum.GetKeyValue(n.Value);
        const NHashedString type(typeText->value.c_str());

        GenericData value;
        if (type == n.Int)
        {
            value = GenericData::FromInt(text.GetInt());
        }
        else if (type == n.Float)
        {
            value = GenericData::FromFloat(text.GetFloat());
        }
        else if (type == n.Bool)
        {
            value = GenericData::FromBool(text.GetBool());
        }
        else if (type == n.Vec2 || type == n.Vec3 || type == n.Vec4)
        {
            // atov fills missing numbers with 0, so Vec3 text "1 2" gives (1, 2, 0); extra numbers
            // beyond the type's size are dropped.
            const NVec4 read = atov(text.c_str());
            if (type == n.Vec2)
            {
                value.type = GDT_Vec2;
                value.data.vec2Val = NVec2(read.x, read.y);
            }
            else if (type == n.Vec3)
            {
                value.type = GDT_Vec3;
                value.data.vec3Val = NVec3(read.x, read.y, read.z);
            }
            else
            {
                value.type = GDT_Vec4;
                value.data.vec4Val = read;
            }
        }
        else if (type == n.String)
        {
            value = GenericData::FromString(text);
        }
        else if (type == n.HashedString)
        {
            value = GenericData::FromHashedString(NHashedString(text.c_str()));
        }
        else
        {
            // Types without a text form declare the variable and read nothing.
            continue;
        }
        // Loaded values go through SetValue, so a set hook may take them instead of the map and
        // each one fires the write callback.
        SetValue(name, value);
    }
}

NHashedString NDataComponent::GetSerialDataTag() const
{
    // Built once, on the first call.
    static const NHashedString tag("Data");
    return tag;
}

void NDataComponent::CollateSerialData(NDefFileNode& node)
{
    const Names& n = N();
    // One Datum child is written per map entry, in the map's iteration order.
    for (NUtilMapConstIter<GenericData, NHashedString> it(values); it.onEntry(); it.next())
    {
        node.Children.push(NDefFileNode());
        // The reference is taken again after each push, because the next push may move the
        // children's storage.
        NDefFileNode& datum = node.Children[node.Children.count - 1];
        datum.NodeName = n.Datum;
        datum.KeyValues[n.Name] = NString(it.current->key);
        const GenericData& value = it.current->value;
        // Types without a saved name get no Type key and, like every other type without value
        // text, no Value key; on load such an entry comes back declared only.
        if (const char* typeName = SavedTypeName(value.type))
            datum.KeyValues[n.Type] = NString(typeName);
        NString valueText;
        if (SavedValueText(value, valueText))
            datum.KeyValues[n.Value] = valueText;
    }
}
