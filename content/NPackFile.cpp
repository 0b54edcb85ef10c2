#include "content/NPackFile.h"

#include "core/NAtomicFile.h"
#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
size_t StandardWrite(const void* data, size_t size, FILE* stream)
{
    return fwrite(data, 1, size, stream);
}

NPackFile::WriteFunction gWrite = &StandardWrite;

bool WriteBytes(FILE* stream, const void* data, size_t size)
{
    return size == 0 || gWrite(data, size, stream) == size;
}

// Fixed-width little-endian fields, one byte at a time.
uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void DecodeEntry(const unsigned char* stored, NPackFileContent& entry)
{
    memcpy(entry.name, stored, NPackFileContent::NameSize);
    entry.offset = GetU32(stored + NPackFileContent::NameSize);
    entry.size = GetU32(stored + NPackFileContent::NameSize + 4);
}

void EncodeEntry(const NPackFileContent& entry, uint32_t offset, unsigned char* stored)
{
    memcpy(stored, entry.name, NPackFileContent::NameSize);
    PutU32(stored + NPackFileContent::NameSize, offset);
    PutU32(stored + NPackFileContent::NameSize + 4, entry.size);
}

// Equal names ignoring case hash alike.
uint32_t FoldedHash(const char* name)
{
    return static_cast<uint32_t>(GetCaseInsensitiveTextHashValue(name));
}

bool EndsWithIgnoringCase(const char* text, const char* suffix)
{
    const size_t textLength = strlen(text);
    const size_t suffixLength = strlen(suffix);
    return suffixLength <= textLength && CompareIgnoringCase(text + textLength - suffixLength, suffix) == 0;
}

void Report(const char* path, const char* what)
{
    fprintf(stderr, "Pack \"%s\": %s\n", path != nullptr ? path : "", what);
}

// Reads size bytes from one stream position in chunks and hands each chunk to
// put(data, length), which returns false to stop.
template <class Put>
bool CopyChunks(FILE* from, uint64_t offset, uint64_t size, Put put)
{
    if (size == 0)
        return true;
    if (fseeko(from, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    unsigned char buffer[64 * 1024];
    while (size > 0)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, sizeof buffer));
        if (fread(buffer, 1, chunk, from) != chunk || !put(buffer, chunk))
            return false;
        size -= chunk;
    }
    return true;
}

bool CopyBytes(FILE* from, uint64_t offset, uint64_t size, FILE* to)
{
    return CopyChunks(from, offset, size, [to](const void* data, size_t length) { return WriteBytes(to, data, length); });
}

// The private working copy of a pack being edited: a scratch file next to
// target ("<target>.XXXXXX"), opened for reading and writing, its path in
// tempPath. It never takes the pack's place; Close writes the finished pack
// through the atomic writer.
FILE* CreateTempBeside(const char* target, NString& tempPath)
{
    char* templ = nullptr;
    (NString(target) + ".XXXXXX").Copy(templ);
    const int fd = templ != nullptr ? mkstemp(templ) : -1;
    FILE* file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (file == nullptr && fd >= 0)
    {
        close(fd);
        remove(templ);
    }
    if (file != nullptr)
        tempPath = templ;
    delete[] templ;
    return file;
}

// The read side of popen: a stream showing one entry's bytes of the pack.
struct EntryWindow
{
    int fd;
    uint64_t base;
    uint64_t size;
    uint64_t position;
};

ssize_t WindowRead(void* cookie, char* buffer, size_t size)
{
    EntryWindow* window = static_cast<EntryWindow*>(cookie);
    if (window->position >= window->size)
        return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, window->size - window->position));
    const ssize_t got = pread(window->fd, buffer, size, static_cast<off_t>(window->base + window->position));
    if (got > 0)
        window->position += static_cast<uint64_t>(got);
    return got;
}

int WindowSeek(void* cookie, off64_t* offset, int whence)
{
    EntryWindow* window = static_cast<EntryWindow*>(cookie);
    int64_t from = 0;
    if (whence == SEEK_CUR)
        from = static_cast<int64_t>(window->position);
    else if (whence == SEEK_END)
        from = static_cast<int64_t>(window->size);
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = from + *offset;
    if (target < 0)
        return -1;
    window->position = static_cast<uint64_t>(target);
    *offset = target;
    return 0;
}

int WindowClose(void* cookie)
{
    EntryWindow* window = static_cast<EntryWindow*>(cookie);
    const int result = close(window->fd);
    delete window;
    return result;
}
} // namespace

void NPackFile::SetWriteFunction(WriteFunction function)
{
    gWrite = function != nullptr ? function : &StandardWrite;
}

NPackFile::~NPackFile()
{
    ReleaseStream();
}

void NPackFile::ReleaseStream()
{
    if (stream != nullptr)
        fclose(stream);
    stream = nullptr;
    // An unfinished private copy has no further use.
    if (bWritable && workPath != path)
        remove(workPath.c_str());
    bOpen = false;
    bWritable = false;
}

bool NPackFile::Open(const char* newPath)
{
    if (bOpen || newPath == nullptr || newPath[0] == 0)
        return false;
    FILE* file = OpenRegularFile(newPath);
    if (file == nullptr)
    {
        Report(newPath, DescribeOpenFailure(errno));
        return false;
    }
    // newPath may be this pack's own path text, which the first assignment frees.
    path = newPath;
    workPath = path;
    stream = file;
    bOpen = true;
    bWritable = false;
    header = NPackFileHeader();
    ClearDirectory();
    return true;
}

bool NPackFile::OpenForRead(const char* newPath)
{
    if (!Open(newPath))
        return false;
    ReadInFile();
    return true;
}

bool NPackFile::OpenForEdit(const char* newPath)
{
    // A pack that cannot be edited stays as it was, closed with its old
    // path and directory.
    const NString previousPath = path;
    const NPackFileHeader previousHeader = header;
    const NUtilVector<NPackFileContent> previousDirectory = directory;
    const NUtilVector<uint32_t> previousHashes = nameHashes;
    if (!Open(newPath))
        return false;
    ReadInFile();
    if (!StartWorkCopy(true))
    {
        ReleaseStream();
        path = previousPath;
        workPath = previousPath;
        header = previousHeader;
        directory = previousDirectory;
        nameHashes = previousHashes;
        return false;
    }
    return true;
}

bool NPackFile::OpenForWrite(const char* newPath)
{
    if (bOpen || newPath == nullptr || newPath[0] == 0)
        return false;
    const NString previousPath = path;
    path = newPath;
    if (!StartWorkCopy(false))
    {
        path = previousPath;
        return false;
    }
    header = NPackFileHeader();
    ClearDirectory();
    bOpen = true;
    return true;
}

// Moves the pack's data into a private file beside it (a copy of the current
// file when editing, an empty one for a new pack), so nothing touches the pack
// itself before Close puts the finished pack in its place.
bool NPackFile::StartWorkCopy(bool copyOriginal)
{
    NString tempPath;
    FILE* work = CreateTempBeside(path.c_str(), tempPath);
    if (work == nullptr)
    {
        Report(path.c_str(), "cannot create a working copy beside the pack");
        return false;
    }
    uint64_t length = NPackFileHeader::CurrentSize;
    if (copyOriginal)
    {
        const int64_t original = GetFileSize(stream);
        if (original < 0 || !CopyBytes(stream, 0, static_cast<uint64_t>(original), work) || fflush(work) != 0)
        {
            Report(path.c_str(), "cannot copy the pack for editing");
            fclose(work);
            remove(tempPath.c_str());
            return false;
        }
        length = std::max<uint64_t>(length, static_cast<uint64_t>(original));
        fclose(stream);
    }
    stream = work;
    workPath = tempPath;
    bWritable = true;
    appendOffset = length;
    return true;
}

bool NPackFile::ReadAt(uint64_t offset, void* buffer, size_t size) const
{
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 && fread(buffer, 1, size, stream) == size;
}

// Reads the header and the directory. Nothing in the file is trusted: the
// directory is cut to the bytes present, every name is NUL-terminated, and
// entries whose data does not lie inside the file (or is too large to
// handle) are left out, each kind of damage reported once.
void NPackFile::ReadInFile()
{
    const int64_t fileLength = GetFileSize(stream);
    if (fileLength < 0)
    {
        Report(path.c_str(), "cannot measure the file; read as an empty pack");
        return;
    }
    const uint64_t length = static_cast<uint64_t>(fileLength);

    unsigned char raw[NPackFileHeader::CurrentSize] = {};
    const size_t got = fread(raw, 1, sizeof raw, stream);
    const uint32_t magic = got >= 4 ? GetU32(raw) : 0;
    header.magic = magic;
    const unsigned char* fields = raw + 4;
    unsigned headerSize = NPackFileHeader::LegacySize;
    if (magic == NPackFileHeader::CurrentMagic)
    {
        header.version = GetU16(raw + 4);
        header.reserved = GetU16(raw + 6);
        fields = raw + 8;
        headerSize = NPackFileHeader::CurrentSize;
    }
    else
    {
        header.version = 0;
        header.reserved = 0;
    }
    if (got < headerSize)
    {
        header.directoryOffset = 0;
        header.directorySize = 0;
        if (length > 0)
            Report(path.c_str(), "too short for a header; read as an empty pack");
        return;
    }
    header.directoryOffset = GetU32(fields);
    header.directorySize = GetU32(fields + 4);

    uint64_t count = header.directorySize / NPackFileContent::StoredSize;
    if (header.directoryOffset > length)
    {
        Report(path.c_str(), "directory lies beyond the end of the file; read as an empty pack");
        return;
    }
    const uint64_t present = (length - header.directoryOffset) / NPackFileContent::StoredSize;
    if (count > present)
    {
        Report(path.c_str(), "directory runs past the end of the file; only the entries present are read");
        count = present;
    }
    if (count > 0 && fseeko(stream, static_cast<off_t>(header.directoryOffset), SEEK_SET) != 0)
    {
        Report(path.c_str(), "cannot read the directory");
        return;
    }

    unsigned unterminated = 0;
    unsigned outside = 0;
    unsigned char stored[NPackFileContent::StoredSize];
    NPackFileContent entry;
    for (uint64_t i = 0; i < count; ++i)
    {
        if (fread(stored, 1, sizeof stored, stream) != sizeof stored)
        {
            Report(path.c_str(), "directory cut short while reading");
            break;
        }
        DecodeEntry(stored, entry);
        if (entry.name[NPackFileContent::NameSize - 1] != 0)
        {
            entry.name[NPackFileContent::NameSize - 1] = 0;
            ++unterminated;
        }
        if (static_cast<uint64_t>(entry.offset) + entry.size > length || entry.size > MaxEntrySize)
        {
            ++outside;
            continue;
        }
        AddToDirectory(entry);
    }
    char line[128];
    if (unterminated > 0)
    {
        snprintf(line, sizeof line, "%u entry names were not terminated and have been cut to 247 bytes", unterminated);
        Report(path.c_str(), line);
    }
    if (outside > 0)
    {
        snprintf(line, sizeof line, "%u entries point outside the file (or are too large) and are ignored", outside);
        Report(path.c_str(), line);
    }
}

bool NPackFile::Close()
{
    if (!bOpen)
        return false;
    if (bWritable && !WriteFinishedPack(path.c_str()))
        return false;
    return CloseStream();
}

bool NPackFile::SaveAs(const char* newPath)
{
    if (!bOpen || newPath == nullptr || newPath[0] == 0)
        return false;
    const NString target(newPath); // newPath may be this pack's own path text
    if (!WriteFinishedPack(target.c_str()))
        return false;
    const bool closed = CloseStream();
    path = target;
    workPath = target;
    return closed;
}

// The last step of closing: the stream is released whatever fclose reports
// (it cannot be used again either way); false when that failed.
bool NPackFile::CloseStream()
{
    const bool closed = stream == nullptr || fclose(stream) == 0;
    stream = nullptr;
    ReleaseStream();
    workPath = path;
    return closed;
}

// Writes the compacted pack (header, the entries' bytes back to back in the
// order of their offsets, directory) to a temporary file beside target,
// flushes it to disk and renames it over target. Until the rename the file at
// target is untouched; on any failure the temporary file is removed. On
// success the directory in memory takes the new offsets.
bool NPackFile::WriteFinishedPack(const char* target)
{
    const uint32_t count = directory.count;

    // Entries in the order of their data, directory order among equal offsets.
    NUtilVector<uint32_t> order;
    order.setSize(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return directory[a].offset < directory[b].offset; });

    // Overlapping blocks form one run that moves as a whole; gaps between runs
    // (deleted entries, an old directory) disappear.
    NUtilVector<uint32_t> newOffsets;
    newOffsets.setSize(count);
    uint64_t runStart = 0;
    uint64_t runEnd = 0;
    uint64_t runNewStart = NPackFileHeader::CurrentSize;
    uint64_t packedEnd = NPackFileHeader::CurrentSize;
    for (uint32_t k = 0; k < count; ++k)
    {
        const NPackFileContent& entry = directory[order[k]];
        if (k == 0 || entry.offset >= runEnd)
        {
            runNewStart = packedEnd;
            runStart = entry.offset;
            runEnd = entry.offset;
        }
        runEnd = std::max<uint64_t>(runEnd, static_cast<uint64_t>(entry.offset) + entry.size);
        packedEnd = runNewStart + (runEnd - runStart);
        const uint64_t moved = runNewStart + (entry.offset - runStart);
        if (packedEnd > UINT32_MAX)
        {
            Report(target, "too much data for one pack");
            return false;
        }
        newOffsets[order[k]] = static_cast<uint32_t>(moved);
    }

    NAtomicFile out(target);
    if (!out.IsOpen())
    {
        Report(target, out.GetError().c_str());
        return false;
    }

    const uint32_t directorySize = count * NPackFileContent::StoredSize;
    unsigned char raw[NPackFileHeader::CurrentSize];
    PutU32(raw, NPackFileHeader::CurrentMagic);
    PutU16(raw + 4, 2);
    PutU16(raw + 6, 0);
    PutU32(raw + 8, static_cast<uint32_t>(packedEnd));
    PutU32(raw + 12, directorySize);
    bool ok = out.Write(raw, sizeof raw);

    runEnd = 0;
    for (uint32_t k = 0; ok && k < count; ++k)
    {
        const NPackFileContent& entry = directory[order[k]];
        const uint64_t end = static_cast<uint64_t>(entry.offset) + entry.size;
        // Copy only what the runs before have not copied yet.
        const uint64_t from = std::max<uint64_t>(entry.offset, runEnd);
        if (end > from)
            ok = CopyChunks(stream, from, end - from,
                            [&out](const void* data, size_t length) { return out.Write(data, length); });
        runEnd = std::max(runEnd, end);
    }
    unsigned char stored[NPackFileContent::StoredSize];
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        EncodeEntry(directory[i], newOffsets[i], stored);
        ok = out.Write(stored, sizeof stored);
    }
    if (!ok || !out.Commit())
    {
        const NString why = out.GetError().IsEmpty() ? NString("cannot read the working copy") : out.GetError();
        Report(target, (why + "; the file there is unchanged").c_str());
        return false;
    }

    for (uint32_t i = 0; i < count; ++i)
        directory[i].offset = newOffsets[i];
    header = NPackFileHeader();
    header.directoryOffset = static_cast<uint32_t>(packedEnd);
    header.directorySize = directorySize;
    return true;
}

void NPackFile::ClearDirectory()
{
    directory.clear();
    nameHashes.clear();
}

void NPackFile::AddToDirectory(const NPackFileContent& entry)
{
    directory.push(entry);
    nameHashes.push(FoldedHash(entry.name));
}

// Still a scan in directory order that stops at the first match, but over the
// names' hashes, so only likely matches compare their text.
int NPackFile::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    const uint32_t hash = FoldedHash(name);
    for (uint32_t i = 0; i < directory.count; ++i)
    {
        if (nameHashes[i] == hash && CompareIgnoringCase(directory[i].name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool NPackFile::FileExistsP(const char* name) const
{
    return bOpen && Find(name) >= 0;
}

int NPackFile::GetFileSizeP(const char* name) const
{
    const int index = bOpen ? Find(name) : -1;
    return index >= 0 ? static_cast<int>(directory[index].size) : -1;
}

bool NPackFile::GetEntry(const char* name, void*& data, int& size)
{
    data = nullptr;
    size = -1;
    const int index = bOpen ? Find(name) : -1;
    if (index < 0)
        return false;
    GetEntry(index, data, size);
    return data != nullptr;
}

int NPackFile::GetEntry(int index, void*& data, int& size)
{
    data = nullptr;
    size = -1;
    if (index < 0 || static_cast<uint32_t>(index) >= directory.count)
        return 0;
    const int next = static_cast<uint32_t>(index) + 1 < directory.count ? index + 1 : 0;
    if (!bOpen)
        return next;
    const NPackFileContent& entry = directory[index];
    char* buffer = new (std::nothrow) char[static_cast<size_t>(entry.size) + 1];
    if (buffer == nullptr)
        return next;
    if (!ReadAt(entry.offset, buffer, entry.size))
    {
        Report(path.c_str(), "cannot read an entry");
        delete[] buffer;
        return next;
    }
    buffer[entry.size] = 0;
    data = buffer;
    size = static_cast<int>(entry.size);
    return next;
}

int NPackFile::GetEntryDetails(int index, char*& name, int& size) const
{
    name = nullptr;
    size = -1;
    if (index < 0 || static_cast<uint32_t>(index) >= directory.count)
        return 0;
    const NPackFileContent& entry = directory[index];
    name = new char[NPackFileContent::NameSize];
    memcpy(name, entry.name, NPackFileContent::NameSize);
    size = static_cast<int>(entry.size);
    return static_cast<uint32_t>(index) + 1 < directory.count ? index + 1 : 0;
}

bool NPackFile::GetFileInfo(const char* name, int& size, int& offset, const char*& container) const
{
    size = -1;
    offset = -1;
    container = nullptr;
    const int index = bOpen ? Find(name) : -1;
    if (index < 0)
        return false;
    const NPackFileContent& entry = directory[index];
    if (entry.offset > static_cast<uint32_t>(INT32_MAX))
        return false; // cannot be handed out as an int offset
    size = static_cast<int>(entry.size);
    offset = static_cast<int>(entry.offset);
    container = workPath.c_str();
    return true;
}

int NPackFile::popen(FILE** result, const char* name) const
{
    const int index = bOpen ? Find(name) : -1;
    if (index < 0 || result == nullptr)
        return 2;
    const int fd = open(workPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    EntryWindow* window = new EntryWindow{fd, directory[index].offset, directory[index].size, 0};
    const cookie_io_functions_t functions = {&WindowRead, nullptr, &WindowSeek, &WindowClose};
    FILE* file = fopencookie(window, "rb", functions);
    if (file == nullptr)
    {
        WindowClose(window);
        return 1;
    }
    *result = file;
    return 0;
}

void NPackFile::ListFiles(NUtilVector<NString>& out, const char* pattern) const
{
    const bool bySuffix = pattern != nullptr && pattern[0] == '*' && pattern[1] != 0;
    for (const NPackFileContent& entry : directory)
    {
        if (!bySuffix || EndsWithIgnoringCase(entry.name, pattern + 1))
            out.push(NString(entry.name));
    }
}

// The start-up sweep reads as many levels below the dump folder as an
// entry's name can make there: one level per '/' of a name.
static_assert(static_cast<int>(NPackFileContent::NameSize - 1) / 2 <= NCore::ContentDumpLevels,
              "an entry's name can make folders deeper than the sweep reads");

bool NPackFile::DumpAllContent(const NUtilVector<NString>& excluded) const
{
    if (!bOpen)
        return false;
    const NCore* core = NCore::GetInstance();
    NString folder;
    if (core == nullptr ||
        !GetLocalAppDataPath(folder, core->GetLocalAppDataPathName(), core->GetContentDumpFolderName(), true))
        return false;

    bool all = true;
    for (const NPackFileContent& entry : directory)
    {
        const bool skip = std::any_of(excluded.begin(), excluded.end(),
                                      [&entry](const NString& name) { return CompareIgnoringCase(entry.name, name.c_str()) == 0; });
        if (skip)
            continue;
        if (!IsContainedRelativePath(entry.name))
        {
            Report(path.c_str(), "refusing to dump an entry whose name leaves the dump folder:");
            fprintf(stderr, "    \"%s\"\n", entry.name);
            all = false;
            continue;
        }
        // Folders inside the name are made below the dump folder, one level at a time.
        const char* lastSlash = strrchr(entry.name, '/');
        if (lastSlash != nullptr &&
            !CreateFoldersBelow(folder.c_str(), NString(entry.name, static_cast<int>(lastSlash - entry.name)).c_str()))
        {
            Report(path.c_str(), "cannot create the dump folder for an entry:");
            fprintf(stderr, "    \"%s\"\n", entry.name);
            all = false;
            continue;
        }
        NString target(folder);
        target += entry.name;
        NAtomicFile out(target.c_str());
        const bool ok = out.IsOpen() &&
                        CopyChunks(stream, entry.offset, entry.size,
                                   [&out](const void* data, size_t length) { return out.Write(data, length); }) &&
                        out.Commit();
        if (!ok)
        {
            Report(path.c_str(), "could not dump an entry to:");
            fprintf(stderr, "    \"%s\"\n", target.c_str());
            all = false;
        }
    }
    return all;
}

bool NPackFile::AddEntryFromData(const char* name, const void* data, int size)
{
    if (size < 0 || (data == nullptr && size > 0))
        return false;
    return AppendEntry(name, nullptr, static_cast<uint32_t>(size), data);
}

bool NPackFile::AddEntryFromFile(const char* filePath, const char* name)
{
    if (!bOpen || !bWritable)
        return false;
    FILE* source = OpenRegularFile(filePath);
    if (source == nullptr)
        return false;
    const int64_t size = GetFileSize(source);
    const bool ok = size >= 0 && size <= MaxEntrySize && AppendEntry(name, source, static_cast<uint32_t>(size), nullptr);
    fclose(source);
    return ok;
}

// Writes the new entry's bytes (from data, or copied from source) at the
// append position of the working copy and only then adds the entry, so a
// failed write leaves the pack as it was.
bool NPackFile::AppendEntry(const char* name, FILE* source, uint32_t size, const void* data)
{
    if (!bOpen || !bWritable || name == nullptr)
        return false;
    const size_t nameLength = strlen(name);
    if (nameLength == 0 || nameLength >= NPackFileContent::NameSize || size > MaxEntrySize)
        return false;
    if (appendOffset + size > UINT32_MAX)
    {
        Report(path.c_str(), "too much data for one pack");
        return false;
    }
    bool ok = fseeko(stream, static_cast<off_t>(appendOffset), SEEK_SET) == 0;
    if (ok)
        ok = source != nullptr ? CopyBytes(source, 0, size, stream) : WriteBytes(stream, data, size);
    ok = ok && fflush(stream) == 0;
    if (!ok)
    {
        Report(path.c_str(), "could not store a new entry");
        return false;
    }
    NPackFileContent entry;
    memcpy(entry.name, name, nameLength);
    entry.offset = static_cast<uint32_t>(appendOffset);
    entry.size = size;
    AddToDirectory(entry);
    appendOffset += size;
    header.directoryOffset = static_cast<uint32_t>(appendOffset);
    header.directorySize = directory.count * NPackFileContent::StoredSize;
    return true;
}

bool NPackFile::DeleteEntry(const char* name)
{
    if (!bOpen || !bWritable)
        return false;
    const int index = Find(name);
    if (index < 0)
        return false;
    directory.erase(static_cast<uint32_t>(index), 1);
    nameHashes.erase(static_cast<uint32_t>(index), 1);
    header.directorySize = directory.count * NPackFileContent::StoredSize;
    return true;
}
