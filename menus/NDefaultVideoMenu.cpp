/*
 * Edits copies of the game's resolution, windowing, vsync, antialiasing and tate settings, taken
 * when the menu is built. They are applied together through SetAllVideoOptions only when the
 * confirmation is accepted. Resolutions holds the display sizes the game reports, with zero sizes
 * dropped, and AvailResIndex points into it, starting at the entry that best matches the current
 * mode. TrySpin steps the selected setting, wrapping at either end, and rewrites its spinner text
 * through SpinnerText. Back and Cancel both go to TryConfirmChanges.
 */
#include "menus/NDefaultVideoMenu.h"

#include "app/NBaseGame.h"
#include "core/NText.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "menus/NStockMenuParts.h"

#include <cstdint>

namespace
{
constexpr const char* Section = "VideoMenu";

// Hashed button names, built once on first use by Name. They are compared against the selected
// button's Name to decide what a key press changes.
struct Names
{
    NHashedString back{"Back"};
    NHashedString resolution{"Spinner_AvailRes"};
    NHashedString windowing{"Spinner_Windowing"};
    NHashedString antialias{"Spinner_Antialias"};
    NHashedString vsync{"Spinner_VSync"};
    NHashedString tate{"Spinner_Tate"};
    NHashedString brightness{"Brightness"};
};

const Names& Name()
{
    static const Names names;
    return names;
}

// value + direction, wrapped into first .. last.
int32_t Wrapped(int32_t value, int direction, int32_t first, int32_t last)
{
    // Widened to 64 bits so value + direction cannot overflow. With first 0 and last 4, 4 + 1
    // wraps to 0 and 0 - 1 wraps to 4.
    const int64_t moved = static_cast<int64_t>(value) + direction;
    if (moved < first)
        return last;
    if (moved > last)
        return first;
    return static_cast<int32_t>(moved);
}

NString Pair(const char* key, const NString& value)
{
    return NString(Text("< %s: %s >", NStockMenuParts::MenuText(Section, key).c_str(), value.c_str()));
}

// The size of the display mode in use.
void CurrentSize(const NBaseGame& game, int& width, int& height)
{
    // Width and height come from the fullscreen pair or the windowed pair, whichever mode is
    // active.
    width = game.Fullscreen ? game.WidthFullscreen : game.WidthWindowed;
    height = game.Fullscreen ? game.HeightFullscreen : game.HeightWindowed;
}
}

NDefaultVideoMenu::NDefaultVideoMenu()
{
    using namespace NStockMenuParts;
    const Names& names = Name();
    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 496.0f, 1.0f, names.back);
    SuppressCancelClose = true;
    bChangesMade = false;
    AvailResIndex = -1;
    int width = 0, height = 0;
    // Used when there is no game; OfferedSizes then falls back to the current size, which stays 0
    // by 0.
    NUtilVector<ScreenResolution> none;
    const NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr)
    {
        AntialiasSetting = game->FXAA;
        bVSyncSetting = game->VSync;
        TateSetting = game->Tate;
        WindowingSetting = game->Fullscreen ? 1 : 0;
        CurrentSize(*game, width, height);
    }
    OfferedSizes(game != nullptr ? game->displaySizes : none, width, height, Resolutions);
    // Must follow OfferedSizes, since the index is chosen from Resolutions.
    FindBestAvailResIndex();
    AddSpinner(*this, SpinnerText(names.resolution), 512.0f, 272.0f, names.resolution);
    AddSpinner(*this, SpinnerText(names.windowing), 512.0f, 328.0f, names.windowing);
    AddSpinner(*this, SpinnerText(names.vsync), 512.0f, 384.0f, names.vsync);
    Add(*this, new NMenuButton(), MenuText(Section, "Brightness"), 512.0f, 440.0f, 1.0f, names.brightness);
    NMenuUnderlay* const panel = AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    // A panel 960 units wide or narrower is set to 960; a wider one keeps its width.
    if (panel->width <= 960.0f)
        panel->SetDimensions(960.0f, panel->height);
}

NDefaultVideoMenu::~NDefaultVideoMenu() { Resolutions.free(); }

void NDefaultVideoMenu::OfferedSizes(const NUtilVector<ScreenResolution>& available, int currentWidth,
                                     int currentHeight, NUtilVector<ScreenResolution>& offered)
{
    offered.clear();
    for (const ScreenResolution& size : available)
        if (size.width > 0 && size.height > 0)
            offered.push(size);
    // The list is never left empty. If no usable size was reported, the current size is offered
    // alone, with negative sides turned into 0, so TrySpin's wrap always has a valid last index.
    if (offered.count == 0)
        offered.push(ScreenResolution{static_cast<uint32_t>(currentWidth > 0 ? currentWidth : 0),
                                      static_cast<uint32_t>(currentHeight > 0 ? currentHeight : 0)});
}

int32_t NDefaultVideoMenu::BestResolutionIndex(const NUtilVector<ScreenResolution>& sizes, int width, int height)
{
    int32_t best = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(sizes.count); ++i)
    {
        const int64_t w = sizes[i].width, h = sizes[i].height;
        // Keeps the last entry whose width, then height, does not exceed the current size. For
        // 1280x720, 1920x1080 and 2560x1440 with a current 1920x1080 it returns 1; for 1600x900 it
        // returns 0; when nothing fits, it also returns 0.
        if (w < width || (w == width && h <= height))
            best = i;
    }
    return best;
}

void NDefaultVideoMenu::FindBestAvailResIndex()
{
    int width = 0, height = 0;
    if (const NBaseGame* const game = NBaseGame::GetInstance())
        CurrentSize(*game, width, height);
    AvailResIndex = BestResolutionIndex(Resolutions, width, height);
}

NDefaultVideoMenu::AspectRatio NDefaultVideoMenu::RatioOf(uint32_t width, uint32_t height)
{
    uint32_t a = width, b = height;
    // Euclid's algorithm leaves the greatest common divisor in a. 1920x1080 gives 120 and so 16:9;
    // 0x0 skips the loop and divides by 1.
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    const uint32_t divisor = a != 0 ? a : 1;
    AspectRatio ratio{width / divisor, height / divisor, false};
    // 8:5, as from 1280x800, is shown as 16:10.
    if (ratio.width == 8 && ratio.height == 5)
        ratio = AspectRatio{16, 10, false};
    // 1366x768 reduces to 683:384 and 1360x768 to 85:48, so both are shown as 16:9, marked
    // approximate with a tilde.
    if ((width == 1360 || width == 1366) && height == 768)
        ratio = AspectRatio{16, 9, true};
    return ratio;
}

void NDefaultVideoMenu::GetResSpinnerText(NString& text) const
{
    ScreenResolution size;
    // An index outside Resolutions leaves size default-constructed.
    if (AvailResIndex >= 0 && AvailResIndex < static_cast<int32_t>(Resolutions.count))
        size = Resolutions[AvailResIndex];
    const AspectRatio ratio = RatioOf(size.width, size.height);
    text = NString(Text("< %s: %ux%u (%s%u:%u) >", NStockMenuParts::MenuText(Section, "Resolution").c_str(),
                        size.width, size.height, ratio.approximate ? "~" : "", ratio.width, ratio.height));
}

NString NDefaultVideoMenu::SpinnerText(NHashedString name) const
{
    const Names& names = Name();
    using NStockMenuParts::MenuText;
    if (name == names.resolution)
    {
        NString text;
        GetResSpinnerText(text);
        return text;
    }
    if (name == names.windowing)
        return Pair("Windowing", MenuText(Section, Text("Windowing%d", WindowingSetting)));
    if (name == names.antialias)
        return Pair("Antialias", MenuText(Section, Text("Antialias%d", AntialiasSetting)));
    if (name == names.vsync)
        return Pair("VSync", MenuText(Section, bVSyncSetting ? "On" : "Off"));
    if (name == names.tate)
    {
        static const char* const Keys[4] = {"TateNone", "TateRight", "Tate180", "TateLeft"};
        // A tate value outside 0 .. 3 shows the TateNone text.
        return Pair("Tate", MenuText(Section, Keys[TateSetting >= 0 && TateSetting < 4 ? TateSetting : 0]));
    }
    // Names without a spinner give empty text.
    return NString();
}

void NDefaultVideoMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    const Names& names = Name();
    switch (code)
    {
    case MenuMsg_Right: TrySpin(1); break;
    case MenuMsg_Left: TrySpin(-1); break;
    case MenuMsg_Accept:
    {
        const NHashedString selected = NStockMenuParts::SelectedName(*this);
        // Back confirms. Windowing, antialias, vsync and tate step forward as with Right, while
        // the resolution spinner answers only Left and Right. Brightness opens the game's
        // brightness menu.
        if (selected == names.back)
            TryConfirmChanges();
        else if (selected == names.windowing || selected == names.antialias || selected == names.vsync ||
                 selected == names.tate)
            TrySpin(1);
        else if (selected == names.brightness)
        {
            if (NBaseGame* const game = NBaseGame::GetInstance())
                NMenuMgr::GetInstance()->OpenMenu(game->GetBrightnessMenu(), MenuNav_Forward);
        }
        break;
    }
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    default: break;
    }
}

void NDefaultVideoMenu::TrySpin(int direction)
{
    // Any left or right counts as a change, whatever is selected.
    bChangesMade = true;
    NMenuButton* const button = NStockMenuParts::Selected(*this);
    if (button == nullptr)
        return;
    const Names& names = Name();
    const NHashedString name = button->Name;
    // Each setting wraps within its own range. Resolution wraps over every offered size;
    // Resolutions holds at least one, so last is never below 0. Windowing wraps over 0 and 1,
    // antialias over 0 .. 4 and tate over 0 .. 3, while vsync toggles.
    if (name == names.resolution)
        AvailResIndex = Wrapped(AvailResIndex, direction, 0, static_cast<int32_t>(Resolutions.count) - 1);
    else if (name == names.windowing)
        WindowingSetting = Wrapped(WindowingSetting, direction, 0, 1);
    else if (name == names.antialias)
        AntialiasSetting = Wrapped(AntialiasSetting, direction, 0, 4);
    else if (name == names.vsync)
        bVSyncSetting = !bVSyncSetting;
    else if (name == names.tate)
        TateSetting = Wrapped(TateSetting, direction, 0, 3);
    else
        return;
    // A selected button that is none of these, such as Back or Brightness, returns above and keeps
    // its text.
    button->SetText(SpinnerText(name));
}

void NDefaultVideoMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges, &OnRejectedChanges);
}

void NDefaultVideoMenu::OnAcceptedChanges(NGameMenu* menu)
{
    const NDefaultVideoMenu* const video = dynamic_cast<NDefaultVideoMenu*>(menu);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (video != nullptr && game != nullptr)
    {
        ScreenResolution size;
        if (video->AvailResIndex >= 0 && video->AvailResIndex < static_cast<int32_t>(video->Resolutions.count))
            size = video->Resolutions[video->AvailResIndex];
        const int32_t windowing = video->WindowingSetting;
        // Windowing 0 is windowed and keeps the game's fullscreen-windowed and stretch flags. 1 is
        // fullscreen with fullscreen-windowed off and the stretch flag kept. 2 is fullscreen
        // windowed and stretched, and 3 is fullscreen windowed without stretch.
        const bool fullscreen = windowing > 0;
        const bool fullscreenWindowed = fullscreen ? windowing > 1 : game->FullscreenWindowed;
        const bool stretch = fullscreenWindowed ? windowing != 3 : game->FullscreenWindowedStretch;
        game->SetAllVideoOptions(static_cast<int>(size.width), static_cast<int>(size.height), video->bVSyncSetting,
                                 fullscreen, fullscreenWindowed, stretch, video->AntialiasSetting,
                                 video->TateSetting);
    }
    // The menu closes even when there is no game or the menu given is not a video menu.
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void NDefaultVideoMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
