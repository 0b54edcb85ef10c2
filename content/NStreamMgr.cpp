/*
 * Finds content names across an ordered list of sources (packs and folders) and, for the first
 * source that holds a name, reads, opens, measures or describes the file. Every lookup goes
 * through the private FindSource. For a folder hit, FindSource can hand out the file it already
 * opened, so Open, GetFileSizeS, ReadContentsAllocChar and GetFileInfo open a loose file only
 * once. Container paths for loose files are kept in looseContainers and stay valid until
 * CloseAllSources frees them along with every source.
 */
#include "content/NStreamMgr.h"

#include "content/NPackFile.h"
#include "core/NFileIO.h"
#include "core/NText.h"

#include <climits>
#include <cstring>

NStreamMgr* NStreamMgr::Instance = nullptr;

// Created on the first call; it lives until DestroyInstance, after which the next call makes a new
// manager with no sources.
NStreamMgr* NStreamMgr::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NStreamMgr();
    return Instance;
}

void NStreamMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NStreamMgr::~NStreamMgr()
{
    CloseAllSources();
}

namespace
{
// Size of an opened loose file, which is closed; -1 when it cannot be
// measured or an int cannot count it.
int CloseMeasured(FILE* file)
{
    // A negative size or one above INT_MAX gives -1; for example, a 3 GB file cannot be reported
    // and yields -1.
    const int64_t size = GetFileSize(file);
    fclose(file);
    return size >= 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
}
} // namespace

// The search proper. For a folder source that holds the name, folderPath
// receives the joined path; it is the caller's own, so lookups may nest.
// With opened set, a folder source's file is handed out there open at its
// first byte (the caller closes it), so that it is opened only once; a pack
// source's entry is not opened.
int NStreamMgr::FindSource(const char* name, EStreamSource kind, NString& folderPath, FILE** opened) const
{
    if (name == nullptr)
        return -1;
    const bool packs = kind == StreamSource_Any || kind == StreamSource_Pack;
    // A name that could leave a folder skips every folder source, but pack sources are still
    // searched for it.
    const bool folders = (kind == StreamSource_Any || kind == StreamSource_Folder) && IsContainedRelativePath(name);
    for (uint32_t i = 0; i < sources.count; ++i)
    {
        const StreamSource& source = sources[i];
        if (source.pack != nullptr)
        {
            if (packs && source.pack->FileExistsP(name))
                return static_cast<int>(i);
        }
        else if (folders)
        {
            // The folder already ends in '/' or is empty, so "data/" plus "a.txt" gives
            // "data/a.txt", and "" plus "a.txt" opens relative to the working directory.
            NString joined(source.folder);
            joined += name;
            FILE* const file = OpenRegularFile(joined.c_str());
            // A file that cannot be opened here counts as absent, and the search moves on to the
            // next source.
            if (file != nullptr)
            {
                folderPath = joined;
                // The caller either takes over the open file or it is closed at once, so no stream
                // is left behind.
                if (opened != nullptr)
                    *opened = file;
                else
                    fclose(file);
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

int NStreamMgr::FindSource(const char* name, bool, EStreamSource kind) const
{
    NString unused;
    return FindSource(name, kind, unused);
}

bool NStreamMgr::FileExistsS(const char* name, EStreamSource kind) const
{
    return FindSource(name, false, kind) >= 0;
}

int NStreamMgr::GetFileSizeS(const char* name, EStreamSource kind) const
{
    NString folderPath;
    FILE* file = nullptr;
    // file is set only for a folder hit; a pack hit leaves it null, so only the folder path needs
    // closing.
    const int index = FindSource(name, kind, folderPath, &file);
    if (index < 0)
        return -1;
    if (sources[index].pack != nullptr)
        return sources[index].pack->GetFileSizeP(name);
    return CloseMeasured(file);
}

bool NStreamMgr::ReadContentsAlloc(const char* name, void*& data, int& size, EStreamSource kind, bool terminate) const
{
    char* bytes = nullptr;
    const bool ok = ReadContentsAllocChar(name, bytes, size, kind, terminate);
    // data is copied even on failure, so the caller then receives null.
    data = bytes;
    return ok;
}

bool NStreamMgr::ReadContentsAllocChar(const char* name, char*& data, int& size, EStreamSource kind,
                                       bool) const
{
    // Reset first, so every failure path leaves data null and size -1.
    data = nullptr;
    size = -1;
    NString folderPath;
    FILE* file = nullptr;
    const int index = FindSource(name, kind, folderPath, &file);
    if (index < 0)
        return false;
    if (sources[index].pack != nullptr)
    {
        void* bytes = nullptr;
        const bool ok = sources[index].pack->GetEntry(name, bytes, size);
        data = static_cast<char*>(bytes);
        return ok;
    }
    // A NUL always follows the data.
    const int length = ReadFileToBuffer(file, data);
    fclose(file);
    // On failure size keeps its -1.
    if (length < 0)
        return false;
    size = length;
    return true;
}

int NStreamMgr::sopen(FILE** stream, const char* name, EStreamSource kind) const
{
    NString folderPath;
    int index = -1;
    // sopen discards the index and folder path that Open reports.
    return Open(name, kind, stream, index, folderPath);
}

int NStreamMgr::Open(const char* name, EStreamSource kind, FILE** stream, int& index, NString& folderPath) const
{
    // A null stream is refused before any lookup, so no found file is opened and leaked.
    if (stream == nullptr)
        return 2;
    FILE* file = nullptr;
    index = FindSource(name, kind, folderPath, &file);
    if (index < 0)
        return 2;
    if (sources[index].pack != nullptr)
        return sources[index].pack->popen(stream, name);
    *stream = file;
    return 0;
}

void NStreamMgr::GetFileInfo(const char* name, int& size, int& offset, const char*& container, EStreamSource kind)
{
    size = -1;
    offset = -1;
    NString folderPath;
    FILE* file = nullptr;
    const int index = FindSource(name, kind, folderPath, &file);
    if (index < 0)
        return;
    DescribeFile(index, name, file, folderPath, size, offset, container);
    // The stream was opened only to be measured, so it is closed here; for a pack hit file is
    // null.
    if (file != nullptr)
        fclose(file);
}

int NStreamMgr::OpenWithInfo(const char* name, FILE** stream, int& size, int& offset, const char*& container,
                             EStreamSource kind)
{
    size = -1;
    offset = -1;
    if (stream == nullptr)
        return 2;
    NString folderPath;
    int index = -1;
    FILE* file = nullptr;
    const int opened = Open(name, kind, &file, index, folderPath);
    // Open's 1 or 2 passes straight through, with size and offset left at -1.
    if (opened != 0)
        return opened;
    // Measuring happens before the stream is handed out, on the same open stream.
    DescribeFile(index, name, file, folderPath, size, offset, container);
    *stream = file;
    return 0;
}

void NStreamMgr::DescribeFile(int index, const char* name, FILE* file, const NString& folderPath, int& size,
                              int& offset, const char*& container)
{
    // A pack sets size and offset itself; container changes only when the pack reports success.
    if (sources[index].pack != nullptr)
    {
        const char* packPath = nullptr;
        if (sources[index].pack->GetFileInfo(name, size, offset, packPath))
            container = packPath;
        return;
    }
    const int64_t fileSize = GetFileSize(file);
    // A loose file too large for an int leaves size and offset at -1 and container untouched.
    if (fileSize < 0 || fileSize > INT_MAX)
        return;
    size = static_cast<int>(fileSize);
    // A loose file is its own container, so its data starts at byte 0.
    offset = 0;
    container = KeepContainer(folderPath.c_str());
}

const char* NStreamMgr::KeepContainer(const char* path)
{
    // The path must outlive the lookup (a streaming reader reopens it
    // later), so it is kept here, once per distinct path.
    for (const char* kept : looseContainers)
    {
        if (strcmp(kept, path) == 0)
            return kept;
    }
    // The copy belongs to looseContainers and is freed only by CloseAllSources.
    char* const copy = StringCopy(path, -1);
    looseContainers.push(copy);
    return copy;
}

void NStreamMgr::ListFiles(NUtilVector<NString>& out, const char* pattern, bool flag) const
{
    // Sources are listed in the order they were added, so a name held by two sources appears
    // twice.
    for (const StreamSource& source : sources)
    {
        if (source.pack != nullptr)
            source.pack->ListFiles(out, pattern);
        else
            ListAllFiles(source.folder, pattern, out, flag, nullptr);
    }
}

void NStreamMgr::AddSourceFolder(const char* path)
{
    if (path == nullptr)
        return;
    const size_t length = strlen(path);
    StreamSource source;
    // "data" becomes "data/", "data/" stays as it is, and "" stays empty for the working
    // directory.
    source.folder = StringCat(path, length > 0 && path[length - 1] != '/' ? "/" : "");
    sources.push(source);
}

void NStreamMgr::AddSourcePack(const char* path)
{
    // An empty path or a missing file adds no source.
    if (path == nullptr || path[0] == 0 || !FileExists(path))
        return;
    StreamSource source;
    source.pack = new NPackFile();
    // A pack that cannot be read properly is still a source; it just holds
    // nothing (the failure is reported by the pack).
    source.pack->OpenForRead(path);
    sources.push(source);
}

void NStreamMgr::Release(StreamSource& source)
{
    if (source.pack != nullptr)
    {
        source.pack->Close();
        delete source.pack;
    }
    delete[] source.folder;
    // The reset leaves both pointers null, so the slot owns nothing after release.
    source = StreamSource();
}

void NStreamMgr::RemoveSourceFolder(const char* path)
{
    // Walking backwards keeps unvisited indices valid across erase. Matching is exact against the
    // stored folder, so "data" never matches a source added as "data" (stored as "data/").
    for (uint32_t i = sources.count; path != nullptr && i-- > 0;)
    {
        if (sources[i].folder != nullptr && strcmp(sources[i].folder, path) == 0)
        {
            Release(sources[i]);
            sources.erase(i, 1);
        }
    }
}

void NStreamMgr::RemoveSourcePack(const char* path)
{
    for (uint32_t i = sources.count; path != nullptr && i-- > 0;)
    {
        if (sources[i].pack != nullptr && strcmp(sources[i].pack->GetPath(), path) == 0)
        {
            Release(sources[i]);
            sources.erase(i, 1);
        }
    }
}

void NStreamMgr::CloseAllSources()
{
    // Releasing every source and freeing the kept paths invalidates all container pointers handed
    // out earlier.
    for (StreamSource& source : sources)
        Release(source);
    sources.clear();
    for (char* path : looseContainers)
        delete[] path;
    looseContainers.clear();
}

bool NStreamMgr::DumpAllContent(const NUtilVector<NString>& excluded) const
{
    bool all = true;
    for (const StreamSource& source : sources)
    {
        if (source.pack != nullptr)
            all = source.pack->DumpAllContent(excluded) && all;
    }
    return all;
}
