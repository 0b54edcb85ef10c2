#pragma once
// Fills a translated text with values. A translated text comes from a string
// file that translators and players can edit, so it is never handed to
// printf as a format: FormatTranslated reads its conversions itself and fills
// only those that match, in order, the values the caller gives.
//
// The k-th conversion of the text takes the k-th value when its letter fits
// the value's kind ("%d" and "%i" an integer, "%f", "%e" and "%g" a floating
// value, "%s" a string); flags "-+ 0#", a width and a precision of at most two
// digits each are honoured. Everything else is written as it stands: a
// conversion of another kind (it still takes its value's turn, so the ones
// after it keep their pairing), a conversion beyond the last value, length
// modifiers ("%lld"), "%n", "*" widths, unknown letters and a lone "%" at the
// end. "%%" writes one "%". Values the text never asks for are ignored.

#include <cstdint>
#include <initializer_list>

#include "core/NString.h"

// One value of a translated text, with the kind of conversion it fills.
class NTextArg
{
public:
    enum class Kind { Int, Float, String };

    static NTextArg Int(int64_t value);
    static NTextArg Float(double value);
    // The text must outlive the formatting call; null reads as "".
    static NTextArg String(const char* value);

    Kind kind = Kind::Int;
    int64_t intValue = 0;
    double floatValue = 0.0;
    const char* stringValue = nullptr;
};

// The text with its conversions filled as described above; a null text gives "".
NString FormatTranslated(const char* text, std::initializer_list<NTextArg> values);
NString FormatTranslated(const char* text, const NTextArg* values, int count);
