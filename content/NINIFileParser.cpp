/*
 * Splits INI text into lines and hands each name and value pair, together with the section in
 * force, to a callback. ParseINIFileText drives the loop: GetNextLine copies one line into Line,
 * the classifiers inspect that copy, GetSection and GetNameValuePair copy the trimmed parts into
 * Section, Name and Value, and AdvanceToNextLine steps over the line ends while the line count is
 * kept for messages. The buffers are reused for every line, so the callback gets pointers that the
 * next line overwrites and must copy what it keeps.
 */
#include "content/NINIFileParser.h"

#include <cstring>

#include "core/NText.h"

namespace
{
// Starting sizes of the scratch buffers; they grow when a longer line comes,
// so the common case allocates once per parse and nothing per line.
constexpr size_t kLineStart = 320;
constexpr size_t kSectionStart = 64;
constexpr size_t kNameStart = 64;
constexpr size_t kValueStart = 256;

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

// Line ends in a run of CR and LF: CR LF is one, a lone CR or LF is one.
int CountLineEnds(const char* run, int length)
{
    int ends = 0;
    for (int i = 0; i < length; ++i)
    {
        // A CR counts only when no LF follows it, so CR LF is one end and LF CR is two; for
        // example CR LF CR LF gives 2, and CR CR LF also gives 2.
        if (run[i] == '\n' || i + 1 == length || run[i + 1] != '\n')
            ++ends;
    }
    return ends;
}

bool IsBlankText(const char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (!IsBlank(*text))
            return false;
    }
    return true;
}
} // namespace

void NINIFileParser::Buffer::Reserve(size_t bytes)
{
    if (bytes <= Capacity)
        return;
    // A buffer with no capacity starts from 16 and doubles, so the 320-byte line reserve gets 512
    // bytes; copying the old Capacity bytes keeps whatever it held.
    size_t grown = Capacity ? Capacity : 16;
    while (grown < bytes)
        grown *= 2;
    char* fresh = new char[grown];
    if (Data)
    {
        memcpy(fresh, Data, Capacity);
        delete[] Data;
    }
    Data = fresh;
    Capacity = grown;
}

void NINIFileParser::Buffer::Assign(const char* begin, const char* end)
{
    const size_t length = static_cast<size_t>(end - begin);
    // One byte more for the terminating NUL, which lets the classifiers run strchr and strcspn on
    // the copy.
    Reserve(length + 1);
    memcpy(Data, begin, length);
    Data[length] = '\0';
}

NINIFileParser::NINIFileParser()
{
    Line.Reserve(kLineStart);
    Section.Reserve(kSectionStart);
    Name.Reserve(kNameStart);
    Value.Reserve(kValueStart);
    Line.Data[0] = Section.Data[0] = Name.Data[0] = Value.Data[0] = '\0';
}

NINIFileParser::~NINIFileParser() = default;

int NINIFileParser::GetNextLine(const char* text, int length, int pos)
{
    int end = pos;
    // A NUL also ends the line, so the copy holds no inner NUL and string searches on Line.Data
    // stop exactly at LineLength.
    while (end < length && !IsLineEnd(text[end]))
        ++end;
    Line.Assign(text + pos, text + end);
    LineLength = static_cast<size_t>(end - pos);
    return end;
}

const char* NINIFileParser::FirstNonBlank() const
{
    const char* c = Line.Data;
    while (*c == ' ' || *c == '\t')
        ++c;
    return c;
}

bool NINIFileParser::IsComment() const
{
    return *FirstNonBlank() == ';';
}

bool NINIFileParser::IsSection() const
{
    return *FirstNonBlank() == '[';
}

void NINIFileParser::GetSection()
{
    const char* open = strchr(Line.Data, '[');
    if (!open)
    {
        Section.Assign(Line.Data, Line.Data);
        return;
    }
    const char* begin = open + 1;
    const char* close = strchr(begin, ']');
    // Without a closing bracket the name runs to the line end: "[Main" gives Main, and "[Main] ;
    // x" gives Main as well.
    Section.Assign(begin, close ? close : Line.Data + LineLength);
}

int NINIFileParser::FindNameValuePair() const
{
    const size_t at = strcspn(Line.Data, "=:");
    return at < LineLength ? static_cast<int>(at) : -1;
}

bool NINIFileParser::HasNameValueSeparator() const
{
    return FindNameValuePair() >= 0;
}

void NINIFileParser::TrimWhitespace(const char** begin, const char** end)
{
    while (*begin < *end && IsBlank(**begin))
        ++*begin;
    while (*end > *begin && IsBlank((*end)[-1]))
        --*end;
}

void NINIFileParser::GetNameValuePair(int separator)
{
    const char* nameBegin = Line.Data;
    const char* nameEnd = Line.Data + separator;
    TrimWhitespace(&nameBegin, &nameEnd);
    Name.Assign(nameBegin, nameEnd);

    const char* valueBegin = Line.Data + separator + 1;
    const char* valueEnd = Line.Data + LineLength;
    TrimWhitespace(&valueBegin, &valueEnd);
    Value.Assign(valueBegin, valueEnd);
}

int NINIFileParser::AdvanceToNextLine(const char* text, int length, int pos)
{
    // NUL is not skipped, so a zero byte after a line leaves pos on it and the main loop stops
    // there.
    while (pos < length && (text[pos] == '\r' || text[pos] == '\n'))
        ++pos;
    return pos;
}

int NINIFileParser::ParseINIFileText(const char* text, int length, NINIParserCallback callback,
                                     void* userData)
{
    SkippedLines = 0;
    FirstSkippedLine = 0;
    StoppedAtLine = 0;
    if (!text || length <= 0)
        return 0;

    int pos = 0;
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        pos = 3;

    const char* currentSection = nullptr;
    int lineNumber = 1;
    while (pos < length && text[pos] != '\0')
    {
        pos = GetNextLine(text, length, pos);
        if (LineLength > 0 && !IsComment())
        {
            const bool section = IsSection();
            if (section)
            {
                GetSection();
                // currentSection points into Section's buffer, which changes only on the next
                // section line, so it stays correct for the keys that follow.
                currentSection = Section.Data;
            }
            const int separator = FindNameValuePair();
            if (separator >= 0)
            {
                GetNameValuePair(separator);
                if (callback)
                    callback(currentSection, Name.Data, Value.Data, userData);
            }
            else if (!section && !IsBlankText(Line.Data))
            {
                // A line that is not blank, a comment, a section or a pair is counted, and the
                // number of the first one is kept for DescribeSkipped.
                if (SkippedLines++ == 0)
                    FirstSkippedLine = lineNumber;
            }
        }
        const int next = AdvanceToNextLine(text, length, pos);
        lineNumber += CountLineEnds(text + pos, next - pos);
        pos = next;
    }
    // A zero byte stopped the parse: for "a=1" CR LF "b" NUL, line b is read, then the loop ends
    // on the NUL and StoppedAtLine is 2.
    if (pos < length)
        StoppedAtLine = lineNumber;
    return pos;
}

NString NINIFileParser::DescribeSkipped() const
{
    NString what;
    if (SkippedLines == 1)
        what = NString("line ") + std::to_string(FirstSkippedLine).c_str() +
               " is not a setting, a section or a comment";
    else if (SkippedLines > 1)
        what = NString(std::to_string(SkippedLines).c_str()) +
               " lines are not settings, sections or comments, the first being line " +
               std::to_string(FirstSkippedLine).c_str();
    if (StoppedAtLine > 0)
    {
        if (!what.IsEmpty())
            what += "; ";
        what += NString("a zero byte on line ") + std::to_string(StoppedAtLine).c_str() +
                " ends what can be read";
    }
    return what;
}

void NINIFileParser::MapParserCallback(const char* section, const char* name, const char* value,
                                       void* userData)
{
    // A null section, meaning text before any header, is stored under the empty name.
    auto* map = static_cast<NUtilMap<NUtilMap<NString, NString>, NString>*>(userData);
    (*map)[NString(section ? section : "")][NString(name)] = value;
}

int NINIFileParser::ParseINIFileTextToMap(const char* text, int length,
                                          NUtilMap<NUtilMap<NString, NString>, NString>& map)
{
    return ParseINIFileText(text, length, &NINIFileParser::MapParserCallback, &map);
}

bool NINIFileParser::IsWritableKeyName(const char* name)
{
    if (!name)
        return false;
    const char* first = name;
    while (*first == ' ' || *first == '\t')
        ++first;
    if (*first == ';' || *first == '[')
        return false;
    // A leading ';' or '[' would read back as a comment or a section, and '=' or ':' would split
    // the name, so such names cannot be written.
    return strpbrk(name, "\r\n=:") == nullptr;
}

bool NINIFileParser::IsWritableSectionName(const char* name)
{
    return !name || strpbrk(name, "\r\n]") == nullptr;
}

bool NINIFileParser::AppendLineSafeValue(std::string& out, const char* value, int length)
{
    if (!value)
        return true;
    const size_t size = length < 0 ? strlen(value) : static_cast<size_t>(length);
    bool whole = true;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = value[i];
        // Line ends and NUL are dropped rather than escaped: a value a CR LF b is written as ab
        // and the result is false.
        if (c == '\r' || c == '\n' || c == '\0')
        {
            whole = false;
            continue;
        }
        out.push_back(c);
    }
    return whole;
}
