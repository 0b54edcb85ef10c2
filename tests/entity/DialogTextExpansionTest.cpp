/*
 * Tests dialog text expansion. A provider's ParseVariables fills square-bracket slots from
 * variables on the speaker, the listener and the player, from literals and from localised strings.
 * ParseControls fills brace slots through the control-text callback the support header installs.
 * IsUsableFormat decides whether a number format is passed to FormatInt or FormatFloat,
 * FormatDuration builds durations from the DialogHints strings, and RecParseVariables expands one
 * key through a definition subtree. DialogTextTest::SetUp runs DialogTest::SetUp first, because
 * that step installs the game object and the provider that the variables are read through.
 */
#include "entity/NDialogTextExpansion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/NUTF8.h"
#include "entity/NLocProxyComponent.h"
#include "DialogTestSupport.h"

using namespace dialog_test;

namespace
{
// One input text and the exact bytes its expansion must give; expected is a std::string so image
// tokens with embedded id bytes compare whole.
struct TextCase
{
    const char* text;
    std::string expected;
};

// Appends the 32-bit id least significant byte first; an id of 0x01020304 appends the bytes 04 03
// 02 01.
void PutId(std::string& out, int32_t id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint32_t>(id) >> (8 * i)) & 0xFF));
}

// The inline image token for an image set and name, laid out by hand.
std::string ImageToken(const char* set, const char* image)
{
    // A token is the marker byte followed by the set id and then the image id, nine bytes in all;
    // "{img:Only}" expects the ids of two empty names.
    std::string token(1, static_cast<char>(NUTF8Helper::ImageTokenByte));
    PutId(token, NHashedString(set).GetId());
    PutId(token, NHashedString(image).GetId());
    return token;
}

// Variables of every kind on the speaker, one on the listener, one on the player.
class DialogTextTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The player handle must be set before any expansion, or [Lives], which lives only on the
        // player, would show the not-found text.
        game.player = player.GetHandle();
        logic_test::WriteVariable(&npc, "Coins", GenericData::FromInt(12));
        logic_test::WriteVariable(&npc, "Level", GenericData::FromInt(14));
        logic_test::WriteVariable(&npc, "Seven", GenericData::FromInt(7));
        // 3725.5 seconds is 1 hour, 2 minutes and 5.5 seconds; the time format shows 1h2m5s and
        // drops the fraction.
        logic_test::WriteVariable(&npc, "Time", GenericData::FromFloat(3725.5f));
        logic_test::WriteVariable(&npc, "TwoMinutes", GenericData::FromFloat(120.0f));
        // 0.4 seconds holds no whole unit, so [Blink:time] expands to an empty string.
        logic_test::WriteVariable(&npc, "Blink", GenericData::FromFloat(0.4f));
        logic_test::WriteVariable(&npc, "Ratio", GenericData::FromFloat(0.5f));
        logic_test::WriteVariable(&npc, "Flag", GenericData::FromBool(true));
        logic_test::WriteVariable(&npc, "Off", GenericData::FromBool(false));
        logic_test::WriteVariable(&npc, "Hero", GenericData::FromString(NString("Bob")));
        logic_test::WriteVariable(&npc, "Weapon", GenericData::FromHashedString(NHashedString("Sword")));
        // Riddle's value is itself slot text, so the cases can show that a replacement is not
        // scanned again for variables but still gets its control slot filled.
        logic_test::WriteVariable(&npc, "Riddle", GenericData::FromString(NString("[Coins] {Menus:Accept}")));
        // A vec3 value has no text form, so [Position] expands to the not-found text even though
        // the variable exists.
        GenericData position;
        position.type = GDT_Vec3;
        logic_test::WriteVariable(&npc, "Position", position);
        logic_test::WriteVariable(&listener, "Gold", GenericData::FromInt(3));
        logic_test::WriteVariable(&player, "Lives", GenericData::FromInt(2));
        // The map's insert takes the value first, so the key Greeting is filed under section Npc;
        // [Greeting:loc] uses it to reach "Hello there" in the Dialogs strings.
        npc.AddComponent<NLocProxyComponent>()->SectionByKey.insert(NHashedString("Npc"),
                                                                    NHashedString("Greeting"));
    }

    // Runs the provider's variable pass on a copy; as the Riddle case shows, the control pass also
    // runs inside ParseVariables.
    std::string Expand(const char* text)
    {
        NString value(text);
        provider->ParseVariables(value);
        return Str(value);
    }

    NEntity player;
};
} // namespace

TEST_F(DialogTextTest, EveryVariableSlotKind)
{
    // Notable cases: "[Ratio:%d]" falls back because the conversion kind does not match the float;
    // "[-3:%03d]" counts the sign in the width and gives "-03"; "[Unknown:loc]" reports the
    // Dialogs file with NULL for the missing section.
    const std::vector<TextCase> cases = {
        // Variables of the speaker, the listener and the player.
        {"[Coins]", "12"},
        {"You have [Coins] coins.", "You have 12 coins."},
        {"[Gold]", "3"},
        {"[Lives]", "2"},
        {"[Missing]", "['Missing' not found]"},
        {"[]", "['' not found]"},
        // Integers: Roman numerals, formats that hold one integer conversion,
        // and the default for every other format.
        {"[Level:roman]", "XIV"},
        {"[Level:ROMAN]", "XIV"},
        {"[Seven:%03d]", "007"},
        {"[Coins:%x]", "c"},
        {"[Coins:%+d]", "+12"},
        {"[Seven:Level %d of 9, 100%%]", "Level 7 of 9, 100%"},
        {"[Seven:%s]", "7"},
        {"[Seven:%n]", "7"},
        {"[Seven:%d%n]", "7"},
        {"[Seven:%*d]", "7"},
        {"[Seven:%lld]", "7"},
        {"[Seven:%1$d]", "7"},
        {"[Seven:%f]", "7"},
        {"[Seven:%d %d]", "7"},
        {"[Seven:%999999999d]", "7"},
        {"[Seven:plain]", "7"},
        // Floats: durations, formats with one float conversion, the default.
        {"[Time:time]", "1h2m5s"},
        {"[Time:TIME]", "1h2m5s"},
        {"[TwoMinutes:time]", "2m0s"},
        {"[Blink:time]", ""},
        {"[Ratio]", "0.500000"},
        {"[Ratio:%.2f]", "0.50"},
        {"[Ratio:%d]", "0.500000"},
        {"[Ratio:%.2f%n]", "0.500000"},
        {"[Ratio:roman]", "0.500000"},
        // Truth values, texts and names whatever the format.
        {"[Flag]", "true"},
        {"[Off:%d]", "false"},
        {"[Hero]", "Bob"},
        {"[Hero:%d]", "Bob"},
        {"[Weapon]", "Sword"},
        // A type without a text form.
        {"[Position]", "['Position' not found]"},
        // Literals.
        {"[\"quoted text\"]", "quoted text"},
        {"['single']", "single"},
        {"[42]", "42"},
        {"[-3:%03d]", "-03"},
        {"[2.5]", "2.500000"},
        {"[True]", "true"},
        {"[false]", "false"},
        // Localised strings through the speaker's localisation proxy.
        {"[Greeting:loc]", "Hello there"},
        {"[Unknown:loc]", "[String Dialogs.NULL.Unknown not found]"},
        // Replacements are not scanned again for variables, but the control
        // pass that follows fills the control slots they bring.
        {"[Riddle]", "[Coins] Enter"},
        {"[Coins] and [Coins]", "12 and 12"},
        {"[[Coins]]", "['[Coins' not found]]"},
        // Unclosed slots end the variable pass; the control pass still runs.
        {"before [Coins and after {Menus:Accept}", "before [Coins and after Enter"},
        {"[Coins] then [unclosed", "12 then [unclosed"},
        {"]Coins[", "]Coins["},
    };
    // Each failure prints the input text, so a bad row can be told apart in the table.
    for (const TextCase& c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

TEST_F(DialogTextTest, LocSlotWithoutALocalisationProxyGivesTheNotFoundText)
{
    // This entity has no NLocProxyComponent, so the loc slot finds no section and gives the plain
    // not-found text instead of the string table's message.
    NEntity stranger;
    NDialogProviderComponent* const other = stranger.AddComponent<NDialogProviderComponent>();
    other->consumerHandle = listener.GetHandle();
    NString text("[Greeting:loc]");
    other->ParseVariables(text);
    EXPECT_EQ(Str(text), "['Greeting' not found]");
}

TEST_F(DialogTextTest, WithoutALiveConsumerVariableSlotsStayAndControlSlotsAreFilled)
{
    // An empty handle and a number that no entity here was given: neither resolves to a live
    // listener.
    for (const NHandle consumer : {NHandle(), NHandle(999999)})
    {
        provider->consumerHandle = consumer;
        // Variable slots, including the unclosed one, are left as written, while the control pass
        // still turns {Menus:Accept} into Enter.
        EXPECT_EQ(Expand("[Coins] {Menus:Accept} [Seven:%03d] [open"), "[Coins] Enter [Seven:%03d] [open");
    }
    {
        // The entity leaves scope at the closing brace, so the handle names an entity that has
        // already been destroyed.
        NEntity gone;
        provider->consumerHandle = gone.GetHandle();
    }
    EXPECT_EQ(Expand("[Coins]"), "[Coins]");
}

TEST_F(DialogTextTest, EveryControlSlotKind)
{
    // "{menus:accept}" shows that set and control names match regardless of case. "a { b
    // {Menus:Accept}" gives "a " because the slot runs from the first open brace to the first
    // close brace, and the callback answers nothing for that text.
    const std::vector<TextCase> cases = {
        {"Press {Menus:Accept}.", "Press Enter."},
        {"{menus:accept}", "Enter"},
        {"[{Menus:Unknown}]", "[]"},
        {"{Nowhere:Accept}", ""},
        {"{NoColon}", ""},
        {"{}", ""},
        {"a {img:Icons:Coin} b", "a " + ImageToken("Icons", "Coin") + " b"},
        {"{IMG:Icons:Coin}", ImageToken("Icons", "Coin")},
        {"{img:Only}", ImageToken("", "")},
        {"Jump with {Pad:Jump}!", "Jump with " + ImageToken("Buttons", "A") + "!"},
        {"{Menus:Accept} and {Menus:Accept}", "Enter and Enter"},
        {"a { b {Menus:Accept}", "a "},
        {"{Menus:Accept} then {unclosed", "Enter then {unclosed"},
        {"}x{", "}x{"},
    };
    // ParseControls is static and runs here without any provider or variables.
    for (const TextCase& c : cases)
    {
        NString text(c.text);
        NDialogTextExpansion::ParseControls(text);
        EXPECT_EQ(Str(text), c.expected) << c.text;
    }
}

TEST_F(DialogTextTest, ControlSlotsAreEmptyWhileNoControlConfigurationAnswers)
{
    // With no callback, text slots become empty, but "img:" slots still produce a token because
    // they do not go through ControlText.
    NDialogTextExpansion::ControlText = nullptr;
    NString text("Press {Menus:Accept} to go on, {img:Icons:Coin}");
    NDialogTextExpansion::ParseControls(text);
    EXPECT_EQ(Str(text), "Press  to go on, " + ImageToken("Icons", "Coin"));
}

TEST(DialogNumberFormat, OnlyFormatsWithOneConversionOfTheWantedKindAreUsable)
{
    using Kind = NDialogTextExpansion::NumberKind;
    struct Case
    {
        const char* format;
        Kind kind;
        bool usable;
    };
    // A format passes only with exactly one conversion of the wanted kind; "%%" is not counted as
    // one. It must have no "*" width, no argument position, no length modifier and no "#" on d, i
    // or u, and width and precision may be at most 64.
    const std::vector<Case> cases = {
        {"%d", Kind::Integer, true},
        {"%i", Kind::Integer, true},
        {"%05d", Kind::Integer, true},
        {"%-5d", Kind::Integer, true},
        {"% +d", Kind::Integer, true},
        {"%#x", Kind::Integer, true},
        {"%X", Kind::Integer, true},
        {"%o", Kind::Integer, true},
        {"%u", Kind::Integer, true},
        {"%.3d", Kind::Integer, true},
        {"%64d", Kind::Integer, true},
        {"Lv %d (100%%)", Kind::Integer, true},
        {"%f", Kind::Float, true},
        {"%.2f", Kind::Float, true},
        {"%10.4e", Kind::Float, true},
        {"%G", Kind::Float, true},
        {"%a", Kind::Float, true},
        {"%.64f", Kind::Float, true},
        // No conversion, or more than one.
        {"", Kind::Integer, false},
        {"plain", Kind::Integer, false},
        {"100%%", Kind::Integer, false},
        {"%d %d", Kind::Integer, false},
        {"%d%i", Kind::Integer, false},
        // Conversions of another kind, or none at all.
        {"%s", Kind::Integer, false},
        {"%c", Kind::Integer, false},
        {"%p", Kind::Integer, false},
        {"%f", Kind::Integer, false},
        {"%d", Kind::Float, false},
        {"%n", Kind::Integer, false},
        {"%d%n", Kind::Integer, false},
        {"%", Kind::Integer, false},
        {"abc%", Kind::Integer, false},
        {"%-", Kind::Integer, false},
        {"%5", Kind::Integer, false},
        // Widths from arguments, argument positions, length modifiers.
        {"%*d", Kind::Integer, false},
        {"%.*f", Kind::Float, false},
        {"%1$d", Kind::Integer, false},
        {"%ld", Kind::Integer, false},
        {"%hd", Kind::Integer, false},
        {"%lld", Kind::Integer, false},
        {"%zd", Kind::Integer, false},
        {"%jd", Kind::Integer, false},
        {"%Lf", Kind::Float, false},
        {"%lf", Kind::Float, false},
        // The alternative form, which C leaves undefined for decimal integers.
        {"%#d", Kind::Integer, false},
        {"%#i", Kind::Integer, false},
        {"%-#5u", Kind::Integer, false},
        {"%0#3d", Kind::Integer, false},
        {"%#o", Kind::Integer, true},
        {"%#.2f", Kind::Float, true},
        // Fields wider than allowed.
        {"%65d", Kind::Integer, false},
        {"%100d", Kind::Integer, false},
        {"%.65f", Kind::Float, false},
        {"%------d", Kind::Integer, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NDialogTextExpansion::IsUsableFormat(c.format, c.kind), c.usable) << c.format;
}

TEST(DialogNumberFormat, NumbersKeepTheTextAroundTheConversion)
{
    // The text before and after the conversion is kept, and "%%" becomes a single "%".
    EXPECT_EQ(Str(NDialogTextExpansion::FormatInt(NString("Lv %03d (100%%)"), 7)), "Lv 007 (100%)");
    // "%s" is refused for integers, so the default plain decimal form is used.
    EXPECT_EQ(Str(NDialogTextExpansion::FormatInt(NString("%s"), 7)), "7");
    // -1 under %X prints as the 32-bit unsigned value, eight F digits.
    EXPECT_EQ(Str(NDialogTextExpansion::FormatInt(NString("%X"), -1)), "FFFFFFFF");
    // 64 is the widest field allowed: 63 spaces of padding and then the digit.
    EXPECT_EQ(Str(NDialogTextExpansion::FormatInt(NString("%64d"), 1)), std::string(63, ' ') + "1");
    EXPECT_EQ(Str(NDialogTextExpansion::FormatInt(NString("%d"), INT32_MIN)), "-2147483648");
    EXPECT_EQ(Str(NDialogTextExpansion::FormatFloat(NString("%.1f m/s"), 2.25f)), "2.2 m/s");
    // The widest allowed field on the largest float still fits whole.
    const std::string widest = Str(NDialogTextExpansion::FormatFloat(NString("%-64.64f"), -FLT_MAX));
    // -FLT_MAX is about -3.4e38, which has 39 integer digits; with the sign, the point and 64
    // decimals that makes 105 characters, more than the width of 64, so no padding is added.
    EXPECT_EQ(widest.size(), 1u + 39u + 1u + 64u);
    EXPECT_EQ(widest.substr(0, 5), "-3402");
}

// Whole seconds are truncated (59.9 gives 59s), and once a unit is shown every smaller unit
// follows, even at zero.
TEST_F(DialogTextTest, DurationsShowTheUnitsFromTheFirstNonZeroOne)
{
    struct Case
    {
        float seconds;
        std::string expected;
    };
    // Negative, NaN, -INFINITY and values under one second all give an empty text. Large values
    // are capped at 2147483647 seconds, which is 596523*3600 + 14*60 + 7.
    const std::vector<Case> cases = {
        {3725.5f, "1h2m5s"},
        {120.0f, "2m0s"},
        {0.4f, ""},
        {0.0f, ""},
        {1.0f, "1s"},
        {59.9f, "59s"},
        {60.0f, "1m0s"},
        {3600.0f, "1h0m0s"},
        {3659.0f, "1h0m59s"},
        // Hours are not reduced to days.
        {90000.0f, "25h0m0s"},
        {-5.0f, ""},
        {NAN, ""},
        {-INFINITY, ""},
        // The 32-bit count of seconds is the most that is shown.
        {1e30f, "596523h14m7s"},
        {INFINITY, "596523h14m7s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(NDialogTextExpansion::FormatDuration(c.seconds)), c.expected) << c.seconds;
}

TEST_F(DialogTextTest, DurationEntriesWithoutOneIntegerConversionUseTheDefault)
{
    // Hours (%s) and Minutes (%d%n) are refused, so they use the default bare integer with none of
    // their unit text; Seconds=%02d sec is usable.
    LoadStrings("[DialogHints]\n"
                "Hours=%s hours \n"
                "Minutes=%d%n min \n"
                "Seconds=%02d sec\n");
    // 3725.5 gives 1 hour and 2 minutes printed bare as "1" and "2", then "05 sec", which makes
    // "1205 sec".
    EXPECT_EQ(Str(NDialogTextExpansion::FormatDuration(3725.5f)), "1205 sec");

    // Without the entries the string tables' marker text holds no conversion.
    LoadStrings("[Other]\nKey=Value\n");
    // All three entries fall back to the bare default, giving 1, 2 and 5 run together.
    EXPECT_EQ(Str(NDialogTextExpansion::FormatDuration(3725.5f)), "125");
}

TEST_F(DialogTextTest, QueryTextsAreExpandedThroughoutTheSubtree)
{
    using def_test::MakeNode;
    // Only keys named Text are expanded, at every depth; Other and Logic keep their slots, and
    // "&gt;" is left as written.
    NDefFileNode node = MakeNode("Query", {{"Text", "[Coins] == 12"}, {"Other", "[Coins]"}},
                                 {MakeNode("Condition", {},
                                           {MakeNode("Expression", {{"Text", "[Gold] &gt; [Seven]"}}),
                                            MakeNode("Combination", {{"Logic", "[Coins]"}},
                                                     {MakeNode("Expression", {{"Text", "[Lives]"}})})})});
    provider->RecParseVariables(node, NHashedString("Text"));

    const NHashedString text("Text");
    EXPECT_EQ(Str(node.GetKeyValue(text)), "12 == 12");
    EXPECT_EQ(Str(node.GetKeyValue(NHashedString("Other"))), "[Coins]");
    const NDefFileNode& condition = node.Children[0];
    EXPECT_EQ(Str(condition.Children[0].GetKeyValue(text)), "3 &gt; 7");
    EXPECT_EQ(Str(condition.Children[1].GetKeyValue(NHashedString("Logic"))), "[Coins]");
    EXPECT_EQ(Str(condition.Children[1].Children[0].GetKeyValue(text)), "2");
}
