#pragma once
// NProgramCache: the device's linked programs, kept between runs.
//
// Building a program from GLSL costs the driver a compile of each stage and a
// link, and a software driver also sets its compiler up once per process (some
// 25 ms) on the first compile. A driver that offers program binaries hands a
// linked program back as bytes; kept in a file in the per-user folder, they
// let the next start load each program with one call and no compiler at all.
//
// An entry is found by a hash of what the program is built from (both stages'
// sources and the attribute bound to location 0); the file as a whole belongs
// to one device (vendor, renderer, versions and binary formats), and a file
// written for another device is set aside unread. A binary the driver refuses
// (an updated driver of the same name) is built from its sources again and
// replaced, and its GL error is taken so that nobody else reads it as theirs.
// The file is only ever a cache: missing, unreadable or damaged, the
// programs are built from their sources as without it, with one line in the
// log for a damaged or unreadable file.
//
// The file a run leaves holds only the programs that run built or loaded:
// those of effects changed or gone since an earlier run are dropped by its
// last save instead of being read at every start for ever. Saves before the
// last keep what the run has not loaded yet (a room's effects load after the
// start-up's save). A run that loads everything and finds nothing stale
// writes nothing.
//
// File layout, little-endian: "NPRG", u32 version (2), u64 device hash, u32
// entry count, u32 zero; then per entry u64 key, u32 binary format, u32 length,
// u64 hash of the entry (key, format, length and bytes, as written), and the
// bytes. Version 1 hashed the bytes alone; its files are refused and rebuilt.

#include "core/NString.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NProgramCache
{
public:
    struct Entry
    {
        uint32_t format = 0;
        std::vector<uint8_t> bytes;
        // Not stored: whether this run built or loaded the program.
        bool used = false;
    };
    using Entries = std::map<uint64_t, Entry>;

    // Bounds on what a file may ask for: more entries than any set of effects
    // has passes, binaries far beyond any a driver makes for these programs.
    static constexpr uint32_t MaxEntries = 4096;
    static constexpr uint32_t MaxBinaryBytes = 4u << 20;
    static constexpr size_t MaxFileBytes = size_t{64} << 20;

    // 64-bit FNV-1a, continued from seed (the hash of what came before).
    static uint64_t Hash(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);
    // The key of a program built from these stages with attribute (empty:
    // none) bound to location 0.
    static uint64_t Key(const char* vertex, size_t vertexSize, const char* fragment, size_t fragmentSize,
                        const char* attribute);

    // The file's bytes for device; entries in key order.
    static std::vector<uint8_t> Serialise(uint64_t device, const Entries& entries);
    enum class ParseResult
    {
        Read,          // entries hold the file's
        OtherDevice,   // a well-formed header for another device: nothing read
        Damaged,       // error says what; nothing read
    };
    static ParseResult Parse(const uint8_t* data, size_t size, uint64_t device, Entries& entries,
                             std::string& error);

    // Uses the file at path (empty: none) for the device whose context is
    // current: reads it when the driver can load binaries. Called again, it
    // starts over from the new file (what was not saved is dropped) with its
    // counts at zero.
    void Open(const NString& path);
    // Forgets every entry and the file; nothing is saved until Open.
    void Close();
    bool IsOpen() const { return usable; }

    // A new program linked from the binary kept under key; 0 when none is
    // kept or the driver refuses it (it is then forgotten, the file rewritten
    // at the next save, and no GL error of the refusal is left set).
    GLuint Load(uint64_t key);
    // Asks the driver to keep program's binary retrievable: before its link.
    void PrepareLink(GLuint program) const;
    // Keeps the binary of program, just linked from source, under key.
    void Keep(uint64_t key, GLuint program);
    // Writes the file when an entry was kept or forgotten since it was read.
    // False when a write was due and failed (reported in the log).
    bool Save();
    // The run's last save: drops the entries this run neither built nor
    // loaded, then saves as above (a dropped entry is a change).
    bool SaveAsRunEnds();

    // What was done since Open.
    struct Counts
    {
        int loaded = 0;
        int refused = 0;
        int kept = 0;
        int saves = 0;
    };
    const Counts& GetCounts() const { return counts; }
    size_t Size() const { return entries.size(); }

private:
    // The device whose context is current, offering formats binary formats:
    // vendor, renderer, versions and the formats, hashed.
    static uint64_t CurrentDevice(GLint formats);
    // The hash an entry's head in the file carries.
    static uint64_t EntryHash(uint64_t key, uint32_t format, const uint8_t* bytes, uint32_t length);
    void Read();
    // Forgets the entries this run neither built nor loaded.
    void DropUnused();

    NString path;
    uint64_t device = 0;
    bool usable = false;
    bool changed = false;
    Entries entries;
    Counts counts;
};
