/*
 * Keeps up to two owned tables for each registered string file, keyed by the file name without its
 * last four bytes: a default table and a translated one. Registration records a TOC entry, and
 * SetDefaultPath and SetLocalizedPath then load the entries whose startup flag matches.
 * SetLocalizedPath drops every translation before it loads new ones. GetString tries the
 * translated table, then the default one, then builds a marker text; in test mode, found texts are
 * X-ed out before ResolveAll runs.
 */
#include "content/NLocMgr.h"

#include <cstring>
#include <memory>

#include "content/NINIFile.h"
#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NText.h"

NLocMgr* NLocMgr::Instance = nullptr;

namespace {

// Bytes that X-out mode leaves in place: control characters, the space, the
// image-token opener and the high bytes that the fonts draw as nothing.
bool KeptByXOut(unsigned char byte)
{
    return (byte >= 0x01 && byte <= 0x20) || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

// Replaces each byte that KeptByXOut rejects with 'X' and keeps the length, so "Hi there" becomes
// "XX XXXXX". Empty text is returned unchanged.
NString XedOut(const NString& text)
{
    const int length = text.GetLength();
    if (length <= 0)
        return text;
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(length) + 1]);
    // The copy includes the terminating NUL, so the buffer stays a terminated string of length
    // bytes.
    memcpy(bytes.get(), text.c_str(), static_cast<size_t>(length) + 1);
    for (int i = 0; i < length; ++i)
    {
        if (!KeptByXOut(static_cast<unsigned char>(bytes[i])))
            bytes[i] = 'X';
    }
    return NString(bytes.get(), length);
}

// The marker texts are joined piece by piece: the names come from data and
// never pass through a format.
NString Marker(const char* before, NHashedString first, const char* between, NHashedString second,
               NHashedString third, const char* after)
{
    NString text(before);
    text += NameText(first);
    text += between;
    text += NameText(second);
    text += ".";
    text += NameText(third);
    text += after;
    return text;
}

} // namespace

void NLocMgr::DestroyInstance()
{
    // Resetting Instance to null lets a later GetInstance build a fresh manager instead of
    // returning the deleted one.
    delete Instance;
    Instance = nullptr;
}

NLocMgr::~NLocMgr()
{
    DeleteTables(DefaultTables);
    DeleteTables(LocalizedTables);
}

void NLocMgr::DeleteTables(NUtilMap<NINIFile*, NHashedString>& tables)
{
    for (NUtilMapIter<NINIFile*, NHashedString> it(tables); it.onEntry(); it.next())
    {
        // The manager owns every table, so each one is deleted before the map is emptied.
        delete it.current->value;
        it.current->value = nullptr;
    }
    tables.clear();
}

void NLocMgr::StoreTable(NUtilMap<NINIFile*, NHashedString>& tables, NHashedString key, NINIFile* table)
{
    // For a new key, operator[] creates a null slot, and deleting null does nothing. Reloading the
    // same file deletes the table it replaces.
    NINIFile*& slot = tables[key];
    delete slot;
    slot = table;
}

bool NLocMgr::IsValidLanguageName(const char* language)
{
    // ".." anywhere in the name is refused, so "a..b" fails as well.
    if (language == nullptr || language[0] == 0 || strcmp(language, ".") == 0 || strstr(language, "..") != nullptr)
        return false;
    int length = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(language); *p != 0; ++p)
    {
        if (*p < 0x20 || *p == 0x7F || *p == '/' || *p == '\\')
            return false;
        // A 64-byte name passes, but the 65th byte returns false.
        if (++length > MaxLanguageNameLength)
            return false;
    }
    return true;
}

bool NLocMgr::IsTestLanguage(const char* language)
{
    return language != nullptr && CompareIgnoringCase(language, "xxx") == 0;
}

void NLocMgr::AddStringFile(const char* fileName, bool loadNow)
{
    TOCEntry entry;
    entry.FileName = fileName;
    const int length = entry.FileName.GetLength();
    // "General.txt" (11 bytes) gives Left(7) = "General". A name of four bytes or fewer gives an
    // empty key.
    const NString key = length > 4 ? entry.FileName.Left(length - 4) : NString();
    entry.FileKey = NHashedString(key.c_str());
    entry.bStartup = key == "Startup";
    TableOfContents.push(entry);

    if (!loadNow)
        return;
    LoadDefaultTable(entry);
    NString folder;
    // A translation is loaded only when a language is set and its folder can be formed.
    if (bHasLanguage && GetLanguageFolder(folder))
        LoadLocalizedTable(entry, folder);
}

void NLocMgr::LoadDefaultTable(const TOCEntry& entry)
{
    NINIFile* table = new NINIFile();
    // A missing file leaves the table empty: its strings then show the
    // "not found" marker.
    table->LoadINIFile(entry.FileName.c_str(), false, false, false);
    StoreTable(DefaultTables, entry.FileKey, table);
}

void NLocMgr::LoadLocalizedTable(const TOCEntry& entry, const NString& folder)
{
    NINIFile* table = new NINIFile();
    // A missing translation leaves the table empty, so the file answers from
    // its default table.
    if (IsContainedRelativePath(entry.FileName.c_str()))
        table->LoadINIFile((folder + entry.FileName).c_str(), true, false, false);
    StoreTable(LocalizedTables, entry.FileKey, table);
}

bool NLocMgr::GetLanguageFolder(NString& folder) const
{
    const NCore* core = NCore::GetInstance();
    if (core == nullptr || !IsValidLanguageName(LanguageName.c_str()))
        return false;
    if (!GetLocalAppDataPath(folder, core->GetLocalAppDataPathName(), core->GetLocalizationFolderName(), true))
        return false;
    folder += LanguageName;
    folder += "/";
    return true;
}

void NLocMgr::SetDefaultPath(const char*, bool startup)
{
    for (const TOCEntry& entry : TableOfContents)
    {
        if (entry.bStartup == startup)
            LoadDefaultTable(entry);
    }
}

bool NLocMgr::SetLocalizedPath(const char* language, bool startup)
{
    if (language == nullptr)
        language = "";
    // The check runs before ClearLocalizedContents, so a refused name leaves the current tables
    // and language untouched. An empty name means no language.
    if (language[0] != 0 && !IsValidLanguageName(language))
        return false;

    ClearLocalizedContents();
    bHasLanguage = language[0] != 0;
    LanguageName = language;
    if (!bHasLanguage)
        return true;

    NString folder;
    if (!GetLanguageFolder(folder))
        return true;
    for (const TOCEntry& entry : TableOfContents)
    {
        if (entry.bStartup == startup)
            LoadLocalizedTable(entry, folder);
    }
    return true;
}

bool NLocMgr::SelectLanguage(const char* language, bool startup)
{
    if (IsTestLanguage(language))
    {
        SetLocalizedPath("", startup);
        // SetLocalizedPath never touches bTestLocMode, so it is set here after the translations
        // have been dropped.
        bTestLocMode = true;
        return true;
    }
    if (!SetLocalizedPath(language, startup))
        return false;
    bTestLocMode = false;
    return true;
}

void NLocMgr::ClearLocalizedContents()
{
    DeleteTables(LocalizedTables);
}

NString NLocMgr::GetString(NHashedString file, NHashedString section, NHashedString key) const
{
    NString result;
    bool found = false;
    const auto* translated = LocalizedTables.find(file);
    if (translated != nullptr && translated->value != nullptr)
        found = translated->value->GetEntry(section, key, result);
    if (!found)
    {
        const auto* fallback = DefaultTables.find(file);
        if (fallback == nullptr)
            result = Marker("[File ", file, " for string ", section, key, " not found]");
        else if (fallback->value != nullptr && fallback->value->GetEntry(section, key, result))
            found = true;
        else
            result = Marker("[String ", file, ".", section, key, " not found]");
    }
    // found is true only for texts taken from a table, so the not-found markers are never X-ed
    // out.
    if (found && bTestLocMode)
        result = XedOut(result);
    // Resolution runs on every result, markers included, and after the X-out.
    result.ResolveAll();
    return result;
}

void NLocMgr::GetTableOfContents(NUtilVector<NString>& out) const
{
    // out is emptied first, so earlier contents never mix with the list.
    out.clear();
    for (const TOCEntry& entry : TableOfContents)
        out.push(entry.FileName);
}
