#pragma once
// CampaignFile: what a campaign file (".gam") and the content file it names
// say about a campaign: its texts for the intro, the map, the three XML
// files and the start room. Read fails soft: a missing file or key leaves
// an empty text (start room 0, 0), and the game still starts in that empty
// world. Every problem that changes the game is one line in the log, on
// standard error and on the console, naming the campaign file, what is
// wrong and what is used instead.
//
// Campaign files come with mods, so every file they name is a content name
// read through the content sources: a name that is absolute, climbs with
// "..", or holds a backslash is dropped (left empty) and the reason is
// reported. The campaign file itself is taken as the content listing gave it:
// a path inside one of the folder sources (read from that folder), or a
// content name (read through the sources); anything else is refused.

#include "core/NString.h"

class NINIFile;
class NXMLFile;

struct CampaignFile
{
    // The unnamed section of the campaign file.
    NString fullTitle;
    NString subtitle;
    NString devTeam;
    NString devLogo;
    NString map;
    NString content;
    NString rooms;
    int startX = 0;
    int startY = 0;
    // The unnamed section of the content file.
    NString tilesets;
    NString entities;

    // Reads the campaign file at path, then its content file. False when the
    // campaign file could not be read (the fields are then all empty); every
    // problem on the way is reported.
    bool Read(const char* path);

    // Loads the tilesets, entities and rooms files into the three files.
    // One that is named but missing, empty or malformed is left with no
    // elements and said in one line naming the campaign at path.
    void LoadDefinitions(const char* path, NXMLFile& tilesetsXML, NXMLFile& entitiesXML, NXMLFile& roomsXML) const;

    // Loads the campaign file at path as the content listing names it; false
    // (the table empty) when it is not a file of the content sources or
    // cannot be read.
    static bool LoadCampaignTable(const char* path, NINIFile& table);
    // A base-10 start room coordinate read as strtol reads it, clamped to
    // the 32-bit range; 0 when the text starts with no number.
    static int ParseCoordinate(const NString& text);
};
