#pragma once
// Proof that a save cannot damage what it replaces: the save runs again and
// again with the atomic writer failing after 0, 1, 2, ... bytes, as a disk
// filling up would make it, until the save succeeds. Every failed attempt
// must report failure and leave the file at path byte-identical, with no
// other file left beside it.

#include <functional>
#include <string>

// Returns the number of failed attempts (the size of the saved file when the
// save writes it in one go). Failures are reported as test failures.
size_t ExpectEveryCutSaveLeavesTheFile(const std::string& path, const std::function<bool()>& save);
