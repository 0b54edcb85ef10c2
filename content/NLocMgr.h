#pragma once
// NLocMgr: the localised string tables. String files (INI text, one section per
// group of strings) are registered at start-up; each has a default table read
// through the content sources and, when a language is set, a translated table
// read from that language's folder under the per-user "Localization/" folder.
// Lookups take the translated text, else the default one, else a visible marker.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

class NINIFile;

class NLocMgr
{
public:
    struct TOCEntry
    {
        NString FileName;       // as registered, e.g. "General.txt"
        NHashedString FileKey;  // the name without its last four bytes: "General"
        bool bStartup = false;  // the key is exactly "Startup"
    };

    static NLocMgr* Instance;
    static constexpr int MaxLanguageNameLength = 64;

    static NLocMgr* GetInstance()
    {
        if (Instance == nullptr)
            Instance = new NLocMgr();
        return Instance;
    }
    // Deletes the manager and every table (shutdown, tests).
    static void DestroyInstance();

    NLocMgr() = default;
    ~NLocMgr();
    NLocMgr(const NLocMgr&) = delete;
    NLocMgr& operator=(const NLocMgr&) = delete;

    // Registers a string file; with loadNow also loads its default table and,
    // when a language is set, its translation.
    void AddStringFile(const char* fileName, bool loadNow);

    // Loads the default table of every registered file whose startup flag
    // equals `startup`. `path` is not used.
    void SetDefaultPath(const char* path, bool startup);

    // Drops every translation, then sets the language (empty: none) and loads
    // the translations of the files whose startup flag equals `startup`. The
    // name becomes a folder, so only one plain folder name is accepted (see
    // IsValidLanguageName); any other is refused: false, nothing changed.
    bool SetLocalizedPath(const char* language, bool startup);

    // How the application applies a language setting (the preference, the
    // console command): "xxx" in any case turns the X-out test mode on and
    // drops the translations; any other name clears the test mode and goes to
    // SetLocalizedPath. False when the name is refused.
    bool SelectLanguage(const char* language, bool startup);

    void ClearLocalizedContents();

    // The text for the three names: translated, else default; a file without a
    // default table gives "[File <file> for string <section>.<key> not found]",
    // a missing string "[String <file>.<section>.<key> not found]".
    NString GetString(NHashedString file, NHashedString section, NHashedString key) const;

    // Empties `out` and appends every registered file name in order.
    void GetTableOfContents(NUtilVector<NString>& out) const;

    // A language name is used as one folder below "Localization/": it must be
    // a plain, non-empty name of at most MaxLanguageNameLength bytes, without
    // '/', '\\', "..", control characters, and not ".".
    static bool IsValidLanguageName(const char* language);
    static bool IsTestLanguage(const char* language);

    bool bTestLocMode = false;
    bool bHasLanguage = false;
    NString LanguageName;
    NUtilVector<TOCEntry> TableOfContents;
    NUtilMap<NINIFile*, NHashedString> DefaultTables;
    NUtilMap<NINIFile*, NHashedString> LocalizedTables;

private:
    void LoadDefaultTable(const TOCEntry& entry);
    void LoadLocalizedTable(const TOCEntry& entry, const NString& folder);
    // The per-user folder of the current language, ending in '/'; false when
    // it cannot be formed.
    bool GetLanguageFolder(NString& folder) const;
    static void StoreTable(NUtilMap<NINIFile*, NHashedString>& tables, NHashedString key, NINIFile* table);
    static void DeleteTables(NUtilMap<NINIFile*, NHashedString>& tables);
};
