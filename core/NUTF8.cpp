#include "core/NUTF8.h"

uint32_t NUTF8Helper::GetCodePoint(const unsigned char* p, int* length)
{
    if (length)
        *length = 0;
    if (!p)
        return 0;
    if (length)
        *length = 1;
    return *p;
}

int NUTF8Helper::StepChar(const char* text, int pos, int end)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x80) {
        // A whole run of high bytes is one character. The run is bounded by
        // `end` as well, so a text without a terminator is never overrun.
        ++pos;
        while (pos < end && static_cast<unsigned char>(text[pos]) >= 0x80)
            ++pos;
        return pos;
    }
    if (c == ImageTokenByte)
        return pos + ImageTokenLength;
    return pos + 1;
}

int NUTF8Helper::CountChars(const char* text, int n)
{
    if (!text || n <= 0)
        return 0;
    int count = 0;
    for (int pos = 0; pos < n; pos = StepChar(text, pos, n))
        ++count;
    return count;
}
