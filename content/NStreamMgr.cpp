#include "content/NStreamMgr.h"

#include "content/NPackFile.h"
#include "core/NFileIO.h"
#include "core/NText.h"

#include <climits>
#include <cstring>

NStreamMgr* NStreamMgr::Instance = nullptr;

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
// Size of a loose file, or -1 when it cannot be measured or an int cannot count it.
int LooseFileSize(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return -1;
    const int64_t size = GetFileSize(file);
    fclose(file);
    return size >= 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
}

// Whole-file read of a loose file; a NUL always follows the data.
bool ReadLooseFile(const char* path, char*& data, int& size)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    const int length = ReadFileToBuffer(file, data);
    fclose(file);
    if (length < 0)
        return false;
    size = length;
    return true;
}
} // namespace

// The search proper. For a folder source that holds the name, folderPath
// receives the joined path; it is the caller's own, so lookups may nest.
int NStreamMgr::FindSource(const char* name, EStreamSource kind, NString& folderPath) const
{
    if (name == nullptr)
        return -1;
    const bool packs = kind == StreamSource_Any || kind == StreamSource_Pack;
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
            NString joined(source.folder);
            joined += name;
            if (FileExists(joined.c_str()))
            {
                folderPath = joined;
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
    const int index = FindSource(name, kind, folderPath);
    if (index < 0)
        return -1;
    if (sources[index].pack != nullptr)
        return sources[index].pack->GetFileSizeP(name);
    return LooseFileSize(folderPath.c_str());
}

bool NStreamMgr::ReadContentsAlloc(const char* name, void*& data, int& size, EStreamSource kind, bool terminate) const
{
    char* bytes = nullptr;
    const bool ok = ReadContentsAllocChar(name, bytes, size, kind, terminate);
    data = bytes;
    return ok;
}

bool NStreamMgr::ReadContentsAllocChar(const char* name, char*& data, int& size, EStreamSource kind,
                                       bool) const
{
    data = nullptr;
    size = -1;
    NString folderPath;
    const int index = FindSource(name, kind, folderPath);
    if (index < 0)
        return false;
    if (sources[index].pack != nullptr)
    {
        void* bytes = nullptr;
        const bool ok = sources[index].pack->GetEntry(name, bytes, size);
        data = static_cast<char*>(bytes);
        return ok;
    }
    return ReadLooseFile(folderPath.c_str(), data, size);
}

int NStreamMgr::sopen(FILE** stream, const char* name, EStreamSource kind) const
{
    NString folderPath;
    const int index = FindSource(name, kind, folderPath);
    if (index < 0 || stream == nullptr)
        return 2;
    if (sources[index].pack != nullptr)
        return sources[index].pack->popen(stream, name);
    FILE* file = fopen(folderPath.c_str(), "rb");
    if (file == nullptr)
        return 1;
    *stream = file;
    return 0;
}

void NStreamMgr::GetFileInfo(const char* name, int& size, int& offset, const char*& container, EStreamSource kind)
{
    size = -1;
    offset = -1;
    NString folderPath;
    const int index = FindSource(name, kind, folderPath);
    if (index < 0)
        return;
    if (sources[index].pack != nullptr)
    {
        const char* packPath = nullptr;
        if (sources[index].pack->GetFileInfo(name, size, offset, packPath))
            container = packPath;
        return;
    }
    const int fileSize = LooseFileSize(folderPath.c_str());
    if (fileSize < 0)
        return;
    // The path must outlive this call (a streaming reader reopens it later),
    // so it is kept here, once per distinct path.
    const char* kept = nullptr;
    for (const char* path : looseContainers)
    {
        if (strcmp(path, folderPath.c_str()) == 0)
            kept = path;
    }
    if (kept == nullptr)
    {
        char* copy = StringCopy(folderPath.c_str(), -1);
        looseContainers.push(copy);
        kept = copy;
    }
    size = fileSize;
    offset = 0;
    container = kept;
}

void NStreamMgr::ListFiles(NUtilVector<NString>& out, const char* pattern, bool flag) const
{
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
    source.folder = StringCat(path, length > 0 && path[length - 1] != '/' ? "/" : "");
    sources.push(source);
}

void NStreamMgr::AddSourcePack(const char* path)
{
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
    source = StreamSource();
}

void NStreamMgr::RemoveSourceFolder(const char* path)
{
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
