// Bitmaps (".bmp"), loaded by name through the content sources the way the
// texture loader finds them. A picture that loads must save and load again
// unchanged.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.bmp", bytes, size);
    NImage image;
    if (!image.loadBMP("input.bmp"))
        return 0;
    const std::string saved = FuzzSupport::TempFolder() + "saved.bmp";
    NImage again;
    if (!image.saveBMP(saved.c_str()) || !again.loadBMP("saved.bmp") || again.getWidth() != image.getWidth() ||
        again.getHeight() != image.getHeight())
        abort(); // a picture the reader accepted must survive a round trip
    const size_t row = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getBytesPerPixel());
    for (int y = 0; y < image.getHeight(); ++y)
        if (memcmp(image.pixelAddress(0, y), again.pixelAddress(0, y), row) != 0)
            abort();
    return 0;
}
