/*
 * Tests GenericData's defaults, copying, comparison and arithmetic, and NDataComponent's variable
 * store: writes that succeed only for declared names, hooks that answer only through a live target
 * entity, "Datum" children read into typed variables, and the saved form read back into a fresh
 * component. Helpers build values whose unused fields hold other numbers, so a test can show which
 * field an operator reads. Ops turns six operator results into one string to compare against. A
 * file-level vector records write callbacks, and each test that uses it clears it first.
 */
#include "entity/NDataComponent.h"
#include "entity/NEntity.h"

#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
// Builds a GDT_Vec2 value by hand by setting the type and the vector field directly.
GenericData Vec2(float x, float y)
{
    GenericData out;
    out.type = GDT_Vec2;
    out.data.vec2Val = NVec2(x, y);
    return out;
}

// A value built as one type whose field of another type holds something else,
// to show which field an operator reads.
GenericData IntWithFloatField(int32_t i, float f)
{
    // The type stays GDT_Int while the float field holds f; the tests expect these fields to be
    // kept apart, as the copy in DefaultValueIsAllZero carries intVal alongside its text.
    GenericData out = GenericData::FromInt(i);
    out.data.floatVal = f;
    return out;
}

// One character per operator in a fixed order, '.' where false; for example FromInt(3) against
// FromInt(3) gives "=..l.g".
std::string Ops(const GenericData& a, const GenericData& b)
{
    std::string out;
    out += (a == b) ? "=" : ".";
    out += (a != b) ? "!" : ".";
    out += (a < b) ? "<" : ".";
    out += (a <= b) ? "l" : ".";
    out += (a > b) ? ">" : ".";
    out += (a >= b) ? "g" : ".";
    return out;
}

// Used to show that every ordering and == come out false when either side is NaN, while != is
// true.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// A saved "Datum" as name, type and value, each only when present.
std::string DescribeDatum(const NDefFileNode& datum)
{
    // Keys are read in a fixed order, and absent ones are left out, so a Datum saved with a name
    // only reads "Datum(Name=SavMatrix;)".
    std::string out = def_test::NameOf(datum.NodeName) + "(";
    for (const char* key : {"Name", "Type", "Value"})
    {
        if (const auto* entry = datum.KeyValues.find(NHashedString(key)))
            out += std::string(key) + "=" + entry->value.c_str() + ";";
    }
    return out + ")";
}

// RecordWrite takes no context of its own, so it records into this file-level vector.
std::vector<std::string> Writes;
void RecordWrite(NEntity*, NHashedString name)
{
    Writes.push_back(name.getString());
}

// A set hook that reports every write as handled.
bool ClaimEverything(NHandle, NHashedString, const GenericData&)
{
    return true;
}
} // namespace

TEST(GenericData, DefaultValueIsAllZero)
{
    // A default value has type GDT_None and zero in every field; the matrix is all zeros, not the
    // identity.
    const GenericData value;
    EXPECT_EQ(value.type, GDT_None);
    const GenericData::GenDataStruct& d = value.data;
    EXPECT_EQ(d.intVal, 0);
    EXPECT_EQ(d.floatVal, 0.0f);
    EXPECT_FALSE(d.boolVal);
    EXPECT_EQ(d.vec4Val.x + d.vec4Val.y + d.vec4Val.z + d.vec4Val.w, 0.0f);
    for (float element : d.mat4Val.m)
        EXPECT_EQ(element, 0.0f) << "not the identity";
    EXPECT_EQ(d.quatVal.w, 0.0f);
    EXPECT_TRUE(d.stringVal.IsEmpty());
    EXPECT_EQ(d.hashedVal, gNullStr);
    EXPECT_TRUE(d.handleVal.IsNull());
    EXPECT_EQ(d.ptrVal, nullptr);
    EXPECT_EQ(d.callbackVal, nullptr);

    // Copies carry every field and their own text.
    GenericData text = GenericData::FromString(NString("abc"));
    // An int stored beside the text shows that the copy carries fields other than the active one.
    // Changing the source's text afterwards shows the copy keeps its own.
    text.data.intVal = 9;
    GenericData copy;
    copy = text;
    text.data.stringVal = NString("changed");
    EXPECT_EQ(copy.type, GDT_String);
    EXPECT_STREQ(copy.data.stringVal.c_str(), "abc");
    EXPECT_EQ(copy.data.intVal, 9);
}

TEST(GenericData, ComparisonsFollowTheLeftType)
{
    const NHashedString low = NHashedString("GenericLow");
    const NHashedString high = NHashedString("GenericHigh");
    // Name order follows the hashed ids, so the expected result of "names by id" is picked from
    // whichever id is lower rather than written out.
    const bool lowFirst = low.GetId() < high.GetId();
    struct Case
    {
        const char* what;
        GenericData left;
        GenericData right;
        const char* ops; // = ! < l(<=) > g(>=), '.' where false
    };
    // The left value's type picks the field read on both sides: FromInt(0) equals FromFloat(2.5f)
    // because that float's int field is 0. Names compare equal regardless of case. For vectors,
    // texts and no value, every operator is false, != included.
    const Case cases[] = {
        {"int equal", GenericData::FromInt(3), GenericData::FromInt(3), "=..l.g"},
        {"int less, signed", GenericData::FromInt(-5), GenericData::FromInt(2), ".!<l.."},
        {"int reads the right int field of a float", GenericData::FromInt(0), GenericData::FromFloat(2.5f), "=..l.g"},
        {"float less", GenericData::FromFloat(1.5f), GenericData::FromFloat(2.0f), ".!<l.."},
        {"float reads the right float field of an int", GenericData::FromFloat(2.5f), IntWithFloatField(7, 2.5f), "=..l.g"},
        {"float left NaN", GenericData::FromFloat(NaN), GenericData::FromFloat(1.0f), ".!...."},
        {"float right NaN", GenericData::FromFloat(1.0f), GenericData::FromFloat(NaN), ".!...."},
        {"float both NaN", GenericData::FromFloat(NaN), GenericData::FromFloat(NaN), ".!...."},
        {"float zero signs", GenericData::FromFloat(-0.0f), GenericData::FromFloat(0.0f), "=..l.g"},
        {"bool false before true", GenericData::FromBool(false), GenericData::FromBool(true), ".!<l.."},
        {"bool equal", GenericData::FromBool(true), GenericData::FromBool(true), "=..l.g"},
        {"names by id", GenericData::FromHashedString(low), GenericData::FromHashedString(high),
         lowFirst ? ".!<l.." : ".!..>g"},
        {"names equal", GenericData::FromHashedString(low), GenericData::FromHashedString(NHashedString("genericlow")),
         "=..l.g"},
        {"vectors never compare", Vec2(1, 2), Vec2(1, 2), "......"},
        {"texts never compare", GenericData::FromString(NString("a")), GenericData::FromString(NString("a")),
         "......"},
        {"no value", GenericData(), GenericData(), "......"},
        {"no value against an int", GenericData(), GenericData::FromInt(0), "......"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ops(c.left, c.right), c.ops);
    }
}

TEST(GenericData, ArithmeticFollowsTheLeftType)
{
    struct Case
    {
        const char* what;
        GenericData left;
        GenericData right;
        bool add;
        int32_t type;
        float expected; // the int or float result
    };
    const Case cases[] = {
        {"int plus int", GenericData::FromInt(5), GenericData::FromInt(3), true, GDT_Int, 8},
        {"int plus a float reads its int field", GenericData::FromInt(5), GenericData::FromFloat(2.5f), true, GDT_Int, 5},
        {"int minus int", GenericData::FromInt(5), GenericData::FromInt(7), false, GDT_Int, -2},
        {"float minus float", GenericData::FromFloat(5.5f), GenericData::FromFloat(2.0f), false, GDT_Float, 3.5f},
        {"float plus an int reads its float field", GenericData::FromFloat(1.0f), IntWithFloatField(9, 0.25f), true,
         GDT_Float, 1.25f},
        {"bool", GenericData::FromBool(true), GenericData::FromBool(true), true, GDT_None, 0},
        {"vector", Vec2(1, 1), Vec2(1, 1), true, GDT_None, 0},
        {"text", GenericData::FromString(NString("a")), GenericData::FromString(NString("b")), false, GDT_None, 0},
        {"name", GenericData::FromHashedString(gNullStr), GenericData::FromInt(1), true, GDT_None, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The add flag chooses between + and -; every case carries its own expected type.
        const GenericData result = c.add ? c.left + c.right : c.left - c.right;
        EXPECT_EQ(result.type, c.type);
        if (c.type == GDT_Int)
        {
            EXPECT_EQ(result.data.intVal, static_cast<int32_t>(c.expected));
        }
        if (c.type == GDT_Float)
        {
            EXPECT_EQ(result.data.floatVal, c.expected);
        }
        // No case leaves text in the result, even when both operands are strings.
        EXPECT_TRUE(result.data.stringVal.IsEmpty());
    }
    // NaN propagates; integers wrap instead of overflowing.
    EXPECT_TRUE(std::isnan((GenericData::FromFloat(NaN) + GenericData::FromFloat(1.0f)).data.floatVal));
    // INT32_MAX + 1 must come out as INT32_MIN, and INT32_MIN - 1 as INT32_MAX.
    EXPECT_EQ((GenericData::FromInt(INT32_MAX) + GenericData::FromInt(1)).data.intVal, INT32_MIN);
    EXPECT_EQ((GenericData::FromInt(INT32_MIN) - GenericData::FromInt(1)).data.intVal, INT32_MAX);
}

TEST(DataComponent, WritesNeedAnExistingVariable)
{
    Writes.clear();
    NEntity entity;
    NDataComponent* const data = entity.AddComponent<NDataComponent>();
    data->writeCallback = &RecordWrite;
    const NHashedString coins("Coins");
    // Before CreateMappedValue, set, increment and decrement all return false, the store stays
    // empty and no write callback fires.
    EXPECT_FALSE(data->SetValue(coins, GenericData::FromInt(1)));
    EXPECT_FALSE(data->IncValue(coins, GenericData::FromInt(1)));
    EXPECT_FALSE(data->DecValue(coins, GenericData::FromInt(1)));
    EXPECT_EQ(data->values.count, 0);
    EXPECT_TRUE(Writes.empty());

    data->CreateMappedValue(coins);
    // The lookup finds "Coins" under "coins", so variable names ignore case.
    EXPECT_TRUE(data->HasValue(NHashedString("coins")));
    EXPECT_TRUE(data->SetValue(coins, GenericData::FromInt(5)));
    data->CreateMappedValue(coins); // leaves the value alone
    // FromFloat(2.5f) adds its int field, 0, so the value stays 5; decrementing by 7 then gives
    // -2.
    EXPECT_TRUE(data->IncValue(coins, GenericData::FromFloat(2.5f)));
    GenericData out;
    ASSERT_TRUE(data->GetValue(coins, out));
    EXPECT_EQ(out.type, GDT_Int);
    EXPECT_EQ(out.data.intVal, 5) << "a float delta adds its int field, 0";
    EXPECT_TRUE(data->DecValue(coins, GenericData::FromInt(7)));
    data->GetValue(coins, out);
    EXPECT_EQ(out.data.intVal, -2);

    const NHashedString label("Label");
    data->CreateMappedValue(label);
    // The text is set, then an int is added; that addition leaves GDT_None, yet both writes still
    // reach the callback.
    data->SetValue(label, GenericData::FromString(NString("x")));
    data->IncValue(label, GenericData::FromInt(1));
    data->GetValue(label, out);
    EXPECT_EQ(out.type, GDT_None) << "only ints and floats take arithmetic";
    // Set, increment and decrement of Coins, then set and increment of Label; neither
    // CreateMappedValue call adds an entry.
    EXPECT_EQ(Writes, (std::vector<std::string>{"Coins", "Coins", "Coins", "Label", "Label"}));
    EXPECT_FALSE(data->GetValue(NHashedString("Missing"), out));
}

TEST(DataComponent, HooksAnswerOnlyWhileTheirTargetLives)
{
    Writes.clear();
    NEntity entity;
    NDataComponent* const data = entity.AddComponent<NDataComponent>();
    data->writeCallback = &RecordWrite;
    // Both hooks say yes to any name, so only hookTarget decides whether they are used.
    data->setHook = &ClaimEverything;
    data->hasHook = [](NHandle, NHashedString) { return true; };
    const NHashedString name("Redirected");
    // hookTarget is still unset, so the hooks are not consulted, and with no mapped variable the
    // write fails.
    EXPECT_FALSE(data->SetValue(name, GenericData::FromInt(1))) << "no target yet";
    EXPECT_FALSE(data->HasValue(name));
    {
        NEntity target;
        // The target lives only inside this block; its handle points the hooks at it.
        data->hookTarget = target.GetHandle();
        EXPECT_TRUE(data->SetValue(name, GenericData::FromInt(1)));
        EXPECT_TRUE(data->HasValue(name));
        EXPECT_FALSE(data->values.exists(name)) << "the hook handled it in full";
    }
    // Once the target is destroyed, its handle no longer counts, and both calls fail as at the
    // start. Only the one write made while it lived reached the callback.
    EXPECT_FALSE(data->SetValue(name, GenericData::FromInt(1)));
    EXPECT_FALSE(data->HasValue(name));
    EXPECT_EQ(Writes, (std::vector<std::string>{"Redirected"}));
}

TEST(DataComponent, DatumChildrenDeclareVariables)
{
    NEntity entity;
    NDataComponent* const data = entity.AddComponent<NDataComponent>();
    // Type names match regardless of case. Of the thirteen children, the one without a Name and
    // the "Other" node add nothing, which leaves 11. A Vec2 given three numbers keeps the first
    // two, a Vec4 given two has zero w, "Quat" gives GDT_None, and a Datum with a type but no
    // value still gets that type.
    data->ApplyDefinitionData(MakeNode("Data", {}, {
        MakeNode("Datum", {{"Name", "I"}, {"Type", "int"}, {"Value", "42"}}),
        MakeNode("Datum", {{"Name", "F"}, {"Type", "Float"}, {"Value", "0.5"}}),
        MakeNode("Datum", {{"Name", "B"}, {"Type", "BOOL"}, {"Value", "true"}}),
        MakeNode("Datum", {{"Name", "V2"}, {"Type", "Vec2"}, {"Value", "1 2 3"}}),
        MakeNode("Datum", {{"Name", "V3"}, {"Type", "Vec3"}, {"Value", "1 2 3"}}),
        MakeNode("Datum", {{"Name", "V4"}, {"Type", "Vec4"}, {"Value", "1 2"}}),
        MakeNode("Datum", {{"Name", "S"}, {"Type", "String"}, {"Value", "Hello There"}}),
        MakeNode("Datum", {{"Name", "H"}, {"Type", "HashedString"}, {"Value", "SomeName"}}),
        MakeNode("Datum", {{"Name", "Q"}, {"Type", "Quat"}, {"Value", "1 0 0 0"}}),
        MakeNode("Datum", {{"Name", "E"}, {"Type", "Int"}}),
        MakeNode("Datum", {{"Name", "NoType"}, {"Value", "1"}}),
        MakeNode("Datum", {{"Type", "Int"}, {"Value", "1"}}),
        MakeNode("Other", {{"Name", "O"}, {"Type", "Int"}, {"Value", "1"}}),
    }));
    EXPECT_EQ(data->values.count, 11);
    struct Case
    {
        const char* name;
        int32_t type;
    };
    for (const Case& c : {Case{"I", GDT_Int}, Case{"F", GDT_Float}, Case{"B", GDT_Bool}, Case{"V2", GDT_Vec2},
                          Case{"V3", GDT_Vec3}, Case{"V4", GDT_Vec4}, Case{"S", GDT_String},
                          Case{"H", GDT_HashedString}, Case{"Q", GDT_None}, Case{"E", GDT_Int},
                          Case{"NoType", GDT_None}})
    {
        SCOPED_TRACE(c.name);
        GenericData out;
        ASSERT_TRUE(data->GetValue(NHashedString(c.name), out));
        EXPECT_EQ(out.type, c.type);
    }
    GenericData out;
    data->GetValue(NHashedString("I"), out);
    EXPECT_EQ(out.data.intVal, 42);
    data->GetValue(NHashedString("V2"), out);
    EXPECT_EQ(out.data.vec2Val.y, 2.0f);
    data->GetValue(NHashedString("V4"), out);
    EXPECT_EQ(out.data.vec4Val.w, 0.0f);
    data->GetValue(NHashedString("S"), out);
    EXPECT_STREQ(out.data.stringVal.c_str(), "Hello There");
    data->GetValue(NHashedString("H"), out);
    // A hashed-string value compares equal to its lowercase spelling.
    EXPECT_EQ(out.data.hashedVal, NHashedString("somename"));

    // A later "Quat" datum leaves an existing value as it is.
    data->ApplyDefinitionData(MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "I"}, {"Type", "Quat"}})}));
    data->GetValue(NHashedString("I"), out);
    EXPECT_EQ(out.data.intVal, 42);
}

TEST(DataComponent, SavedFormAndItsRoundTrip)
{
    NEntity entity;
    NDataComponent* const data = entity.AddComponent<NDataComponent>();
    // Inserting straight into values skips CreateMappedValue and every callback, so any type, even
    // GDT_Mat4, can be saved.
    const auto put = [&](const char* name, const GenericData& value) {
        data->values.insert(value, NHashedString(name));
    };
    GenericData matrix;
    matrix.type = GDT_Mat4;
    GenericData quat;
    quat.type = GDT_Quat;
    GenericData vec3;
    vec3.type = GDT_Vec3;
    vec3.data.vec3Val = NVec3(1.5f, -2.0f, 0.25f);
    put("SavInt", GenericData::FromInt(-7));
    put("SavFloat", GenericData::FromFloat(0.1f));
    put("SavBool", GenericData::FromBool(false));
    put("SavVec3", vec3);
    put("SavText", GenericData::FromString(NString("two words")));
    put("SavName", GenericData::FromHashedString(NHashedString("Target")));
    put("SavMatrix", matrix);
    put("SavQuat", quat);
    put("SavNone", GenericData());

    NDefFileNode saved = MakeNode("Data");
    // One Datum per variable, with lowercase type names and floats written to six decimals. The
    // matrix and the empty value keep only their name, and the quaternion keeps a type but no
    // value.
    data->CollateSerialData(saved);
    std::vector<std::string> datums;
    for (const NDefFileNode& child : saved.Children)
        datums.push_back(DescribeDatum(child));
    std::sort(datums.begin(), datums.end());
    EXPECT_EQ(datums, (std::vector<std::string>{
                          "Datum(Name=SavBool;Type=bool;Value=false;)",
                          "Datum(Name=SavFloat;Type=float;Value=0.100000;)",
                          "Datum(Name=SavInt;Type=int;Value=-7;)",
                          "Datum(Name=SavMatrix;)",
                          "Datum(Name=SavName;Type=hashedstring;Value=Target;)",
                          "Datum(Name=SavNone;)",
                          "Datum(Name=SavQuat;Type=quat;)",
                          "Datum(Name=SavText;Type=string;Value=two words;)",
                          "Datum(Name=SavVec3;Type=vec3;Value=1.500000 -2.000000 0.250000;)",
                      }))
        << "written in key order, compared sorted";

    NEntity restored;
    NDataComponent* const back = restored.AddComponent<NDataComponent>();
    // All nine come back, including the three without a value, which read as GDT_None.
    back->ApplyDefinitionData(saved);
    EXPECT_EQ(back->values.count, 9);
    struct Case
    {
        const char* name;
        int32_t type;
    };
    for (const Case& c : {Case{"SavInt", GDT_Int}, Case{"SavFloat", GDT_Float}, Case{"SavBool", GDT_Bool},
                          Case{"SavVec3", GDT_Vec3}, Case{"SavText", GDT_String}, Case{"SavName", GDT_HashedString},
                          Case{"SavMatrix", GDT_None}, Case{"SavQuat", GDT_None}, Case{"SavNone", GDT_None}})
    {
        SCOPED_TRACE(c.name);
        GenericData original;
        GenericData read;
        data->GetValue(NHashedString(c.name), original);
        back->GetValue(NHashedString(c.name), read);
        EXPECT_EQ(read.type, c.type);
        // Only these types are compared with Ops, since vectors and texts compare false on every
        // operator; 0.1f written as "0.100000" reads back equal.
        if (c.type == GDT_Int || c.type == GDT_Float || c.type == GDT_Bool || c.type == GDT_HashedString)
        {
            EXPECT_EQ(Ops(read, original), "=..l.g") << "restored to the saved precision";
        }
    }
    GenericData text;
    back->GetValue(NHashedString("SavText"), text);
    EXPECT_STREQ(text.data.stringVal.c_str(), "two words");
    GenericData v;
    back->GetValue(NHashedString("SavVec3"), v);
    // 0.25 is exact in binary, so six decimals keep it unchanged.
    EXPECT_EQ(v.data.vec3Val.z, 0.25f);
}
