#include "content/NXMLTools.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "core/NText.h"

namespace
{
// Ends an element name: whitespace, '>' or '/'.
bool EndsElementName(char c)
{
    return IsBlank(c) || c == '>' || c == '/';
}

bool EndsAttributeName(char c)
{
    return EndsElementName(c) || c == '=';
}

void DeleteTrees(NUtilVector<NXMLTree*>& trees, uint32_t from)
{
    for (uint32_t i = from; i < trees.count; ++i)
        delete trees[i];
    trees.setSize(from);
}

// Appends n pointers; an empty vector gets storage of exactly n slots at
// once instead of doubling its way there.
template <class T>
void AppendAll(NUtilVector<T*>& to, T* const* items, size_t n)
{
    if (n == 0)
        return;
    if (to.count == 0 && to.capacity == 0)
    {
        to.capacity = static_cast<uint32_t>(n);
        to.copy(false);
        for (size_t i = 0; i < n; ++i)
            to.items[i] = items[i];
        to.count = static_cast<uint32_t>(n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        to.push(items[i]);
}
} // namespace

// One pass over the text, which it never changes. Elements must nest
// properly; each malformed construct stops the pass with a message naming
// the line and column where it started.
class NXMLFile::Reader
{
public:
    Reader(const char* begin, const char* end)
        : Start(begin), Pos(begin), End(end), Work(ThreadWorkspace()), Levels(Work.Levels),
          AttributeSpans(Work.AttributeSpans), Made(Work.Made), Scratch(Work.Scratch)
    {
    }

    ~Reader()
    {
        // Elements of a pass that failed, not yet handed to their parents.
        for (std::vector<NXMLTree*>& level : Levels)
        {
            for (NXMLTree* tree : level)
                delete tree;
            level.clear();
            // A document with a huge sibling list should not pin its size.
            if (level.capacity() > kKeptLevelCapacity)
                std::vector<NXMLTree*>().swap(level);
        }
        if (Scratch.capacity() > kKeptScratchBytes)
            std::vector<char>().swap(Scratch);
    }

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The outermost level: content up to the end of the text. The elements
    // are appended to trees and the text runs to parent (when given) only
    // when the whole text parses.
    bool ParseTreesFromText(NUtilVector<NXMLTree*>& trees, NXMLTree* parent)
    {
        const uint32_t firstText = parent ? parent->Texts.count : 0;
        if (!ParseContent(parent, 0, nullptr))
        {
            if (parent)
                parent->Texts.setSize(firstText);
            return false;
        }
        AppendAll(trees, Levels[0].data(), Levels[0].size());
        Levels[0].clear();
        return true;
    }

    const char* GetError() const { return Error; }

private:
    // Parses content at depth until the closing tag of parent, the element
    // whose opening tag starts at parentTag, or with no parentTag until the
    // end of the text. The elements found are gathered in Levels[depth].
    bool ParseContent(NXMLTree* parent, int depth, const char* parentTag)
    {
        if (Levels.size() <= static_cast<size_t>(depth))
            Levels.resize(static_cast<size_t>(depth) + 1);
        while (Pos < End)
        {
            if (*Pos == '<')
            {
                const char* const tagStart = Pos++;
                AdvancePastWhitespace();
                if (Pos >= End)
                    return Fail(tagStart, "'<' at the end of the text opens no tag");
                if (*Pos == '!' || *Pos == '?')
                {
                    if (!SkipMarkup(tagStart))
                        return false;
                    continue;
                }
                if (*Pos == '/')
                {
                    ++Pos;
                    return FindClosingTag(parentTag ? parent : nullptr, tagStart);
                }
                if (!ParseElement(depth, tagStart))
                    return false;
                continue;
            }

            AdvancePastWhitespace();
            if (Pos >= End || *Pos == '<')
                continue;
            const char* const textBegin = Pos;
            const char* const lt = Find('<');
            Pos = lt ? lt : End;
            const char* textEnd = Pos;
            while (textEnd > textBegin && IsBlank(textEnd[-1]))
                --textEnd;
            if (parent)
            {
                const uint32_t index = parent->Texts.count;
                parent->Texts.setSize(index + 1);
                Assign(parent->Texts[index], textBegin, textEnd);
            }
        }
        if (parentTag)
            return Fail(parentTag, "element <%.*s> is not closed", 64, parent->Name.c_str());
        return true;
    }

    // Positioned after '<' and any blanks, at the element's name.
    bool ParseElement(int depth, const char* tagStart)
    {
        const char* const nameBegin = Pos;
        const char* const nameEnd = ParseElementName();
        if (nameBegin == nameEnd)
            return Fail(tagStart, "tag without an element name");
        if (depth >= MaxDepth)
            return Fail(tagStart, "elements nested deeper than %d levels", MaxDepth);

        NXMLTree* const tree = new NXMLTree;
        Levels[static_cast<size_t>(depth)].push_back(tree);
        Assign(tree->Name, nameBegin, nameEnd);

        AttributeSpans.clear();
        AdvancePastWhitespace();
        while (ParseAttribute())
        {
        }
        if (Failed)
            return false;
        AddAttributes(*tree);

        AdvancePastWhitespace();
        const bool empty = Pos < End && *Pos == '/';
        const char* const gt = Find('>');
        if (!gt)
            return Fail(tagStart, "tag <%.*s> is not closed by '>'", 64, tree->Name.c_str());
        Pos = gt + 1;
        if (empty)
            return true;

        if (!ParseContent(tree, depth + 1, tagStart))
            return false;
        std::vector<NXMLTree*>& children = Levels[static_cast<size_t>(depth) + 1];
        AppendAll(tree->Children, children.data(), children.size());
        children.clear();
        return true;
    }

    // Reads up to whitespace, '>', '/' or the end; returns where the name ends.
    const char* ParseElementName()
    {
        while (Pos < End && !EndsElementName(*Pos))
            ++Pos;
        return Pos;
    }

    // Reads one attribute into AttributeSpans; false when there is none here
    // (or on a failure, which sets Failed).
    bool ParseAttribute()
    {
        AdvancePastWhitespace();
        const char* const nameBegin = Pos;
        const char* const nameEnd = ParseAttributeName();
        if (nameEnd == nameBegin)
            return false;

        AdvancePastWhitespace();
        Span span = {nameBegin, nameEnd, nameEnd, nameEnd};
        if (Pos < End && *Pos == '=')
        {
            ++Pos;
            AdvancePastWhitespace();
            if (!ParseAttributeValue(span))
                return false;
        }
        AttributeSpans.push_back(span);
        return true;
    }

    const char* ParseAttributeName()
    {
        while (Pos < End && !EndsAttributeName(*Pos))
            ++Pos;
        return Pos;
    }

    struct Span
    {
        const char* NameBegin;
        const char* NameEnd;
        const char* ValueBegin;
        const char* ValueEnd;
    };

    bool ParseAttributeValue(Span& span)
    {
        if (Pos < End && (*Pos == '"' || *Pos == '\''))
        {
            const char quote = *Pos++;
            const char* const close = Find(quote);
            if (!close)
            {
                const long length = span.NameEnd - span.NameBegin;
                return Fail(span.NameBegin, "value of attribute %.*s has no closing quote",
                            length < 64 ? static_cast<int>(length) : 64, span.NameBegin);
            }
            span.ValueBegin = Pos;
            span.ValueEnd = close;
            Pos = close + 1;
            return true;
        }
        span.ValueBegin = Pos;
        while (Pos < End && !EndsElementName(*Pos))
            ++Pos;
        span.ValueEnd = Pos;
        return true;
    }

    void AddAttributes(NXMLTree& tree)
    {
        const size_t count = AttributeSpans.size();
        if (count == 0)
            return;
        Made.clear();
        for (const Span& span : AttributeSpans)
        {
            NXMLAttribute* const attribute = new NXMLAttribute;
            Assign(attribute->Name, span.NameBegin, span.NameEnd);
            if (span.ValueBegin != span.ValueEnd)
                Assign(attribute->Value, span.ValueBegin, span.ValueEnd);
            Made.push_back(attribute);
        }
        AppendAll(tree.Attributes, Made.data(), count);
    }

    void AdvancePastWhitespace()
    {
        while (Pos < End && IsBlank(*Pos))
            ++Pos;
    }

    // Positioned after "</": reads the name and the '>' and checks that the tag
    // closes the element whose content is being read.
    bool FindClosingTag(const NXMLTree* parent, const char* tagStart)
    {
        AdvancePastWhitespace();
        const char* const nameBegin = Pos;
        const char* const nameEnd = ParseElementName();
        const size_t length = static_cast<size_t>(nameEnd - nameBegin);
        const int shown = length < 64 ? static_cast<int>(length) : 64;
        const char* const gt = Find('>');
        if (!gt)
            return Fail(tagStart, "closing tag </%.*s is not closed by '>'", shown, nameBegin);
        Pos = gt + 1;
        if (!parent)
            return Fail(tagStart, "closing tag </%.*s> matches no open element", shown, nameBegin);
        const char* const open = parent->Name.c_str();
        if (static_cast<size_t>(parent->Name.GetLength()) != length || memcmp(open, nameBegin, length) != 0)
            return Fail(tagStart, "closing tag </%.*s> does not match the open element <%.*s>", shown,
                        nameBegin, 64, open);
        return true;
    }

    // Positioned at the '!' or '?' after '<'. A comment runs to "-->", any
    // other declaration or instruction to its first '>'.
    bool SkipMarkup(const char* tagStart)
    {
        if (End - Pos >= 3 && Pos[0] == '!' && Pos[1] == '-' && Pos[2] == '-')
        {
            for (const char* c = Pos + 3; c + 2 < End; ++c)
            {
                if (c[0] == '-' && c[1] == '-' && c[2] == '>')
                {
                    Pos = c + 3;
                    return true;
                }
            }
            return Fail(tagStart, "comment is not closed by '-->'");
        }
        const char* const gt = Find('>');
        if (!gt)
            return Fail(tagStart, *Pos == '?' ? "processing instruction is not closed by '>'"
                                              : "declaration is not closed by '>'");
        Pos = gt + 1;
        return true;
    }

    // The next c at or after Pos, or null.
    const char* Find(char c) const
    {
        if (Pos >= End)
            return nullptr;
        return static_cast<const char*>(memchr(Pos, c, static_cast<size_t>(End - Pos)));
    }

    // Copies [begin, end) into out through a terminated scratch copy (the
    // text itself has no terminator there).
    void Assign(NString& out, const char* begin, const char* end)
    {
        const size_t length = static_cast<size_t>(end - begin);
        if (Scratch.size() < length + 1)
            Scratch.resize(length + 1);
        memcpy(Scratch.data(), begin, length);
        Scratch[length] = '\0';
        out = static_cast<const char*>(Scratch.data());
    }

    // Records the first failure with its line and column; always false.
    bool Fail(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (Failed)
            return false;
        Failed = true;
        int line = 1;
        const char* lineStart = Start;
        for (const char* c = Start; c < at; ++c)
        {
            if (*c == '\n' || (*c == '\r' && (c + 1 >= End || c[1] != '\n')))
            {
                ++line;
                lineStart = c + 1;
            }
        }
        const int written = snprintf(Error, sizeof(Error), "line %d, column %d: ", line,
                                     static_cast<int>(at - lineStart) + 1);
        va_list args;
        va_start(args, format);
        vsnprintf(Error + written, sizeof(Error) - static_cast<size_t>(written), format, args);
        va_end(args);
        return false;
    }

    // The reader's scratch lists, kept per thread from one parse to the next:
    // reading a document then allocates nothing but the tree itself.
    struct Workspace
    {
        // Elements gathered per depth until their parent's closing tag, so
        // each parent's child list is allocated once at its final size.
        std::vector<std::vector<NXMLTree*>> Levels;
        std::vector<Span> AttributeSpans;
        std::vector<NXMLAttribute*> Made;
        std::vector<char> Scratch;
    };
    static constexpr size_t kKeptLevelCapacity = 4096;
    static constexpr size_t kKeptScratchBytes = 65536;

    static Workspace& ThreadWorkspace()
    {
        thread_local Workspace workspace;
        return workspace;
    }

    const char* const Start;
    const char* Pos;
    const char* const End;
    bool Failed = false;
    char Error[256] = {};
    Workspace& Work;
    std::vector<std::vector<NXMLTree*>>& Levels;
    std::vector<Span>& AttributeSpans;
    std::vector<NXMLAttribute*>& Made;
    std::vector<char>& Scratch;
};

// The node arena. A document is tens of thousands of small elements and
// attributes that are made together and, almost always, deleted together;
// one heap block each makes the allocator the reader's main cost. Nodes are
// cut from 64 KiB slabs in the order they are made instead, and a slab is
// given up when its last node is deleted. Each thread cuts from its own slab
// and keeps a few empty slabs for its next document; a node may be deleted on
// any thread. Under AddressSanitizer a deleted node's bytes are poisoned, so
// use after delete and double delete are still caught.
namespace
{
constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kSlabHeader = 64;
constexpr size_t kNodeAlign = 16;

struct Slab
{
    // Nodes alive in the slab, plus one while a thread still cuts from it.
    std::atomic<uint32_t> Live;
};
static_assert(sizeof(Slab) <= kSlabHeader);

size_t NodeBytes(size_t size)
{
    return (size + kNodeAlign - 1) & ~(kNodeAlign - 1);
}

Slab* SlabOf(void* node)
{
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(node) & ~static_cast<uintptr_t>(kSlabBytes - 1));
}

Slab* NewSlab(void* memory)
{
    ASAN_UNPOISON_MEMORY_REGION(memory, kSlabHeader);
    Slab* const slab = new (memory) Slab{};
    slab->Live.store(1, std::memory_order_relaxed);
    return slab;
}

// Set once this thread's arena is gone (thread exit); a plain bool, so it
// stays readable while the other thread-local objects are destroyed.
thread_local bool tArenaGone = false;

class ThreadArena
{
public:
    static constexpr int kSpares = 8;

    ~ThreadArena()
    {
        tArenaGone = true;
        if (Current)
            Release(Current);
        for (int i = 0; i < SpareCount; ++i)
            FreeSlab(Spares[i]);
    }

    void* Cut(size_t size)
    {
        if (!Current || Next + size > End)
        {
            void* memory = SpareCount ? Spares[--SpareCount] : aligned_alloc(kSlabBytes, kSlabBytes);
            if (!memory)
                throw std::bad_alloc();
            if (Current)
                Release(Current);
            Current = NewSlab(memory);
            Next = static_cast<char*>(memory) + kSlabHeader;
            End = static_cast<char*>(memory) + kSlabBytes;
        }
        Current->Live.fetch_add(1, std::memory_order_relaxed);
        void* const node = Next;
        Next += size;
        ASAN_UNPOISON_MEMORY_REGION(node, size);
        return node;
    }

    bool Keep(void* slab)
    {
        if (SpareCount == kSpares)
            return false;
        ASAN_POISON_MEMORY_REGION(slab, kSlabBytes);
        Spares[SpareCount++] = slab;
        return true;
    }

    static void Release(Slab* slab)
    {
        if (slab->Live.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        slab->~Slab();
        if (tArenaGone || !Instance().Keep(slab))
            FreeSlab(slab);
    }

    static ThreadArena& Instance()
    {
        thread_local ThreadArena arena;
        return arena;
    }

private:
    static void FreeSlab(void* slab)
    {
        ASAN_UNPOISON_MEMORY_REGION(slab, kSlabBytes);
        free(slab);
    }

    Slab* Current = nullptr;
    char* Next = nullptr;
    char* End = nullptr;
    void* Spares[kSpares] = {};
    int SpareCount = 0;
};

void* NewNode(size_t size)
{
    size = NodeBytes(size);
    if (size > kSlabBytes - kSlabHeader)
        throw std::bad_alloc();
    if (!tArenaGone)
        return ThreadArena::Instance().Cut(size);
    // Made while this thread shuts down: a slab of its own.
    void* const memory = aligned_alloc(kSlabBytes, kSlabBytes);
    if (!memory)
        throw std::bad_alloc();
    NewSlab(memory);
    return static_cast<char*>(memory) + kSlabHeader;
}

void DeleteNode(void* node, size_t size)
{
    if (!node)
        return;
#if defined(__SANITIZE_ADDRESS__)
    if (__asan_address_is_poisoned(node))
    {
        fprintf(stderr, "XML node %p deleted twice\n", node);
        abort();
    }
#endif
    ASAN_POISON_MEMORY_REGION(node, NodeBytes(size));
    ThreadArena::Release(SlabOf(node));
}
} // namespace

void* NXMLAttribute::operator new(size_t size)
{
    return NewNode(size);
}

void NXMLAttribute::operator delete(void* p, size_t size)
{
    DeleteNode(p, size);
}

void* NXMLTree::operator new(size_t size)
{
    return NewNode(size);
}

void NXMLTree::operator delete(void* p, size_t size)
{
    DeleteNode(p, size);
}

NXMLTree::~NXMLTree()
{
    for (NXMLAttribute* attribute : Attributes)
        delete attribute;
    for (NXMLTree* child : Children)
        delete child;
}

namespace
{
// The first item from *position on with that name; *position then stands
// just past it, or at the end when there is none. A null position searches
// from the start.
template <class T>
T* FindNamedFrom(const NUtilVector<T*>& items, const NString& name, int* position)
{
    uint32_t i = position && *position > 0 ? static_cast<uint32_t>(*position) : 0;
    for (; i < items.count; ++i)
    {
        if (items[i]->Name == name)
        {
            if (position)
                *position = static_cast<int>(i + 1);
            return items[i];
        }
    }
    if (position)
        *position = static_cast<int>(items.count);
    return nullptr;
}
} // namespace

NXMLTree* NXMLTree::FindTreeByElementName(const NString& name, int* position) const
{
    return FindNamedFrom(Children, name, position);
}

NXMLAttribute* NXMLTree::FindAttributeByName(const NString& name, int* position) const
{
    return FindNamedFrom(Attributes, name, position);
}

namespace
{
const NXMLAttribute* FindNamed(const NUtilVector<NXMLAttribute*>& attributes, const char* name)
{
    if (!name)
        return nullptr;
    for (const NXMLAttribute* attribute : attributes)
    {
        if (attribute->Name == name)
            return attribute;
    }
    return nullptr;
}
} // namespace

bool NXMLTree::GetAttribute(const char* name, NString& value) const
{
    const NXMLAttribute* const attribute = FindNamed(Attributes, name);
    if (!attribute)
        return false;
    value = attribute->Value;
    return true;
}

bool NXMLTree::GetAttribute(const char* name, NHashedString& value) const
{
    const NXMLAttribute* const attribute = FindNamed(Attributes, name);
    if (!attribute)
        return false;
    value = NHashedString(attribute->Value.c_str(), false);
    return true;
}

bool NXMLTree::GetAttribute(const char* name, int& value) const
{
    const NXMLAttribute* const attribute = FindNamed(Attributes, name);
    if (!attribute)
        return false;
    value = StringToInt32(attribute->Value.c_str());
    return true;
}

bool NXMLTree::GetAttribute(const char* name, float& value) const
{
    const NXMLAttribute* const attribute = FindNamed(Attributes, name);
    if (!attribute)
        return false;
    value = static_cast<float>(strtod(attribute->Value.c_str(), nullptr));
    return true;
}

bool NXMLTree::GetAttribute(const char* name, bool& value) const
{
    const NXMLAttribute* const attribute = FindNamed(Attributes, name);
    if (!attribute)
        return false;
    value = StringToBool(attribute->Value.c_str());
    return true;
}

NXMLFile::~NXMLFile()
{
    Clear();
}

void NXMLFile::Clear()
{
    DeleteTrees(Trees, 0);
}

bool NXMLFile::ParseTreesFromText(NUtilVector<NXMLTree*>& trees, const char* text, int length,
                                  NXMLTree* parent)
{
    ErrorText = "";
    if (!text || length <= 0)
        return true;
    const char* const nul = static_cast<const char*>(memchr(text, '\0', static_cast<size_t>(length)));
    const size_t size = nul ? static_cast<size_t>(nul - text) : static_cast<size_t>(length);

    Reader reader(text, text + size);
    if (reader.ParseTreesFromText(trees, parent))
        return true;
    ErrorText = reader.GetError();
    return false;
}

bool NXMLFile::LoadXMLFile(const char* path, bool fromDisk)
{
    Clear();
    ErrorText = "";
    Path = path ? path : "";
    if (!path || !*path)
        return false;

    char* data = nullptr;
    int size = -1;
    if (fromDisk)
    {
        FILE* const stream = OpenRegularFile(path);
        if (stream)
        {
            size = ReadFileToBuffer(stream, data);
            fclose(stream);
        }
    }
    else
    {
        NStreamMgr::GetInstance()->ReadContentsAllocChar(path, data, size, StreamSource_Any, true);
    }

    bool loaded = false;
    if (data && size > 0)
    {
        loaded = ParseTreesFromText(Trees, data, size, nullptr);
        if (!loaded)
        {
            NString message(path);
            message += ": ";
            message += ErrorText;
            ErrorText = message;
        }
    }
    delete[] data;
    return loaded;
}

NXMLTree* NXMLFile::FindTreeByElementName(const NString& name, int* position) const
{
    return FindNamedFrom(Trees, name, position);
}

namespace
{
bool WriteIndent(FILE* stream, int depth)
{
    for (int i = 0; i < depth; ++i)
    {
        if (fputc('\t', stream) == EOF)
            return false;
    }
    return true;
}

bool WriteText(FILE* stream, const NString& text)
{
    if (text.GetLength() <= 0)
        return true;
    return fwrite(text.c_str(), 1, static_cast<size_t>(text.GetLength()), stream) ==
           static_cast<size_t>(text.GetLength());
}

bool WriteTree(const NXMLTree& tree, FILE* stream, int depth, bool& whole)
{
    bool ok = WriteIndent(stream, depth) && fputc('<', stream) != EOF && WriteText(stream, tree.Name);
    for (const NXMLAttribute* attribute : tree.Attributes)
    {
        if (!ok)
            break;
        if (attribute->Name.GetLength() <= 0 || attribute->Value.GetLength() <= 0)
            continue;
        const char* const value = attribute->Value.c_str();
        const size_t size = static_cast<size_t>(attribute->Value.GetLength());
        const bool hasDouble = memchr(value, '"', size) != nullptr;
        const bool hasSingle = memchr(value, '\'', size) != nullptr;
        if (hasDouble && hasSingle)
        {
            whole = false;
            continue;
        }
        const char quote = hasDouble ? '\'' : '"';
        ok = fputc(' ', stream) != EOF && WriteText(stream, attribute->Name) &&
             fputc('=', stream) != EOF && fputc(quote, stream) != EOF &&
             WriteText(stream, attribute->Value) && fputc(quote, stream) != EOF;
    }
    if (!ok)
        return false;

    if (tree.Children.count == 0 && tree.Texts.count == 0)
        return fputs(" />\r\n", stream) != EOF;

    if (fputs(">\r\n", stream) == EOF)
        return false;
    for (const NXMLTree* child : tree.Children)
    {
        if (!WriteTree(*child, stream, depth + 1, whole))
            return false;
    }
    for (const NString& text : tree.Texts)
    {
        if (text.GetLength() <= 0)
            continue;
        if (memchr(text.c_str(), '<', static_cast<size_t>(text.GetLength())))
        {
            whole = false;
            continue;
        }
        if (!WriteIndent(stream, depth + 1) || !WriteText(stream, text) || fputs("\r\n", stream) == EOF)
            return false;
    }
    return WriteIndent(stream, depth) && fputs("</", stream) != EOF && WriteText(stream, tree.Name) &&
           fputs(">\r\n", stream) != EOF;
}
} // namespace

bool NXMLFile::WriteTreesToFile(const NUtilVector<NXMLTree*>& trees, FILE* stream, int depth)
{
    if (!stream)
        return false;
    bool whole = true;
    for (uint32_t i = 0; i < trees.count; ++i)
    {
        if (depth == 0 && i > 0 && fputs("\r\n", stream) == EOF)
            return false;
        if (!WriteTree(*trees[i], stream, depth, whole))
            return false;
    }
    return whole;
}
