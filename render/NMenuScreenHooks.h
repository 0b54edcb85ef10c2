#pragma once
// What menu drawing asks of the menu manager, which lives in a later layer:
// the current horizontal slide of the top menu and the top menu's overrides
// of the drawing offsets. The menu layer installs the hooks when it starts;
// while one is missing the slide is 0 and the offsets stay as they are.

class NMenuScreenHooks
{
public:
    static float (*GetSlideOffset)();
    static void (*OverrideXOffset)(float& offset);
    static void (*OverrideYOffset)(float& offset);

    // The hooks' answers, with the defaults above for a missing hook.
    static float SlideOffset();
    static void ApplyXOverride(float& offset);
    static void ApplyYOverride(float& offset);

    // Forgets every hook (tests and shutdown).
    static void Reset();
};
