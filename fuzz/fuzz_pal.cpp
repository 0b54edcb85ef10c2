// RIFF palettes (".pal") applied to a palette image, the way the texture
// loader applies one to a bitmap. The first byte chooses the image's index
// depth (1 to 8 bits); the rest is the file.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    const int bits = bytes[0] % 8 + 1;
    const FuzzSupport::ContentInput input("input.pal", bytes + 1, size - 1);
    NImage image;
    image.init(4, 4, 1, bits == 8 ? -1 : bits);
    image.loadPAL("input.pal");
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, static_cast<uint8_t>(x * 85));
    for (int x = 0; x < 4; ++x)
        (void)image.getPixel(x, 0);
    return 0;
}
