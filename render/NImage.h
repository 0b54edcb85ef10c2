#pragma once
// NImage: the engine's picture in memory, laid out as a Windows bitmap holds
// it (rows bottom-up, each padded to a multiple of 4 bytes, blue-green-red
// order, an optional palette of blue-green-red-0 entries), with readers for
// BMP, PAL, TGA, stored PNG, raw and NCI files and writers for BMP and NCI.

#include "core/NColor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

class NImage
{
public:
    // The 14-byte file header of a bitmap, field by field.
    struct FileHeader
    {
        uint16_t type = 0; // "BM" as a little-endian number
        uint32_t fileSize = 0;
        uint16_t reserved1 = 0;
        uint16_t reserved2 = 0;
        uint32_t pixelOffset = 0;
    };

    // The 40-byte information header of a bitmap, field by field.
    struct InfoHeader
    {
        uint32_t headerSize = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint16_t planes = 0;
        uint16_t bitsPerPixel = 0;
        uint32_t compression = 0;
        uint32_t imageSize = 0;
        int32_t xResolution = 0;
        int32_t yResolution = 0;
        uint32_t coloursUsed = 0;
        uint32_t importantColours = 0;
    };

    static constexpr uint16_t BitmapType = 0x4D42; // "BM"
    static constexpr uint32_t FileHeaderSize = 14;
    static constexpr uint32_t InfoHeaderSize = 40;
    // No picture may hold more pixel bytes than this, nor rows wider: a
    // header asking for more is refused before anything is allocated.
    static constexpr uint64_t MaxPixelBytes = 256ull << 20;

    // Opaque black; what clear fills with and the blitter's colour key.
    NColor8 ClearColor{0, 0, 0, 255};

    NImage() = default;
    ~NImage() = default;
    // A copy holds the same picture, palette and headers; its clear colour
    // starts as opaque black.
    NImage(const NImage& other);
    NImage& operator=(const NImage& other);

    // Sizes the image: 1, 2, 3 or 4 bytes per pixel, or with indexBits 1 to
    // 7 one byte per pixel and a palette of 2^indexBits entries (otherwise 256
    // entries for 1-byte images). Sets every header field for this layout and
    // gives a new zeroed pixel array (and a zeroed palette for 1-byte
    // images). False, with the image left empty, for a negative size, another
    // bytes-per-pixel count, more than MaxPixelBytes or no memory.
    bool init(int width, int height, int bytesPerPixel, int indexBits);

    // The colour at (x, y), y = 0 the top row; (0, 0, 0, 0) outside.
    NColor8 getPixel(int x, int y) const;
    // Writes the colour in this image's layout (the red byte is the index of
    // a 1-byte pixel); ignored outside the image.
    void setPixel(int x, int y, const NColor8& colour);
    // Writes one byte at the pixel's first byte; ignored outside the image.
    void setPixel(int x, int y, uint8_t index);

    // Every pixel becomes the clear colour.
    void clear();
    // Back to an empty image without pixels or palette.
    void free();

    // Readers: the file is found by name through the content sources. False
    // when no source holds it or it cannot describe a picture; the image is
    // then empty. A TGA, PNG or NCI header asking for more pixels than the
    // rest of the file can encode is refused before anything is sized: stored
    // pixels take their own size (plus a filter byte a PNG row), a TGA
    // run-length packet stands for at most 128 pixels and an NCI row sample
    // for one row of at most 65535. Within that, pixels past the end of the
    // data stay zeroed.
    bool loadBMP(const char* name);
    bool loadTGA(const char* name);
    bool loadPNG(const char* name);
    bool loadNCI(const char* name);
    // width × height bytes of palette indices, top row first.
    bool loadRAW(const char* name, int width, int height);
    // Replaces the palette with a RIFF palette file's entries when their
    // count equals this image's palette size; otherwise changes nothing.
    void loadPAL(const char* name);

    // Writers: replace the file at a plain path through the atomic writer.
    // False (and the old file left as it was) when it cannot be written.
    bool saveBMP(const char* path) const;
    // One 5-bit colour per row, taken from column 0 and dithered with the
    // shared random source. False also when a side exceeds 65535 pixels.
    bool saveNCI(const char* path) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBytesPerPixel() const { return bytesPerPixel; }
    int getStride() const { return stride; }
    int getPaletteEntries() const { return paletteEntries; }
    // Palette entries × 4 bytes (blue, green, red, 0); null without a palette.
    uint8_t* getPalette() { return palette.get(); }
    const uint8_t* getPalette() const { return palette.get(); }
    // height × stride bytes, the bottom row first; null when empty.
    uint8_t* getPixels() { return pixels.get(); }
    const uint8_t* getPixels() const { return pixels.get(); }
    // The first byte of pixel (x, y) inside the image; null outside.
    uint8_t* pixelAddress(int x, int y);
    const uint8_t* pixelAddress(int x, int y) const;
    const FileHeader& getFileHeader() const { return fileHeader; }
    const InfoHeader& getInfoHeader() const { return infoHeader; }

private:
    // Pixel and palette storage comes from calloc: large pictures get fresh
    // zero pages that cost nothing until written, so a header asking for a
    // large picture with little data behind it stays cheap.
    struct FreeBytes
    {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;
    static Bytes allocate(size_t size);

    void copyFrom(const NImage& other);
    size_t pixelBytes() const;
    // Reads the named content file and hands its bytes to reader; on any
    // failure the image is left empty.
    bool loadFile(const char* name, bool (NImage::*reader)(const uint8_t*, size_t));
    bool readBMP(const uint8_t* data, size_t size);
    bool readTGA(const uint8_t* data, size_t size);
    bool readPNG(const uint8_t* data, size_t size);
    bool readNCI(const uint8_t* data, size_t size);

    FileHeader fileHeader;
    InfoHeader infoHeader;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int stride = 0;
    int paletteEntries = 256;
    Bytes palette;
    Bytes pixels;
};
