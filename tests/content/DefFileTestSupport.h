#pragma once
// Helpers for the definition tests: a readable description of a whole tree,
// and building trees in code.

#include "content/NDefFile.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace def_test
{
inline std::string NameOf(NHashedString name)
{
    const char* text = name.getString();
    return text != nullptr ? text : "<no text>";
}

// Name, attributes in the map's own order, children in order:
// "Root(a=1;b=2;)[Child()[],Other()[]]". Key spellings are folded to lower
// case so that descriptions do not depend on which spelling was interned first.
inline std::string Describe(const NDefFileNode& node)
{
    std::string out = NameOf(node.NodeName) + "(";
    for (NUtilMapConstIter<NString, NHashedString> it(node.KeyValues); it.onEntry(); it.next())
    {
        std::string key = NameOf(it.current->key);
        for (char& c : key)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        out += key + "=" + it.current->value.c_str() + ";";
    }
    out += ")[";
    for (uint32_t i = 0; i < node.Children.count; ++i)
    {
        if (i > 0)
            out += ",";
        out += Describe(node.Children[i]);
    }
    return out + "]";
}

inline NDefFileNode MakeNode(const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes = {},
                             std::initializer_list<NDefFileNode> children = {})
{
    NDefFileNode node;
    node.NodeName = NHashedString(name);
    for (const auto& [key, value] : attributes)
        node.KeyValues[NHashedString(key)] = NString(value);
    for (const NDefFileNode& child : children)
        node.Children.push(child);
    return node;
}
} // namespace def_test
