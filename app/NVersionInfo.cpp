/*
 * Reads the engine build number from the "Version" section's "EngineVersion" entry, either from a
 * given version file or from the running application's, and formats such a number as a dotted
 * version string.
 */
#include "app/NVersionInfo.h"

#include "app/NBaseGame.h"
#include "core/NText.h"

int NVersionInfo::GetChangelistNumber(const NINIFile& versionFile)
{
    NString entry;
    if (!versionFile.GetEntry(NHashedString("Version"), NHashedString("EngineVersion"), entry))
        return 0;
    return StringToInt32(entry.c_str());
}

int NVersionInfo::GetChangelistNumber()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? GetChangelistNumber(game->versionFile) : 0;
}

const char* NVersionInfo::FormatEngineVersion(int changelist)
{
    // The %04d zero-pads short numbers, so 57 gives "1.08.0057"; numbers of five or more digits
    // print in full.
    return Text("%d.%02d.%04d", 1, 8, changelist);
}
