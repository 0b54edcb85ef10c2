// PNG pictures of one stored deflate block, loaded by name through the
// content sources.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.png", bytes, size);
    NImage image;
    if (image.loadPNG("input.png"))
        (void)image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
    return 0;
}
