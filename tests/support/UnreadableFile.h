#pragma once
// The player's file that is there but cannot be read, in the two shapes it
// takes: a file without any permission bits (which binds only a process that
// is not root: see InUnprivilegedChild) and a folder in the file's place
// (which binds root too). Tests put one at a path, run the code that owns the
// file, and ask what changed.

#include <string>

struct UnreadableShape
{
    const char* name;
    bool folder;
};

// No read permission, then a folder in its place.
extern const UnreadableShape kUnreadableShapes[2];

// Puts bytes at path as a mode-000 file, or as the file "inside" of a new
// folder at path; false when that could not be done.
bool PlaceUnreadable(const std::string& path, const UnreadableShape& shape, const std::string& bytes);

// What differs at path from what PlaceUnreadable left there (the kind of
// entry, the permission bits, the bytes), in words; empty when nothing does.
std::string ChangesSincePlaced(const std::string& path, const UnreadableShape& shape, const std::string& bytes);

// A captured text on one line: line feeds written as a backslash and "n".
std::string OnOneLine(const std::string& text);
