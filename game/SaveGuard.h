#pragma once
// The one rule over replacing the player's save: a save this run found but
// could not use and could not keep a copy of (refused with no copy written,
// or there but unreadable) is not replaced while that lasts. The hold stands
// for a cause, not for the run: every look at the save (the title's,
// Continue's load, each save's) sets it again with the cause as it is then,
// or lifts it once the cause is gone (nothing there, a copy kept, a save
// there that is read and accepted). It remembers the bytes it refused, so
// that a save refused for what it names rather than for its bytes (the
// title's reasons) is still known as refused while the same bytes are there.
// A save refused while it holds tells the player, on the console, standard
// error and the log, that the run is not saved and why: once per cause, again
// only when the cause's text changes.

#include "core/NString.h"

#include <string>

class SaveGuard
{
public:
    // Why a refused save has no copy kept, as NUserFile gives them.
    struct Refusal
    {
        NString why;    // the refusal, as "unknown version 5"
        NString noCopy; // why no copy was kept, as "... are all taken"
    };

    // Nothing saves over path while a save there cannot be read (why, as
    // "Permission denied"). True when that is news: no hold was on path, or
    // it stood for another cause.
    static bool HoldUnreadable(const char* path, const NString& why);

    // Nothing saves over path while the save of bytes there is refused and no
    // copy of it is kept (refusal). True when that is news, as above.
    static bool HoldRefused(const char* path, const std::string& bytes, const Refusal& refusal);

    // The refusal the hold on path stands for when it refused exactly bytes;
    // null otherwise (no hold, an unreadable save held, other bytes).
    static const Refusal* RefusalOf(const char* path, const std::string& bytes);

    // The cause is gone: the save at path was accepted or kept as a copy, or
    // nothing is there any more.
    static void Release(const char* path);

    // Whether a hold is on path.
    static bool Holds(const char* path);

    // For a save about to replace path: true when it may. False while a hold
    // is on path, told when its cause was not told yet.
    static bool MayReplace(const char* path);
};
