/*
 * Makes a unique folder with mkdtemp, saves HOME and XDG_DATA_HOME, and points them into it; the
 * destructor puts the saved values back before removing the tree. An empty root marks failure and
 * makes the destructor and Remove do nothing.
 */
#include "support/TempUserFolder.h"

#include "core/NUnmadeFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace
{
std::optional<std::string> GetVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

void RestoreVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}
} // namespace

TempUserFolder::TempUserFolder(const char* prefix)
{
    std::error_code error;
    std::string pattern = std::filesystem::temp_directory_path(error).string();
    // Falls back to /tmp; with prefix "grisum-test" the pattern becomes "/tmp/grisum-test-XXXXXX",
    // whose six X's mkdtemp replaces in place.
    if (error || pattern.empty())
        pattern = "/tmp";
    pattern += "/";
    pattern += prefix;
    pattern += "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    root = pattern;
    // Saved before either variable is overwritten; an absent variable is kept as nullopt, so the
    // destructor unsets it rather than setting it empty.
    previousHome = GetVariable("HOME");
    previousDataHome = GetVariable("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    // Nothing has been told about folders of a per-user folder just made.
    NUnmadeFolders::Reset();
}

TempUserFolder::~TempUserFolder()
{
    if (!IsValid())
        return;
    RestoreVariable("HOME", previousHome);
    RestoreVariable("XDG_DATA_HOME", previousDataHome);
    Remove();
    NUnmadeFolders::Reset();
}

std::vector<std::string> TempUserFolder::List() const
{
    std::vector<std::string> names;
    std::error_code error;
    // An unreadable folder gives an empty list, since an iterator made with an error code starts
    // at its end.
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool TempUserFolder::Remove()
{
    if (!IsValid())
        return false;
    std::error_code error;
    std::filesystem::remove_all(root, error);
    // True only when removal raised no error and the folder no longer exists.
    return !error && !std::filesystem::exists(root, error);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    // Checked after close, so a failure while flushing on close is reported too.
    return !out.fail();
}
