#include "app/NShutdown.h"

#include "audio/NAudioMgr.h"
#include "collision/NGameOctree.h"
#include "content/NDefMgr.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NLoadedLibraries.h"
#include "core/NLogger.h"
#include "core/NText.h"
#include "core/NThreadTagger.h"
#include "core/NTickable.h"
#include "entity/NSerialResource.h"
#include "app/NSteamworks.h"
#include "app/NSubroutineMgr.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderer.h"

#include <SDL2/SDL.h>

NShutdown* NShutdown::Instance = nullptr;
void (*NShutdown::DestroyMenuMgr)() = nullptr;

NShutdown::NShutdown()
{
    // The order matters: each singleton may still use those after it while
    // it goes. Places marked "comes with" are filled by the work that builds
    // that singleton.
    NSerialResource::DestroyInstance();
    NDefMgr::DestroyInstance();
    if (DestroyMenuMgr != nullptr)
        DestroyMenuMgr();
    delete NGameOctree::Instance;
    NGameOctree::Instance = nullptr;
    // The glyph-set manager comes with the glyph sets.
    NHandleTable::DestroyInstance();
    NGLObjMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    NAudioMgr::DestroyInstance();
    NStringMgr::DestroyInstance();
    NTickableManager::DestroyInstance();
    NHashedStringTable::DestroyInstance();
    NControlConfig::DestroyInstance();
    NInputHandler::InputDeinit();
    // The texture cache and the shader cache come with the render caches.
    NStreamMgr::DestroyInstance();
    NSubroutineMgr::DestroyInstance();
    NLogger::DestroyInstance();
    NLocMgr::DestroyInstance();
    NSteamworks::DestroyInstance();
    NThreadTagger::DestroyInstance();
    // Quitting SDL unloads the GL driver, whose caches only its own globals
    // point at: kept mapped, the leak check at exit still sees them as
    // reachable instead of as leaks of a module that is gone.
    NLoadedLibraries::PinAll();
    SDL_Quit();
}
