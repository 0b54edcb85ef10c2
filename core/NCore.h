#pragma once

// The application object's base: the names and hooks the engine's lower layers
// ask of the one application object. The application framework derives its
// full application class from this; until such an object exists, GetInstance
// answers with a plain NCore so that the engine defaults apply.
class NCore
{
public:
    // The one application object; null before the program entry creates it and
    // after shutdown. The entry (or GetInstance) stores it here; nothing else does.
    static NCore* Instance;

    // Set once the user has asked to quit; from then on GetInstance no longer
    // creates a replacement object, so late calls during shutdown see null.
    static bool WantsToQuit;

    // The application object, creating a plain NCore on first use when none
    // exists and no quit is pending. May return null during shutdown.
    static NCore* GetInstance();

    NCore() = default;
    virtual ~NCore() = default;

    NCore(const NCore&) = delete;
    NCore& operator=(const NCore&) = delete;

    // Per-user subfolder names, each ending in '/', used as the subfolder
    // argument when building per-user paths.
    virtual const char* GetConfigFolderName() const;
    virtual const char* GetLocalizationFolderName() const;
    virtual const char* GetContentDumpFolderName() const;
    virtual const char* GetLogsFolderName() const;
    virtual const char* GetModsFolderName() const;
    virtual const char* GetScreenshotFolderName() const;

    // The application name and the organisation under which the platform keeps
    // the per-user folder.
    virtual const char* GetLocalAppDataPathName() const;
    virtual const char* GetPublisherName() const;
};
