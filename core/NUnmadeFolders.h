#pragma once

// Remembers, for each place in the per-user folder that cannot be made (a
// subfolder, or the per-user folder itself), the line that last told the
// player why, so that one cause is told once however often the game reaches
// for the folder, and told again only when the cause changes. A place that
// is made again is forgotten: a later failure there is told anew. Lines go
// through the teller: standard error and the log (NLogger::ReportProblem)
// until the application installs one that reaches its console as well. Safe
// to use from any thread; a line is told outside the lock.

#include "core/NString.h"
#include "core/NUtilVector.h"

class NUnmadeFolders
{
public:
    // Where a line is told.
    using Teller = void (*)(const char* line);

    // Tells line for place (a full path, or any key that names what failed)
    // unless it is the line last given for that place; true when told. A
    // consequence, when given, is what the failure means for the request
    // that met it ("Continue goes back to the title"): it ends the line told
    // (after a semicolon, in place of the line's full stop) but is no part of
    // the cause, so another request meeting the same cause tells nothing.
    static bool Tell(const NString& place, const NString& line, const NString& consequence = NString());
    // The place was made: a later failure there is told again. Allocates
    // nothing.
    static void Forget(const NString& place);
    // The lines remembered, in the order their places first failed: what a
    // console that opens after they were told shows.
    static void GetLines(NUtilVector<NString>& out);

    // Installs teller (null: the default) and returns the one it replaces
    // (null when that was the default).
    static Teller SetTeller(Teller teller);
    // Forgets every place, for a test that starts from a new per-user folder.
    static void Reset();
};
