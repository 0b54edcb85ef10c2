// The preferences file, loaded into a registry holding a setting of every
// kind in the named and unnamed sections.

#include "content/NConfigFile.h"
#include "fuzz/FuzzSupport.h"

namespace
{
int gInt;
float gFloat;
bool gBool;
NHashedString gName;
NVec4 gVector;
// Counts the callbacks Changed receives; nothing here reads it.
int gChanges;
void Changed() { ++gChanges; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    const std::string path = FuzzSupport::WriteTempFile("Config.ini", bytes, size);

    NConfigFile prefs;
    const NHashedString video("Video"), audio("Audio");
    // gNullStr as the section puts Language in the unnamed section; the five registrations cover a
    // name, int, float, bool and vector, each with a default and the same callback.
    prefs.RegisterConfigVariable(gNullStr, NHashedString("Language"), &gName, NHashedString("English"), Changed);
    prefs.RegisterConfigVariable(video, NHashedString("Width"), &gInt, 640, Changed);
    prefs.RegisterConfigVariable(video, NHashedString("Gamma"), &gFloat, 1.0f, Changed);
    prefs.RegisterConfigVariable(video, NHashedString("Fullscreen"), &gBool, false, Changed);
    prefs.RegisterConfigVariable(audio, NHashedString("Mix"), &gVector, NVec4(1, 1, 1, 1), Changed);
    // Called after every registration, so each setting exists before the file's values are read;
    // the result is not checked.
    prefs.LoadConfigFile(path.c_str());
    return 0;
}
