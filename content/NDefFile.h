#pragma once
// Definition trees: NDefFileNode is one named node with text attributes and
// child nodes in file order; NDefFile is a whole tree, read from and written to
// cooked ".ndd" files, or built from an INI or XML file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

class NDefFileNodeIterator;
class NXMLTree;

class NDefFileNode
{
public:
    // Set only on the shared placeholder that failed lookups return.
    bool bInvalid = false;
    NHashedString NodeName;
    NUtilMap<NString, NHashedString> KeyValues;
    NUtilVector<NDefFileNode> Children;

    NDefFileNode() = default;
    NDefFileNode(const NDefFileNode& other);
    NDefFileNode& operator=(const NDefFileNode& other);
    ~NDefFileNode() = default;

    // The `index`-th child (0 = first) named `name`, in child order; the
    // placeholder node, flagged invalid, when there is none.
    const NDefFileNode& GetChildByName(NHashedString name, int index = 0) const;

    // The value under `key`, or the shared empty text when the node has none.
    const NString& GetKeyValue(NHashedString key) const;

    NDefFileNodeIterator IterBegin(NHashedString name) const;

    // The shared placeholder node, always returned with bInvalid set. Read-only.
    static const NDefFileNode& GetDummyNode();

    // Removes every attribute and child; the name and the flag stay.
    void Empty();
};

// Visits the children of one node that carry one name, in child order:
//     for (auto it = node.IterBegin(name); it(); it.Advance()) use(it.Get());
class NDefFileNodeIterator
{
public:
    NHashedString ChildName;
    int32_t Index = 0;
    const NDefFileNode* Parent = nullptr;

    // The next matching child at Index or later (Index moves onto it), or the
    // placeholder node when none is left.
    const NDefFileNode& Get();
    bool operator()();
    void Advance() { ++Index; }
};

class NDefFile
{
public:
    NDefFileNode Root;

    // Deepest node a cooked file or a builder may hold (the root is depth 0).
    // Real definitions are a handful of levels deep; the limit keeps a hostile
    // file from exhausting the stack of the recursive reader and copies.
    static constexpr int MaxDepth = 128;

    // Reads the fields of a cooked definition from bytes held in memory, or
    // from an open file up to a known number of bytes. Every read is bounded
    // by the bytes left: a length or count that the remaining bytes cannot
    // hold makes the read fail instead of reading past the end.
    class CookedReader
    {
    public:
        CookedReader(const void* data, size_t size);
        // At most `size` bytes from the file's current position on.
        CookedReader(FILE* file, size_t size);

        bool ReadUInt16(uint16_t& value);
        bool ReadInt32(int32_t& value);
        // A string: a signed 32-bit length and that many bytes. `text` points
        // to a NUL-terminated copy owned by the reader, valid until the next
        // string is read.
        bool ReadString(const char*& text, int32_t& length);

        size_t Position() const { return pos; }
        size_t Remaining() const { return size - pos; }

        // Records the first reason the data was refused; returns false.
        bool Fail(const char* reason);
        // Why the data was refused, or null.
        const char* Error() const { return error; }

    private:
        bool Take(void* out, size_t count);

        const unsigned char* data = nullptr;
        FILE* file = nullptr;
        size_t size;
        size_t pos = 0;
        std::unique_ptr<char[]> scratch;
        size_t scratchSize = 0;
        const char* error = nullptr;
    };

    // Empties Root and fills it from the cooked file `path`, found through the
    // content sources (a pack entry is read as a bounded copy). False when the
    // file is missing or damaged, with the reason in `error` when given; Root
    // is then left empty and unnamed, never half read.
    bool LoadCooked(const char* path, NString* error = nullptr);
    // The same from a cooked file's bytes in memory.
    bool LoadCookedFromMemory(const void* data, size_t size, NString* error = nullptr);

    // Writes the tree to the disk file `path` as ".ndd" through the atomic
    // writer. False (the old file untouched) when it could not be written.
    bool SaveCooked(const char* path) const;

    // Empty Root and fill it from an INI or XML file found through the content
    // sources. False when the file is missing or the tree is too deep.
    bool BuildFromINIFile(const char* path);
    // A damaged XML file (malformed, or nested too deeply) is reported with
    // its name, line, column and reason through the log and, when the game
    // cannot run without it (required), through the message box too; the
    // tree stays empty.
    bool BuildFromXMLFile(const char* path, bool required = false);
    // The recursive steps of BuildFromXMLFile: one element's attributes and
    // child elements into `node`, and a list of elements as children of `node`.
    static bool BuildFromXMLFile_Tree(NDefFileNode& node, const NXMLTree& element);
    static bool BuildFromXMLFile_TreeArray(NDefFileNode& node, const NUtilVector<NXMLTree*>& elements);

    // One node record with its subtree, added to `node` (callers pass an empty
    // node). False on damaged data; `node` may then hold part of the record,
    // so callers discard it.
    static bool LoadCooked_Node(CookedReader& in, NDefFileNode& node, int depth = 0);
    // The same from an open file at its current position, bounded by the end of
    // the file; on success the file is left just after the record, on failure
    // where it was.
    static bool LoadCooked_Node(FILE* file, NDefFileNode& node);
    static bool LoadCooked_String(CookedReader& in, const char*& text, int32_t& length);

    static bool SaveCooked_Node(FILE* file, const NDefFileNode& node);
    static bool SaveCooked_String(FILE* file, const NString& text);
    static bool SaveCooked_HashedString(FILE* file, NHashedString name);
    static bool SaveCooked_Chars(FILE* file, const char* text, int32_t length);
};
