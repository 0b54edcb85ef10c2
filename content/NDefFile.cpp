/*
 * Builds a tree of named nodes, each holding text attributes by key and an ordered list of
 * children, and moves it to and from a little-endian binary form or builds it from INI and XML
 * files. SaveCooked writes a four-byte magic word and two 16-bit version numbers, then SaveNode
 * emits each node depth-first as its name, its attribute count, its child count, its attribute
 * pairs and then its children. Reading mirrors this through CookedReader, which takes bytes from
 * memory or from a FILE limited to a byte count, keeps the first failure reason and reuses one
 * growing buffer for strings. Nesting is capped by NDefFile::MaxDepth when saving, reading and
 * building from XML. Lookups that find nothing return one shared flagged placeholder node, not
 * null.
 */
#include "content/NDefFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/types.h>
#include <utility>

#include "content/NINIFile.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "core/NAtomicFile.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"

namespace {

// Smallest records the reader can meet: an attribute is two string lengths, a
// child at least a name length and two counts. A count that the bytes left
// cannot hold even at this size is damage, found before any loop starts.
constexpr size_t MinAttributeBytes = 8;
constexpr size_t MinChildBytes = 12;

// Emits the value low byte first whatever the host order, e.g. 258 as 02 01 00 00; the unsigned
// cast keeps a negative value's bits, so -1 becomes FF FF FF FF. False on a short write.
bool WriteInt32(FILE* file, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits & 0xFF),
        static_cast<unsigned char>((bits >> 8) & 0xFF),
        static_cast<unsigned char>((bits >> 16) & 0xFF),
        static_cast<unsigned char>((bits >> 24) & 0xFF),
    };
    return fwrite(bytes, 1, 4, file) == 4;
}

// Low byte first, so 1 is written as 01 00, matching ReadUInt16.
bool WriteUInt16(FILE* file, uint16_t value)
{
    const unsigned char bytes[2] = {
        static_cast<unsigned char>(value & 0xFF),
        static_cast<unsigned char>((value >> 8) & 0xFF),
    };
    return fwrite(bytes, 1, 2, file) == 2;
}

// Written at the start of every cooked file, followed by the two version numbers; the loader reads
// all three past without comparing them.
constexpr char MagicWord[4] = {'.', 'n', 'd', 'd'};
constexpr uint16_t CurrentVersionMajor = 1;
constexpr uint16_t CurrentVersionMinor = 2;

// The root is saved at depth 0; one node nested deeper than MaxDepth fails the whole save, not
// just its branch.
bool SaveNode(FILE* file, const NDefFileNode& node, int depth)
{
    if (depth > NDefFile::MaxDepth)
        return false;
    if (!NDefFile::SaveCooked_HashedString(file, node.NodeName))
        return false;
    // Both counts precede the entries so the reader can check them against the bytes left before
    // it loops.
    if (!WriteInt32(file, node.KeyValues.count) ||
        !WriteInt32(file, static_cast<int32_t>(node.Children.count)))
        return false;
    // Each pair is the key's interned text followed by the value, both as a 32-bit length and then
    // the bytes.
    for (NUtilMapConstIter<NString, NHashedString> it(node.KeyValues); it.onEntry(); it.next())
    {
        if (!NDefFile::SaveCooked_HashedString(file, it.current->key) ||
            !NDefFile::SaveCooked_String(file, it.current->value))
            return false;
    }
    for (const NDefFileNode& child : node.Children)
    {
        if (!SaveNode(file, child, depth + 1))
            return false;
    }
    return true;
}

// Declared ahead because the element builder and the list builder call each other.
bool BuildXMLTreeArray(NDefFileNode& node, const NUtilVector<NXMLTree*>& elements, int depth);

// A null attribute is skipped; when two attributes share a name, the later one overwrites the
// earlier in KeyValues.
bool BuildXMLTree(NDefFileNode& node, const NXMLTree& element, int depth)
{
    for (const NXMLAttribute* attribute : element.Attributes)
    {
        if (attribute != nullptr)
            node.KeyValues[NHashedString(attribute->Name.c_str())] = attribute->Value;
    }
    return BuildXMLTreeArray(node, element.Children, depth + 1);
}

bool BuildXMLTreeArray(NDefFileNode& node, const NUtilVector<NXMLTree*>& elements, int depth)
{
    // The limit only trips when there are elements to add, so an element without children may sit
    // one level past MaxDepth; its attributes are still copied.
    if (elements.count > 0 && depth > NDefFile::MaxDepth)
        return false;
    for (const NXMLTree* element : elements)
    {
        if (element == nullptr)
            continue;
        // Filled in place: pushing a finished child would copy its subtree.
        node.Children.push(NDefFileNode());
        // The reference stays valid through the recursion, which only pushes into the child's own
        // Children, never into node.Children.
        NDefFileNode& child = node.Children[node.Children.count - 1];
        child.NodeName = NHashedString(element->Name.c_str());
        if (!BuildXMLTree(child, *element, depth))
            return false;
    }
    return true;
}

} // namespace

// ---- NDefFileNode ------------------------------------------------------------

NDefFileNode::NDefFileNode(const NDefFileNode& other)
    : bInvalid(other.bInvalid), NodeName(other.NodeName)
{
    // Both the attribute map and the children are copied in full, so the copy shares no subtree
    // with other.
    KeyValues.CopyDataFrom(other.KeyValues);
    Children.copyFrom(other.Children);
}

NDefFileNode& NDefFileNode::operator=(const NDefFileNode& other)
{
    if (&other == this)
        return *this;
    // Copied aside first: `other` may lie inside this node's own subtree, which
    // the assignment replaces.
    NDefFileNode copy(other);
    // The swaps move this node's old contents into copy, which takes them away when it goes out of
    // scope.
    std::swap(bInvalid, copy.bInvalid);
    std::swap(NodeName, copy.NodeName);
    std::swap(KeyValues.count, copy.KeyValues.count);
    std::swap(KeyValues.root, copy.KeyValues.root);
    std::swap(Children.count, copy.Children.count);
    std::swap(Children.capacity, copy.Children.capacity);
    std::swap(Children.minCapacity, copy.Children.minCapacity);
    std::swap(Children.fixed, copy.Children.fixed);
    std::swap(Children.items, copy.Children.items);
    return *this;
}

const NDefFileNode& NDefFileNode::GetDummyNode()
{
    // Made flagged and never written afterwards, so sharing it is safe.
    static const NDefFileNode dummy = [] {
        NDefFileNode node;
        node.bInvalid = true;
        return node;
    }();
    return dummy;
}

// index counts only children with that name: index 1 returns the second child called name. seen
// advances only on a name match because && stops early; a negative or too large index yields the
// placeholder.
const NDefFileNode& NDefFileNode::GetChildByName(NHashedString name, int index) const
{
    int seen = 0;
    for (const NDefFileNode& child : Children)
    {
        if (child.NodeName == name && seen++ == index)
            return child;
    }
    return GetDummyNode();
}

// A missing key returns one shared empty string, so a missing key and an empty value read the
// same.
const NString& NDefFileNode::GetKeyValue(NHashedString key) const
{
    static const NString dummyString;
    const auto* entry = KeyValues.find(key);
    return entry != nullptr ? entry->value : dummyString;
}

NDefFileNodeIterator NDefFileNode::IterBegin(NHashedString name) const
{
    // Index starts at 0; Get scans forward from it for the first child named ChildName.
    NDefFileNodeIterator it;
    it.ChildName = name;
    it.Index = 0;
    it.Parent = this;
    return it;
}

// NodeName and bInvalid are left as they were; minCapacity is reset so the emptied vector keeps no
// reserved size.
void NDefFileNode::Empty()
{
    KeyValues.clear();
    Children.free();
    Children.minCapacity = 0;
}

// ---- NDefFileNodeIterator ----------------------------------------------------

const NDefFileNode& NDefFileNodeIterator::Get()
{
    // Index is moved onto the found child, so calling Get again returns the same child without
    // scanning past it; a negative Index scans from the first child.
    if (Parent != nullptr)
    {
        for (uint32_t i = Index < 0 ? 0u : static_cast<uint32_t>(Index); i < Parent->Children.count; ++i)
        {
            if (Parent->Children[i].NodeName == ChildName)
            {
                Index = static_cast<int32_t>(i);
                return Parent->Children[i];
            }
        }
    }
    return NDefFileNode::GetDummyNode();
}

bool NDefFileNodeIterator::operator()()
{
    // By address, not by the flag: a copy of the placeholder kept in a tree is
    // still a child to visit.
    return &Get() != &NDefFileNode::GetDummyNode();
}

// ---- Reading -----------------------------------------------------------------

NDefFile::CookedReader::CookedReader(const void* bytes, size_t byteCount)
    : data(static_cast<const unsigned char*>(bytes)), size(bytes != nullptr ? byteCount : 0)
{
}

// A null stream gives a size of zero, so every Take fails instead of reading from null.
NDefFile::CookedReader::CookedReader(FILE* stream, size_t byteCount)
    : file(stream), size(stream != nullptr ? byteCount : 0)
{
}

// Only the first reason is kept: callers unwinding after a failure return Fail too and must not
// overwrite the real cause. Always false, so it can be returned directly.
bool NDefFile::CookedReader::Fail(const char* reason)
{
    if (error == nullptr)
        error = reason;
    return false;
}

// The bound is checked before anything is copied or read, so a failed Take leaves pos unchanged;
// the file path reads from the stream's current position, which must match where the reader
// started.
bool NDefFile::CookedReader::Take(void* out, size_t count)
{
    if (count > Remaining())
        return Fail("the file ends inside a record");
    if (count == 0)
        return true;
    if (file != nullptr)
    {
        if (fread(out, 1, count, file) != count)
            return Fail("the file could not be read");
    }
    else
    {
        memcpy(out, data + pos, count);
    }
    pos += count;
    return true;
}

bool NDefFile::CookedReader::ReadUInt16(uint16_t& value)
{
    unsigned char bytes[2];
    if (!Take(bytes, 2))
        return false;
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool NDefFile::CookedReader::ReadInt32(int32_t& value)
{
    unsigned char bytes[4];
    if (!Take(bytes, 4))
        return false;
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    value = static_cast<int32_t>(bits);
    return true;
}

// A length checked against the bytes left before any allocation means a damaged length cannot
// request more memory than the input holds. The scratch buffer only grows; text stays valid until
// the next ReadString on this reader. For a stored length of 3, scratch holds 4 bytes with a NUL
// at index 3.
bool NDefFile::CookedReader::ReadString(const char*& text, int32_t& length)
{
    int32_t stored = 0;
    if (!ReadInt32(stored))
        return false;
    if (stored < 0)
        return Fail("a string has a negative length");
    const size_t bytes = static_cast<size_t>(stored);
    if (bytes > Remaining())
        return Fail("a string runs past the end of the file");
    if (scratchSize < bytes + 1)
    {
        // nothrow turns an allocation failure into a recorded reason instead of an exception.
        char* grown = new (std::nothrow) char[bytes + 1];
        if (grown == nullptr)
            return Fail("out of memory");
        scratch.reset(grown);
        scratchSize = bytes + 1;
    }
    if (!Take(scratch.get(), bytes))
        return false;
    scratch[bytes] = 0;
    text = scratch.get();
    length = stored;
    return true;
}

bool NDefFile::LoadCooked_String(CookedReader& in, const char*& text, int32_t& length)
{
    return in.ReadString(text, length);
}

bool NDefFile::LoadCooked_Node(CookedReader& in, NDefFileNode& node, int depth)
{
    if (depth > MaxDepth)
        return in.Fail("nodes are nested too deeply");

    const char* text = nullptr;
    int32_t length = 0;
    if (!in.ReadString(text, length))
        return false;
    node.NodeName = NHashedString(text);

    int32_t attributeCount = 0;
    int32_t childCount = 0;
    if (!in.ReadInt32(attributeCount) || !in.ReadInt32(childCount))
        return false;
    if (attributeCount < 0 || childCount < 0)
        return in.Fail("a node has a negative count");
    // Rejects impossible counts at once: 1000 attributes need at least 8000 bytes, so with 500
    // left the node fails before its first entry is read.
    const size_t least = static_cast<size_t>(attributeCount) * MinAttributeBytes +
                         static_cast<size_t>(childCount) * MinChildBytes;
    if (least > in.Remaining())
        return in.Fail("a node counts more entries than the file holds");

    for (int32_t i = 0; i < attributeCount; ++i)
    {
        if (!in.ReadString(text, length))
            return false;
        // Interned before the value is read: both share the reader's buffer.
        const NHashedString key(text);
        if (!in.ReadString(text, length))
            return false;
        // Values end at their first NUL byte.
        node.KeyValues[key] = NString(text, length);
    }

    for (int32_t i = 0; i < childCount; ++i)
    {
        // Read in place: building the child aside would copy its subtree.
        node.Children.push(NDefFileNode());
        if (!LoadCooked_Node(in, node.Children[node.Children.count - 1], depth + 1))
            return false;
    }
    return true;
}

// Bounds the reader to the bytes from the current position to the end of the file. On failure the
// stream is put back where it started, but node keeps whatever was read before the failure.
bool NDefFile::LoadCooked_Node(FILE* file, NDefFileNode& node)
{
    if (file == nullptr)
        return false;
    const off_t start = ftello(file);
    if (start < 0 || fseeko(file, 0, SEEK_END) != 0)
        return false;
    const off_t end = ftello(file);
    if (fseeko(file, start, SEEK_SET) != 0 || end < start)
        return false;
    CookedReader in(file, static_cast<size_t>(end - start));
    if (LoadCooked_Node(in, node))
        return true;
    fseeko(file, start, SEEK_SET);
    return false;
}

bool NDefFile::LoadCookedFromMemory(const void* data, size_t size, NString* error)
{
    // Emptied first so nothing from an earlier tree survives, even on success.
    Root.Empty();
    CookedReader in(data, size);
    int32_t magic = 0;
    uint16_t major = 0;
    uint16_t minor = 0;
    // The magic word and the version are read past, not checked: the record
    // structure alone decides.
    bool ok = in.ReadInt32(magic) && in.ReadUInt16(major) && in.ReadUInt16(minor) && LoadCooked_Node(in, Root);
    if (!ok)
    {
        // A failed load leaves a nameless, childless Root; error gets the reader's first reason,
        // or "unreadable" when none was recorded.
        Root.Empty();
        Root.NodeName = gNullStr;
        if (error != nullptr)
            *error = in.Error() != nullptr ? in.Error() : "unreadable";
    }
    return ok;
}

bool NDefFile::LoadCooked(const char* path, NString* error)
{
    Root.Empty();
    void* data = nullptr;
    int size = -1;
    if (path != nullptr)
        NStreamMgr::GetInstance()->ReadContentsAlloc(path, data, size, StreamSource_Any, false);
    // Content may be returned with a negative size; it is freed here and counts as not found.
    if (data == nullptr || size < 0)
    {
        delete[] static_cast<char*>(data);
        if (error != nullptr)
            *error = "no content source holds the file";
        return false;
    }
    // A whole, bounded copy of the file: a pack entry's stream would run on
    // into the next entry.
    std::unique_ptr<char[]> owner(static_cast<char*>(data));
    return LoadCookedFromMemory(owner.get(), static_cast<size_t>(size), error);
}

// ---- Writing -----------------------------------------------------------------

bool NDefFile::SaveCooked_Chars(FILE* file, const char* text, int32_t length)
{
    // Nothing is written unless the arguments fit: a null file, a negative length or null text
    // with a nonzero length fails at once. Length 0 writes only four zero bytes.
    if (file == nullptr || length < 0 || (length > 0 && text == nullptr))
        return false;
    if (!WriteInt32(file, length))
        return false;
    return length == 0 || fwrite(text, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
}

bool NDefFile::SaveCooked_String(FILE* file, const NString& text)
{
    const int length = text.GetLength();
    // A negative length is written as an empty string.
    return SaveCooked_Chars(file, text.c_str(), length > 0 ? length : 0);
}

bool NDefFile::SaveCooked_HashedString(FILE* file, NHashedString name)
{
    const char* text = name.getString();
    // A name without text is saved as the empty string.
    if (text == nullptr)
        text = "";
    return SaveCooked_Chars(file, text, static_cast<int32_t>(strlen(text)));
}

bool NDefFile::SaveCooked_Node(FILE* file, const NDefFileNode& node)
{
    return file != nullptr && SaveNode(file, node, 0);
}

bool NDefFile::SaveCooked(const char* path) const
{
    NAtomicFile out(path);
    FILE* const file = out.Stream();
    // The chain stops at the first failed write; its result goes to CommitOrReport along with out.
    const bool written = file != nullptr && fwrite(MagicWord, 1, 4, file) == 4 &&
                         WriteUInt16(file, CurrentVersionMajor) && WriteUInt16(file, CurrentVersionMinor) &&
                         SaveCooked_Node(file, Root);
    return out.CommitOrReport(written);
}

// ---- Builders ----------------------------------------------------------------

bool NDefFile::BuildFromINIFile(const char* path)
{
    // Each INI section becomes one direct child of Root named after it, with that section's keys
    // and values copied as attributes; nothing is nested deeper. Sections appear in the map's
    // iteration order.
    Root.Empty();
    NINIFile table;
    if (path == nullptr || !table.LoadINIFile(path, false, false, false))
        return false;
    for (NUtilMapIter<NINIFile::KeyMap, NHashedString> it(table.Sections); it.onEntry();
         it.next())
    {
        Root.Children.push(NDefFileNode());
        NDefFileNode& child = Root.Children[Root.Children.count - 1];
        child.NodeName = it.current->key;
        child.KeyValues.CopyDataFrom(it.current->value);
    }
    return true;
}

bool NDefFile::BuildFromXMLFile(const char* path, bool required)
{
    Root.Empty();
    NXMLFile document;
    if (path == nullptr)
        return false;
    NString problem;
    // Three outcomes: the file fails to load, the elements nest too deep, or the tree is built and
    // true is returned.
    if (!document.LoadXMLFile(path, false))
    {
        // A missing or empty file has no error text: nothing to report.
        if (document.GetErrorText().IsEmpty())
            return false;
        problem = document.GetErrorText();
    }
    else if (!BuildFromXMLFile_TreeArray(Root, document.Trees))
    {
        Root.Empty();
        // Root is emptied again so a partly built tree is not left behind.
        problem = NString(path) + ": elements nested more than " + NString(std::to_string(MaxDepth).c_str()) +
                  " deep";
    }
    else
    {
        return true;
    }
    const NString message = NString("Damaged XML file ") + problem + "; nothing of it is used.";
    NLogger::ReportProblem(message.c_str());
    // A required file adds a message box to the logged report; both end with nothing of the file
    // used.
    if (required)
        NMessageBox::Show(message.c_str(), "Error", MessageBox_Error);
    return false;
}

bool NDefFile::BuildFromXMLFile_Tree(NDefFileNode& node, const NXMLTree& element)
{
    // Starts at depth 1 so the element's children count as level 2, as when they are built through
    // the list builder.
    return BuildXMLTree(node, element, 1);
}

bool NDefFile::BuildFromXMLFile_TreeArray(NDefFileNode& node, const NUtilVector<NXMLTree*>& elements)
{
    // Starts at depth 1: Root's direct children are level 1.
    return BuildXMLTreeArray(node, elements, 1);
}
