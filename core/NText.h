#pragma once
// The engine's text utilities: `Text`, the printf-style formatter whose
// results live until the next frame's upkeep, the string manager that owns
// those results, the text hashes, raw buffer copy and concatenation, and small
// converters (truth values, Roman numerals, hexadecimal digits).

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/NString.h"
#include "core/NUtilVector.h"

// ---- Per-frame text -------------------------------------------------------

// Formats printf-style into a new text owned by the string manager. The text
// stays valid until the next NStringMgr::update(); keep it longer by copying
// it (into an NString, for instance). The format is always a literal of the
// caller's: text from data goes in as an argument ("%s"), never as the format.
char* Text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Owns the texts made by Text and frees them once per frame. The thread that
// runs the upkeep (update) owns the shared storage; a text made on any other
// thread is kept by that thread itself and freed by it on its first Text call
// after a later upkeep (or when it ends), so no thread ever frees a text that
// another thread may still be reading. The upkeep thread's texts are laid one
// after another in blocks that every upkeep empties and keeps, so that a
// frame's texts cost no allocation once the blocks have grown to what a frame
// needs.
class NStringMgr {
public:
    static std::atomic<NStringMgr*> Instance;
    static int InitCount;  // how many managers were ever made (diagnostic)

    // The manager, made on first use.
    static NStringMgr* GetInstance();
    // Deletes the manager and every text it still holds (shutdown, tests).
    static void DestroyInstance();

    NStringMgr();
    ~NStringMgr();
    NStringMgr(const NStringMgr&) = delete;
    NStringMgr& operator=(const NStringMgr&) = delete;

    // Takes ownership of a heap text (array new) until the next update.
    void add(char* text);
    // Formats into a text that lives until the next update (what Text does).
    char* format(const char* format, va_list args);
    // Frees every text the upkeep thread made since the previous update; the
    // calling thread becomes the upkeep thread.
    void update();
    // Number of texts waiting for the next update.
    uint32_t count();

private:
    // One stretch of the frame storage.
    struct Block {
        char* bytes = nullptr;
        uint32_t size = 0;
        uint32_t used = 0;
    };
    // Bytes of a block made for ordinary texts; a longer text gets a block of
    // its own, kept for the next frame's long texts and given back at an
    // upkeep that finds it unused.
    static constexpr uint32_t BlockSize = 16384;

    // Room for size bytes in this frame's storage; the mutex is held.
    char* place(uint32_t size);

    std::mutex mutex;
    NUtilVector<char*> texts;     // handed over with add()
    NUtilVector<Block> blocks;    // the frame storage, in use from the front
    uint32_t currentBlock = 0;
    uint32_t frameTexts = 0;      // texts placed since the last update
};

// ---- Hashes (32-bit, bytes taken as signed 8-bit values; null hashes as "") --

// 'A'-'Z' lowered and every other byte kept, whatever the locale: the one
// case fold behind every case-insensitive hash, compare and lowering.
constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// strcasecmp over at most limit bytes with the fold above, whatever the
// locale: the one case-insensitive compare. Negative, 0 or positive as the
// folded bytes (taken unsigned) order a before, equal to or after b.
constexpr int CompareIgnoringCase(const char* a, const char* b, size_t limit = SIZE_MAX)
{
    for (size_t i = 0; i < limit; ++i) {
        const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
        const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y || x == 0)
            return static_cast<int>(x) - static_cast<int>(y);
    }
    return 0;
}

// The blanks of every text reader: tab, line feed, vertical tab, form feed,
// carriage return and space.
constexpr bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// djb2 with 'A'-'Z' folded to lower case; its low 10 bits pick the bucket of
// an interned name.
constexpr int32_t GetCaseInsensitiveTextHashValue(const char* s)
{
    uint32_t h = 5381;
    for (; s && *s; ++s)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(AsciiLower(*s))));
    return static_cast<int32_t>(h);
}

// djb2 without the case fold.
int32_t GetTextHashValue(const char* s);
// The ELF symbol-table hash.
int32_t GetTextHashValue_ELF(const char* s);

// ---- Buffers (the caller owns the result and frees it with delete[]) --------

// Null for a null s; otherwise the whole text when n < 0, else its first
// min(n, strlen(s)) bytes, terminated.
char* StringCopy(const char* s, int n);
// Null when either pointer is null; otherwise lengthA bytes of a, lengthB
// bytes of b (zero bytes included) and a terminating zero.
char* StringCat(const char* a, int lengthA, const char* b, int lengthB);
// Null when either is null; otherwise both zero-terminated texts joined.
char* StringCat(const char* a, const char* b);

// ---- Converters ------------------------------------------------------------

// "true", "t", "yes", "y", "on" and "false", "f", "no", "n", "off" in any
// case; any other text is true when its decimal value is not 0.
bool StringToBool(const char* s);
// strtol in base 10 with the result clamped to the 32-bit range.
int32_t StringToInt32(const char* s);

extern const int32_t CharsPerDigit[10];
extern const char* const RomanOnes[10];
extern const char* const RomanTens[10];
extern const char* const RomanHundreds[10];
extern const char* const RomanThousands[4];

// The Roman numeral of n for 1 <= n <= 3999, else the empty string.
NString RomanNumeral(int n);
// Letters of the Roman form of one decimal digit (0 outside 0 .. 9).
int RomanNumeralChars(int digit);
// Letters of the Roman form of n (0 for n <= 0).
int TotalRomanNumeralChars(int n);

// '0'-'9' give 0-9, 'A'-'F' and 'a'-'f' 10-15, anything else -1.
int HexCharToInt(char c);

// New buffer with the bytes of s that are digits, '_' or letters, letters
// lowered; null for a null s.
char* StripNonAlphanumeric_Alloc(const char* s);
// Replaces s by that result, zero-filling the rest of its old length; returns 0.
int StripNonAlphanumeric_Inline(char* s);
