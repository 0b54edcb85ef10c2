/*
 * Expands dialog text in two passes. ParseVariables finds each "[...]" slot, splits it at its
 * first colon into a name and a format, has Replace build the text and splices it in.
 * ParseControls then does the same for "{...}" slots over the whole result. Replace chooses by
 * format and by the type of the resolved value: localised strings come through the loc proxy and
 * NLocMgr, numbers through formats checked by ParseFormat, and durations from the "DialogHints"
 * strings. A content format never reaches snprintf as written; ParsedFormat holds its literal text
 * and a conversion rebuilt one character at a time.
 */
#include "entity/NDialogTextExpansion.h"

#include <cstdio>
#include <cstring>

#include "content/NDefFile.h"
#include "content/NLocMgr.h"
#include "core/NCore.h"
#include "core/NText.h"
#include "entity/NDataComponent.h"
#include "entity/NLocProxyComponent.h"
#include "entity/NLogicCore.h"

NDialogTextExpansion::ControlTextFn NDialogTextExpansion::ControlText = nullptr;

namespace
{
// A format text taken apart: the literal text around the one conversion
// ("%%" already turned into "%") and the conversion rebuilt from its parts.
struct ParsedFormat
{
    // ParseFormat appends literal text here until the conversion is met, then to after.
    NString before;
    NString after;
    // '%', at most 5 flags, 2 width digits, '.', 2 precision digits, the
    // conversion and the terminator.
    char spec[16] = {};
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads at most two digits of a width or precision into spec; false when the
// number is larger than the widest field allowed.
bool ReadField(const char*& p, char* spec, int& n)
{
    int value = 0;
    // For "%100d" the third digit returns false, and for "%65d" both digits are read but 65
    // exceeds MaxFormatField. "%64d" passes, and no digits at all gives 0, which passes too.
    for (int digits = 0; IsDigit(*p); ++digits)
    {
        if (digits == 2)
            return false;
        value = value * 10 + (*p - '0');
        spec[n++] = *p++;
    }
    return value <= NDialogTextExpansion::MaxFormatField;
}

bool ParseFormat(const char* format, NDialogTextExpansion::NumberKind kind, ParsedFormat& out)
{
    if (format == nullptr)
        return false;
    // Each kind accepts only its own conversions, so "%d" is unusable as a float format and "%f"
    // as an integer one.
    const char* const conversions =
        kind == NDialogTextExpansion::NumberKind::Integer ? "diouxX" : "fFeEgGaA";
    NString* literal = &out.before;
    bool found = false;
    // run marks the start of the literal stretch not yet copied; it is flushed at each '%' and at
    // the end.
    const char* run = format;
    const char* p = format;
    while (*p != '\0')
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        *literal += NString(run, static_cast<int>(p - run));
        // A doubled percent becomes one literal percent. The literal parts never pass through
        // printf, so that percent is printed as it stands.
        if (p[1] == '%')
        {
            *literal += "%";
            p += 2;
            run = p;
            continue;
        }
        // A second real conversion makes the whole format unusable.
        if (found)
            return false;
        found = true;
        ++p;
        int n = 0;
        out.spec[n++] = '%';
        // Flags may repeat; only their count is limited, to five, which is the room left for them
        // in spec.
        for (int flags = 0; *p != '\0' && strchr("-+ #0", *p) != nullptr; ++flags)
        {
            if (flags == 5)
                return false;
            out.spec[n++] = *p++;
        }
        if (!ReadField(p, out.spec, n))
            return false;
        // A '.' with no digits after it is kept, and printf reads it as precision zero.
        if (*p == '.')
        {
            out.spec[n++] = *p++;
            if (!ReadField(p, out.spec, n))
                return false;
        }
        // A trailing lone '%' or a length modifier such as 'l' ends up here and is refused.
        if (*p == '\0' || strchr(conversions, *p) == nullptr)
            return false;
        // C defines the alternative form ('#') for no decimal integer
        // conversion: such a format is as unusable as a wrong conversion.
        if (strchr("diu", *p) != nullptr && memchr(out.spec, '#', static_cast<size_t>(n)) != nullptr)
            return false;
        out.spec[n++] = *p++;
        out.spec[n] = '\0';
        run = p;
        literal = &out.after;
    }
    *literal += NString(run, static_cast<int>(p - run));
    // A format without a real conversion, even one that is only "%%", is unusable.
    return found;
}

NString Assemble(const ParsedFormat& parsed, const char* number)
{
    NString text(parsed.before);
    text += number;
    text += parsed.after;
    return text;
}

// Puts replacement in place of text[start..end] (the slot with its brackets)
// and returns where scanning goes on: just after the replacement, which is
// never scanned again.
unsigned SpliceSlot(NString& text, int start, int end, const NString& replacement)
{
    NString result = text.Left(start);
    result += replacement;
    result += text.Mid(static_cast<unsigned>(end) + 1, static_cast<unsigned>(text.GetLength()));
    text = result;
    // Example: in "Hi [n]!" with start 3, end 5 and "Bob", the text becomes "Hi Bob!" and 6 is
    // returned, the index of "!".
    return static_cast<unsigned>(start + (replacement.GetLength() > 0 ? replacement.GetLength() : 0));
}

NString HintFormat(const char* key)
{
    static const NHashedString file("General");
    static const NHashedString section("DialogHints");
    return NLocMgr::GetInstance()->GetString(file, section, NHashedString(key));
}
} // namespace

NDialogTextExpansion::NDialogTextExpansion(NHandle self, NHandle other, NLocProxyComponent* locProxy)
    : self(self), other(other), locProxy(locProxy)
{
}

bool NDialogTextExpansion::IsUsableFormat(const char* format, NumberKind kind)
{
    ParsedFormat parsed;
    return ParseFormat(format, kind, parsed);
}

NString NDialogTextExpansion::FormatInt(const NString& format, int32_t value)
{
    ParsedFormat parsed;
    if (!ParseFormat(format.c_str(), NumberKind::Integer, parsed))
    {
        // Reset so that literal text gathered by the failed parse is not printed around the
        // fallback number.
        parsed = ParsedFormat();
        strcpy(parsed.spec, "%d");
    }
    // The widest result: a field of 64 or 64 digits of precision, a sign or prefix.
    char number[96];
    // The last character of spec is the conversion; it is 'd' for the fallback.
    const char conversion = parsed.spec[strlen(parsed.spec) - 1];
    // d and i take the int; o, u, x and X take it as unsigned so the argument matches the
    // conversion. For example, -1 through "%x" prints ffffffff with a 32-bit unsigned.
    const int written = (conversion == 'd' || conversion == 'i')
                            ? snprintf(number, sizeof number, parsed.spec, value)
                            : snprintf(number, sizeof number, parsed.spec, static_cast<unsigned>(value));
    // An encoding error or a result that would not fit gives the empty text, never a truncated
    // number.
    if (written < 0 || written >= static_cast<int>(sizeof number))
        return NString();
    return Assemble(parsed, number);
}

NString NDialogTextExpansion::FormatFloat(const NString& format, float value)
{
    ParsedFormat parsed;
    if (!ParseFormat(format.c_str(), NumberKind::Float, parsed))
    {
        // As in FormatInt, whatever the failed parse gathered is discarded.
        parsed = ParsedFormat();
        strcpy(parsed.spec, "%f");
    }
    // The widest result: 39 integer digits of the largest float, a sign, the
    // point and 64 digits of precision.
    char number[160];
    // The float is passed as double, which is the type printf expects for these conversions.
    const int written = snprintf(number, sizeof number, parsed.spec, static_cast<double>(value));
    if (written < 0 || written >= static_cast<int>(sizeof number))
        return NString();
    return Assemble(parsed, number);
}

NString NDialogTextExpansion::FormatDuration(float seconds)
{
    // Also false for NaN, which has no whole seconds to show.
    if (!(seconds >= 1.0f))
        return NString();
    // Clamped to the largest int32 before the cast, so a huge duration cannot overflow the
    // conversion.
    const double limit = 2147483647.0;
    const double clamped = static_cast<double>(seconds) > limit ? limit : static_cast<double>(seconds);
    const int32_t wholeSeconds = static_cast<int32_t>(clamped);
    // Example: 3725 seconds gives hours 1, minutes 62 (shown as 62 % 60 = 2) and seconds 5.
    const int32_t minutes = wholeSeconds / 60;
    const int32_t hours = wholeSeconds / 3600;

    const bool showHours = hours > 0;
    // A unit shows when it is non-zero or a larger unit shows. So 3600 seconds shows 1 hour, 0
    // minutes and 0 seconds, and 90 seconds shows 1 minute and 30 seconds.
    const bool showMinutes = showHours || minutes % 60 > 0;
    const bool showSeconds = showMinutes || wholeSeconds % 60 > 0;
    NString text;
    if (showHours)
        text += FormatInt(HintFormat("Hours"), hours);
    if (showMinutes)
        text += FormatInt(HintFormat("Minutes"), minutes % 60);
    if (showSeconds)
        text += FormatInt(HintFormat("Seconds"), wholeSeconds % 60);
    return text;
}

NString NDialogTextExpansion::NotFoundText(const NString& name)
{
    const char* const interned = NHashedString(name.c_str()).getString();
    NString text("['");
    text += interned != nullptr ? interned : "";
    text += "' not found]";
    return text;
}

NString NDialogTextExpansion::Replace(const NString& name, const NString& format) const
{
    // A "loc" slot uses the name as a localisation key and never reads a variable.
    if (format ^ "loc")
    {
        if (locProxy == nullptr)
            return NotFoundText(name);
        const NHashedString key(name.c_str());
        // A key the proxy does not know is filed under the null section.
        const NHashedString section = locProxy->SectionByKey[key];
        NCore* const core = NCore::GetInstance();
        // Without a core, the null hashed string is used as the file.
        const NHashedString file = core != nullptr ? core->GetDialogLocFilename() : gNullStr;
        return NLocMgr::GetInstance()->GetString(file, section, key);
    }

    GenericData value;
    // The name is resolved against both parties: self is the provider and other the consumer.
    NLogicCore::GetDataFromLiteralOrVariable(self, other, name, value);
    switch (value.type)
    {
    case GDT_Int:
        // Special formats are checked before any formatting. An empty format becomes the type's
        // plain conversion, and an unusable one falls back inside FormatInt or FormatFloat.
        if (format ^ "roman")
            return RomanNumeral(value.data.intVal);
        return FormatInt(format.IsEmpty() ? NString("%d") : format, value.data.intVal);
    case GDT_Float:
        if (format ^ "time")
            return FormatDuration(value.data.floatVal);
        return FormatFloat(format.IsEmpty() ? NString("%f") : format, value.data.floatVal);
    case GDT_Bool:
        return NString(value.data.boolVal ? "true" : "false");
    case GDT_String:
        return value.data.stringVal;
    case GDT_HashedString:
    {
        const char* const text = value.data.hashedVal.getString();
        return NString(text != nullptr ? text : "");
    }
    // Any other value type gives the not-found text.
    default:
        return NotFoundText(name);
    }
}

void NDialogTextExpansion::ParseVariables(NString& text) const
{
    const NString open("[");
    const NString close("]");
    // Checked once, before the scan; without a consumer every slot is left as it is.
    const bool consumerLive = other.Get() != nullptr;
    unsigned position = 0;
    for (;;)
    {
        const int start = text.Find(open, position);
        if (start < 0)
            break;
        // The closing bracket is searched for from the opening one, so "[a[b]" is one slot with
        // the name "a[b".
        const int end = text.Find(close, static_cast<unsigned>(start));
        if (end < 0)
            break;
        if (!consumerLive)
        {
            // Nothing to read the slot from yet: keep it and move past it.
            position = static_cast<unsigned>(end) + 1;
            continue;
        }
        const NString body = text.Mid(static_cast<unsigned>(start) + 1, static_cast<unsigned>(end - start - 1));
        // Split at the first colon only: "[gold:%05d]" gives the name "gold" and the format
        // "%05d", and any later colons stay in the format.
        const int colon = body.Find(NString(":"));
        const NString name = colon >= 0 ? body.Left(colon) : body;
        const NString format = colon >= 0 ? body.Mid(static_cast<unsigned>(colon) + 1, static_cast<unsigned>(body.GetLength())) : NString();
        // Scanning resumes after the inserted text, so a value that contains brackets is not
        // expanded again.
        position = SpliceSlot(text, start, end, Replace(name, format));
    }
    // Control slots are handled once, after every variable slot, over the whole expanded text.
    ParseControls(text);
}

void NDialogTextExpansion::ParseControls(NString& text)
{
    static const NHashedString imageSet("img");
    const NString open("{");
    const NString close("}");
    const NString colonText(":");
    bool hasImage = false;
    unsigned position = 0;
    for (;;)
    {
        const int start = text.Find(open, position);
        if (start < 0)
            break;
        // An unclosed brace ends the scan and leaves the rest of the text unchanged.
        const int end = text.Find(close, static_cast<unsigned>(start));
        if (end < 0)
            break;
        const NString body = text.Mid(static_cast<unsigned>(start) + 1, static_cast<unsigned>(end - start - 1));
        const int colon = body.Find(colonText);
        NHashedString set;
        NHashedString control;
        NString controlPart;
        if (colon >= 0)
        {
            controlPart = body.Mid(static_cast<unsigned>(colon) + 1, static_cast<unsigned>(body.GetLength()));
            set = NHashedString(body.Left(colon).c_str());
            control = NHashedString(controlPart.c_str());
        }

        NString replacement;
        // An image slot is rebuilt as markup: "{img:icons:coin}" becomes "<img>icons:coin<img>".
        if (set == imageSet)
        {
            const int split = controlPart.Find(colonText);
            replacement = "<img>";
            if (split >= 0)
            {
                replacement += controlPart.Left(split);
                replacement += ":";
                replacement += controlPart.Mid(static_cast<unsigned>(split) + 1, static_cast<unsigned>(controlPart.GetLength()));
            }
            else
            {
                replacement += ":";
            }
            replacement += "<img>";
            hasImage = true;
        }
        else if (ControlText != nullptr)
        {
            bool isImage = false;
            replacement = ControlText(isImage, set, control);
            hasImage = hasImage || isImage;
        }
        position = SpliceSlot(text, start, end, replacement);
    }
    // Markup is resolved once, after every slot is spliced, and only when some slot produced image
    // markup.
    if (hasImage)
        text = NString::ResolveMarkup(text);
}

void NDialogTextExpansion::RecParseVariables(NDefFileNode& node, NHashedString attribute) const
{
    // A node without the attribute is skipped, but its children are still visited.
    if (NString* value = node.KeyValues(attribute))
        ParseVariables(*value);
    for (NDefFileNode& child : node.Children)
        RecParseVariables(child, attribute);
}
