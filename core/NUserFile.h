#pragma once

// A file the player keeps in the per-user folder between runs (preferences,
// control bindings, console history): read once at start-up, replaced at
// shutdown. Reading tells "nothing is there" (the caller writes a new file
// with its defaults) from "something is there that cannot be read" (no read
// permission, a folder in its place, a read error). The latter is kept as it
// is: one line saying why goes to standard error and the debug log, the
// caller goes on with its defaults, and MayReplace refuses every save over it
// until another Read of that path succeeds, so the player's file outlives the
// run untouched.

#include <string>

#include "core/NString.h"

class NUserFile
{
public:
    enum class ReadResult
    {
        Read,    // data holds the whole file
        Missing, // nothing at the path (ENOENT): a new file may be written
        Kept,    // something there that cannot be read: left alone and reported
    };

    // role names the file in reports ("preferences file"); it must outlive
    // the object (a literal).
    explicit NUserFile(const char* role);

    // Reads the whole file at path into data. A null or empty path is
    // Missing and reports nothing.
    ReadResult Read(const char* path, std::string& data);

    // False for the path the last Read kept; true for any other path.
    bool MayReplace(const char* path) const;

    // The line that reported the kept file; empty when the last Read kept
    // nothing.
    const NString& GetProblem() const { return problem; }

    // Reports in the same place that the file was read but holds something
    // its reader had to skip; details says what and where.
    void ReportDamage(const char* path, const char* details) const;

private:
    const char* role;
    NString keptPath;
    NString problem;
};
