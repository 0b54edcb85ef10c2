#pragma once
// NDefaultVideoMenu: the engine's video page. A resolution spinner over the
// display's sizes, a windowing spinner, a vertical-sync spinner, a button
// to the brightness page, and Back. The chosen values stay in the menu until
// the player leaves and accepts; they are then applied in one call to the
// application's SetAllVideoOptions. Smoothing and screen rotation have no
// buttons here and pass through unchanged.
//
// The menu keeps its own copy of the sizes offered: the application's list
// without sizes of no width or height, or, when nothing is left, the
// current size alone, so that there is always a size to show and apply.

#include "app/NDisplayModes.h"
#include "core/NString.h"
#include "core/NUtilVector.h"
#include "menus/NGameMenu.h"

class NDefaultVideoMenu : public NGameMenu
{
public:
    // A size's aspect ratio as shown: "~" before the terms when the size is
    // only near that ratio.
    struct AspectRatio
    {
        uint32_t width = 0;
        uint32_t height = 0;
        bool approximate = false;
    };

    NDefaultVideoMenu();
    ~NDefaultVideoMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    // Moves the selected spinner by -1 or +1.
    void TrySpin(int direction);
    // AvailResIndex from the current screen size.
    void FindBestAvailResIndex();
    void GetResSpinnerText(NString& text) const;
    // Closes the menu, through a confirmation when something changed.
    void TryConfirmChanges();

    // Given the video menu by the confirmation.
    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // The last size not larger than width x height, comparing widths first
    // and heights second; 0 when none qualifies.
    static int32_t BestResolutionIndex(const NUtilVector<ScreenResolution>& sizes, int width, int height);
    // The reduced ratio of a size, 8:5 shown as 16:10 and the two common
    // near-16:9 sizes as ~16:9. A size of no width and height keeps its
    // terms: there is no common divisor to reduce by.
    static AspectRatio RatioOf(uint32_t width, uint32_t height);
    // The sizes the menu offers for the application's list and current size.
    static void OfferedSizes(const NUtilVector<ScreenResolution>& available, int currentWidth, int currentHeight,
                             NUtilVector<ScreenResolution>& offered);

    bool bChangesMade = false;
    int32_t AvailResIndex = -1;
    int32_t WindowingSetting = 0;
    int32_t AntialiasSetting = 0;
    bool bVSyncSetting = false;
    int32_t TateSetting = 0;
    // The sizes the resolution spinner walks; never empty.
    NUtilVector<ScreenResolution> Resolutions;

private:
    // The text of a spinner for its current value.
    NString SpinnerText(NHashedString name) const;
};
