/*
 * Runs a save over and over with the atomic writer told to fail after 0, 1, 2, ... bytes. After
 * each failed attempt it checks that the file's bytes and the folder's file names are unchanged,
 * and it stops at the first success or the first damage. The guard resets the writer's limit on
 * every return.
 */
#include "CutSaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "TempUserFolder.h"
#include "core/NAtomicFile.h"

namespace
{
// Sorted names, so two listings compare equal whatever order the directory yields them in; a bare
// file name lists the current folder.
std::vector<std::string> NamesBeside(const std::string& path)
{
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Puts the writer back to normal however the loop ends.
struct CutGuard
{
    ~CutGuard() { NAtomicFile::FailWritesAfterBytes = -1; }
};
} // namespace

size_t ExpectEveryCutSaveLeavesTheFile(const std::string& path, const std::function<bool()>& save)
{
    const std::string before = ReadAll(path);
    const std::vector<std::string> namesBefore = NamesBeside(path);
    const CutGuard guard;
    // Far beyond any file a test saves: a save that never succeeds ends here.
    constexpr int64_t GiveUpAt = 1 << 22;
    // Each step lets one more byte through: for a file written in one go of N bytes, cuts 0 to N-1
    // fail and N is returned.
    for (int64_t cut = 0; cut < GiveUpAt; ++cut)
    {
        NAtomicFile::FailWritesAfterBytes = cut;
        if (save())
            return static_cast<size_t>(cut);
        if (ReadAll(path) != before)
        {
            ADD_FAILURE() << "a save cut after " << cut << " bytes changed " << path;
            return static_cast<size_t>(cut);
        }
        if (NamesBeside(path) != namesBefore)
        {
            ADD_FAILURE() << "a save cut after " << cut << " bytes left a file beside " << path;
            return static_cast<size_t>(cut);
        }
    }
    ADD_FAILURE() << "the save of " << path << " never succeeded";
    return static_cast<size_t>(GiveUpAt);
}
