#pragma once
// The engine's build number, read from the version file's "EngineVersion"
// entry in its "Version" section.

#include "content/NINIFile.h"

class NVersionInfo
{
public:
    // The entry as a decimal integer (clamped to 32 bits); 0 when the entry
    // is missing.
    static int GetChangelistNumber(const NINIFile& versionFile);
    // The same for the application object's version file; 0 without one.
    static int GetChangelistNumber();
    // "1.08.NNNN" for a changelist number, valid until the next frame.
    static const char* FormatEngineVersion(int changelist);
};
