#include "core/NCore.h"

NCore* NCore::Instance = nullptr;
bool NCore::WantsToQuit = false;

NCore* NCore::GetInstance()
{
    if (Instance == nullptr && !WantsToQuit)
        Instance = new NCore();
    return Instance;
}

const char* NCore::GetConfigFolderName() const { return "Config/"; }
const char* NCore::GetLocalizationFolderName() const { return "Localization/"; }
const char* NCore::GetContentDumpFolderName() const { return "Content Dump/"; }
const char* NCore::GetLogsFolderName() const { return "Logs/"; }
const char* NCore::GetModsFolderName() const { return "Mods/"; }
const char* NCore::GetScreenshotFolderName() const { return "Screenshots/"; }

const char* NCore::GetLocalAppDataPathName() const { return "DRUX Core"; }

// The same in the engine default and every application object.
const char* NCore::GetPublisherName() const { return "Grisum Team"; }
