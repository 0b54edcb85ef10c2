// ".dds" texture headers and the level layout the renderer uploads from
// them, without GL: whatever the bytes, an accepted header must describe a
// texture the device can make, and its levels must fit the sizes it reports.

#include "fuzz/FuzzSupport.h"
#include "render/NDDSHeader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    NDDSHeader header;
    const char* reason = nullptr;
    if (!header.Parse(bytes, size, NDDSHeader::MaxSide, reason)) {
        if (!reason)
            abort(); // a refusal always says why
        return 0;
    }
    if (header.width < 1 || header.height < 1 || header.width > NDDSHeader::MaxSide ||
        header.height > NDDSHeader::MaxSide || header.unitBytes < 3 || header.unitBytes > 16)
        abort();
    const int fullChain = NDDSHeader::FullChainLevels(header.width, header.height);
    if (header.levelCount < 1 || header.levelCount > fullChain)
        abort();
    const int levels = header.LevelsWithin(size - NDDSHeader::Size);
    if (levels < 1 || levels > header.levelCount)
        abort();
    uint64_t previous = UINT64_MAX;
    for (int level = 0; level < levels; ++level) {
        const uint64_t bytesOfLevel =
            NDDSHeader::LevelBytes(header.width, header.height, level, header.unitBytes, header.blocks);
        const uint64_t pixels = uint64_t(NDDSHeader::LevelSide(header.width, level)) *
                                uint64_t(NDDSHeader::LevelSide(header.height, level));
        // A level is never empty, never grows, and never needs more than a
        // whole block per pixel.
        if (bytesOfLevel == 0 || bytesOfLevel > previous || bytesOfLevel > pixels * 16)
            abort();
        previous = bytesOfLevel;
    }
    return 0;
}
