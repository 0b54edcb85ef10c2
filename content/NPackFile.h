#pragma once

// A pack (".npk"): one disk file holding many content files under their names,
// with a directory at its end. Packs are read by the content sources; the same
// class builds, edits and compacts them for the tools.
//
// Layout, all numbers little-endian:
//   header (16 bytes): ".npk", version u16 (2), reserved u16, directory offset
//     u32, directory size u32 (entries x 256). The legacy header (12 bytes) is
//     "npk." followed directly by the directory offset and size.
//   the stored files' bytes, back to back;
//   the directory: 256-byte entries of name (248 bytes, NUL-terminated, zero
//     filled), data offset u32 and data size u32.

#include "core/NString.h"
#include "core/NUtilVector.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One directory entry, as stored.
struct NPackFileContent
{
    static constexpr unsigned NameSize = 248;
    static constexpr unsigned StoredSize = 256;

    char name[NameSize] = {};
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The in-memory image of the file header.
struct NPackFileHeader
{
    static constexpr uint32_t CurrentMagic = 0x6B706E2Eu; // ".npk" read little-endian
    static constexpr uint32_t LegacyMagic = 0x2E6B706Eu;  // "npk."
    static constexpr unsigned CurrentSize = 16;
    static constexpr unsigned LegacySize = 12;

    uint32_t magic = CurrentMagic;
    uint16_t version = 2;
    uint16_t reserved = 0;
    uint32_t directoryOffset = 0;
    uint32_t directorySize = 0;
};

class NPackFile
{
public:
    // Largest entry the engine handles: its size and size + 1 (the NUL a read
    // adds) must fit a 32-bit int.
    static constexpr uint32_t MaxEntrySize = 0x7FFFFFFEu;

    // Every byte a pack writes goes through this function; fwrite by default.
    // Tests replace it to simulate a full disk or an interruption.
    using WriteFunction = size_t (*)(const void* data, size_t size, FILE* stream);
    static void SetWriteFunction(WriteFunction function); // null restores fwrite

    NPackFile() = default;
    // Releases the stream without finishing: unfinished writes are abandoned and
    // the pack on disk stays as it was.
    ~NPackFile();

    NPackFile(const NPackFile&) = delete;
    NPackFile& operator=(const NPackFile&) = delete;

    // Opening. Each fails (false) when the pack is already open or the file
    // cannot be opened. A damaged pack opens; what cannot be trusted in it is
    // reported on stderr and left out.
    bool OpenForRead(const char* path);
    // Editing and writing work on a private copy next to the pack; the pack at
    // path itself only changes when Close replaces it with the finished pack.
    bool OpenForEdit(const char* path);
    bool OpenForWrite(const char* path);

    // Finishes a writable pack (compacted, header and directory written, put in
    // place of the old file by a rename, so an interruption leaves the old pack
    // whole), then releases the stream. False when not open or when finishing
    // fails; in that case the pack stays open and writable and may be retried.
    bool Close();
    // Writes the finished pack to a new path and closes, leaving the file the
    // pack was opened from untouched. Works for packs open for reading too.
    bool SaveAs(const char* path);

    bool IsOpen() const { return bOpen; }
    bool IsWritable() const { return bWritable; }
    const char* GetPath() const { return path.c_str(); }
    const NPackFileHeader& GetHeader() const { return header; }
    const NUtilVector<NPackFileContent>& GetDirectory() const { return directory; }

    // Lookups compare names without regard to ASCII case; the first entry in
    // directory order wins. All report absence on a closed pack, except Find
    // and GetEntryDetails, which read the directory kept in memory.
    int Find(const char* name) const;
    bool FileExistsP(const char* name) const;
    int GetFileSizeP(const char* name) const;
    // data: a new caller-owned array of size + 1 bytes ending in NUL.
    bool GetEntry(const char* name, void*& data, int& size);
    // The same by index; returns the next index, or 0 after the last entry or
    // for an index out of range (data null, size -1).
    int GetEntry(int index, void*& data, int& size);
    // name: a new caller-owned copy of the 248-byte name field.
    int GetEntryDetails(int index, char*& name, int& size) const;
    // container: the disk file that holds the data at offset; it stays valid
    // while the pack lives and is not reopened elsewhere.
    bool GetFileInfo(const char* name, int& size, int& offset, const char*& container) const;
    // Opens a new read-only stream that shows exactly the entry's bytes: it
    // starts at the entry's first byte and ends after its last one. Returns 0
    // with the stream set, 2 when the pack is closed or holds no such entry, 1
    // when the pack file cannot be opened again. The caller closes the stream.
    int popen(FILE** stream, const char* name) const;
    // Appends entry names in directory order; a pattern "*suffix" keeps only
    // names ending in suffix (ignoring case), any other pattern keeps all.
    void ListFiles(NUtilVector<NString>& out, const char* pattern) const;
    // Writes every entry not named in excluded (ignoring case) into the
    // per-user content dump folder. Names that are absolute, hold a ".."
    // segment or a backslash are refused. False when the pack is closed, the
    // folder cannot be formed or any entry could not be written.
    bool DumpAllContent(const NUtilVector<NString>& excluded) const;

    // Writing; each fails (false, nothing changed) unless the pack is open and
    // writable. Names must be 1 to 247 bytes long.
    bool AddEntryFromData(const char* name, const void* data, int size);
    bool AddEntryFromFile(const char* filePath, const char* name);
    // Removes the first entry of that name; its bytes go at the next compaction.
    bool DeleteEntry(const char* name);

private:
    bool Open(const char* path);
    void ReadInFile();
    bool StartWorkCopy(bool copyOriginal);
    bool AppendEntry(const char* name, FILE* source, uint32_t size, const void* data);
    bool WriteFinishedPack(const char* target);
    void ReleaseStream();
    bool CloseStream();
    void ClearDirectory();
    void AddToDirectory(const NPackFileContent& entry);
    bool ReadAt(uint64_t offset, void* buffer, size_t size) const;

    bool bOpen = false;
    bool bWritable = false;
    FILE* stream = nullptr;
    NString path;        // the pack's own path
    NString workPath;    // the file the entry data lives in now (the private copy while writable)
    NPackFileHeader header;
    NUtilVector<NPackFileContent> directory;
    NUtilVector<uint32_t> nameHashes; // case-folded hash of each entry's name, in directory order
    uint64_t appendOffset = NPackFileHeader::CurrentSize; // where the next added entry's bytes go
};
