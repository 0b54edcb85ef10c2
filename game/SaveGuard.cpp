#include "game/SaveGuard.h"

#include "app/NConsoleOutput.h"

namespace
{
struct HeldSave
{
    NString path;
    NString reason;
    bool told = false;
};

// The process's one hold: there is one save file, and a run's saves all go
// to it.
HeldSave& Held()
{
    static HeldSave held;
    return held;
}

bool Same(const NString& held, const char* path)
{
    return !held.IsEmpty() && path != nullptr && held == path;
}
} // namespace

void SaveGuard::Hold(const char* path, const NString& reason)
{
    if (path == nullptr || *path == '\0' || Holds(path))
        return;
    HeldSave& held = Held();
    held.path = path;
    held.reason = reason;
    held.told = false;
}

void SaveGuard::Release(const char* path)
{
    if (Holds(path))
        Held() = HeldSave();
}

bool SaveGuard::Holds(const char* path)
{
    return Same(Held().path, path);
}

bool SaveGuard::MayReplace(const char* path)
{
    if (!Holds(path))
        return true;
    HeldSave& held = Held();
    if (!held.told)
    {
        held.told = true;
        const NString line = NString("The game was not saved: the saved game \"") + held.path + "\" " + held.reason +
                             "; it is left as it is and this run saves nothing over it.";
        NConsoleOutput::Report(line.c_str());
    }
    return false;
}
