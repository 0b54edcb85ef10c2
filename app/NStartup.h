#pragma once
// NStartup: the process start-up, done by its constructor. It moves the
// working folder to the executable's folder, makes that folder the first
// content source, starts SDL and the frame clock.

#include "core/NString.h"

class NStartup
{
public:
    static NStartup* Instance;

    // Whether SDL's video, timer, events and input-device subsystems started;
    // when not, Failure holds SDL's reason. Audio starts apart: without it
    // the program runs silent, and AudioFailure holds SDL's reason for the
    // audio manager to say once the log and the console can hear it.
    static bool SDLStarted;
    static bool AudioStarted;
    static NString Failure;
    static NString AudioFailure;

    NStartup();
    NStartup(const NStartup&) = delete;
    NStartup& operator=(const NStartup&) = delete;

    // Whether SDL's video driver shows windows on a display: false for its
    // off-screen and dummy drivers, which it falls back to without one.
    static bool HasDisplay();

    // The folder of the running executable with its trailing '/', read from
    // the link "/proc/self/exe" whatever its length; false when it cannot be read.
    static bool ReadExecutableFolder(NString& folder);
    // The working folder, whatever its length; false when it cannot be read.
    static bool ReadWorkingFolder(NString& folder);
};
