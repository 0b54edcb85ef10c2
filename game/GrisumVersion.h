#pragma once
// GrisumVersion: the game's build number and update name, read from the
// application's version file ("Version.ini", section "Version").

#include "content/NINIFile.h"
#include "core/NHashedString.h"

class GrisumVersion
{
public:
    // "GameVersion" as a base-10 integer clamped to 32 bits; 0 when it is
    // missing or not a number.
    static int GetChangelistNumber(const NINIFile& versionFile);
    // "UpdateName" as a name; the null name when it is missing.
    static NHashedString GetVersionName(const NINIFile& versionFile);
    // The same for the application object's version file (0 and the null
    // name without one).
    static int GetChangelistNumber();
    static NHashedString GetVersionName();
    // "1.01.NNNN", valid until the next frame.
    static const char* FormatProjectVersion(int changelist);
};
