// TGA pictures, raw and run-length, loaded by name through the content
// sources.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.tga", bytes, size);
    NImage image;
    if (image.loadTGA("input.tga"))
        (void)image.getPixel(image.getWidth() - 1, 0);
    return 0;
}
