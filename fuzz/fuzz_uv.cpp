// Font glyph tables (".uv"), loaded by name through the content sources the
// way fonts find them, then used to lay out and measure text: whatever the
// bytes, no more glyphs than the records present, and layout always ends.

#include "fuzz/FuzzSupport.h"
#include "render/NFont.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.uv", bytes, size);
    NFont font;
    font.LoadMapping("input.uv");

    const bool tagged = size >= 4 && memcmp(bytes, "font", 4) == 0;
    const size_t header = tagged ? 68 : 60;
    const size_t records = size > header ? (size - header) / (tagged ? 30 : 29) : 0;
    if (size_t(font.GetMapping().count) > records)
        abort();

    static const char text[] = "Ab c\ndef\tghij \x81 \xC3\xA9 klmnopqrstu vwxyz";
    const int length = int(sizeof text - 1);
    font.justify = true;
    font.DrawText(text, length, 3, 4, 1, 1, NColor8(), NColor8(), false, 40, 100);
    font.DrawShadowedText(text, length, 3, 4, 2, 0.5f, NColor8(), NColor8(), true, 0, 0, 1, 1);
    font.RenderWith(nullptr, nullptr);
    float width = 0, height = 0;
    const char* stop = font.MeasureText(text, 1000, width, height, 1, 1, 40, 100, length);
    if (stop < text || stop > text + length)
        abort();
    return 0;
}
