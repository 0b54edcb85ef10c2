#pragma once
// A table of INI sections and keys with text values, read from disk, from the
// content sources or from memory, and written back in the same dialect.

#include <cstddef>
#include <string>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"

class NINIFile
{
public:
    typedef NUtilMap<NString, NHashedString> KeyMap;
    typedef NUtilMap<KeyMap, NHashedString> SectionMap;

    // Empties the table and reads the file at path (directly with fromDisk,
    // otherwise through the content sources). The flags decide whether names
    // differing only in case are different sections or keys. A missing or
    // empty file leaves the table empty and returns false.
    bool LoadINIFile(const char* path, bool fromDisk, bool caseSensitiveSections, bool caseSensitiveKeys);
    // The same from text in memory (length bytes or up to the first NUL).
    void BuildINIFile(const char* text, int length, bool caseSensitiveSections, bool caseSensitiveKeys);

    // Parser callback; userData is the NINIFile. A null section is the unnamed
    // section (gNullStr); a repeated key replaces the earlier value.
    static void AddEntry(const char* section, const char* name, const char* value, void* userData);

    // True and the value copied out when section and key exist; otherwise
    // false and value untouched.
    bool GetEntry(NHashedString section, NHashedString key, NString& value) const;
    void CreateEntry(NHashedString section, NHashedString key, const NString& value);
    void Clear();

    // The table as the file's text: the unnamed section first (no header),
    // then the named sections in ascending id order, keys in ascending id
    // order, each line "name: value" ended by CR LF, a blank line before
    // every header but a first one. CR and LF inside values are dropped; a
    // key or section whose name could not be read back as written is left
    // out. False when something was left out or changed.
    bool WriteText(std::string& text) const;
    // Writes WriteText's text. The file is replaced through the atomic
    // writer, so a failed save leaves the old file whole. False when the file
    // could not be written or something was left out or changed.
    bool SaveINIFile(const char* path) const;

    SectionMap Sections;
    bool CaseSensitiveSections = false;
    bool CaseSensitiveKeys = false;
};
