#include "support/UnreadableFile.h"

#include "support/TempUserFolder.h"

#include <sys/stat.h>

const UnreadableShape kUnreadableShapes[2] = {{"no read permission", false}, {"a folder in its place", true}};

bool PlaceUnreadable(const std::string& path, const UnreadableShape& shape, const std::string& bytes)
{
    if (shape.folder)
        return mkdir(path.c_str(), 0755) == 0 && WriteAll(path + "/inside", bytes);
    return WriteAll(path, bytes) && chmod(path.c_str(), 0) == 0;
}

std::string ChangesSincePlaced(const std::string& path, const UnreadableShape& shape, const std::string& bytes)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return "it is gone";
    if (shape.folder)
    {
        if (!S_ISDIR(status.st_mode))
            return "it is no longer a folder";
        return ReadAll(path + "/inside") == bytes ? "" : "the folder's file changed";
    }
    if (!S_ISREG(status.st_mode))
        return "it is no longer a plain file";
    if ((status.st_mode & 07777) != 0)
        return "its permission bits changed";
    // Its owner may read it back once it has asked to.
    if (chmod(path.c_str(), 0600) != 0)
        return "its permissions cannot be changed back";
    const std::string now = ReadAll(path);
    chmod(path.c_str(), 0);
    return now == bytes ? "" : "its bytes changed: \"" + now + "\"";
}

std::string OnOneLine(const std::string& text)
{
    std::string line;
    for (const char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}
