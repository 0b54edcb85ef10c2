// The engine's NCI pictures, loaded by name through the content sources. A
// picture that loads must save and load again at the same size.

#include "fuzz/FuzzSupport.h"
#include "render/NImage.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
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
