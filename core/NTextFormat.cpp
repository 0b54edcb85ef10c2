#include "core/NTextFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

NTextArg NTextArg::Int(int64_t value)
{
    NTextArg arg;
    arg.kind = Kind::Int;
    arg.intValue = value;
    return arg;
}

NTextArg NTextArg::Float(double value)
{
    NTextArg arg;
    arg.kind = Kind::Float;
    arg.floatValue = value;
    return arg;
}

NTextArg NTextArg::String(const char* value)
{
    NTextArg arg;
    arg.kind = Kind::String;
    arg.stringValue = value ? value : "";
    return arg;
}

namespace {

// A conversion read from the text: "%", flags, width, precision and letter.
struct Conversion {
    const char* begin = nullptr;  // at the '%'
    const char* end = nullptr;    // just past the letter
    char flags[6] = {};
    int width = -1;
    int precision = -1;
    char letter = 0;
    NTextArg::Kind kind = NTextArg::Kind::Int;
};

constexpr int MaxDigits = 2;

// Reads at most MaxDigits decimal digits; false when there are more.
bool ReadSmallNumber(const char*& p, int& out)
{
    int digits = 0;
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > MaxDigits)
            return false;
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (digits > 0)
        out = value;
    return true;
}

// Parses the conversion starting at the '%' at p; false when it is not one the
// formatter fills (it is then written literally).
bool ParseConversion(const char* p, Conversion& c)
{
    c.begin = p++;
    int flagCount = 0;
    while (*p && std::strchr("-+ 0#", *p)) {
        if (flagCount == static_cast<int>(sizeof c.flags) - 1)
            return false;
        c.flags[flagCount++] = *p++;
    }
    if (!ReadSmallNumber(p, c.width))
        return false;
    if (*p == '.') {
        ++p;
        c.precision = 0;
        if (!ReadSmallNumber(p, c.precision))
            return false;
    }
    c.letter = *p;
    switch (c.letter) {
    case 'd': case 'i': c.kind = NTextArg::Kind::Int; break;
    case 'f': case 'e': case 'g': c.kind = NTextArg::Kind::Float; break;
    case 's': c.kind = NTextArg::Kind::String; break;
    default: return false;
    }
    c.end = p + 1;
    return true;
}

// The printf format of a checked number conversion, built here so that only
// flags, widths and letters this file accepted ever reach snprintf.
void BuildNumberFormat(const Conversion& c, const char* lengthModifier, char (&out)[32])
{
    std::string spec = "%";
    spec += c.flags;
    if (c.width >= 0)
        spec += std::to_string(c.width);
    if (c.precision >= 0)
        spec += "." + std::to_string(c.precision);
    spec += lengthModifier;
    spec += c.letter == 'i' ? 'd' : c.letter;
    std::snprintf(out, sizeof out, "%s", spec.c_str());
}

void AppendString(std::string& out, const Conversion& c, const char* value)
{
    size_t length = std::strlen(value);
    if (c.precision >= 0 && length > static_cast<size_t>(c.precision)) {
        length = static_cast<size_t>(c.precision);
        // Never cut a UTF-8 character in two.
        while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
            --length;
    }
    const size_t pad = c.width > 0 && static_cast<size_t>(c.width) > length ? c.width - length : 0;
    const bool leftAlign = std::strchr(c.flags, '-') != nullptr;
    if (!leftAlign)
        out.append(pad, ' ');
    out.append(value, length);
    if (leftAlign)
        out.append(pad, ' ');
}

void AppendValue(std::string& out, const Conversion& c, const NTextArg& value)
{
    char format[32];
    // Two-digit widths and precisions keep any double's %f within this.
    char buffer[512];
    switch (c.kind) {
    case NTextArg::Kind::Int:
        BuildNumberFormat(c, "ll", format);
        std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value.intValue));
        out += buffer;
        break;
    case NTextArg::Kind::Float:
        BuildNumberFormat(c, "", format);
        std::snprintf(buffer, sizeof buffer, format, value.floatValue);
        out += buffer;
        break;
    case NTextArg::Kind::String:
        AppendString(out, c, value.stringValue ? value.stringValue : "");
        break;
    }
}

}  // namespace

NString FormatTranslated(const char* text, std::initializer_list<NTextArg> values)
{
    return FormatTranslated(text, values.begin(), static_cast<int>(values.size()));
}

NString FormatTranslated(const char* text, const NTextArg* values, int count)
{
    if (!text)
        return NString("");
    std::string out;
    int next = 0;
    const char* p = text;
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%')
                ++p;
            out.append(run, static_cast<size_t>(p - run));
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        Conversion c;
        if (!ParseConversion(p, c)) {
            // Not a conversion we fill: the '%' and what follows stay as written.
            out += '%';
            ++p;
            continue;
        }
        const int index = next++;
        if (index < count && values[index].kind == c.kind)
            AppendValue(out, c, values[index]);
        else
            out.append(c.begin, static_cast<size_t>(c.end - c.begin));
        p = c.end;
    }
    return NString(out.c_str(), static_cast<int>(out.size()));
}
