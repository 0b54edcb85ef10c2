#pragma once
// NUTF8Helper: the engine's view of the characters in a text. The fonts read
// one byte as one code point; the character count treats a run of bytes of
// 0x80 or above as one character and an inline image token as another.

#include <cstdint>

class NUTF8Helper {
public:
    // Byte that opens a 9-byte inline image token (0x7F, set id, image id).
    static constexpr unsigned char ImageTokenByte = 0x7F;
    static constexpr int ImageTokenLength = 9;

    // The byte at p as a value 0 .. 255; *length becomes 1 (0 for a null p).
    static uint32_t GetCodePoint(const unsigned char* p, int* length);

    // Byte offset after one character starting at `pos` of `text`. Reads
    // nothing at or past `end`; the result may lie past `end` when an image
    // token is cut short there.
    static int StepChar(const char* text, int pos, int end);

    // Number of characters whose first byte lies in the first n bytes.
    static int CountChars(const char* text, int n);
};
