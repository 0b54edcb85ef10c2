/*
 * Holds INI sections as a map of key maps under hashed names. Loading empties the table, sets the
 * case flags, then hands the text to NINIFileParser, whose callback AddEntry hashes each section
 * and key name with those flags and stores the value. Saving goes the other way: WriteText
 * rebuilds the text, checking every name against the parser's rules so that what is written reads
 * back the same, and SaveINIFile passes that text to the atomic writer.
 */
#include "content/NINIFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "content/NINIFileParser.h"
#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"

namespace
{
// Appends the keys of one section as "name: value" lines; false when a key
// was left out or a value changed.
bool AppendKeys(std::string& out, const NINIFile::KeyMap& keys)
{
    bool whole = true;
    for (NUtilMapConstIter<NString, NHashedString> it(keys); it.onEntry(); it.next())
    {
        const char* const name = NameText(it.current->key);
        // Names the parser would read back as a comment, a section header, a split pair or a line
        // break are left out instead of being written wrongly.
        if (!NINIFileParser::IsWritableKeyName(name))
        {
            whole = false;
            continue;
        }
        out += name;
        out += ": ";
        const NString& value = it.current->value;
        // A non-positive length is passed as 0, never negative, so an empty value copies nothing
        // instead of being measured with strlen.
        if (!NINIFileParser::AppendLineSafeValue(out, value.c_str(), value.GetLength() > 0 ? value.GetLength() : 0))
            whole = false;
        out += "\r\n";
    }
    return whole;
}
} // namespace

bool NINIFile::LoadINIFile(const char* path, bool fromDisk, bool caseSensitiveSections, bool caseSensitiveKeys)
{
    Clear();
    // The flags are set before the path check and before parsing because AddEntry reads them for
    // every entry; a failed load still leaves the new flags on an empty table.
    CaseSensitiveSections = caseSensitiveSections;
    CaseSensitiveKeys = caseSensitiveKeys;
    if (!path || !*path)
        return false;

    char* data = nullptr;
    int size = -1;
    if (fromDisk)
    {
        if (FILE* const stream = OpenRegularFile(path))
        {
            size = ReadFileToBuffer(stream, data);
            fclose(stream);
        }
    }
    else
    {
        // Leaves data null when no source holds the file.
        NStreamMgr::GetInstance()->ReadContentsAllocChar(path, data, size, StreamSource_Any, false);
    }

    const bool loaded = data && size > 0;
    if (loaded)
    {
        NINIFileParser parser;
        parser.ParseINIFileText(data, size, &NINIFile::AddEntry, this);
    }
    delete[] data;
    return loaded;
}

void NINIFile::BuildINIFile(const char* text, int length, bool caseSensitiveSections, bool caseSensitiveKeys)
{
    Clear();
    CaseSensitiveSections = caseSensitiveSections;
    CaseSensitiveKeys = caseSensitiveKeys;
    if (!text || length <= 0)
        return;
    NINIFileParser parser;
    parser.ParseINIFileText(text, length, &NINIFile::AddEntry, this);
}

void NINIFile::AddEntry(const char* section, const char* name, const char* value, void* userData)
{
    NINIFile* const file = static_cast<NINIFile*>(userData);
    // With case-insensitive sections, [Main] and [MAIN] hash to one name here and so share one key
    // map.
    const NHashedString sectionName = section ? NHashedString(section, file->CaseSensitiveSections) : gNullStr;
    const NHashedString keyName(name, file->CaseSensitiveKeys);
    file->Sections[sectionName][keyName] = value;
}

bool NINIFile::GetEntry(NHashedString section, NHashedString key, NString& value) const
{
    const SectionMap::Node* const sectionNode = Sections.find(section);
    if (!sectionNode)
        return false;
    const KeyMap::Node* const keyNode = sectionNode->value.find(key);
    if (!keyNode)
        return false;
    value = keyNode->value;
    return true;
}

void NINIFile::CreateEntry(NHashedString section, NHashedString key, const NString& value)
{
    Sections[section][key] = value;
}

void NINIFile::Clear()
{
    Sections.clear();
}

bool NINIFile::SaveINIFile(const char* path) const
{
    if (!path || !*path)
        return false;
    std::string text;
    const bool whole = WriteText(text);
    // WriteWhole runs even when whole is false, so a table with dropped keys or changed values is
    // still saved; the result only reports the loss.
    return NAtomicFile::WriteWhole(path, text.data(), text.size()) && whole;
}

bool NINIFile::WriteText(std::string& text) const
{
    text.clear();
    bool whole = true;

    // The unnamed section has no header, so it goes first: after another
    // section's header its keys would read back into that section.
    if (const SectionMap::Node* const unnamed = Sections.find(gNullStr))
        whole = AppendKeys(text, unnamed->value) && whole;

    for (NUtilMapConstIter<KeyMap, NHashedString> it(Sections); it.onEntry(); it.next())
    {
        if (it.current->key == gNullStr)
            continue;
        const char* const name = NameText(it.current->key);
        if (!NINIFileParser::IsWritableSectionName(name))
        {
            whole = false;
            continue;
        }
        // Once any text exists, including keys of the unnamed section, each header gets a blank
        // line before it.
        if (!text.empty())
            text += "\r\n";
        text += "[";
        text += name;
        text += "]\r\n";
        // AppendKeys stands first in the && so it still runs after an earlier loss; with whole
        // first, short-circuiting would drop every later section's keys.
        whole = AppendKeys(text, it.current->value) && whole;
    }
    return whole;
}
