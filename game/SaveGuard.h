#pragma once
// The one rule over replacing the player's save: a save this run found but
// could not use and could not keep a copy of (refused with every copy name
// taken, or there but unreadable) is never replaced by the run. The title's
// look at the save, Continue's load and every save set the hold; only finding
// nothing at the path, or the title accepting the save there, lifts it. A
// save refused while it holds tells the player once per hold, on the console,
// standard error and the log, that the run is not saved and why.

#include "core/NString.h"

class SaveGuard
{
public:
    // From now on nothing saves over path. reason completes the sentence
    // "the saved game "<path>" ...", as "cannot be read (Permission denied)".
    // A hold already on path keeps its reason and is not told again.
    static void Hold(const char* path, const NString& reason);

    // The file at path was accepted whole, or nothing is there any more.
    static void Release(const char* path);

    // Whether a hold is on path.
    static bool Holds(const char* path);

    // For a save about to replace path: true when it may. False while a hold
    // is on path, told the first time after the hold was set.
    static bool MayReplace(const char* path);
};
