#include "audio/NAudioMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
float ClampSetting(float value, float low, float high, float fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}
} // namespace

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

void NAudioMgr::SetStreamLength(float seconds)
{
    streamLength.store(ClampSetting(seconds, MinStreamLength, MaxStreamLength, DefaultStreamLength),
                       std::memory_order_relaxed);
}

void NAudioMgr::SetStreamUpdatePercent(float share)
{
    streamUpdatePercent.store(
        ClampSetting(share, MinStreamUpdatePercent, MaxStreamUpdatePercent, DefaultStreamUpdatePercent),
        std::memory_order_relaxed);
}
