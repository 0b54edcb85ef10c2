#pragma once
// NString: the engine's text value. It owns a zero-terminated byte buffer of
// exactly its byte length + 1 bytes and keeps beside it the byte length, the
// count of displayed characters and an encoding mark. The empty string refers
// to one shared empty text that is never written and never freed.
//
// A buffer may hold zero bytes before its end: an inline image token (0x7F
// and two 32-bit name ids) can contain them. Length-based operations (copies,
// assignment from an NString, += of an NString) keep such bytes; operations
// that read a zero-terminated string (construction from a pointer, every +,
// Split and so Replace and the resolvers) stop at the first zero byte.

#include <cstdint>

#include "core/NUtilVector.h"

class NHashedString;

class NString {
public:
    // The shared empty text.
    static const char* const text_null;
    // The tokenizer's operator symbols, longest first (see SeedStandardSymbols).
    static NUtilVector<NString> Symbols;
    // Goes up every time Symbols is seeded, so that a tokenization kept for
    // reuse can tell whether the same text would still give the same tokens.
    static uint32_t SymbolsGeneration;

    // Encoding marks.
    static constexpr int EncodingUnknown = 0;
    static constexpr int EncodingAscii = 1;
    static constexpr int EncodingHighBytes = 2;

    NString() noexcept = default;
    NString(const NString& other);
    NString(NString&& other) noexcept;
    // A null s gives the empty string; n < 0 takes the whole text, otherwise
    // at most n bytes of it.
    NString(const char* s, int n = -1);
    NString(const NHashedString& name);
    ~NString() { free(); }

    NString& operator=(const NString& other);
    NString& operator=(NString&& other) noexcept;
    NString& operator=(const char* s);
    NString& operator=(const NHashedString& name);

    // Releases the text (unless it is the shared empty one): the string is left
    // with no text and lengths of -1, and reads as empty until assigned again.
    void free();
    // Makes this the empty string without releasing anything.
    void init_empty() noexcept;

    // ---- Reading ------------------------------------------------------------
    // The text; never null ("" for a released string).
    const char* c_str() const noexcept { return text ? text : text_null; }
    // Bytes before the terminating zero; -1 for a released string.
    int GetLength() const noexcept { return length; }
    // Displayed characters; -1 when not counted (slices, released strings).
    int GetCharCount() const noexcept { return charCount; }
    int GetEncoding() const noexcept { return encoding; }
    bool IsEmpty() const noexcept { return length <= 0; }
    bool IsReleased() const noexcept { return text == nullptr; }
    // The byte at index, or 0 outside the text.
    char operator[](int index) const noexcept
    {
        return (index >= 0 && index < length) ? text[index] : '\0';
    }

    // ---- Concatenation --------------------------------------------------------
    NString& operator+=(const NString& other);
    NString& operator+=(const char* s);
    NString& operator+=(const NHashedString& name);
    // Joined texts read back as a zero-terminated text: the result ends at the
    // first zero byte.
    NString operator+(const NString& other) const;
    NString operator+(const NHashedString& name) const;
    NString operator+(const char* s) const;

    // ---- Comparison (byte-exact; ^ ignores ASCII letter case) -------------------
    // Against a null pointer: equal exactly when this string is empty.
    bool operator==(const NString& other) const;
    bool operator==(const NHashedString& name) const;
    bool operator==(const char* s) const;
    bool operator!=(const NString& other) const { return !(*this == other); }
    bool operator!=(const NHashedString& name) const { return !(*this == name); }
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator^(const NString& other) const;
    bool operator^(const NHashedString& name) const;
    bool operator^(const char* s) const;

    // ---- Slicing and searching (slices have character count -1) -----------------
    // The first n bytes; a negative n means all but the last -n.
    NString Left(int n) const;
    // The last n bytes; a negative n means all but the first -n.
    NString Right(int n) const;
    // At most count bytes from start (clamped to the text).
    NString Mid(unsigned start, unsigned count) const;
    // Without leading and trailing blanks (0x09 .. 0x0D and 0x20).
    NString Trimmed() const;
    // Byte offset of the first occurrence of pattern at or after start, or -1.
    int Find(const NString& pattern, unsigned start = 0) const;
    // Empties out and fills it with the pieces between separators; returns the
    // number of pieces (0 for an empty separator).
    int Split(const NString& separator, NUtilVector<NString>& out) const;
    // Every occurrence of from replaced by to (the empty string for an empty from).
    NString Replace(const NString& from, const NString& to) const;

    // ---- Conversions and filters -------------------------------------------------
    // Decimal value, clamped to the 32-bit range; 0 when there are no digits.
    int GetInt() const;
    float GetFloat() const;
    // StringToBool of the trimmed text.
    bool GetBool() const;
    // ASCII case mapping; the bytes of inline image tokens are left alone.
    NString GetUpper() const;
    NString GetLower() const;
    // Without any byte that occurs in set.
    NString GetStripped(const NString& set) const;
    // Only '0'-'9', 'A'-'Z', 'a'-'z' and '_' kept.
    NString GetStrippedNonalphanumeric() const;
    // Without /* block */ comments (an unclosed one takes the rest).
    NString StripBlockComments() const;
    // Without // line comments; the line feed ending one stays.
    NString StripLineComments() const;
    // Sets the encoding mark: ASCII only, or some byte of 0x80 or above.
    void ResolveAll();
    // Replaces the buffer in out (freed unless null or shared) by a new heap
    // copy of the text (null for a released string); returns the byte length.
    int Copy(char*& out) const;
    // Characters among the first n bytes (n out of range: the whole text).
    int CalcPercLen(int n) const;
    // Byte offset where character n + 1 starts, never past the byte length.
    int PercToRealLen(int n) const;

    // ---- Tokenizer, escapes and markup ----------------------------------------------
    // Fills Symbols with the standard operator symbols, longest first.
    static void SeedStandardSymbols();
    // Makes Symbols a copy of list, longest first.
    static void SeedSymbols(const NUtilVector<NString>& list);
    // Sort order of the symbols: longer first.
    static int SortSymbols(const NString* a, const NString* b, void* context);
    // Empties out and fills it with the tokens of the text; returns the number
    // of blank-separated chunks (quoted stretches keep their blanks).
    int Tokenize(NUtilVector<NString>& out) const;
    // Appends the tokens of the whole text to out, blanks skipped.
    void HandleTokenChunk(NUtilVector<NString>& out) const;
    // Token readers: each reads one token at the cursor of a zero-terminated
    // text, appends it to out and moves the cursor past it.
    static void HandleTokenString(const char*& cursor, NUtilVector<NString>& out);
    static void HandleTokenEntity(const char*& cursor, NUtilVector<NString>& out);
    static void HandleTokenNumber(const char*& cursor, NUtilVector<NString>& out);
    static void HandleTokenWord(const char*& cursor, NUtilVector<NString>& out);
    static void HandleTokenSymbol(const char*& cursor, NUtilVector<NString>& out);
    // Backslash-n turned into a line feed.
    static NString ResolveEscapeChars(const NString& source);
    // "<img>set:image<img>" turned into the 9-byte inline image token.
    static NString ResolveMarkup(const NString& source);

private:
    // Takes ownership of a heap buffer of length + 1 bytes (or refers to the
    // shared empty text).
    NString(const char* owned, int byteLength, int characters, int mark) noexcept
        : text(owned), length(byteLength), charCount(characters), encoding(mark)
    {
    }
    // A slice: a heap copy of length bytes, uncounted, mark 0.
    static NString Slice(const char* bytes, int byteLength);
    // A heap copy of length bytes, counted, with the given mark.
    static NString Counted(const char* bytes, int byteLength, int mark);
    // Counted copy of the first byteLength bytes of a heap buffer, which it frees.
    static NString Adopt(char* buffer, int byteLength);
    void assignBytes(const char* bytes, int byteLength, int mark);
    void appendBytes(const char* bytes, int byteLength);
    void release() noexcept;
    void countIfSlice() noexcept;
    int size() const noexcept { return length > 0 ? length : 0; }

    const char* text = text_null;
    int32_t length = 0;
    int32_t charCount = 0;
    int32_t encoding = EncodingUnknown;
};

// Frees a bare text buffer unless it is null or the shared empty text.
void SafeStringDelete(const char* p);

// Maps keyed by text order their keys byte by byte (strcmp) and take two keys
// as one exactly when == says so.
template <class K>
struct NUtilMapKeyOrder;
template <>
struct NUtilMapKeyOrder<NString> {
    static int Compare(const NString& a, const NString& b);
};
