#include "content/NXMLTools.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "core/NText.h"

namespace
{
bool IsXMLSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Ends an element name: whitespace, '>' or '/'.
bool EndsElementName(char c)
{
    return IsXMLSpace(c) || c == '>' || c == '/';
}

bool EndsAttributeName(char c)
{
    return EndsElementName(c) || c == '=';
}

// Assigns the bytes [begin, end) to out. The byte at end is borrowed for a
// terminator and put back, so the text is copied once, straight into out.
void AssignRange(NString& out, char* begin, char* end)
{
    const char kept = *end;
    *end = '\0';
    out = static_cast<const char*>(begin);
    *end = kept;
}


void DeleteTrees(NUtilVector<NXMLTree*>& trees, uint32_t from)
{
    for (uint32_t i = from; i < trees.count; ++i)
        delete trees[i];
    trees.setSize(from);
}

} // namespace

// One pass over a private copy of the text. Elements must nest properly; each
// malformed construct stops the pass with a message naming where it started.
class NXMLFile::Reader
{
public:
    Reader(char* begin, char* end) : Start(begin), Pos(begin), End(end) {}

    // Parses content until the closing tag of parent, the element whose
    // opening tag starts at parentTag, or with no parentTag (the outermost
    // level) until the end of the text. Elements go to list, texts to parent.
    bool ParseTreesFromText(NUtilVector<NXMLTree*>& list, NXMLTree* parent, int depth,
                            const char* parentTag)
    {
        while (Pos < End)
        {
            if (*Pos == '<')
            {
                char* const tagStart = Pos++;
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
                if (!ParseElement(list, depth, tagStart))
                    return false;
                continue;
            }

            AdvancePastWhitespace();
            if (Pos >= End || *Pos == '<')
                continue;
            char* const textBegin = Pos;
            char* const lt = static_cast<char*>(memchr(Pos, '<', static_cast<size_t>(End - Pos)));
            Pos = lt ? lt : End;
            char* textEnd = Pos;
            while (textEnd > textBegin && IsXMLSpace(textEnd[-1]))
                --textEnd;
            if (parent)
            {
                const uint32_t index = parent->Texts.count;
                parent->Texts.setSize(index + 1);
                AssignRange(parent->Texts[index], textBegin, textEnd);
            }
        }
        if (parentTag)
            return Fail(parentTag, "element <%.*s> is not closed", 64, parent->Name.c_str());
        return true;
    }

    const char* GetError() const { return Error; }

private:
    // Positioned after '<' and any blanks, at the element's name.
    bool ParseElement(NUtilVector<NXMLTree*>& list, int depth, const char* tagStart)
    {
        char* const nameBegin = Pos;
        char* const nameEnd = ParseElementName();
        if (nameBegin == nameEnd)
            return Fail(tagStart, "tag without an element name");
        if (depth >= MaxDepth)
            return Fail(tagStart, "elements nested deeper than %d levels", MaxDepth);

        NXMLTree* const tree = new NXMLTree;
        list.push(tree);
        AssignRange(tree->Name, nameBegin, nameEnd);

        AdvancePastWhitespace();
        while (ParseAttribute(*tree))
        {
        }
        if (Failed)
            return false;

        AdvancePastWhitespace();
        const bool empty = Pos < End && *Pos == '/';
        char* const gt = static_cast<char*>(memchr(Pos, '>', static_cast<size_t>(End - Pos)));
        if (!gt)
            return Fail(tagStart, "tag <%.*s> is not closed by '>'", 64, tree->Name.c_str());
        Pos = gt + 1;
        if (empty)
            return true;
        return ParseTreesFromText(tree->Children, tree, depth + 1, tagStart);
    }

    // Reads up to whitespace, '>', '/' or the end; returns where the name ends.
    char* ParseElementName()
    {
        while (Pos < End && !EndsElementName(*Pos))
            ++Pos;
        return Pos;
    }

    // Appends one attribute; false when there is none here (or on a failure,
    // which sets Failed).
    bool ParseAttribute(NXMLTree& tree)
    {
        AdvancePastWhitespace();
        char* const attributeStart = Pos;
        char* const nameEnd = ParseAttributeName();
        if (nameEnd == attributeStart)
            return false;

        AdvancePastWhitespace();
        char* valueBegin = nameEnd;
        char* valueEnd = nameEnd;
        if (Pos < End && *Pos == '=')
        {
            ++Pos;
            AdvancePastWhitespace();
            if (!ParseAttributeValue(attributeStart, nameEnd, &valueBegin, &valueEnd))
                return false;
        }

        NXMLAttribute* const attribute = new NXMLAttribute;
        tree.Attributes.push(attribute);
        AssignRange(attribute->Name, attributeStart, nameEnd);
        if (valueBegin != valueEnd)
            AssignRange(attribute->Value, valueBegin, valueEnd);
        return true;
    }

    char* ParseAttributeName()
    {
        while (Pos < End && !EndsAttributeName(*Pos))
            ++Pos;
        return Pos;
    }

    bool ParseAttributeValue(const char* attributeStart, const char* nameEnd, char** begin,
                             char** end)
    {
        if (Pos < End && (*Pos == '"' || *Pos == '\''))
        {
            const char quote = *Pos++;
            char* const close = static_cast<char*>(memchr(Pos, quote, static_cast<size_t>(End - Pos)));
            if (!close)
                return Fail(attributeStart, "value of attribute %.*s has no closing quote",
                            static_cast<int>(nameEnd - attributeStart) < 64
                                ? static_cast<int>(nameEnd - attributeStart)
                                : 64,
                            attributeStart);
            *begin = Pos;
            *end = close;
            Pos = close + 1;
            return true;
        }
        *begin = Pos;
        while (Pos < End && !EndsElementName(*Pos))
            ++Pos;
        *end = Pos;
        return true;
    }

    void AdvancePastWhitespace()
    {
        while (Pos < End && IsXMLSpace(*Pos))
            ++Pos;
    }

    // Positioned after "</": reads the name and the '>' and checks that the tag
    // closes the element whose content is being read.
    bool FindClosingTag(const NXMLTree* parent, const char* tagStart)
    {
        AdvancePastWhitespace();
        char* const nameBegin = Pos;
        char* const nameEnd = ParseElementName();
        const int nameLength = static_cast<int>(nameEnd - nameBegin) < 64
                                   ? static_cast<int>(nameEnd - nameBegin)
                                   : 64;
        char* const gt = static_cast<char*>(memchr(Pos, '>', static_cast<size_t>(End - Pos)));
        if (!gt)
            return Fail(tagStart, "closing tag </%.*s is not closed by '>'", nameLength, nameBegin);
        Pos = gt + 1;
        if (!parent)
            return Fail(tagStart, "closing tag </%.*s> matches no open element", nameLength, nameBegin);
        const size_t length = static_cast<size_t>(nameEnd - nameBegin);
        const char* const open = parent->Name.c_str();
        if (strlen(open) != length || memcmp(open, nameBegin, length) != 0)
            return Fail(tagStart, "closing tag </%.*s> does not match the open element <%.*s>",
                        nameLength, nameBegin, 64, open);
        return true;
    }

    // Positioned at the '!' or '?' after '<'. A comment runs to "-->", any
    // other declaration or instruction to its first '>'.
    bool SkipMarkup(const char* tagStart)
    {
        if (End - Pos >= 3 && Pos[0] == '!' && Pos[1] == '-' && Pos[2] == '-')
        {
            for (char* c = Pos + 3; c + 2 < End; ++c)
            {
                if (c[0] == '-' && c[1] == '-' && c[2] == '>')
                {
                    Pos = c + 3;
                    return true;
                }
            }
            return Fail(tagStart, "comment is not closed by '-->'");
        }
        char* const gt = static_cast<char*>(memchr(Pos, '>', static_cast<size_t>(End - Pos)));
        if (!gt)
            return Fail(tagStart, *Pos == '?' ? "processing instruction is not closed by '>'"
                                              : "declaration is not closed by '>'");
        Pos = gt + 1;
        return true;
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

    char* const Start;
    char* Pos;
    char* const End;
    bool Failed = false;
    char Error[256] = {};
};

NXMLTree::~NXMLTree()
{
    for (NXMLAttribute* attribute : Attributes)
        delete attribute;
    for (NXMLTree* child : Children)
        delete child;
}

NXMLTree* NXMLTree::FindTreeByElementName(const NString& name, int* position) const
{
    uint32_t i = position && *position > 0 ? static_cast<uint32_t>(*position) : 0;
    for (; i < Children.count; ++i)
    {
        if (Children[i]->Name == name)
        {
            if (position)
                *position = static_cast<int>(i + 1);
            return Children[i];
        }
    }
    if (position)
        *position = static_cast<int>(Children.count);
    return nullptr;
}

NXMLAttribute* NXMLTree::FindAttributeByName(const NString& name, int* position) const
{
    uint32_t i = position && *position > 0 ? static_cast<uint32_t>(*position) : 0;
    for (; i < Attributes.count; ++i)
    {
        if (Attributes[i]->Name == name)
        {
            if (position)
                *position = static_cast<int>(i + 1);
            return Attributes[i];
        }
    }
    if (position)
        *position = static_cast<int>(Attributes.count);
    return nullptr;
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

    // A private copy: the reader borrows bytes for terminators while it copies
    // names and texts out, and the caller's text stays untouched.
    char* const copy = new char[size + 1];
    memcpy(copy, text, size);
    copy[size] = '\0';

    const uint32_t firstTree = trees.count;
    const uint32_t firstText = parent ? parent->Texts.count : 0;
    Reader reader(copy, copy + size);
    const bool parsed = reader.ParseTreesFromText(trees, parent, 0, nullptr);
    delete[] copy;
    if (parsed)
        return true;

    DeleteTrees(trees, firstTree);
    if (parent)
        parent->Texts.setSize(firstText);
    ErrorText = reader.GetError();
    return false;
}

bool NXMLFile::LoadXMLFile(const char* path, bool fromDisk)
{
    Clear();
    ErrorText = "";
    if (!path || !*path)
        return false;

    char* data = nullptr;
    int size = -1;
    if (fromDisk)
    {
        FILE* const stream = fopen(path, "rb");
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
    uint32_t i = position && *position > 0 ? static_cast<uint32_t>(*position) : 0;
    for (; i < Trees.count; ++i)
    {
        if (Trees[i]->Name == name)
        {
            if (position)
                *position = static_cast<int>(i + 1);
            return Trees[i];
        }
    }
    if (position)
        *position = static_cast<int>(Trees.count);
    return nullptr;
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
