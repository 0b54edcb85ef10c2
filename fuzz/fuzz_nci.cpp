// The engine's NCI pictures, loaded by name through the content sources. A
// picture that loads must save and load again at the same size.
//
// One 3-byte row sample may stand for a row of up to 65535 pixels, so a few
// bytes can rightly ask for a picture of megabytes; the sanitizers' allocator
// takes milliseconds over each of those, which would leave the fuzzer a
// fraction of its speed. Inputs declaring more than 4096 pixels are passed
// over; the refusal of pictures larger than their bytes can encode is checked
// by the image tests.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr uint32_t MaxDeclaredPixels = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size >= 4 && uint32_t(bytes[0] | bytes[1] << 8) * uint32_t(bytes[2] | bytes[3] << 8) > MaxDeclaredPixels)
        return 0;
    const FuzzSupport::ContentInput input("input.nci", bytes, size);
    NImage image;
    if (!image.loadNCI("input.nci"))
        return 0;
    const std::string saved = FuzzSupport::TempFolder() + "saved.nci";
    NImage again;
    if (!image.saveNCI(saved.c_str()) || !again.loadNCI("saved.nci") || again.getWidth() != image.getWidth() ||
        again.getHeight() != image.getHeight() || again.getBytesPerPixel() != image.getBytesPerPixel())
        abort();
    return 0;
}
