#pragma once
// NSerialResource: the process-wide store of saved entity state by GUID, and
// its ".nsd" file. Each entry is the store's own copy of one entity's saved
// state: an unnamed node whose children are the serial components' parts.
//
// The ".nsd" file, little-endian, fields back to back:
//   magic ".nsd", major (uint16) 1, minor (uint16) 1, entry count (int32),
//   then per entry in ascending GUID order: GUID (uint32) and one node record
//   of the cooked definition format with its subtree.
// Version 1.0 files are read too: their entries (GUID, int32 pair count, pairs
// of uint32-length strings) hold nothing that is kept.

#include <cstdint>

#include "content/NDefFile.h"
#include "core/NString.h"
#include "core/NUtilMap.h"

class NSerialResource
{
public:
    // The GUID of an entity that was given none. Such entities are not one
    // entity, so nothing is ever saved or restored under it.
    static constexpr uint32_t NoGUID = 0xFFFFFFFFu;

    static NSerialResource* Instance;
    // The store, created on first use.
    static NSerialResource* GetInstance();
    // Deletes the store (shutdown, tests); a later use creates an empty one.
    static void DestroyInstance();

    NSerialResource() = default;
    virtual ~NSerialResource();
    NSerialResource(const NSerialResource&) = delete;
    NSerialResource& operator=(const NSerialResource&) = delete;

    // Replaces the store's contents with those of the file at path. A missing
    // file empties the store (there is no saved state) and returns false. A
    // damaged file, a foreign file or an unknown version returns false with the
    // reason in error (when given) and leaves the store exactly as it was.
    virtual bool LoadFromDisk(const char* path, NString* error = nullptr);
    // Writes every entry that holds anything to path through the atomic
    // writer, so a failed save leaves the previous file whole. False
    // when the file could not be written completely.
    virtual bool SaveToDisk(const char* path) const;
    // Removes every entry.
    virtual void Clear();

    // Stores a copy of node under guid, replacing what was there; NoGUID is ignored.
    void SetSerialData(uint32_t guid, const NDefFileNode& node);
    // The node stored under guid, or the invalid placeholder node.
    const NDefFileNode& GetSerialData(uint32_t guid) const;
    // Whether anything, an empty node included, is stored under guid.
    bool HasSerialData(uint32_t guid) const;

    // Saved state by GUID, in ascending unsigned GUID order.
    NUtilMap<NDefFileNode, uint32_t> savedData;
};
