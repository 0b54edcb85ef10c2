/*
 * Reads a campaign's INI file and the content INI file it names into the CampaignFile fields, then
 * loads the three XML definition files those fields name. Read resets the struct and loads the
 * campaign table through LoadCampaignTable. It takes each key from the unnamed section through
 * Entry, checks file names through ContentName and reads the start room through ParseCoordinate.
 * Only then does it open the content file for the tilesets and entities names. LoadDefinitions
 * uses the names Read stored; before any Read they are empty and no report is made.
 */
#include "game/CampaignFile.h"

#include "app/NConsoleOutput.h"
#include "content/NINIFile.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "core/NFileIO.h"
#include "core/NText.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
NString Entry(const NINIFile& table, const char* key)
{
    // The value starts empty and is returned whatever GetEntry answers, so callers see only the
    // text and never whether the key existed.
    NString value;
    table.GetEntry(gNullStr, NHashedString(key), value);
    return value;
}

// The key's value when it is a content name; otherwise empty, with the
// reason reported and what the campaign does without it.
NString ContentName(const NINIFile& table, const char* key, const char* file, const char* without = "it is ignored")
{
    NString value = Entry(table, key);
    // An empty value passes without a report, since a missing key is not a problem here; a name
    // such as "../x.xml" or an absolute path is reported and dropped.
    if (value.IsEmpty() || IsContainedRelativePath(value.c_str()))
        return value;
    NConsoleOutput::Report(Text("Campaign \"%s\": \"%s\" names \"%s\", which is not a content file; %s.", file, key,
                                value.c_str(), without));
    return NString();
}

// The definitions file named into file; one that is named but cannot be
// used is said and left empty.
void LoadDefinitionsFile(NXMLFile& file, const NString& name, const char* key, const char* campaign)
{
    // The load is tried first; an empty name then returns after it without a report.
    if (file.LoadXMLFile(name.c_str(), false) || name.IsEmpty())
        return;
    // An empty error text is taken to mean the file is missing or empty; any other text is the
    // parser's reason and is quoted in the report.
    if (file.GetErrorText().IsEmpty())
        NConsoleOutput::Report(Text("Campaign \"%s\": its \"%s\" file \"%s\" is missing or empty; the campaign plays "
                                    "without it.",
                                    campaign, key, name.c_str()));
    else
        NConsoleOutput::Report(Text("Campaign \"%s\": its \"%s\" file is damaged (%s); the campaign plays without it.",
                                    campaign, key, file.GetErrorText().c_str()));
}
} // namespace

bool CampaignFile::LoadCampaignTable(const char* path, NINIFile& table)
{
    // Cleared first, so every false return below leaves an empty table, which the campaign menu
    // then reads as empty texts.
    table.Clear();
    if (path == nullptr || path[0] == 0)
        return false;
    // A content name goes straight to the loader, with its first flag false.
    if (IsContainedRelativePath(path))
        return table.LoadINIFile(path, false, false, false);
    // The listing names a folder source's files with the folder in front.
    for (const NStreamMgr::StreamSource& source : NStreamMgr::GetInstance()->GetSources())
    {
        if (source.folder == nullptr || source.folder[0] == 0)
            continue;
        const size_t length = std::strlen(source.folder);
        // The path must start with the folder and the rest must itself be a content name: with
        // folder "mods/" the path "mods/a.gam" loads, while "mods/../a.gam" does not.
        if (std::strncmp(path, source.folder, length) == 0 && IsContainedRelativePath(path + length))
            return table.LoadINIFile(path, true, false, false);
    }
    // A path that matches no folder source, or matches only sources with an empty folder, is
    // refused.
    return false;
}

int CampaignFile::ParseCoordinate(const NString& text)
{
    const char* const begin = text.c_str();
    char* end = nullptr;
    // Reading into long long lets values beyond int be clamped instead of wrapping; strtoll skips
    // leading white space and stops at the first non-digit, so "12abc" gives 12.
    const long long value = std::strtoll(begin, &end, 10);
    // An end pointer that has not moved means no digits were read: "", "abc" and "-" all give 0.
    if (end == begin)
        return 0;
    // For example, "-3000000000" gives INT_MIN and "5000000000" gives INT_MAX.
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// The struct is reset to a default CampaignFile first, so no field from an earlier read survives a
// failed one.
bool CampaignFile::Read(const char* path)
{
    *this = CampaignFile();
    NINIFile campaign;
    if (!LoadCampaignTable(path, campaign))
    {
        NConsoleOutput::Report(Text("Campaign file \"%s\" could not be read; the campaign starts empty.",
                                    path != nullptr ? path : ""));
        return false;
    }
    fullTitle = Entry(campaign, "FullTitle");
    subtitle = Entry(campaign, "Subtitle");
    devTeam = Entry(campaign, "DevTeam");
    devLogo = ContentName(campaign, "DevLogo", path);
    map = ContentName(campaign, "Map", path, "the world starts with no rooms");
    // Without a map the world has no rooms and the player falls for ever:
    // the one cause worth a line among the keys a campaign may leave out.
    if (map.IsEmpty() && Entry(campaign, "Map").IsEmpty())
        NConsoleOutput::Report(Text("Campaign \"%s\" names no map (its \"Map\" key is missing or empty); the world "
                                    "starts with no rooms.",
                                    path));
    content = ContentName(campaign, "Content", path);
    rooms = ContentName(campaign, "Rooms", path);
    startX = ParseCoordinate(Entry(campaign, "StartX"));
    startY = ParseCoordinate(Entry(campaign, "StartY"));

    // A missing content file is not a failure: tilesets and entities stay empty and the read still
    // succeeds.
    if (content.IsEmpty())
        return true;
    NINIFile contentTable;
    if (!contentTable.LoadINIFile(content.c_str(), false, false, false))
    {
        NConsoleOutput::Report(Text("Campaign \"%s\": its content file \"%s\" could not be read; the campaign has no "
                                    "tilesets or entities files.",
                                    path, content.c_str()));
        return true;
    }
    // Problems in these two keys are reported against the content file's name, not the campaign
    // file's.
    tilesets = ContentName(contentTable, "Tilesets", content.c_str());
    entities = ContentName(contentTable, "Entities", content.c_str());
    return true;
}

void CampaignFile::LoadDefinitions(const char* path, NXMLFile& tilesetsXML, NXMLFile& entitiesXML,
                                   NXMLFile& roomsXML) const
{
    // Each file is loaded on its own, so one bad file leaves the other two as they load; every
    // report names the campaign at path.
    LoadDefinitionsFile(tilesetsXML, tilesets, "Tilesets", path);
    LoadDefinitionsFile(entitiesXML, entities, "Entities", path);
    LoadDefinitionsFile(roomsXML, rooms, "Rooms", path);
}
