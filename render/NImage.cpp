#include "render/NImage.h"

#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NByteReader.h"
#include "core/NRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Little-endian field writer for the headers the writers put out.
class ByteSink
{
public:
    ByteSink& U8(uint8_t v)
    {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    ByteSink& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    ByteSink& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    ByteSink& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};

// A whole content file in memory, so every reader is bounded by the bytes the
// file really holds (a file inside a pack ends where its entry ends).
class ContentFile
{
public:
    explicit ContentFile(const char* name)
    {
        if (!name)
            return;
        void* data = nullptr;
        int size = -1;
        NStreamMgr::GetInstance()->ReadContentsAlloc(name, data, size, StreamSource_Any, false);
        bytes.reset(static_cast<char*>(data));
        if (bytes && size >= 0)
            length = static_cast<size_t>(size);
        else
            bytes.reset();
    }

    bool Found() const { return bytes != nullptr; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes.get()); }
    size_t Size() const { return length; }

private:
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
};

uint64_t RoundUpTo4(uint64_t n)
{
    return (n + 3) & ~uint64_t{3};
}

bool IsIndexBits(int bits)
{
    return bits >= 1 && bits <= 7;
}

// Bytes one stored row of a bitmap of this depth takes.
uint64_t BitmapRowBytes(uint64_t width, int bitsPerPixel)
{
    return RoundUpTo4((width * static_cast<uint64_t>(bitsPerPixel) + 7) / 8);
}

// Whether `bytes` of stored data can encode a width × height picture when
// every `unitBytes` of it expand to at most `unitPixels` pixels. A picture
// is sized only after this holds, so a short file cannot make a large one;
// within the bound, pixels past the end of the data stay zeroed. Sides are
// below 2^31 and files below 2^31 bytes, so no product here overflows.
bool Encodable(uint64_t width, uint64_t height, uint64_t bytes, uint64_t unitBytes, uint64_t unitPixels)
{
    return bytes / unitBytes * unitPixels >= width * height;
}

// The most pixels one run-length packet of a TGA file stands for, and one
// row sample of an NCI file (a row is at most 65535 pixels wide).
constexpr uint64_t TGAPacketPixels = 128;
constexpr uint64_t NCIRowPixels = 0xFFFF;
constexpr uint64_t NCIRowBytes = 3;
}

NImage::NImage(const NImage& other)
{
    copyFrom(other);
}

NImage& NImage::operator=(const NImage& other)
{
    if (this != &other)
    {
        free();
        copyFrom(other);
    }
    return *this;
}

NImage::Bytes NImage::allocate(size_t size)
{
    return Bytes(static_cast<uint8_t*>(std::calloc(size, 1)));
}

void NImage::copyFrom(const NImage& other)
{
    fileHeader = other.fileHeader;
    infoHeader = other.infoHeader;
    width = other.width;
    height = other.height;
    bytesPerPixel = other.bytesPerPixel;
    stride = other.stride;
    paletteEntries = other.paletteEntries;
    // Without memory for the copy the image stays empty.
    if (other.pixels && !(pixels = allocate(pixelBytes())))
        return free();
    if (other.palette && !(palette = allocate(static_cast<size_t>(paletteEntries) * 4)))
        return free();
    if (pixels)
        memcpy(pixels.get(), other.pixels.get(), pixelBytes());
    if (palette)
        memcpy(palette.get(), other.palette.get(), static_cast<size_t>(paletteEntries) * 4);
}

size_t NImage::pixelBytes() const
{
    return static_cast<size_t>(height) * static_cast<size_t>(stride);
}

bool NImage::init(int newWidth, int newHeight, int newBytesPerPixel, int indexBits)
{
    free();
    int entries = 256;
    if (IsIndexBits(indexBits))
    {
        entries = 1 << indexBits;
        newBytesPerPixel = 1;
    }
    if (newWidth < 0 || newHeight < 0 || newBytesPerPixel < 1 || newBytesPerPixel > 4)
        return false;
    const int bitsPerPixel = 8 * newBytesPerPixel;
    uint64_t rowBytes = 0;
    if (IsIndexBits(indexBits))
    {
        // As many one-byte pixels as the padded packed row holds, so that
        // every pixel of the row fits (the packed size is rounded up).
        rowBytes = BitmapRowBytes(static_cast<uint64_t>(newWidth), indexBits) * 8 / indexBits;
    }
    else
    {
        rowBytes = RoundUpTo4(static_cast<uint64_t>(newWidth) * static_cast<uint64_t>(newBytesPerPixel));
    }
    if (rowBytes > MaxPixelBytes || (newHeight > 0 && rowBytes > MaxPixelBytes / static_cast<uint64_t>(newHeight)))
        return false;

    width = newWidth;
    height = newHeight;
    bytesPerPixel = newBytesPerPixel;
    stride = static_cast<int>(rowBytes);
    paletteEntries = entries;

    const uint32_t imageSize = static_cast<uint32_t>(pixelBytes());
    const uint32_t paletteSize = bytesPerPixel == 1 ? 4u * static_cast<uint32_t>(entries) : 0u;
    fileHeader.type = BitmapType;
    fileHeader.reserved1 = 0;
    fileHeader.reserved2 = 0;
    fileHeader.pixelOffset = FileHeaderSize + InfoHeaderSize + paletteSize;
    fileHeader.fileSize = fileHeader.pixelOffset + imageSize;
    infoHeader = InfoHeader{};
    infoHeader.headerSize = InfoHeaderSize;
    infoHeader.width = width;
    infoHeader.height = height;
    infoHeader.planes = 1;
    infoHeader.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    infoHeader.imageSize = imageSize;

    if ((imageSize > 0 && !(pixels = allocate(imageSize))) || (bytesPerPixel == 1 && !(palette = allocate(paletteSize))))
    {
        free();
        return false;
    }
    return true;
}

uint8_t* NImage::pixelAddress(int x, int y)
{
    return const_cast<uint8_t*>(static_cast<const NImage*>(this)->pixelAddress(x, y));
}

const uint8_t* NImage::pixelAddress(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height || !pixels)
        return nullptr;
    return pixels.get() + static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel) +
           static_cast<size_t>(height - y - 1) * static_cast<size_t>(stride);
}

NColor8 NImage::getPixel(int x, int y) const
{
    const uint8_t* p = pixelAddress(x, y);
    if (!p)
        return NColor8(0, 0, 0, 0);
    switch (bytesPerPixel)
    {
    case 4:
        return NColor8(p[2], p[1], p[0], p[3]);
    case 3:
        return NColor8(p[2], p[1], p[0], 255);
    case 1:
        if (palette && paletteEntries > 0)
        {
            const uint8_t* entry = palette.get() + 4 * (p[0] % paletteEntries);
            return NColor8(entry[2], entry[1], entry[0], 255);
        }
        return NColor8(p[0], p[0], p[0], 255);
    default:
        return NColor8(0, 0, 0, 0);
    }
}

void NImage::setPixel(int x, int y, const NColor8& colour)
{
    uint8_t* p = pixelAddress(x, y);
    if (!p)
        return;
    switch (bytesPerPixel)
    {
    case 4:
        p[3] = colour.a;
        [[fallthrough]];
    case 3:
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
        break;
    case 1:
        p[0] = colour.r;
        break;
    default:
        break;
    }
}

void NImage::setPixel(int x, int y, uint8_t index)
{
    if (uint8_t* p = pixelAddress(x, y))
        p[0] = index;
}

void NImage::clear()
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(x, y, ClearColor);
}

void NImage::free()
{
    width = 0;
    height = 0;
    bytesPerPixel = 0;
    stride = 0;
    paletteEntries = 256;
    fileHeader = FileHeader{};
    infoHeader = InfoHeader{};
    pixels.reset();
    palette.reset();
}

bool NImage::loadFile(const char* name, bool (NImage::*reader)(const uint8_t*, size_t))
{
    const ContentFile file(name);
    if (file.Found() && (this->*reader)(file.Data(), file.Size()))
        return true;
    free();
    return false;
}

bool NImage::loadBMP(const char* name)
{
    return loadFile(name, &NImage::readBMP);
}

bool NImage::loadTGA(const char* name)
{
    return loadFile(name, &NImage::readTGA);
}

bool NImage::loadPNG(const char* name)
{
    return loadFile(name, &NImage::readPNG);
}

bool NImage::loadNCI(const char* name)
{
    return loadFile(name, &NImage::readNCI);
}

bool NImage::loadRAW(const char* name, int rawWidth, int rawHeight)
{
    const ContentFile file(name);
    if (!file.Found() || !init(rawWidth, rawHeight, 1, -1))
    {
        free();
        return false;
    }
    NByteReader in(file.Data(), file.Size());
    for (int y = 0; y < height && in.Remaining() > 0; ++y)
    {
        const size_t n = std::min(in.Remaining(), static_cast<size_t>(width));
        if (n > 0)
            memcpy(pixelAddress(0, y), in.Take(n), n);
    }
    return true;
}

void NImage::loadPAL(const char* name)
{
    if (!palette)
        return;
    const ContentFile file(name);
    if (!file.Found())
        return;
    NByteReader in(file.Data(), file.Size());
    uint16_t version = 0;
    uint16_t count = 0;
    if (!in.Take(20) || !in.U16(version) || !in.U16(count) || count != paletteEntries)
        return;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* rgbf = in.Take(4);
        if (!rgbf)
            break;
        uint8_t* entry = palette.get() + 4 * i;
        entry[0] = rgbf[2];
        entry[1] = rgbf[1];
        entry[2] = rgbf[0];
        entry[3] = 0;
    }
}

bool NImage::readBMP(const uint8_t* data, size_t size)
{
    NByteReader in(data, size);
    FileHeader file;
    InfoHeader info;
    if (!in.U16(file.type) || !in.U32(file.fileSize) || !in.U16(file.reserved1) || !in.U16(file.reserved2) ||
        !in.U32(file.pixelOffset) || !in.U32(info.headerSize) || !in.I32(info.width) || !in.I32(info.height) ||
        !in.U16(info.planes) || !in.U16(info.bitsPerPixel) || !in.U32(info.compression) ||
        !in.U32(info.imageSize) || !in.I32(info.xResolution) || !in.I32(info.yResolution) ||
        !in.U32(info.coloursUsed) || !in.U32(info.importantColours))
        return false;
    if (info.headerSize != InfoHeaderSize || info.planes != 1 || info.compression != 0)
        return false;
    const int bits = info.bitsPerPixel;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // A negative height marks rows stored top row first.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN)
        return false;
    const bool topDown = info.height < 0;
    const int rows = topDown ? -info.height : info.height;
    const uint32_t paletteStart = FileHeaderSize + InfoHeaderSize;
    if (file.pixelOffset < paletteStart || file.pixelOffset > size)
        return false;
    // The stored rows must all be present before anything is sized.
    const uint64_t rowBytes = BitmapRowBytes(static_cast<uint64_t>(info.width), bits);
    if (rowBytes > (size - file.pixelOffset) / static_cast<uint64_t>(rows))
        return false;
    if (!init(info.width, rows, bits / 8, bits))
        return false;

    if (palette)
    {
        // The palette lies between the headers and the pixels: as many
        // entries as the file says it uses, and no more than fit there.
        uint64_t wanted = static_cast<uint64_t>(paletteEntries);
        if (info.coloursUsed != 0 && info.coloursUsed < wanted)
            wanted = info.coloursUsed;
        const uint64_t room = (file.pixelOffset - paletteStart) / 4;
        memcpy(palette.get(), data + paletteStart, 4 * std::min(wanted, room));
    }

    const uint8_t* stored = data + file.pixelOffset;
    for (int r = 0; r < rows; ++r, stored += rowBytes)
    {
        uint8_t* row = pixels.get() + static_cast<size_t>(topDown ? rows - 1 - r : r) * static_cast<size_t>(stride);
        if (bits >= 8)
        {
            memcpy(row, stored, static_cast<size_t>(stride));
            continue;
        }
        // Packed indices, the leftmost pixel in the highest bits of a byte.
        const int mask = (1 << bits) - 1;
        for (int x = 0; x < stride; ++x)
        {
            const int bit = x * bits;
            row[x] = static_cast<uint8_t>((stored[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
    }
    return true;
}

bool NImage::readTGA(const uint8_t* data, size_t size)
{
    NByteReader in(data, size);
    uint8_t idLength = 0, colourMapType = 0, imageType = 0, colourMapDepth = 0, depth = 0, descriptor = 0;
    uint16_t colourMapFirst = 0, colourMapLength = 0, xOrigin = 0, yOrigin = 0, fileWidth = 0, fileHeight = 0;
    if (!in.U8(idLength) || !in.U8(colourMapType) || !in.U8(imageType) || !in.U16(colourMapFirst) ||
        !in.U16(colourMapLength) || !in.U8(colourMapDepth) || !in.U16(xOrigin) || !in.U16(yOrigin) ||
        !in.U16(fileWidth) || !in.U16(fileHeight) || !in.U8(depth) || !in.U8(descriptor))
        return false;
    // The image ID and a colour map come before the pixels; true-colour
    // pictures do not use the map.
    in.SkipUpTo(idLength);
    if (colourMapType != 0)
        in.SkipUpTo(static_cast<uint64_t>(colourMapLength) * ((colourMapDepth + 7u) / 8u));
    // Only a run-length packet stands for more pixels than its bytes hold;
    // other types must hold every pixel, whether or not they are read.
    const uint64_t storedPixelSize = depth / 8u;
    if (storedPixelSize == 0 ||
        !Encodable(fileWidth, fileHeight, in.Remaining(), imageType == 10 ? 1 + storedPixelSize : storedPixelSize,
                   imageType == 10 ? TGAPacketPixels : 1))
        return false;
    if (!init(fileWidth, fileHeight, depth / 8, -1))
        return false;

    const size_t pixelSize = static_cast<size_t>(bytesPerPixel);
    if (imageType == 2)
    {
        const size_t rowSize = static_cast<size_t>(width) * pixelSize;
        for (int r = 0; r < height && rowSize > 0 && in.Remaining() > 0; ++r)
        {
            const size_t n = std::min(rowSize, in.Remaining());
            memcpy(pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(stride), in.Take(n), n);
        }
    }
    else if (imageType == 10)
    {
        // Pixels run bottom row first, left to right; a packet is cut at the
        // last pixel and reading stops where the data does.
        const uint64_t total = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        uint64_t filled = 0;
        uint8_t packet = 0;
        while (filled < total && in.U8(packet))
        {
            const uint64_t count = std::min<uint64_t>((packet & 0x7F) + 1u, total - filled);
            const bool repeated = (packet & 0x80) != 0;
            const uint8_t* pixel = repeated ? in.Take(pixelSize) : nullptr;
            if (repeated && !pixel)
                break;
            for (uint64_t i = 0; i < count; ++i, ++filled)
            {
                if (!repeated && !(pixel = in.Take(pixelSize)))
                    return true;
                const uint64_t row = filled / static_cast<uint64_t>(width);
                const uint64_t column = filled % static_cast<uint64_t>(width);
                memcpy(pixels.get() + row * static_cast<uint64_t>(stride) + column * pixelSize, pixel, pixelSize);
            }
        }
    }
    return true;
}

bool NImage::readPNG(const uint8_t* data, size_t size)
{
    NByteReader in(data, size);
    if (!in.Take(8))
        return false;
    bool sized = false;
    uint32_t length = 0;
    const uint8_t* type = nullptr;
    while (in.U32BE(length) && (type = in.Take(4)) != nullptr)
    {
        // A chunk longer than the file ends with the file.
        const size_t available = std::min<size_t>(length, in.Remaining());
        NByteReader chunk(in.Take(available), available);
        in.SkipUpTo(4); // the CRC, not compared
        if (memcmp(type, "IEND", 4) == 0)
            break;
        if (memcmp(type, "IHDR", 4) == 0)
        {
            uint32_t fileWidth = 0, fileHeight = 0;
            uint8_t bitDepth = 0, colourType = 0;
            if (!chunk.U32BE(fileWidth) || !chunk.U32BE(fileHeight) || !chunk.U8(bitDepth) || !chunk.U8(colourType))
                return false;
            const int pixelSize = (colourType & 4) ? 4 : 3;
            if (fileWidth > INT32_MAX || fileHeight > INT32_MAX)
                return false;
            // The rows are stored as they are, each behind its filter byte,
            // in an IDAT chunk (8 bytes of head) after the zlib header and
            // the stored block's header (7 bytes): the rest of the file must
            // have room for them all.
            const uint64_t rowBytes = 1 + static_cast<uint64_t>(fileWidth) * static_cast<uint64_t>(pixelSize);
            const uint64_t room = in.Remaining() > 15 ? in.Remaining() - 15 : 0;
            if (!Encodable(fileWidth, fileHeight, room, rowBytes, fileWidth) ||
                !init(static_cast<int>(fileWidth), static_cast<int>(fileHeight), pixelSize, -1))
                return false;
            sized = true;
        }
        else if (memcmp(type, "IDAT", 4) == 0 && sized)
        {
            // The zlib header, the stored block's header byte, LEN and NLEN,
            // then rows of a filter byte and width pixels.
            if (!chunk.Take(7))
                continue;
            const size_t pixelSize = static_cast<size_t>(bytesPerPixel);
            for (int y = 0; y < height && chunk.Take(1); ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t* p = chunk.Take(pixelSize);
                    if (!p)
                        break;
                    setPixel(x, y, NColor8(p[0], p[1], p[2], pixelSize == 4 ? p[3] : 255));
                }
            }
        }
    }
    return sized;
}

bool NImage::readNCI(const uint8_t* data, size_t size)
{
    NByteReader in(data, size);
    uint16_t fileWidth = 0, fileHeight = 0;
    uint8_t pixelSize = 0;
    if (!in.U16(fileWidth) || !in.U16(fileHeight) || !in.U8(pixelSize) || !in.Take(3))
        return false;
    // Each row's 3 bytes stand for at most one row of the widest picture.
    if (!Encodable(fileWidth, fileHeight, in.Remaining(), NCIRowBytes, NCIRowPixels) ||
        !init(fileWidth, fileHeight, pixelSize, -1))
        return false;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* rgb = in.Take(3);
        if (!rgb)
            break;
        setPixel(0, y,
                 NColor8(static_cast<uint8_t>(rgb[0] << 3), static_cast<uint8_t>(rgb[1] << 3),
                         static_cast<uint8_t>(rgb[2] << 3), static_cast<uint8_t>(255 << 3)));
    }
    return true;
}

bool NImage::saveBMP(const char* path) const
{
    if (!path || bytesPerPixel == 0)
        return false;
    // Rows go out at the size a reader expects for the stored depth. An image
    // sized for packed indices keeps rows of another length than its
    // one-byte pixels need; those are cut or padded to it, and the sizes in
    // the header follow.
    const size_t rowBytes = static_cast<size_t>(BitmapRowBytes(static_cast<uint64_t>(width), infoHeader.bitsPerPixel));
    const size_t imageSize = rowBytes * static_cast<size_t>(height);
    ByteSink out;
    out.U16(fileHeader.type).U32(fileHeader.pixelOffset + static_cast<uint32_t>(imageSize));
    out.U16(fileHeader.reserved1).U16(fileHeader.reserved2).U32(fileHeader.pixelOffset);
    out.U32(infoHeader.headerSize).I32(infoHeader.width).I32(infoHeader.height).U16(infoHeader.planes);
    out.U16(infoHeader.bitsPerPixel).U32(infoHeader.compression).U32(static_cast<uint32_t>(imageSize));
    out.I32(infoHeader.xResolution).I32(infoHeader.yResolution).U32(infoHeader.coloursUsed);
    out.U32(infoHeader.importantColours);

    NAtomicFile file(path);
    bool ok = file.IsOpen() && file.Write(out.Bytes().data(), out.Bytes().size());
    if (ok && infoHeader.bitsPerPixel == 8 && palette)
        ok = file.Write(palette.get(), static_cast<size_t>(paletteEntries) * 4);
    // Some index depths give rows a few bytes short of the padded size.
    const size_t held = std::min(rowBytes, static_cast<size_t>(stride));
    const uint8_t padding[4] = {0, 0, 0, 0};
    for (int r = 0; ok && r < height; ++r)
    {
        ok = file.Write(pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(stride), held);
        for (size_t left = rowBytes - held; ok && left > 0; left -= std::min<size_t>(left, 4))
            ok = file.Write(padding, std::min<size_t>(left, 4));
    }
    return ok && file.Commit();
}

bool NImage::saveNCI(const char* path) const
{
    if (!path || bytesPerPixel == 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    ByteSink out;
    out.U16(static_cast<uint16_t>(width)).U16(static_cast<uint16_t>(height));
    out.U8(static_cast<uint8_t>(bytesPerPixel)).U8(0).U8(0).U8(0);
    for (int y = 0; y < height; ++y)
    {
        const NColor8 colour = getPixel(0, y);
        for (const uint8_t channel : {colour.r, colour.g, colour.b})
        {
            // A dither of 1 to 6 before dropping the low three bits.
            const double draw = (static_cast<double>(NRandom::Rand()) + 0.5) / 2147483648.0 * 6.0;
            const int dither = std::clamp(static_cast<int>(std::floor(draw)) + 1, 1, 6);
            out.U8(static_cast<uint8_t>(std::min(channel + dither, 255) >> 3));
        }
    }
    return NAtomicFile::WriteWhole(path, out.Bytes().data(), out.Bytes().size());
}
