// The application object's window, video options, cursor grab and the
// preference callbacks that apply them.

#include "app/NBaseGame.h"

#include "app/NVideoGeometry.h"
#include "app/NWindowSub.h"
#include "content/NLocMgr.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "core/NText.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "render/NCamera.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NResSensQuad.h"
#include "render/NRenderer.h"

#include <SDL2/SDL.h>

namespace
{
constexpr int MaxFXAA = 4;

void LogVideoLine(const char* text)
{
    NLogger::GetInstance()->Write(text);
}

// The renderer once it can be reset: created, and with its context.
NRenderer* InitialisedRenderer()
{
    NRenderer* const renderer = NRenderer::Instance;
    return renderer != nullptr && renderer->HasContext() ? renderer : nullptr;
}

// True when the material draws the pre-HUD pass with the smoothing quality.
bool PreHUDMaterialMatches(const NMaterialInterface* material, int quality)
{
    const auto* const preHUD = dynamic_cast<const NPreHUDPassMaterial*>(material);
    return preHUD != nullptr && preHUD->GetEffectCacheName() == NPreHUDPassMaterial::EffectCacheNameFor(quality);
}
} // namespace

SDL_Window* NBaseGame::GetSDLWindow() const
{
    return window != nullptr ? window->GetSDLWindow() : nullptr;
}

// ---- The window ---------------------------------------------------------------------

bool NBaseGame::setupWindow()
{
    if (!NRenderer::SetContextAttributes())
    {
        ReportStartupFailure(Text("The OpenGL context attributes were refused: %s", SDL_GetError()));
        return false;
    }
    int width = WidthWindowed;
    int height = HeightWindowed;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (Fullscreen && !FullscreenWindowed)
    {
        width = WidthFullscreen;
        height = HeightFullscreen;
    }
    else if (EffectivelyFullscreenWindowed())
    {
        width = FullscreenWindowedStretch ? desktopWidth : WidthFullscreen;
        height = FullscreenWindowedStretch ? desktopHeight : HeightFullscreen;
        // Such a window is switched to fullscreen on the desktop once the
        // video options apply. Made so from the start it takes the state
        // before it is mapped; switching a mapped one waits for a window
        // manager's answer (without one, SDL's whole timeout of 100 ms).
        if (FullscreenWindowed)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* const sdlWindow =
        SDL_CreateWindow(GetProjectName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (sdlWindow == nullptr)
    {
        ReportStartupFailure(Text("The game window could not be created: %s", SDL_GetError()));
        return false;
    }
    window = new NWindowSub(sdlWindow);
    if (!Fullscreen || FullscreenWindowed)
        ResizeWindow();
    LockCursor(false);
    return true;
}

void NBaseGame::CenterWindow() {}

bool NBaseGame::EffectivelyFullscreenWindowed() const
{
    if (Fullscreen)
        return FullscreenWindowed;
    return gameWidth == desktopWidth && gameHeight == desktopHeight;
}

void NBaseGame::ResizeWindow()
{
    SDL_Window* const sdlWindow = GetSDLWindow();
    if (sdlWindow == nullptr)
        return;
    int width = backBufferWidth;
    int height = backBufferHeight;
    if (FullscreenWindowedStretch && EffectivelyFullscreenWindowed())
    {
        width = desktopWidth;
        height = desktopHeight;
    }
    SDL_SetWindowSize(sdlWindow, width, height);
    LockCursor(false);
}

void NBaseGame::SetCurrentWindowStyle(bool force)
{
    SDL_Window* const sdlWindow = GetSDLWindow();
    if (sdlWindow == nullptr)
        return;
    Uint32 mode = 0;
    if (Fullscreen)
        mode = FullscreenWindowed ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
    ResizeWindow();
    SDL_SetWindowFullscreen(sdlWindow, mode);
    // Leaving a fullscreen mode restores the window's old size: it is sized again.
    if (!force)
        ResizeWindow();
}

// ---- Video options ---------------------------------------------------------------------

void NBaseGame::SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, bool fullscreenWindowed,
                                   bool stretch, int fxaa, int tate)
{
    VSync = vsync;
    Fullscreen = fullscreen;
    FullscreenWindowed = fullscreenWindowed;
    FullscreenWindowedStretch = stretch;
    FXAA = fxaa < 0 ? 0 : (fxaa > MaxFXAA ? MaxFXAA : fxaa);
    Tate = tate >= 0 && tate <= 3 ? tate : 0;
    // The pre-HUD quad's material is made anew at the end when "FXAA" asks
    // for another smoothing; the old one goes before the renderer is reset.
    // One of the same smoothing is kept: making it again would compile its
    // effect again (the last holder of the effect releases it).
    const bool newPreHUDMaterial = preHUDQuad != nullptr && !PreHUDMaterialMatches(preHUDQuad->material, FXAA);
    if (newPreHUDMaterial)
    {
        delete preHUDQuad->material;
        preHUDQuad->material = nullptr;
    }

    // A window without size (minimised, or a size never read) keeps the last one.
    if (width > 0 && height > 0)
    {
        if (!Fullscreen && width == desktopWidth && height == desktopHeight)
            Fullscreen = true;
        if (Fullscreen)
        {
            WidthFullscreen = width;
            HeightFullscreen = height;
        }
        else
        {
            WidthWindowed = width;
            HeightWindowed = height;
        }
    }
    SetCurrentScreenRes();
    if (window != nullptr)
        SetCurrentWindowStyle(true);
    ResetRenderer();
    if (InitialisedRenderer() != nullptr)
        SDL_GL_SetSwapInterval(VSync ? 1 : 0);
    if (window != nullptr)
        SetCurrentWindowStyle(false);
    if (newPreHUDMaterial)
        preHUDQuad->material = GetNewPreHUDPassMaterial();
    LockCursor(false);
}

void NBaseGame::ApplyAllVideoOptions()
{
    const int width = Fullscreen ? WidthFullscreen : WidthWindowed;
    const int height = Fullscreen ? HeightFullscreen : HeightWindowed;
    SetAllVideoOptions(width, height, VSync, Fullscreen, FullscreenWindowed, FullscreenWindowedStretch, FXAA, Tate);
}

void NBaseGame::ToggleFullscreen()
{
    Fullscreen = !Fullscreen;
    ApplyAllVideoOptions();
}

void NBaseGame::SwitchToWindowed()
{
    if (!Fullscreen)
        return;
    Fullscreen = false;
    ApplyAllVideoOptions();
}

void NBaseGame::SetResolution(int width, int height)
{
    SetAllVideoOptions(width, height, VSync, Fullscreen, FullscreenWindowed, FullscreenWindowedStretch, FXAA, Tate);
}

void NBaseGame::SetCurrentScreenRes()
{
    const int width = Fullscreen ? WidthFullscreen : WidthWindowed;
    const int height = Fullscreen ? HeightFullscreen : HeightWindowed;
    const NGameResolution resolution = ComputeGameResolution(width, height, Tate, FixedAspectRatio, PixelSize);
    backBufferWidth = resolution.backBufferWidth;
    backBufferHeight = resolution.backBufferHeight;
    gameWidth = resolution.gameWidth;
    gameHeight = resolution.gameHeight;
    gameAspect = resolution.gameAspect;

    const NMenuMapping menu = ComputeMenuMapping(gameWidth, gameHeight);
    menuPixelWidth = menu.pixelWidth;
    menuPixelHeight = menu.pixelHeight;
    menuBorderX = menu.borderX;
    menuBorderY = menu.borderY;
    menuScaleX = menu.scaleX;
    menuScaleY = menu.scaleY;
    menuOffsetX = menu.offsetX;
    menuOffsetY = menu.offsetY;

    NotifyResolutionSensitives();
    OnSetScreenRes();
}

void NBaseGame::ResetRenderer()
{
    // A reset may lose what the copy holds.
    keptPicture.Release();
    NRenderer* const renderer = InitialisedRenderer();
    if (renderer == nullptr || window == nullptr)
        return;
    const bool exclusive = Fullscreen && !FullscreenWindowed;
    bool fullscreenKept = exclusive;
    bool vsync = VSync;
    renderer->reset(window->GetSDLWindow(), backBufferWidth, backBufferHeight, vsync, fullscreenKept);
    if (exclusive && !fullscreenKept)
    {
        // Recorded, so the saved preferences do not ask for the mode again.
        LogVideoLine("The fullscreen mode was not kept: the game goes on in a window.");
        Fullscreen = false;
        SetCurrentWindowStyle(false);
    }
}

// ---- Cursor and focus --------------------------------------------------------------------

bool NBaseGame::AppWndHasFocus() const
{
    return GetSDLWindow() != nullptr;
}

void NBaseGame::LockCursor(bool force)
{
    SDL_Window* const sdlWindow = GetSDLWindow();
    if (sdlWindow == nullptr || !bWindowShown)
        return;
    if (LockCursorPref || (!bCursorVisible && (force || AppWndHasFocus())))
        SDL_SetWindowGrab(sdlWindow, SDL_TRUE);
}

void NBaseGame::UnlockCursor()
{
    if (SDL_Window* const sdlWindow = GetSDLWindow())
        SDL_SetWindowGrab(sdlWindow, SDL_FALSE);
}

void NBaseGame::DeactivateWindow()
{
    UnlockCursor();
}

void NBaseGame::ActivateWindow(bool skipCursor)
{
    NRenderer* const renderer = InitialisedRenderer();
    if (Fullscreen && !FullscreenWindowed && renderer != nullptr && !renderer->lostDevice)
        ResetRenderer();
    if (!skipCursor)
        TryCooperativeLevelChange(true);
}

void NBaseGame::TryCooperativeLevelChange(bool force)
{
    const NControlConfig* const controls = NControlConfig::Instance;
    const bool keyboardAndMouse =
        controls != nullptr && controls->GetPrimaryDevice() == HighLevelDevice_KeyboardMouse;
    const bool visible = keyboardAndMouse && (GamePaused() || GameWantsVisibleMouse());
    const bool changed = visible != bCursorVisible;
    bCursorVisible = visible;
    if (!changed && !force)
        return;
    SDL_Window* const sdlWindow = GetSDLWindow();
    // A hidden cursor reports motion only, so it never leaves the window.
    if (NInputHandler::Instance != nullptr)
        NInputHandler::Instance->ChangeCooperativeLevel(sdlWindow, !visible, true, !visible);
    UnlockCursor();
    LockCursor(false);
}

NVec2 NBaseGame::GetGameMousePos(bool normalised)
{
    int x = 0;
    int y = 0;
    if (GetSDLWindow() != nullptr)
        SDL_GetMouseState(&x, &y);
    NMouseMapping mapping;
    mapping.stretched = FullscreenWindowedStretch && EffectivelyFullscreenWindowed();
    mapping.desktopWidth = desktopWidth;
    mapping.desktopHeight = desktopHeight;
    mapping.backBufferWidth = backBufferWidth;
    mapping.backBufferHeight = backBufferHeight;
    mapping.pixelSize = PixelSize;
    mapping.tate = Tate;
    mapping.gameWidth = gameWidth;
    mapping.gameHeight = gameHeight;
    return MapWindowPointToGame(static_cast<float>(x), static_cast<float>(y), mapping, normalised);
}

// ---- Preference callbacks -------------------------------------------------------------------

void NBaseGame::ConfigCallback_Language()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    NLocMgr* const strings = NLocMgr::GetInstance();
    const char* const typed = game->Language != gNullStr ? game->Language.getString() : nullptr;
    const char* const language = typed != nullptr ? typed : "";
    if (language[0] == 0)
    {
        strings->SetLocalizedPath("", false);
        strings->bTestLocMode = false;
        return;
    }
    if (strings->SelectLanguage(language, false))
        return;
    // The name would become a folder outside the language folders: the
    // current language stays, and so does the preference that names it.
    LogVideoLine(Text("The language \"%s\" is not a plain folder name: the current language is kept.", language));
    if (strings->bTestLocMode)
        game->Language = NHashedString("xxx");
    else
        game->Language = NHashedString(strings->LanguageName.c_str(), true);
}

void NBaseGame::ConfigCallback_Video()
{
    if (NBaseGame* const game = GetInstance())
        game->ApplyAllVideoOptions();
}

void NBaseGame::ConfigCallback_FixedAspectRatio()
{
    ConfigCallback_Video();
}

void NBaseGame::ConfigCallback_Tate()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    if (game->Tate < 0 || game->Tate > 3)
        game->Tate = 0;
    game->ApplyAllVideoOptions();
}

void NBaseGame::ConfigCallback_PixelRatio()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    if (!(game->PixelSize >= 1.0f))
        game->PixelSize = 1.0f;
    game->ApplyAllVideoOptions();
}

void NBaseGame::ConfigCallback_Brightness()
{
    if (NBaseGame* const game = GetInstance())
        game->brightnessFactor = SDL_powf(2.0f, -game->Brightness);
}

void NBaseGame::ConfigCallback_LockCursor()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    if (game->LockCursorPref)
        game->LockCursor(false);
    else
        game->UnlockCursor();
}

void NBaseGame::ConfigCallback_MouseScalar()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // 0 keeps the speed, each step up adds the base speed, each step down divides by one more.
    const float s = game->MouseScalar;
    NInputHandler::GetInstance()->mouseScalar = s >= 0.0f ? s + 1.0f : 1.0f / (1.0f - s);
}

void NBaseGame::ConfigCallback_FOV()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    NCamera* const camera = game->GetCamera();
    if (camera == nullptr)
        return;
    camera->setFOV(game->FOV);
    game->OnSetFOV();
}
