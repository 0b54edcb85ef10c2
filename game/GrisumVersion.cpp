/*
 * Reads the build number and update name from the "Version" section of an INI version file, either
 * one passed in or the application object's own, and formats a version string. Each reader looks
 * up one key and falls back to 0 or the null name when it is absent.
 */
#include "game/GrisumVersion.h"

#include "app/NBaseGame.h"
#include "core/NText.h"

namespace
{
const NHashedString& Section()
{
    static const NHashedString name("Version");
    return name;
}
} // namespace

int GrisumVersion::GetChangelistNumber(const NINIFile& versionFile)
{
    static const NHashedString Key("GameVersion");
    NString entry;
    if (!versionFile.GetEntry(Section(), Key, entry))
        return 0;
    return StringToInt32(entry.c_str());
}

NHashedString GrisumVersion::GetVersionName(const NINIFile& versionFile)
{
    static const NHashedString Key("UpdateName");
    NString entry;
    if (!versionFile.GetEntry(Section(), Key, entry))
        return gNullStr;
    return NHashedString(entry.c_str());
}

int GrisumVersion::GetChangelistNumber()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? GetChangelistNumber(game->versionFile) : 0;
}

NHashedString GrisumVersion::GetVersionName()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? GetVersionName(game->versionFile) : gNullStr;
}

const char* GrisumVersion::FormatProjectVersion(int changelist)
{
    // The first two parts are fixed at 1 and 1, so changelist 42 gives "1.01.0042".
    return Text("%d.%02d.%04d", 1, 1, changelist);
}
