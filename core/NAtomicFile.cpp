#include "core/NAtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t NAtomicFile::FailWritesAfterBytes = -1;

namespace
{
// Makes a finished rename durable; failing here loses nothing already there.
void SyncFolderOf(const char* path)
{
    const char* const slash = strrchr(path, '/');
    NString folder = ".";
    if (slash == path)
        folder = "/";
    else if (slash)
        folder = NString(path, static_cast<int>(slash - path));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// How many symbolic links a save follows before it calls the chain a loop, as
// the system does when it opens a file.
constexpr int kMaxLinkHops = 40;

// The file a save to path replaces: path itself, or the file its chain of
// symbolic links ends at (which need not exist yet), so that the rename
// replaces that file and every link stays a link. Null, or why the chain
// cannot be followed.
const char* FollowLinks(const char* path, NString& out)
{
    out = path;
    for (int hops = 0;; ++hops)
    {
        struct stat status;
        // Anything but a link (or nothing at all) is the file itself; the
        // steps that create and rename report what else went wrong.
        if (lstat(out.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return nullptr;
        if (hops == kMaxLinkHops)
            return strerror(ELOOP);
        char target[PATH_MAX];
        const ssize_t length = readlink(out.c_str(), target, sizeof target);
        if (length < 0)
            return strerror(errno);
        if (length == 0 || static_cast<size_t>(length) >= sizeof target)
            return "the symbolic link cannot be followed";
        target[length] = '\0';
        // A relative link is read from the folder that holds it.
        const char* const slash = strrchr(out.c_str(), '/');
        if (target[0] == '/' || slash == nullptr)
            out = target;
        else
            out = NString(out.c_str(), static_cast<int>(slash - out.c_str() + 1)) + target;
    }
}

// The temporary files' names: the target's name, a dot, then the six
// letters or digits the system puts in place of the pattern's X's.
constexpr size_t kUniqueLetters = 6;

// Whether name ends in a dot and the six unique letters or digits; if so,
// targetLength is the length of the target's name before them.
bool HasUniqueEnding(const char* name, size_t& targetLength)
{
    const size_t length = strlen(name);
    if (length <= 1 + kUniqueLetters || name[length - kUniqueLetters - 1] != '.')
        return false;
    for (size_t i = length - kUniqueLetters; i < length; ++i)
    {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    targetLength = length - kUniqueLetters - 1;
    return true;
}

// Removes the plain files of folder whose names isTemporary accepts; returns
// how many went.
template <typename Accept>
int RemoveFilesNamed(const NString& folder, const Accept& isTemporary)
{
    DIR* const dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* const entry = readdir(dir))
    {
        if (!isTemporary(entry->d_name))
            continue;
        const NString path = folder + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

// A replaced file keeps its permissions; a new one is readable by all.
void TakeModeOf(const char* target, int fd)
{
    struct stat old;
    fchmod(fd, stat(target, &old) == 0 ? (old.st_mode & 07777) : 0644);
}
} // namespace

NAtomicFile::NAtomicFile(const char* target)
{
    if (!target || !*target)
    {
        Fail("no file name");
        return;
    }
    targetPath = target;
    if (const char* const why = FollowLinks(target, finalPath))
    {
        Fail(why);
        return;
    }
    NString pattern = finalPath + ".XXXXXX";
    char* templ = nullptr;
    pattern.Copy(templ);
    const int fd = templ ? mkostemp(templ, O_CLOEXEC) : -1;
    if (fd >= 0)
    {
        tempPath = templ;
        stream = fdopen(fd, "w+b");
        if (!stream)
        {
            close(fd);
            unlink(templ);
        }
    }
    delete[] templ;
    if (!stream)
        Fail(strerror(errno));
}

NAtomicFile::~NAtomicFile()
{
    Discard();
}

void NAtomicFile::Fail(const char* reason)
{
    failed = true;
    error = NString("cannot save \"") + targetPath.c_str() + "\": " + reason;
}

void NAtomicFile::Discard()
{
    if (stream)
    {
        fclose(stream);
        stream = nullptr;
    }
    if (tempPath.GetLength() > 0)
    {
        unlink(tempPath.c_str());
        tempPath = "";
    }
}

bool NAtomicFile::Write(const void* data, size_t size)
{
    if (!stream || failed)
        return false;
    size_t allowed = size;
    if (FailWritesAfterBytes >= 0)
    {
        const uint64_t limit = static_cast<uint64_t>(FailWritesAfterBytes);
        allowed = written >= limit ? 0 : static_cast<size_t>(std::min<uint64_t>(size, limit - written));
    }
    const size_t done = allowed > 0 ? fwrite(data, 1, allowed, stream) : 0;
    written += done;
    if (done != size)
    {
        Fail(allowed < size ? "no space left on the device" : strerror(errno));
        return false;
    }
    return true;
}

bool NAtomicFile::Commit()
{
    if (!stream || failed)
    {
        if (!failed)
            Fail("the temporary file is not open");
        Discard();
        return false;
    }
    if (ferror(stream))
    {
        // A write through Stream() failed even if its writer did not notice.
        Fail("the contents could not be written");
        Discard();
        return false;
    }
    if (FailWritesAfterBytes >= 0)
    {
        // Bytes written straight through Stream() count too.
        const long end = ftell(stream);
        if (end > FailWritesAfterBytes)
        {
            Fail("no space left on the device");
            Discard();
            return false;
        }
    }
    TakeModeOf(finalPath.c_str(), fileno(stream));

    bool ok = fflush(stream) == 0 && fsync(fileno(stream)) == 0;
    ok = fclose(stream) == 0 && ok;
    stream = nullptr;
    if (!ok)
    {
        Fail(strerror(errno));
        Discard();
        return false;
    }
    if (rename(tempPath.c_str(), finalPath.c_str()) != 0)
    {
        Fail(strerror(errno));
        Discard();
        return false;
    }
    tempPath = "";
    SyncFolderOf(finalPath.c_str());
    error = "";
    return true;
}

bool NAtomicFile::CommitOrReport(bool written)
{
    if (!written && !failed)
        Fail("the contents could not be written");
    if (written && Commit())
        return true;
    Discard();
    fprintf(stderr, "%s\n", error.c_str());
    return false;
}

bool NAtomicFile::WriteWhole(const char* path, const void* data, size_t size)
{
    NAtomicFile file(path);
    return file.CommitOrReport(file.Write(data, size));
}

bool NAtomicFile::ReplaceWithFinished(const char* finished, const char* target)
{
    if (!finished || !*finished || !target || !*target)
        return false;
    const int fd = open(finished, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    TakeModeOf(target, fd);
    const bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced || rename(finished, target) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}

int NAtomicFile::RemoveStaleTemporaries(const char* target)
{
    NString finalPath;
    if (!target || !*target || FollowLinks(target, finalPath) != nullptr)
        return 0;
    const char* const whole = finalPath.c_str();
    const char* const slash = strrchr(whole, '/');
    const NString folder = slash == nullptr ? NString(".") : slash == whole ? NString("/")
                                                                         : NString(whole, static_cast<int>(slash - whole));
    const char* const base = slash == nullptr ? whole : slash + 1;
    const size_t baseLength = strlen(base);
    return RemoveFilesNamed(folder, [&](const char* name) {
        size_t targetLength = 0;
        return HasUniqueEnding(name, targetLength) && targetLength == baseLength &&
               strncmp(name, base, baseLength) == 0;
    });
}

int NAtomicFile::RemoveStaleTemporariesIn(const char* folder, bool (*isTarget)(const char* name, size_t length))
{
    if (!folder || !*folder || isTarget == nullptr)
        return 0;
    return RemoveFilesNamed(NString(folder), [&](const char* name) {
        size_t targetLength = 0;
        return HasUniqueEnding(name, targetLength) && isTarget(name, targetLength);
    });
}
