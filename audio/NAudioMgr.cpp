#include "audio/NAudioMgr.h"

NAudioMgr* NAudioMgr::Instance = nullptr;

NAudioMgr* NAudioMgr::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NAudioMgr();
    return Instance;
}

void NAudioMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

void NAudioMgr::init(SDL_Window* /*window*/, NUtilVector<NHashedString>& /*errors*/) {}

void NAudioMgr::postinit() {}

void NAudioMgr::ShutDownStreamingSounds() {}

NAudioInterface* NAudioMgr::PlaySound(NHashedString /*name*/, bool /*loop*/)
{
    // No sound is ever loaded yet, so no name is found.
    return nullptr;
}

bool NAudioMgr::PlayOnceAtVolume(NHashedString name, float volume)
{
    NAudioInterface* const sound = GetInstance()->PlaySound(name, false);
    if (sound == nullptr)
        return false;
    sound->SetVolume(volume);
    return true;
}
