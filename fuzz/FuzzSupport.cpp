/*
 * Gives the fuzz targets one private temporary folder and a quiet process, and puts their inputs
 * on disk inside it. Init makes that folder once through mkdtemp, points the per-user folder
 * variables at it when none is set, swaps stderr for a null stream and installs a message-box sink
 * that shows nothing. WriteTempFile and ContentInput write each input into that folder.
 * ContentInput also registers the folder as a content source for its lifetime. ByteWriter builds
 * little-endian seed bytes by breaking every wider field down to U8 calls.
 */
#include "fuzz/FuzzSupport.h"

#include "content/NStreamMgr.h"
#include "core/NMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace FuzzSupport
{
namespace
{
std::string gFolder;

// Damaged files may ask for a box; a fuzz run has nobody to close one.
class SilentSink : public NMessageBoxSink
{
public:
    void Show(const char*, const char*, NMessageBoxStyle) override {}
};
SilentSink gSilentSink;
}

void Init()
{
    // A non-empty gFolder marks Init as done, so later calls change nothing.
    if (!gFolder.empty())
        return;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/grisum-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    // When mkdtemp fails, the shared "/tmp/" is used instead, still ending in '/'.
    gFolder = made ? std::string(made) + "/" : std::string("/tmp/");
    // Only where the runner did not choose a per-user folder already.
    if (!getenv("XDG_DATA_HOME"))
    {
        setenv("XDG_DATA_HOME", gFolder.c_str(), 1);
        setenv("HOME", gFolder.c_str(), 1);
    }
    // glibc's stderr is an assignable stream pointer: swapping it leaves
    // descriptor 2 to the sanitizers.
    if (FILE* quiet = fopen("/dev/null", "w"))
        stderr = quiet;
    NMessageBox::SetSink(&gSilentSink);
}

const std::string& TempFolder()
{
    return gFolder;
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // A zero size skips fwrite, so an empty input still leaves an empty file; fclose is checked
    // because buffered write errors may only show at close.
    const bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::string WriteTempFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = gFolder + name;
    // A failed write is not reported; the path is returned either way.
    WriteFile(path, data, size);
    return path;
}

ContentInput::ContentInput(const char* name, const uint8_t* data, size_t size)
{
    // Init runs first so gFolder holds the folder before the path and the source are built from
    // it.
    Init();
    WriteTempFile(name, data, size);
    NStreamMgr::GetInstance()->AddSourceFolder(gFolder.c_str());
}

ContentInput::~ContentInput()
{
    NStreamMgr::GetInstance()->CloseAllSources();
}
}

namespace FuzzSupport
{
ByteWriter& ByteWriter::U8(uint8_t v)
{
    bytes.push_back(static_cast<char>(v));
    return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v)
{
    // Low byte first: 0x1234 is written as 0x34, then 0x12.
    return U8(static_cast<uint8_t>(v & 0xFF)).U8(static_cast<uint8_t>(v >> 8));
}

ByteWriter& ByteWriter::U32(uint32_t v)
{
    // Two U16 halves, low half first, so 0x12345678 becomes 78 56 34 12.
    return U16(static_cast<uint16_t>(v & 0xFFFF)).U16(static_cast<uint16_t>(v >> 16));
}

ByteWriter& ByteWriter::F32(float v)
{
    uint32_t bits = 0;
    // memcpy takes the float's raw bits into an integer without breaking aliasing rules.
    memcpy(&bits, &v, sizeof bits);
    return U32(bits);
}

ByteWriter& ByteWriter::Text(const char* text)
{
    bytes.append(text);
    return *this;
}
}
