#pragma once
// The engine's small XML reader and writer: elements with attributes, nested
// elements and text, nothing else. Declarations, processing instructions and
// comments are skipped; entities are not decoded (&lt; stays four bytes).

#include <cstddef>
#include <cstdio>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class NXMLAttribute
{
public:
    // Elements and attributes come from the reader's node arena (see the
    // implementation): documents are made of very many of them.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    NString Name;
    NString Value;
};

// One element: its name as written, its attributes in tag order, its child
// elements and its runs of text, each in file order. Owns attributes and children.
class NXMLTree
{
public:
    NXMLTree() = default;
    ~NXMLTree();
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    NXMLTree(const NXMLTree&) = delete;
    NXMLTree& operator=(const NXMLTree&) = delete;

    // The first child (or attribute) named exactly name at or after *position
    // (0 when position is null). When given, *position becomes the index after
    // the one found, or the count when none is, so repeated calls walk them all.
    NXMLTree* FindTreeByElementName(const NString& name, int* position = nullptr) const;
    NXMLAttribute* FindAttributeByName(const NString& name, int* position = nullptr) const;

    // The first attribute named exactly name, converted; false and the output
    // untouched when there is none.
    bool GetAttribute(const char* name, NString& value) const;
    bool GetAttribute(const char* name, NHashedString& value) const;
    bool GetAttribute(const char* name, int& value) const;  // base 10, clamped to 32 bits
    bool GetAttribute(const char* name, float& value) const;
    bool GetAttribute(const char* name, bool& value) const;

    NString Name;
    NUtilVector<NXMLAttribute*> Attributes;
    NUtilVector<NXMLTree*> Children;
    NUtilVector<NString> Texts;
};

// A document: its top-level elements in file order, owned.
class NXMLFile
{
public:
    // Elements nested deeper than this make the text fail to parse, so a
    // hostile file cannot exhaust the stack.
    static constexpr int MaxDepth = 256;

    NXMLFile() = default;
    ~NXMLFile();
    NXMLFile(const NXMLFile&) = delete;
    NXMLFile& operator=(const NXMLFile&) = delete;

    // Replaces the elements with those of the file at path, read directly with
    // fromDisk, otherwise through the content sources. A missing or empty file
    // leaves no elements and returns false; so does a malformed one, with the
    // reason in GetErrorText().
    bool LoadXMLFile(const char* path, bool fromDisk);

    // Parses length bytes of text (or up to its first NUL), appending the
    // elements to trees and, with a parent, the text runs to its texts. On a
    // malformed text returns false, leaves trees as it was and sets the error.
    bool ParseTreesFromText(NUtilVector<NXMLTree*>& trees, const char* text, int length,
                            NXMLTree* parent);

    // Writes the elements indented by depth tabs, lines ended by CR LF, nothing
    // escaped. An attribute value holding both kinds of quote, or a text holding
    // '<', cannot be read back and is left out; the result is then false, as it
    // is when the stream reports a write error.
    static bool WriteTreesToFile(const NUtilVector<NXMLTree*>& trees, FILE* stream, int depth);

    NXMLTree* FindTreeByElementName(const NString& name, int* position = nullptr) const;

    void Clear();

    // Why the last load or parse failed ("line 3, column 7: ..."), or empty.
    const NString& GetErrorText() const { return ErrorText; }
    // The path the elements were last loaded from (whether or not that
    // load succeeded); empty when they never came from a file, for the
    // messages about them to name it.
    const NString& GetPath() const { return Path; }

    NUtilVector<NXMLTree*> Trees;

private:
    class Reader;
    NString ErrorText;
    NString Path;
};
