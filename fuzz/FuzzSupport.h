#pragma once

// Shared set-up for the fuzz targets and the seed writer.

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport
{
// Points the per-user folder at a private temporary folder (unless the caller
// already did) and silences the engine's own stderr reports, which would
// otherwise flood the log at thousands of inputs a second. Sanitizer and
// libFuzzer reports still reach file descriptor 2. Safe to call repeatedly.
void Init();

// The private temporary folder Init made, ending in '/'.
const std::string& TempFolder();

// Writes the bytes to a file of that name inside the temporary folder and
// returns its path; the same name is overwritten on every input.
std::string WriteTempFile(const char* name, const uint8_t* data, size_t size);

// One input made visible to the content sources: the bytes are written under
// name in the temporary folder and that folder becomes the only source, so
// readers find the input by name exactly as they find game content. The
// sources are closed again when it goes.
class ContentInput
{
public:
    ContentInput(const char* name, const uint8_t* data, size_t size);
    ~ContentInput();
    ContentInput(const ContentInput&) = delete;
    ContentInput& operator=(const ContentInput&) = delete;
};

// Writes the bytes to path; false when it cannot.
bool WriteFile(const std::string& path, const void* data, size_t size);

// Little-endian field writer for seeds of binary formats that have no writer
// in the engine.
class ByteWriter
{
public:
    ByteWriter& U8(uint8_t v);
    ByteWriter& U16(uint16_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& F32(float v);
    ByteWriter& Text(const char* text); // the bytes, without a terminator
    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};
}
