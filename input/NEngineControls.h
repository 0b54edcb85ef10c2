#pragma once
// NEngineControls: the controls the engine needs whatever game runs on it
// (pause, console, screenshots, menu navigation, device recognition), their
// default inputs, and the saved bindings' place in the per-user folder. The
// application's CreateControls, SetUpDefaultControlBindings and
// LoadControlBindings hooks call these; a game adds its own around them.

#include "core/NHashedString.h"
#include "core/NString.h"

class NEngineControls
{
public:
    // Group names.
    static NHashedString General();
    static NHashedString Utility();
    static NHashedString Menus();
    static NHashedString VisOnly();

    // Registers "General", "Utility", "Menus" and "VisOnly" and their
    // controls, all ticked once per frame.
    static void CreateControls();
    // Binds the engine's default inputs, in order.
    static void SetUpDefaultControlBindings();

    // The bindings file in the per-user config folder, named by the
    // application; false (out empty) when the folder cannot be had.
    static bool GetControlBindingsPath(NString& out);
    // Loads the bindings file over the defaults (writing it when missing).
    static void LoadControlBindings();
    // Saves the bindings in force; false when that failed.
    static bool SaveControlBindings();
};
