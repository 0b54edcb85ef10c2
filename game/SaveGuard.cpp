#include "game/SaveGuard.h"

#include "app/NConsoleOutput.h"

namespace
{
struct HeldSave
{
    NString path;
    // Completes "the saved game "<path>" ...": the cause as last found.
    NString reason;
    // The reason the player was last told the run is not saved for.
    NString told;
    bool refused = false;
    std::string bytes;
    SaveGuard::Refusal refusal;
};

// The process's one hold: there is one save file, and a run's saves all go
// to it.
HeldSave& Held()
{
    static HeldSave held;
    return held;
}

// Sets the hold on path for reason; true when no hold stood on path for it.
bool Hold(const char* path, const NString& reason)
{
    if (path == nullptr || *path == '\0')
        return false;
    HeldSave& held = Held();
    if (!SaveGuard::Holds(path))
        held = HeldSave();
    const bool news = held.reason != reason;
    held.path = path;
    held.reason = reason;
    return news;
}
} // namespace

bool SaveGuard::HoldUnreadable(const char* path, const NString& why)
{
    const bool news = Hold(path, NString("cannot be read (") + why + ")");
    HeldSave& held = Held();
    held.refused = false;
    held.bytes.clear();
    held.refusal = Refusal();
    return news;
}

bool SaveGuard::HoldRefused(const char* path, const std::string& bytes, const Refusal& refusal)
{
    const bool news =
        Hold(path, NString("is refused (") + refusal.why + ") and no copy of it could be kept (" + refusal.noCopy + ")");
    if (!Holds(path))
        return false;
    HeldSave& held = Held();
    held.refused = true;
    held.bytes = bytes;
    held.refusal = refusal;
    return news;
}

const SaveGuard::Refusal* SaveGuard::RefusalOf(const char* path, const std::string& bytes)
{
    const HeldSave& held = Held();
    return Holds(path) && held.refused && held.bytes == bytes ? &held.refusal : nullptr;
}

void SaveGuard::Release(const char* path)
{
    if (Holds(path))
        Held() = HeldSave();
}

bool SaveGuard::Holds(const char* path)
{
    const NString& held = Held().path;
    return !held.IsEmpty() && path != nullptr && held == path;
}

bool SaveGuard::MayReplace(const char* path)
{
    if (!Holds(path))
        return true;
    HeldSave& held = Held();
    if (held.told != held.reason)
    {
        held.told = held.reason;
        const NString line = NString("The game was not saved: the saved game \"") + held.path + "\" " + held.reason +
                             "; it is left as it is and this run saves nothing over it.";
        NConsoleOutput::Report(line.c_str());
    }
    return false;
}
