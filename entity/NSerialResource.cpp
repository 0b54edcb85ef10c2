/*
 * Holds the saved state of entities as one definition node per GUID, in a lazily created single
 * instance. LoadFromDisk parses a whole file through ReadStore into a fresh map and swaps it in
 * only when every entry was read, so a damaged file leaves the previous state in place. SaveToDisk
 * writes a header and then the GUID-node pairs through an atomic file. GUID NoGUID is never
 * stored, and empty nodes are never written.
 */
#include "entity/NSerialResource.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "core/NLogger.h"

// Created by the first GetInstance and reset to null by DestroyInstance, so a later GetInstance
// builds a fresh, empty store.
NSerialResource* NSerialResource::Instance = nullptr;

namespace
{
constexpr char Magic[4] = {'.', 'n', 's', 'd'};
// The version this code writes. ReadStore also accepts 1.0, whose entries it skips, and any later
// version, whose entries it reads as nodes.
constexpr uint16_t WrittenMajor = 1;
constexpr uint16_t WrittenMinor = 1;

// The least bytes one entry can take, so that a count the file cannot hold is
// refused before any entry is read: a 1.0 entry is a GUID and a pair count,
// a 1.1 entry a GUID and a node record (a name length and two counts); a 1.0
// pair is two string lengths.
constexpr size_t MinEntryBytesV10 = 8;
constexpr size_t MinEntryBytesV11 = 16;
constexpr size_t MinPairBytes = 8;

struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Little-endian: 0x0102 is written as the bytes 02 then 01.
bool WriteUInt16(FILE* file, uint16_t value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>(value >> 8)};
    return fwrite(bytes, 1, 2, file) == 2;
}

bool WriteUInt32(FILE* file, uint32_t value)
{
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFF),
        static_cast<unsigned char>((value >> 8) & 0xFF),
        static_cast<unsigned char>((value >> 16) & 0xFF),
        static_cast<unsigned char>((value >> 24) & 0xFF),
    };
    return fwrite(bytes, 1, 4, file) == 4;
}

bool HoldsAnything(const NDefFileNode& node)
{
    return node.KeyValues.count > 0 || node.Children.count > 0;
}

// Reads a whole ".nsd" file into `out`. False at the first damage, with the
// reason recorded in the reader.
bool ReadStore(NDefFile::CookedReader& in, NUtilMap<NDefFileNode, uint32_t>& out)
{
    int32_t magic = 0;
    uint16_t major = 0;
    uint16_t minor = 0;
    int32_t entryCount = 0;
    // Header: 4 magic bytes, two 16-bit version numbers and a 32-bit entry count, 12 bytes in all.
    if (!in.ReadInt32(magic) || !in.ReadUInt16(major) || !in.ReadUInt16(minor) || !in.ReadInt32(entryCount))
        return false;
    // Magic[0] goes in the low byte, matching the byte-by-byte fwrite of Magic in SaveToDisk.
    const uint32_t expectedMagic = static_cast<uint32_t>(static_cast<unsigned char>(Magic[0])) |
                                   (static_cast<uint32_t>(static_cast<unsigned char>(Magic[1])) << 8) |
                                   (static_cast<uint32_t>(static_cast<unsigned char>(Magic[2])) << 16) |
                                   (static_cast<uint32_t>(static_cast<unsigned char>(Magic[3])) << 24);
    if (static_cast<uint32_t>(magic) != expectedMagic)
        return in.Fail("not a saved-state file (wrong magic)");

    // Versions compare as signed 16-bit numbers.
    const int16_t signedMajor = static_cast<int16_t>(major);
    const int16_t signedMinor = static_cast<int16_t>(minor);
    const bool pairsOnly = signedMajor == 1 && signedMinor == 0;
    // 1.0 is pairsOnly; 1.1 and 2.0 read as nodes; a minor of 0xFFFF becomes -1, which is neither,
    // so the file is refused.
    const bool nodes = (signedMajor == 1 && signedMinor > 0) || signedMajor > 1;
    if (!pairsOnly && !nodes)
        return in.Fail("an unknown version of the saved-state file");

    if (entryCount < 0)
        return in.Fail("a negative entry count");
    // This is only a lower bound, so it is cheap to check: 1000 node entries need at least 16000
    // bytes left.
    const size_t leastBytes = static_cast<size_t>(entryCount) * (nodes ? MinEntryBytesV11 : MinEntryBytesV10);
    if (leastBytes > in.Remaining())
        return in.Fail("the entry count is more than the file holds");

    NDefFileNode unkept;
    for (int32_t i = 0; i < entryCount; ++i)
    {
        int32_t guidBits = 0;
        if (!in.ReadInt32(guidBits))
            return false;
        const uint32_t guid = static_cast<uint32_t>(guidBits);
        if (pairsOnly)
        {
            int32_t pairCount = 0;
            if (!in.ReadInt32(pairCount))
                return false;
            if (pairCount < 0)
                return in.Fail("a negative pair count");
            if (static_cast<size_t>(pairCount) * MinPairBytes > in.Remaining())
                return in.Fail("a pair count is more than the file holds");
            // Counted in 64 bits, because twice a large pairCount would overflow int32_t. The
            // strings are read only to step past them, so a 1.0 file loads as an empty store.
            for (int64_t p = 0; p < int64_t{pairCount} * 2; ++p)
            {
                const char* text = nullptr;
                int32_t length = 0;
                if (!in.ReadString(text, length))
                    return false;
            }
            continue;
        }
        // Read straight into its slot (a later entry of the same GUID wins);
        // the entry of the no-GUID slot is read and dropped.
        NDefFileNode& slot = guid == NSerialResource::NoGUID ? unkept : out[guid];
        // Clears whatever an earlier entry of the same GUID left, so that the later entry replaces
        // it instead of merging into it.
        slot.Empty();
        slot.bInvalid = false;
        if (!NDefFile::LoadCooked_Node(in, slot))
            return false;
    }
    return true;
}
} // namespace

NSerialResource* NSerialResource::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NSerialResource();
    return Instance;
}

void NSerialResource::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NSerialResource::~NSerialResource() = default;

void NSerialResource::Clear()
{
    savedData.clear();
}

void NSerialResource::SetSerialData(uint32_t guid, const NDefFileNode& node)
{
    if (guid == NoGUID)
        return;
    savedData.insert(node, guid);
}

const NDefFileNode& NSerialResource::GetSerialData(uint32_t guid) const
{
    const auto* stored = guid == NoGUID ? nullptr : savedData.find(guid);
    // An unknown GUID yields the shared dummy node, so callers always receive a node to apply.
    return stored != nullptr ? stored->value : NDefFileNode::GetDummyNode();
}

bool NSerialResource::HasSerialData(uint32_t guid) const
{
    return guid != NoGUID && savedData.exists(guid);
}

bool NSerialResource::LoadFromDisk(const char* path, NString* error)
{
    const auto fail = [error](const char* reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    // A missing file empties the store yet still returns false, with its reason.
    if (path == nullptr || !FileExists(path))
    {
        // No file is no saved state, not damage.
        Clear();
        return fail("the file does not exist");
    }
    const FilePtr file(OpenRegularFile(path));
    // On this failure and the ones below, savedData is left as it was.
    if (!file)
        return fail("the file could not be opened");
    const int64_t size = GetFileSize(file.get());
    if (size < 0)
        return fail("the file could not be measured");

    // The reader is bounded by the file size, which is what Remaining measures in the count
    // checks.
    NDefFile::CookedReader in(file.get(), static_cast<size_t>(size));
    NUtilMap<NDefFileNode, uint32_t> loaded;
    if (!ReadStore(in, loaded))
        return fail(in.Error() != nullptr ? in.Error() : "the file could not be read");
    // The entries are all there: a player's saved state is kept, and what
    // follows them is only mentioned.
    if (in.Remaining() != 0)
        NLogger::ReportProblem(("Saved state \"" + std::string(path) + "\": " + std::to_string(in.Remaining()) +
                                " bytes after the last entry are ignored")
                                   .c_str());

    // Only a file read whole replaces what the store held.
    std::swap(savedData.root, loaded.root);
    // The old contents leave with loaded when it goes out of scope.
    std::swap(savedData.count, loaded.count);
    return true;
}

bool NSerialResource::SaveToDisk(const char* path) const
{
    NAtomicFile out(path);
    FILE* const file = out.Stream();
    if (file == nullptr)
        return out.CommitOrReport(false);
    // The count comes before the entries, so a first pass counts with the same filter the writing
    // pass uses. This keeps the header equal to the number of entries that follow.
    uint32_t written = 0;
    for (NUtilMapConstIter<NDefFileNode, uint32_t> it(savedData); it.onEntry(); it.next())
    {
        if (it.current->key != NoGUID && HoldsAnything(it.current->value))
            ++written;
    }
    bool ok = fwrite(Magic, 1, 4, file) == 4 && WriteUInt16(file, WrittenMajor) && WriteUInt16(file, WrittenMinor) &&
              WriteUInt32(file, written);
    // Once a write fails, ok stops the loop, and CommitOrReport receives false.
    for (NUtilMapConstIter<NDefFileNode, uint32_t> it(savedData); ok && it.onEntry(); it.next())
    {
        if (it.current->key == NoGUID || !HoldsAnything(it.current->value))
            continue;
        ok = WriteUInt32(file, it.current->key) && NDefFile::SaveCooked_Node(file, it.current->value);
    }
    return out.CommitOrReport(ok);
}
