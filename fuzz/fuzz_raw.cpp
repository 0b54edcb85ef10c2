// Raw index files, loaded by name through the content sources. The first two
// bytes give the width and height the caller asks for (signed, so refused
// sizes are tried too); the rest is the file.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2)
        return 0;
    const int width = static_cast<int8_t>(bytes[0]) * 3;
    const int height = static_cast<int8_t>(bytes[1]) * 2;
    const FuzzSupport::ContentInput input("input.raw", bytes + 2, size - 2);
    NImage image;
    if (image.loadRAW("input.raw", width, height))
        (void)image.getPixel(width - 1, height - 1);
    return 0;
}
