#pragma once

// The ordered list of content sources (folders on disk and open packs) through
// which every content file is found. A name is looked up source by source in
// the order the sources were added; the first source that holds it supplies
// the file and later sources are never consulted for it.

#include "core/NString.h"
#include "core/NUtilVector.h"

#include <cstdio>

class NPackFile;

// Which kinds of source a lookup may use.
enum EStreamSource
{
    StreamSource_Any = 0,
    StreamSource_Folder = 1,
    StreamSource_Pack = 2,
};

class NStreamMgr
{
public:
    // One source: exactly one of the two is set. A non-empty folder path ends
    // in '/'; the empty folder "" is the working directory.
    struct StreamSource
    {
        NPackFile* pack = nullptr; // owned, open for reading
        char* folder = nullptr;    // owned copy of the folder path
    };

    static NStreamMgr* Instance;
    static NStreamMgr* GetInstance();
    // Closes every source and deletes the manager (shutdown and tests).
    static void DestroyInstance();

    NStreamMgr() = default;
    ~NStreamMgr();
    NStreamMgr(const NStreamMgr&) = delete;
    NStreamMgr& operator=(const NStreamMgr&) = delete;

    // Names are as stored in a pack or relative to a folder source ('/'
    // separators, no leading '/'); pack names compare ignoring case, folder
    // names as the file system does. A name that would leave a folder
    // (absolute, "..", backslash) is never found in a folder source.

    // Index of the first source that holds the name, or -1. The bool argument
    // has no effect.
    int FindSource(const char* name, bool = false, EStreamSource kind = StreamSource_Any) const;
    bool FileExistsS(const char* name, EStreamSource kind = StreamSource_Any) const;
    // The file's size in bytes, or -1 when no source holds it (or it is too
    // large for an int).
    int GetFileSizeS(const char* name, EStreamSource kind = StreamSource_Any) const;
    // Reads the whole file into a new caller-owned array (released with
    // delete[]). A NUL always follows the data, so terminate asks for nothing
    // extra. data null and size -1 when no source holds the file or it cannot
    // be read.
    bool ReadContentsAlloc(const char* name, void*& data, int& size, EStreamSource kind = StreamSource_Any,
                           bool terminate = false) const;
    bool ReadContentsAllocChar(const char* name, char*& data, int& size, EStreamSource kind = StreamSource_Any,
                               bool terminate = false) const;
    // Opens a binary read stream on the file: 0 with the stream set, 2 when no
    // source holds it (stream untouched), 1 when it cannot be opened. A stream
    // from a pack shows exactly the entry's bytes. The caller closes it.
    int sopen(FILE** stream, const char* name, EStreamSource kind = StreamSource_Any) const;
    // Size, byte offset and the disk file (container) holding the data; size
    // and offset -1 (container untouched) when no source holds the file. The
    // container text stays valid until the sources are closed.
    void GetFileInfo(const char* name, int& size, int& offset, const char*& container,
                     EStreamSource kind = StreamSource_Any);
    // sopen and GetFileInfo with one lookup and one opening, for a reader
    // that needs both: the answer and the stream as sopen gives them and,
    // with the stream, the size, offset and container as GetFileInfo does
    // (size and offset -1 when there is no stream).
    int OpenWithInfo(const char* name, FILE** stream, int& size, int& offset, const char*& container,
                     EStreamSource kind = StreamSource_Any);
    // Appends, source by source, the names each source offers for the pattern:
    // a pack's entry names, a folder's matching paths carrying the folder
    // prefix. A name in several sources is listed once per source. The bool
    // argument has no effect.
    void ListFiles(NUtilVector<NString>& out, const char* pattern, bool = false) const;

    // Appends a folder source ('/' added to a non-empty path without one); the
    // folder need not exist. A null path is ignored.
    void AddSourceFolder(const char* path);
    // Opens the pack for reading and appends it; a missing file is ignored.
    void AddSourcePack(const char* path);
    // Remove every source whose folder, respectively pack path, equals path.
    void RemoveSourceFolder(const char* path);
    void RemoveSourcePack(const char* path);
    void CloseAllSources();

    // Writes every pack source's entries, except the excluded names, into the
    // per-user content dump folder. Folder sources are not dumped.
    bool DumpAllContent(const NUtilVector<NString>& excluded) const;

    const NUtilVector<StreamSource>& GetSources() const { return sources; }

private:
    int FindSource(const char* name, EStreamSource kind, NString& folderPath, FILE** opened = nullptr) const;
    // sopen's answer and stream, with the source index it came from and, for
    // a folder source, the joined path.
    int Open(const char* name, EStreamSource kind, FILE** stream, int& index, NString& folderPath) const;
    // GetFileInfo's answers for the file found in source index; a loose
    // file is measured on its open stream, left at its first byte.
    void DescribeFile(int index, const char* name, FILE* file, const NString& folderPath, int& size, int& offset,
                      const char*& container);
    const char* KeepContainer(const char* path);
    static void Release(StreamSource& source);

    NUtilVector<StreamSource> sources;
    NUtilVector<char*> looseContainers; // paths handed out by GetFileInfo for loose files
};
