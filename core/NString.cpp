/*
 * Byte strings that own a zero-terminated heap copy of their text, or point at one shared empty
 * text, with a byte length, a UTF-8 character count and an encoding mark; a slice has count -1
 * until something copies or moves it, and a null state has no text and length -1. Joins, slices,
 * searches and filters build new buffers. The tokenizer cuts a line into chunks at blanks outside
 * quotes and reads each chunk with readers that match the longest entry of the shared Symbols
 * table. Markup turns image tags into binary image tokens that case filters pass untouched.
 */
#include "core/NString.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/NHashedString.h"
#include "core/NQuickSort.h"
#include "core/NText.h"
#include "core/NUTF8.h"

namespace {
// Every emptied string points here rather than at a buffer of its own; SafeStringDelete never
// frees it.
const char gEmptyText[1] = {'\0'};

// The text of a name; an id naming no entry reads as empty.
const char* TextOfName(const NHashedString& name)
{
    const char* text = name.getString();
    return text ? text : gEmptyText;
}

int LengthOf(const char* s)
{
    return static_cast<int>(strlen(s));
}

char* NewBuffer(int byteLength)
{
    // The terminator is written now, so a caller that fills all byteLength bytes with memcpy has a
    // finished text.
    char* buffer = new char[static_cast<size_t>(byteLength) + 1];
    buffer[byteLength] = '\0';
    return buffer;
}

// Bytes of a text that a case mapping or filter must not touch: the name ids
// inside an inline image token.
int TokenBytesAfter(const char* text, int index, int length)
{
    // Counts the bytes after the marker that belong to the token, clipped to what is left: a
    // marker at the second-to-last byte gives 1.
    if (static_cast<unsigned char>(text[index]) != NUTF8Helper::ImageTokenByte)
        return 0;
    const int rest = length - index - 1;
    return rest < NUTF8Helper::ImageTokenLength - 1 ? rest : NUTF8Helper::ImageTokenLength - 1;
}
}  // namespace

const char* const NString::text_null = gEmptyText;

void SafeStringDelete(const char* p)
{
    // Neither null nor the shared empty text is freed; any other pointer must come from new[].
    if (p && p != NString::text_null)
        delete[] p;
}

// ---- Construction and release -----------------------------------------------

NString NString::Slice(const char* bytes, int byteLength)
{
    // A slice gets count -1 and the unknown encoding; a length of zero or less shares the empty
    // text and allocates nothing.
    if (byteLength <= 0)
        return NString(text_null, 0, -1, EncodingUnknown);
    char* copy = NewBuffer(byteLength);
    memcpy(copy, bytes, static_cast<size_t>(byteLength));
    return NString(copy, byteLength, -1, EncodingUnknown);
}

// Copies and counts the characters at once, and mark becomes the encoding; zero or negative
// lengths give the shared empty text with count 0.
NString NString::Counted(const char* bytes, int byteLength, int mark)
{
    if (byteLength <= 0)
        return NString(text_null, 0, 0, mark);
    char* copy = NewBuffer(byteLength);
    memcpy(copy, bytes, static_cast<size_t>(byteLength));
    return NString(copy, byteLength, NUTF8Helper::CountChars(copy, byteLength), mark);
}

NString::NString(const NString& other)
{
    // A null string copies as null, keeping its encoding mark, not as an empty string.
    if (!other.text) {
        text = nullptr;
        length = -1;
        charCount = -1;
        encoding = other.encoding;
        return;
    }
    // The bytes are copied by length, so zero bytes inside, as in image tokens, survive the copy.
    assignBytes(other.text, other.length, other.encoding);
}

NString::NString(NString&& other) noexcept
    : text(other.text), length(other.length), charCount(other.charCount), encoding(other.encoding)
{
    // The source is left empty, not null, so its destructor frees nothing this string now owns; a
    // slice taken over is counted next.
    other.init_empty();
    countIfSlice();
}

NString::NString(const char* s, int n)
{
    if (!s)
        return;
    // A bounded length never looks past n bytes: a token cut from a long line
    // costs its own length, not the rest of the line's.
    const int byteLength = n < 0 ? LengthOf(s) : static_cast<int>(strnlen(s, static_cast<size_t>(n)));
    // NString("abcdef", 3) keeps "abc"; a negative n measures up to the terminator.
    assignBytes(s, byteLength, EncodingUnknown);
}

NString::NString(const NHashedString& name)
{
    const char* s = TextOfName(name);
    assignBytes(s, LengthOf(s), EncodingUnknown);
}

NString& NString::operator=(const NString& other)
{
    if (this == &other)
        return *this;
    // Null assigns as null, freeing the old text.
    if (!other.text) {
        release();
        text = nullptr;
        length = -1;
        charCount = -1;
        encoding = other.encoding;
        return *this;
    }
    // Copied before the old text goes, in case other's text is a part of it.
    NString copy(Counted(other.text, other.length, other.encoding));
    return *this = std::move(copy);
}

NString& NString::operator=(NString&& other) noexcept
{
    if (this == &other)
        return *this;
    // The old buffer goes first; other is emptied afterwards so the two never share a buffer.
    release();
    text = other.text;
    length = other.length;
    charCount = other.charCount;
    encoding = other.encoding;
    other.init_empty();
    countIfSlice();
    return *this;
}

// A slice carries no character count; whatever takes it over, by copy or by
// move, counts it, so the reveal of dialog text works on any kept slice.
void NString::countIfSlice() noexcept
{
    if (text != nullptr && charCount < 0)
        charCount = NUTF8Helper::CountChars(text, length);
}

NString& NString::operator=(const char* s)
{
    // A full copy is made before the move frees anything, so s may point into this string's own
    // text.
    NString copy(s);
    return *this = std::move(copy);
}

NString& NString::operator=(const NHashedString& name)
{
    NString copy(name);
    return *this = std::move(copy);
}

void NString::assignBytes(const char* bytes, int byteLength, int mark)
{
    // bytes must not lie in this string's own text: release frees it before Counted copies.
    release();
    *this = Counted(bytes, byteLength, mark);
}

void NString::release() noexcept
{
    // Leaves the empty state, not null; the encoding mark is kept.
    SafeStringDelete(text);
    text = text_null;
    length = 0;
    charCount = 0;
}

void NString::free()
{
    // Unlike release, leaves the null state: no text, length and count -1.
    SafeStringDelete(text);
    text = nullptr;
    length = -1;
    charCount = -1;
}

void NString::init_empty() noexcept
{
    // Also clears the encoding mark, which release keeps.
    text = text_null;
    length = 0;
    charCount = 0;
    encoding = EncodingUnknown;
}

// ---- Concatenation --------------------------------------------------------------

void NString::appendBytes(const char* bytes, int byteLength)
{
    // Joins by byte length, so zero bytes in either part survive, and the count is taken again
    // over the whole join: "ab" plus "cde" gives a 5-byte buffer.
    const int first = size();
    const int second = byteLength > 0 ? byteLength : 0;
    const int total = first + second;
    // Nothing to keep: the string becomes the shared empty text but keeps its encoding mark.
    if (total == 0) {
        const int mark = encoding;
        release();
        encoding = mark;
        return;
    }
    char* joined = NewBuffer(total);
    if (first)
        memcpy(joined, text, static_cast<size_t>(first));
    if (second)
        memcpy(joined + first, bytes, static_cast<size_t>(second));
    // The old text is freed only after its bytes are in the join.
    SafeStringDelete(text);
    text = joined;
    length = total;
    charCount = NUTF8Helper::CountChars(joined, total);
}

NString& NString::operator+=(const NString& other)
{
    if (this == &other) {
        const NString copy(other);
        appendBytes(copy.c_str(), copy.size());
    } else {
        appendBytes(other.c_str(), other.size());
    }
    return *this;
}

NString& NString::operator+=(const char* s)
{
    if (s)
        appendBytes(s, LengthOf(s));
    return *this;
}

NString& NString::operator+=(const NHashedString& name)
{
    const char* s = TextOfName(name);
    appendBytes(s, LengthOf(s));
    return *this;
}

namespace {
// The two texts joined and read back as a zero-terminated text: the result
// ends at the first zero byte of the join.
NString JoinToFirstZero(const char* a, int lengthA, const char* b)
{
    // Example: a = "ab\0c" with lengthA 4 has headA 2, so the result is "ab" and b is never read.
    // Unlike +=, the join also stops at b's first zero byte.
    const int headA = LengthOf(a);
    if (headA < lengthA)
        return NString(a, headA);
    const int headB = LengthOf(b);
    char* joined = new char[static_cast<size_t>(headA + headB) + 1];
    memcpy(joined, a, static_cast<size_t>(headA));
    memcpy(joined + headA, b, static_cast<size_t>(headB) + 1);
    // The temporary is copied into a counted string and freed here.
    NString result(joined);
    delete[] joined;
    return result;
}
}  // namespace

NString NString::operator+(const NString& other) const
{
    return JoinToFirstZero(c_str(), size(), other.c_str());
}

NString NString::operator+(const NHashedString& name) const
{
    return JoinToFirstZero(c_str(), size(), TextOfName(name));
}

NString NString::operator+(const char* s) const
{
    // A null pointer adds nothing: the result is a copy.
    if (!s)
        return *this;
    return JoinToFirstZero(c_str(), size(), s);
}

// ---- Comparison ---------------------------------------------------------------------

bool NString::operator==(const NString& other) const
{
    // strcmp compares only up to the first zero byte, so texts that differ after an embedded zero
    // compare equal.
    return strcmp(c_str(), other.c_str()) == 0;
}

bool NString::operator==(const NHashedString& name) const
{
    return strcmp(c_str(), TextOfName(name)) == 0;
}

bool NString::operator==(const char* s) const
{
    // A null pointer equals only an empty string.
    if (!s)
        return size() == 0;
    return strcmp(c_str(), s) == 0;
}

int NUtilMapKeyOrder<NString>::Compare(const NString& a, const NString& b)
{
    // Map keys order by unsigned byte comparison, as strcmp does.
    return strcmp(a.c_str(), b.c_str());
}

bool NString::operator^(const NString& other) const
{
    // ^ is equality ignoring case, by CompareIgnoringCase.
    return CompareIgnoringCase(c_str(), other.c_str()) == 0;
}

bool NString::operator^(const NHashedString& name) const
{
    return CompareIgnoringCase(c_str(), TextOfName(name)) == 0;
}

bool NString::operator^(const char* s) const
{
    if (!s)
        return size() == 0;
    return CompareIgnoringCase(c_str(), s) == 0;
}

// ---- Slicing and searching ------------------------------------------------------------

NString NString::Left(int n) const
{
    const int total = size();
    // A negative n counts back from the end: Left(-2) of "hello" keeps 3 bytes, "hel"; an n past
    // the end keeps all.
    if (n < 0)
        n += total;
    if (n <= 0)
        return Slice(nullptr, 0);
    return Slice(c_str(), n < total ? n : total);
}

NString NString::Right(int n) const
{
    const int total = size();
    if (n < 0)
        n += total;
    if (n <= 0)
        return Slice(nullptr, 0);
    if (n > total)
        n = total;
    return Slice(c_str() + (total - n), n);
}

NString NString::Mid(unsigned start, unsigned count) const
{
    const int total = size();
    int first = static_cast<int>(start);
    if (first < 0)
        first = 0;
    if (first > total)
        first = total;
    // Mid(3, 10) of "hello": first 3, left 2, taken 2, giving "lo"; a start past the end gives an
    // empty slice.
    const unsigned left = static_cast<unsigned>(total - first);
    const int taken = static_cast<int>(count < left ? count : left);
    return Slice(c_str() + first, taken);
}

NString NString::Trimmed() const
{
    const char* s = c_str();
    int first = 0;
    int end = size();
    // Blanks, as IsBlank judges them, are dropped from both ends; the result is an uncounted
    // slice.
    while (first < end && IsBlank(s[first]))
        ++first;
    while (end > first && IsBlank(s[end - 1]))
        --end;
    return Slice(s + first, end - first);
}

int NString::Find(const NString& pattern, unsigned start) const
{
    // An empty pattern, or a start at or past the end, finds nothing.
    if (pattern.c_str()[0] == '\0')
        return -1;
    if (start >= static_cast<unsigned>(size()))
        return -1;
    const char* s = c_str();
    // The offset returned counts from the start of the string, not from start; strstr stops at the
    // first zero byte.
    const char* found = strstr(s + start, pattern.c_str());
    return found ? static_cast<int>(found - s) : -1;
}

int NString::Split(const NString& separator, NUtilVector<NString>& out) const
{
    const char* sep = separator.c_str();
    const size_t sepLength = strlen(sep);
    // An empty separator empties out and reports 0 pieces.
    if (sepLength == 0) {
        out.clear();
        return 0;
    }
    const char* s = c_str();
    // Pieces are separators plus one: "a,,b" split at "," gives "a", "" and "b".
    int pieces = 1;
    for (const char* at = strstr(s, sep); at; at = strstr(at + sepLength, sep))
        ++pieces;

    // The storage of a reused vector is kept as it is rather than shrunk by
    // emptying it and grown again; room for every piece is made at once.
    const uint32_t oldMinimum = out.minCapacity;
    if (out.capacity < static_cast<uint32_t>(pieces))
        out.setMinCapacity(static_cast<uint32_t>(pieces));
    out.setSize(static_cast<uint32_t>(pieces));
    const char* start = s;
    for (int i = 0; i < pieces; ++i) {
        const char* at = strstr(start, sep);
        const char* end = at ? at : start + strlen(start);
        // Each piece is a counted copy; the last runs to the text's first zero byte.
        out.items[i] = Counted(start, static_cast<int>(end - start), EncodingUnknown);
        start = at ? at + sepLength : end;
    }
    // The caller's minimum is put back once the pieces are in.
    if (out.minCapacity != oldMinimum)
        out.setMinCapacity(oldMinimum);
    return pieces;
}

NString NString::Replace(const NString& from, const NString& to) const
{
    const char* sep = from.c_str();
    const size_t sepLength = strlen(sep);
    // An empty pattern returns a default-constructed string rather than a copy.
    if (sepLength == 0)
        return NString();
    const char* s = c_str();
    const int sourceLength = LengthOf(s);
    int matches = 0;
    for (const char* at = strstr(s, sep); at; at = strstr(at + sepLength, sep))
        ++matches;
    const int withLength = to.size();
    // Example: "a-b-c" with "-" replaced by "::" has 2 matches, so 5 - 2 + 4 = 7 bytes.
    const int total =
        sourceLength - matches * static_cast<int>(sepLength) + matches * withLength;
    // A result with no bytes, such as every byte replaced by nothing, is a default string.
    if (total <= 0)
        return NString();
    // The replacement goes in by its byte length, so image tokens in it survive.
    char* joined = NewBuffer(total);
    char* write = joined;
    const char* start = s;
    for (const char* at = strstr(start, sep); at; at = strstr(start, sep)) {
        memcpy(write, start, static_cast<size_t>(at - start));
        write += at - start;
        memcpy(write, to.c_str(), static_cast<size_t>(withLength));
        write += withLength;
        start = at + sepLength;
    }
    // The tail is copied without its terminator, which NewBuffer has already written at total.
    memcpy(write, start, strlen(start));
    return NString(joined, total, NUTF8Helper::CountChars(joined, total), EncodingUnknown);
}

// ---- Conversions and filters --------------------------------------------------------------

int NString::GetInt() const
{
    // Blanks around the number are trimmed before StringToInt32 reads it.
    return StringToInt32(Trimmed().c_str());
}

float NString::GetFloat() const
{
    // strtod reads as much as forms a number; text with none gives 0.
    return static_cast<float>(strtod(Trimmed().c_str(), nullptr));
}

bool NString::GetBool() const
{
    return StringToBool(Trimmed().c_str());
}

namespace {
// Writes the kept bytes of s, mapped, into result; returns how many. With
// keepTokens an inline image token passes whole, since its name ids are not
// text to be mapped.
template <class Keep, class Map>
int FilterInto(char* result, const char* s, int length, bool keepTokens, Keep keep, Map map)
{
    // result needs room for length bytes: each input byte writes at most one, and a token writes
    // exactly its own bytes.
    int out = 0;
    for (int i = 0; i < length; ++i) {
        const int tokenBytes = keepTokens ? TokenBytesAfter(s, i, length) : 0;
        if (tokenBytes > 0) {
            // The marker and its id bytes are copied unchanged and skipped.
            memcpy(result + out, s + i, static_cast<size_t>(tokenBytes) + 1);
            out += tokenBytes + 1;
            i += tokenBytes;
            continue;
        }
        if (keep(s[i]))
            result[out++] = map(s[i]);
    }
    return out;
}

char Identity(char c)
{
    return c;
}

char ToUpper(char c)
{
    // ASCII only: bytes of multi-byte characters lie outside 'a'..'z' and pass unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool KeepAll(char)
{
    return true;
}

bool IsWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
}  // namespace

NString NString::Adopt(char* buffer, int byteLength)
{
    // buffer must come from new[]; it is copied into a counted string and freed, so byteLength may
    // be shorter than the buffer.
    NString result = Counted(buffer, byteLength, EncodingUnknown);
    delete[] buffer;
    return result;
}

NString NString::GetUpper() const
{
    // Upper-casing never lengthens the text, so a buffer of the same size holds it.
    char* result = NewBuffer(size());
    return Adopt(result, FilterInto(result, c_str(), size(), true, KeepAll, ToUpper));
}

NString NString::GetLower() const
{
    char* result = NewBuffer(size());
    return Adopt(result, FilterInto(result, c_str(), size(), true, KeepAll, AsciiLower));
}

NString NString::GetStripped(const NString& set) const
{
    // One flag per byte value; image tokens are not protected here, so their id bytes can be
    // stripped too.
    bool strip[256] = {};
    for (int i = 0; i < set.size(); ++i)
        strip[static_cast<unsigned char>(set.c_str()[i])] = true;
    char* result = NewBuffer(size());
    const auto keep = [&strip](char c) { return !strip[static_cast<unsigned char>(c)]; };
    return Adopt(result, FilterInto(result, c_str(), size(), false, keep, Identity));
}

NString NString::GetStrippedNonalphanumeric() const
{
    // Keeps only ASCII letters, digits and underscores; every other byte, multi-byte characters
    // included, is dropped.
    char* result = NewBuffer(size());
    return Adopt(result, FilterInto(result, c_str(), size(), false, IsWordByte, Identity));
}

NString NString::StripBlockComments() const
{
    const char* s = c_str();
    const int total = size();
    char* result = NewBuffer(total);
    int out = 0;
    for (int i = 0; i < total; ++i) {
        if (s[i] == '/' && s[i + 1] == '*') {
            int close = i + 2;
            while (close < total && !(s[close] == '*' && s[close + 1] == '/'))
                ++close;
            if (close >= total)
                break;  // unclosed: the rest of the text is comment
            // i lands on the closing '/', and the loop step moves past it.
            i = close + 1;
            continue;
        }
        result[out++] = s[i];
    }
    return Adopt(result, out);
}

NString NString::StripLineComments() const
{
    const char* s = c_str();
    const int total = size();
    char* result = NewBuffer(total);
    int out = 0;
    for (int i = 0; i < total; ++i) {
        // The comment is dropped up to, but not including, its newline: "a//x\nb" gives "a\nb".
        if (s[i] == '/' && s[i + 1] == '/') {
            while (i < total && s[i] != '\n')
                ++i;
            // A comment on the last line ends the text.
            if (i >= total)
                break;
        }
        result[out++] = s[i];
    }
    return Adopt(result, out);
}

void NString::ResolveAll()
{
    // ASCII unless some byte has its high bit set; the first such byte settles it.
    encoding = EncodingAscii;
    const char* s = c_str();
    for (int i = 0; i < size(); ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            encoding = EncodingHighBytes;
            return;
        }
    }
}

int NString::Copy(char*& out) const
{
    // out must be null, the shared empty text or from new[]; its old value is freed first.
    SafeStringDelete(out);
    out = nullptr;
    // A null string leaves out null and returns -1.
    if (!text)
        return length;
    out = new char[static_cast<size_t>(length) + 1];
    // The terminator is copied as well.
    memcpy(out, text, static_cast<size_t>(length) + 1);
    return length;
}

int NString::CalcPercLen(int n) const
{
    const int total = size();
    // Bytes to characters: an n out of range counts the whole text.
    if (n < 0 || n > total)
        n = total;
    if (n <= 0)
        return 0;
    return NUTF8Helper::CountChars(c_str(), n);
}

int NString::PercToRealLen(int n) const
{
    // Characters to bytes, one character step at a time; an uncounted slice has charCount -1 and
    // so answers 0.
    if (n < 0 || n > charCount)
        n = charCount;
    if (n <= 0)
        return 0;
    const int total = size();
    int position = 0;
    for (int step = 0; step < n && position < total; ++step)
        position = NUTF8Helper::StepChar(c_str(), position, total);
    // An image token cut short at the end would carry the position past the
    // text; callers use the offset to cut the text, so it stays inside.
    return position < total ? position : total;
}

// ---- Tokenizer ----------------------------------------------------------------------------

NUtilVector<NString> NString::Symbols;
// Counts how many times SeedSymbols has replaced the table.
uint32_t NString::SymbolsGeneration = 0;

namespace {
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// Where the token readers put what they read: the caller's vector, or a
// scratch list that moves its tokens instead of copying them as it grows.
struct VectorSink {
    NUtilVector<NString>& out;
    void push(NString&& token)
    {
        // Grows by one slot and moves the token into it.
        out.setSize(out.count + 1);
        out.items[out.count - 1] = std::move(token);
    }
};

struct ScratchSink {
    std::vector<NString>& out;
    void push(NString&& token) { out.push_back(std::move(token)); }
};

// Each reader takes the token at the cursor of a zero-terminated text, hands
// it to the sink and moves the cursor past it.
template <class Sink>
void ReadString(const char*& cursor, Sink& sink)
{
    // A quoted string keeps both quotes, so 'ab' becomes a four-byte token; with no closing quote
    // the token runs to the end of the text.
    const char quote = *cursor;
    const char* end = cursor + 1;
    while (*end && *end != quote)
        ++end;
    if (*end == quote)
        ++end;
    sink.push(NString(cursor, static_cast<int>(end - cursor)));
    cursor = end;
}

template <class Sink>
void ReadEntity(const char*& cursor, Sink& sink)
{
    // From '&' through the first ';': "&amp;x" gives "&amp;"; with no ';' the token runs to the
    // end.
    const char* end = cursor + 1;
    while (*end && *end != ';')
        ++end;
    if (*end == ';')
        ++end;
    sink.push(NString(cursor, static_cast<int>(end - cursor)));
    cursor = end;
}

template <class Sink>
void ReadNumber(const char*& cursor, Sink& sink)
{
    bool hexadecimal = false;
    bool suffix = false;
    const char* end = cursor;
    // A leading '0' may start a hexadecimal number: "0x1f" reads whole with 'f' as a digit, and
    // "0.5f" reads whole with 'f' as the suffix, after which digits stop.
    if (*cursor == '0') {
        for (;; ++end) {
            const char c = *end;
            if (!suffix && (IsDigit(c) || c == '.'))
                continue;
            if (c == 'f' && !suffix) {
                // In a hexadecimal number 'f' is a digit, not the float suffix.
                if (!hexadecimal)
                    suffix = true;
                continue;
            }
            if (c == 'x' && !hexadecimal) {
                // Only an 'x' right after the leading '0' makes the number hexadecimal.
                if (end - cursor == 1 && !suffix)
                    hexadecimal = true;
                continue;
            }
            break;
        }
    } else {
        for (;; ++end) {
            const char c = *end;
            // A '-' is taken only as the first byte: "-12.5f" reads whole.
            if (c == '-' && end == cursor)
                continue;
            if (!suffix && (IsDigit(c) || c == '.'))
                continue;
            if (c == 'f' && !suffix) {
                suffix = true;
                continue;
            }
            if (c == 'x')
                continue;
            break;
        }
    }
    sink.push(NString(cursor, static_cast<int>(end - cursor)));
    cursor = end;
}

template <class Sink>
void ReadWord(const char*& cursor, Sink& sink)
{
    const char* end = cursor;
    // The caller enters on a letter or underscore; digits may follow.
    while (IsWordByte(*end))
        ++end;
    sink.push(NString(cursor, static_cast<int>(end - cursor)));
    cursor = end;
}

template <class Sink>
void ReadSymbol(const char*& cursor, Sink& sink)
{
    // Symbols is sorted longest first, so the longest symbol at the cursor wins: "<<=" before "<<"
    // before "<".
    const NUtilVector<NString>& symbols = NString::Symbols;
    for (uint32_t i = 0; i < symbols.count; ++i) {
        const NString& symbol = symbols.items[i];
        const int symbolLength = symbol.GetLength();
        // An empty entry would match everywhere without moving the cursor.
        if (symbolLength > 0 && symbol.c_str()[0] == *cursor &&
            strncmp(cursor, symbol.c_str(), static_cast<size_t>(symbolLength)) == 0) {
            sink.push(NString(symbol));
            cursor += symbolLength;
            return;
        }
    }
    ++cursor;  // no symbol here: the byte is dropped
}

template <class Sink>
void ReadTokens(const char* cursor, Sink& sink)
{
    while (*cursor) {
        const char c = *cursor;
        // Dispatch by the first byte: "-5" and "-.5" start numbers while a lone "-" goes to the
        // symbol table; ".5" is a number, any other '.' a symbol.
        if (IsQuote(c))
            ReadString(cursor, sink);
        else if (c == '&')
            ReadEntity(cursor, sink);
        else if (c == '-' && (IsDigit(cursor[1]) || (cursor[1] == '.' && IsDigit(cursor[2]))))
            ReadNumber(cursor, sink);
        else if (c == '.' && IsDigit(cursor[1]))
            ReadNumber(cursor, sink);
        else if (IsDigit(c))
            ReadNumber(cursor, sink);
        else if (IsLetter(c) || c == '_')
            ReadWord(cursor, sink);
        else
            ReadSymbol(cursor, sink);
    }
}

// Makes out hold exactly the given items, in order. The storage is reused as
// it is (a reused vector is not shrunk and grown again), with room for all
// the items made at once.
void FillVector(NUtilVector<NString>& out, std::vector<NString>& items)
{
    const uint32_t oldMinimum = out.minCapacity;
    const uint32_t n = static_cast<uint32_t>(items.size());
    if (out.capacity < n)
        out.setMinCapacity(n);
    out.setSize(n);
    for (uint32_t i = 0; i < n; ++i)
        out.items[i] = std::move(items[i]);
    if (out.minCapacity != oldMinimum)
        out.setMinCapacity(oldMinimum);
}
}  // namespace

// Each of these wrappers runs one reader at cursor, appends its token to out and leaves cursor
// after it.
void NString::HandleTokenString(const char*& cursor, NUtilVector<NString>& out)
{
    VectorSink sink{out};
    ReadString(cursor, sink);
}

void NString::HandleTokenEntity(const char*& cursor, NUtilVector<NString>& out)
{
    VectorSink sink{out};
    ReadEntity(cursor, sink);
}

void NString::HandleTokenNumber(const char*& cursor, NUtilVector<NString>& out)
{
    VectorSink sink{out};
    ReadNumber(cursor, sink);
}

void NString::HandleTokenWord(const char*& cursor, NUtilVector<NString>& out)
{
    VectorSink sink{out};
    ReadWord(cursor, sink);
}

void NString::HandleTokenSymbol(const char*& cursor, NUtilVector<NString>& out)
{
    VectorSink sink{out};
    ReadSymbol(cursor, sink);
}

void NString::HandleTokenChunk(NUtilVector<NString>& out) const
{
    VectorSink sink{out};
    // The whole text is read as one chunk: blanks are not split on but go to ReadSymbol like any
    // other byte; tokens are appended to out.
    ReadTokens(c_str(), sink);
}

int NString::Tokenize(NUtilVector<NString>& out) const
{
    const char* s = c_str();
    // Only the text up to the first zero byte is tokenized.
    const int total = LengthOf(s);

    // Each chunk is read from a zero-terminated copy of its own, so that an
    // unterminated string or entity stops at the end of its chunk.
    // Scratch kept per thread: a long line would otherwise fetch and return
    // fresh pages from the system on every call.
    thread_local std::vector<NString> tokens;
    thread_local std::vector<char> chunkBuffer;
    tokens.clear();
    // No chunk is longer than the text, so total + 1 bytes hold any chunk with its terminator.
    chunkBuffer.resize(static_cast<size_t>(total) + 1);
    char* chunk = chunkBuffer.data();
    ScratchSink sink{tokens};
    // chunks counts every blank outside quotes plus one, empty chunks included: "a  b" gives 3
    // chunks but only the tokens "a" and "b". The return value is this count, not the token count.
    int chunks = 1;
    int start = 0;
    char quote = '\0';
    for (int i = 0; i <= total; ++i) {
        bool ends = i == total;
        if (!ends) {
            // Blanks inside quotes do not end a chunk, so a quoted phrase stays one chunk and one
            // token.
            if (quote) {
                if (s[i] == quote)
                    quote = '\0';
            } else if (IsQuote(s[i])) {
                quote = s[i];
            } else if (IsBlank(s[i])) {
                ends = true;
                ++chunks;
            }
        }
        if (!ends)
            continue;
        if (i > start) {
            memcpy(chunk, s + start, static_cast<size_t>(i - start));
            chunk[i - start] = '\0';
            ReadTokens(static_cast<const char*>(chunk), sink);
        }
        start = i + 1;
    }
    // out is replaced, not appended to; the scratch is emptied for the next call.
    FillVector(out, tokens);
    tokens.clear();
    return chunks;
}

// ---- Escapes and markup --------------------------------------------------------------------

NString NString::ResolveEscapeChars(const NString& source)
{
    // Only the two-byte sequence backslash-n becomes a newline; other escapes stay. Through
    // Replace, an empty source gives a default string.
    return source.Replace(NString("\\n"), NString("\n"));
}

namespace {
void AppendLittleEndian(char* at, int32_t value)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
}  // namespace

NString NString::ResolveMarkup(const NString& source)
{
    NUtilVector<NString> pieces;
    // Text between "<img>" marks alternates: even pieces are text, odd pieces name an image as
    // set:image, so "a<img>ui:star<img>b" gives "a", a token, then "b".
    source.Split(NString("<img>"), pieces);
    NString result;
    NUtilVector<NString> names;
    for (uint32_t i = 0; i < pieces.count; ++i) {
        if (i % 2 == 0) {
            result += pieces[i];
            continue;
        }
        pieces[i].Split(NString(":"), names);
        // names[0] exists even for an empty piece: a split at a non-empty separator always gives
        // at least one piece.
        const NHashedString set(names[0].c_str(), false);
        // A markup piece without ':' names no image: the null name stands in.
        const NHashedString image =
            names.count > 1 ? NHashedString(names[1].c_str(), false) : gNullStr;
        // The token is the marker byte, then the set id and the image id, four bytes each, low
        // byte first.
        char token[NUTF8Helper::ImageTokenLength];
        token[0] = static_cast<char>(NUTF8Helper::ImageTokenByte);
        AppendLittleEndian(token + 1, set.GetId());
        AppendLittleEndian(token + 5, image.GetId());
        // Added by byte length, since the ids may hold zero bytes that + would cut at.
        result.appendBytes(token, NUTF8Helper::ImageTokenLength);
    }
    // Whatever the pieces carried, the result is marked unknown.
    result.encoding = EncodingUnknown;
    return result;
}

int NString::SortSymbols(const NString* a, const NString* b, void*)
{
    // Longer symbols sort first, since a positive result puts a after b. Equal lengths may stay in
    // any order: two different symbols of one length never both match at one place.
    return b->size() - a->size();
}

void NString::SeedSymbols(const NUtilVector<NString>& list)
{
    // Built aside and put in place whole: the table is replaced, never
    // changed in place.
    NUtilVector<NString> sorted(list);
    QuickSort(sorted.items, sorted.count, SortSymbols, nullptr);
    Symbols = sorted;
    ++SymbolsGeneration;
}

void NString::SeedStandardSymbols()
{
    static const char* const standard[] = {
        ";",  "(",  ")",  "{",   "}",   "[",  "]",  "?",  ":",  "=",  ",",  ".",  "+",
        "-",  "*",  "/",  "%",   "**",  "+=", "-=", "*=", "/=", "%=", "**=", "++", "--",
        "&",  "|",  "^",  "~",   "<<",  ">>", "&=", "|=", "^=", "~=", "<<=", ">>=",
        "&&", "||", "^^", "!",   "<",   ">",  "!=", "<=", ">=", "==", "#"};
    // The standard set, sorted by SeedSymbols, so "**=" is tried before "**" and "*".
    NUtilVector<NString> list;
    for (const char* symbol : standard)
        list.push(NString(symbol));
    SeedSymbols(list);
}
