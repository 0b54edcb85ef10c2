#pragma once
// A fresh temporary folder that also stands in for the user's home: while it
// lives, XDG_DATA_HOME points at its "data" subfolder and HOME at the folder
// itself, so the per-user folder lands inside it. On destruction the previous
// values come back and the folder is removed. What the game remembers having
// told of its folders that could not be made is forgotten at both ends. Plus
// byte-exact file helpers.

#include <optional>
#include <string>
#include <vector>

class TempUserFolder
{
public:
    // prefix names the folder under the system's temporary folder, to tell
    // leftovers of different test binaries apart.
    explicit TempUserFolder(const char* prefix = "grisum-test");
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // False when no folder could be made; the environment is left alone then.
    bool IsValid() const { return !root.empty(); }

    // The folder, without a trailing '/'.
    const std::string& Root() const { return root; }
    std::string Path(const std::string& name) const { return root + "/" + name; }
    std::string DataHome() const { return root + "/data/"; }

    // Names directly inside the folder, sorted.
    std::vector<std::string> List() const;

    // Removes the folder now (the destructor then has nothing left to do);
    // true when it is gone.
    bool Remove();

private:
    std::string root;
    std::optional<std::string> previousHome;
    std::optional<std::string> previousDataHome;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// Replaces the file with exactly these bytes; false when it cannot be written.
bool WriteAll(const std::string& path, const std::string& data);
