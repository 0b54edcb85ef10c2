// The translated-text formatter: only conversions that match the caller's
// values, in order, are filled; everything else is written as it stands.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/NTextFormat.h"

namespace {

// One table row: the text given to the formatter, the values in order, and the exact output
// expected.
struct FormatCase {
    const char* name;
    const char* text;
    std::vector<NTextArg> values;
    const char* expected;
};

// Calls FormatTranslated with the values' pointer and count and copies the result into a
// std::string.
std::string Fill(const char* text, const std::vector<NTextArg>& values)
{
    return FormatTranslated(text, values.data(), static_cast<int>(values.size())).c_str();
}

// The five values for the ending text: three ints for the time, one for deaths and a float for the
// percentage.
const std::vector<NTextArg> EndingValues = {NTextArg::Int(1), NTextArg::Int(2), NTextArg::Int(5),
                                            NTextArg::Int(17), NTextArg::Float(87.5)};

TEST(NTextFormatTest, FillsOnlyWhatTheValuesAllow)
{
    // A conversion the formatter does not accept (%n, a star width, a length modifier, a
    // three-digit width or precision, an unknown letter) is written as it stands without taking a
    // value. A conversion whose value has the wrong kind, or that has no value left, is also
    // written as it stands, and %% becomes % throughout.
    const FormatCase cases[] = {
        {"ending text", "Time %d:%02d:%02d, deaths %d, %.1f%% found", EndingValues,
         "Time 1:02:05, deaths 17, 87.5% found"},
        {"too few conversions", "Deaths %d", EndingValues, "Deaths 1"},
        {"too many conversions", "%d %d %d", {NTextArg::Int(4)}, "4 %d %d"},
        {"no values", "%d%%", {}, "%d%"},
        {"reordered keeps the pairing", "%f then %d", {NTextArg::Int(3), NTextArg::Float(2.5)},
         "%f then %d"},
        {"string where an integer is expected", "%s!", {NTextArg::Int(7)}, "%s!"},
        {"integer where a string is expected", "%d!", {NTextArg::String("x")}, "%d!"},
        {"strings", "[%s|%-4s|%4s|%.2s]",
         {NTextArg::String("ab"), NTextArg::String("cd"), NTextArg::String("ef"),
          NTextArg::String("ghij")},
         "[ab|cd  |  ef|gh]"},
        {"null string", "<%s>", {NTextArg::String(nullptr)}, "<>"},
        {"write-back conversion", "%n%d", {NTextArg::Int(1)}, "%n1"},
        {"star width", "%*d|%d", {NTextArg::Int(5)}, "%*d|5"},
        {"length modifier", "%lld|%d", {NTextArg::Int(6)}, "%lld|6"},
        {"three-digit width", "%100d|%d", {NTextArg::Int(8)}, "%100d|8"},
        {"three-digit precision", "%.100f|%f", {NTextArg::Float(0.5)}, "%.100f|0.500000"},
        {"lone percent at the end", "50%", {NTextArg::Int(1)}, "50%"},
        {"percent before a blank", "50% off %d", {NTextArg::Int(2)}, "50% off 2"},
        {"unknown letter", "%q%d", {NTextArg::Int(3)}, "%q3"},
        {"flags and widths", "[%+d|%05d|%-3d|% d]",
         {NTextArg::Int(4), NTextArg::Int(-42), NTextArg::Int(7), NTextArg::Int(9)},
         "[+4|-0042|7  | 9]"},
        {"large integer", "%d", {NTextArg::Int(5000000000LL)}, "5000000000"},
        {"%i and %e and %g", "%i %e %g", {NTextArg::Int(1), NTextArg::Float(2.0), NTextArg::Float(0.5)},
         "1 2.000000e+00 0.5"},
        {"cut before a UTF-8 character", "%.2s|", {NTextArg::String("a\xC3\xA9z")}, "a|"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Fill(c.text, c.values), c.expected) << c.name;
}

TEST(NTextFormatTest, NonFiniteAndHugeFloatsPrintSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Non-finite values print as nan, inf and -inf.
    EXPECT_EQ(Fill("%f", {NTextArg::Float(std::nan(""))}), "nan");
    EXPECT_EQ(Fill("%f", {NTextArg::Float(inf)}), "inf");
    EXPECT_EQ(Fill("%f", {NTextArg::Float(-inf)}), "-inf");
    // The widest %f the formatter accepts: 309 integer digits and 99 decimals.
    const std::string huge = Fill("%99.99f", {NTextArg::Float(-std::numeric_limits<double>::max())});
    EXPECT_EQ(huge.size(), 1u + 309u + 1u + 99u);
    EXPECT_EQ(huge[0], '-');
}

TEST(NTextFormatTest, LongTextsAndNullText)
{
    std::string text(4096, 'x');
    text += "%d";
    text += std::string(100, '%');  // fifty "%%" pairs
    const std::string out = Fill(text.c_str(), {NTextArg::Int(12)});
    // A 4096-byte run before the conversion shows the output is not capped near that size, and
    // each of the fifty %% pairs becomes one %.
    EXPECT_EQ(out, std::string(4096, 'x') + "12" + std::string(50, '%'));
    // A null text yields the empty string.
    EXPECT_EQ(Fill(nullptr, {NTextArg::Int(1)}), "");
}

}  // namespace
