#include "core/NFileIO.h"

#include "core/NCore.h"
#include "core/NUnmadeFolders.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

int64_t GetFileSize(FILE* stream)
{
    if (stream == nullptr || fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(stream);
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return size < 0 ? -1 : static_cast<int64_t>(size);
}

int ReadFileToBuffer(FILE* stream, char*& data)
{
    data = nullptr;
    const int64_t size = GetFileSize(stream);
    if (size < 0 || size > INT_MAX - 1)
        return -1;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (buffer == nullptr)
        return -1;
    if (fread(buffer, 1, static_cast<size_t>(size), stream) != static_cast<size_t>(size))
    {
        delete[] buffer;
        return -1;
    }
    buffer[size] = 0;
    data = buffer;
    return static_cast<int>(size);
}

bool FileExists(const char* path)
{
    FILE* const file = OpenRegularFile(path);
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

namespace
{
// The stream of a descriptor opened without blocking, once it is known to be
// a regular file (emptied when asked); otherwise null with errno set, the
// descriptor closed.
FILE* StreamOfRegularFile(int fd, const char* mode, bool empty)
{
    int why = 0;
    struct stat info;
    if (fstat(fd, &info) != 0)
        why = errno;
    else if (S_ISDIR(info.st_mode))
        why = EISDIR;
    else if (!S_ISREG(info.st_mode))
        why = EINVAL;
    else
    {
        // Reads and writes of a regular file wait for the disk as every
        // caller expects.
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || (empty && ftruncate(fd, 0) != 0))
            why = errno;
    }
    if (why == 0)
    {
        if (FILE* const file = fdopen(fd, mode))
            return file;
        why = errno;
    }
    close(fd);
    errno = why;
    return nullptr;
}
} // namespace

FILE* OpenRegularFile(const char* path)
{
    if (path == nullptr || path[0] == 0)
    {
        errno = ENOENT;
        return nullptr;
    }
    // Opening a pipe for reading waits for a writer, and a device may wait
    // for its hardware: the open does not block, and only a regular file is
    // read. Opening succeeds on a folder too.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return StreamOfRegularFile(fd, "rb", false);
}

FILE* OpenRegularFileForWriting(const char* path, bool append)
{
    if (path == nullptr || path[0] == 0)
    {
        errno = ENOENT;
        return nullptr;
    }
    // Opening a pipe for writing waits for a reader; without blocking it
    // fails at once when there is none, and is refused below when there is.
    // The file is emptied only once it is known to be a plain file.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0), 0644);
    if (fd < 0)
        return nullptr;
    return StreamOfRegularFile(fd, append ? "ab" : "wb", !append);
}

const char* DescribeOpenFailure(int error)
{
    if (error == EISDIR)
        return "a folder is in its place";
    if (error == EINVAL)
        return "it is not a plain file";
    return strerror(error);
}

const char* DescribeFileType(unsigned mode)
{
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "something other than a file";
}

const char* FollowLinks(const char* path, NString& end)
{
    // As many links as the system follows when it opens a file before it
    // calls the chain a loop.
    constexpr int kMaxLinkHops = 40;
    end = path;
    for (int hops = 0;; ++hops)
    {
        struct stat status;
        // Anything but a link (or nothing at all) is the file itself; the
        // steps that open, create and rename report what else went wrong.
        if (lstat(end.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return nullptr;
        if (hops == kMaxLinkHops)
            return strerror(ELOOP);
        char target[PATH_MAX];
        const ssize_t length = readlink(end.c_str(), target, sizeof target);
        if (length < 0)
            return strerror(errno);
        if (length == 0 || static_cast<size_t>(length) >= sizeof target)
            return "the symbolic link cannot be followed";
        target[length] = '\0';
        const char* const slash = strrchr(end.c_str(), '/');
        if (target[0] == '/' || slash == nullptr)
            end = target;
        else
            end = NString(end.c_str(), static_cast<int>(slash - end.c_str() + 1)) + target;
    }
}

NString DescribeLinkEnd(const NString& path, const NString& name, bool folder, int why)
{
    NString end;
    if (const char* const broken = FollowLinks(path.c_str(), end))
        return name + " cannot be followed: " + broken;
    const NString where = name + " leads to \"" + end + "\": ";
    struct stat status;
    if (stat(end.c_str(), &status) != 0)
        return where + strerror(errno);
    if (folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode))
        return where + strerror(why);
    return where + DescribeFileType(status.st_mode) + (folder ? ", not a folder" : "");
}

bool GetChecksum(const char* path, unsigned& sum)
{
    sum = 0;
    if (path == nullptr || path[0] == 0)
        return false;
    FILE* const file = OpenRegularFile(path);
    if (file == nullptr)
        return false;
    uint32_t result = 0;
    unsigned position = 0; // byte index within the current word
    unsigned char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        for (size_t i = 0; i < got; ++i)
        {
            result ^= static_cast<uint32_t>(buffer[i]) << (8 * position);
            position = (position + 1) & 3;
        }
    }
    const bool readAll = ferror(file) == 0;
    fclose(file);
    if (!readAll)
        return false;
    sum = result;
    return true;
}

bool CreateFoldersBelow(const char* base, const char* relative)
{
    if (base == nullptr || relative == nullptr || (relative[0] != 0 && !IsContainedRelativePath(relative)))
        return false;
    NString current(base);
    for (const char* start = relative; *start != 0;)
    {
        const char* slash = strchr(start, '/');
        const int length = slash != nullptr ? static_cast<int>(slash - start) : static_cast<int>(strlen(start));
        current += NString(start, length);
        current += "/";
        if (length > 0 && mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        start += length;
        if (*start == '/')
            ++start;
    }
    struct stat info;
    return stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace
{
// What the player loses while the per-user folder subfolder cannot be made,
// as the application lists it.
const char* LossWithout(const char* subfolder)
{
    NUtilVector<NUserFolder> folders;
    NCore::Current().GetUserFolders(folders);
    for (const NUserFolder& folder : folders)
    {
        if (folder.name == subfolder)
            return folder.loss;
    }
    return "nothing is kept there";
}

// The line that says the folder subfolder of the per-user folder base could
// not be made (why the system's reason): which of its levels is no folder (a
// link, and where its links lead; a file in its place) or why it could not be
// made, and what the player loses.
NString DescribeUnmadeUserFolder(const NString& base, const char* subfolder, int why)
{
    NString reason = strerror(why);
    NString level = base;
    for (const char* start = subfolder; *start != 0;)
    {
        const char* const slash = strchr(start, '/');
        const int length = slash != nullptr ? static_cast<int>(slash - start) : static_cast<int>(strlen(start));
        const bool last = slash == nullptr || slash[1] == 0;
        const NString segment(start, length);
        start += length + (slash != nullptr ? 1 : 0);
        if (length == 0)
            continue;
        level += segment;
        struct stat status;
        if (lstat(level.c_str(), &status) != 0)
            break;
        struct stat followed;
        if (S_ISLNK(status.st_mode) && (stat(level.c_str(), &followed) != 0 || !S_ISDIR(followed.st_mode)))
        {
            const NString name = last ? NString("its link") : NString("the link \"") + level + "\"";
            reason = DescribeLinkEnd(level, name, true, why);
            break;
        }
        if (!S_ISLNK(status.st_mode) && !S_ISDIR(status.st_mode))
        {
            const NString what(DescribeFileType(status.st_mode));
            reason = last ? what + " is in its place" : what + " is in the place of \"" + level + "\"";
            break;
        }
        level += "/";
    }
    return NString("The folder \"") + base + subfolder + "\" cannot be made (" + reason +
           "): " + LossWithout(subfolder) + ".";
}
} // namespace

bool GetLocalAppDataPath(NString& out, const char* appName, const char* subfolder, bool create,
                         const char* consequence)
{
    out = "";
    const NCore* core = NCore::GetInstance();
    if (core == nullptr || appName == nullptr)
        return false;
    // The platform joins the names onto the user's data folder as they are:
    // anything but one plain level would place the folder elsewhere.
    if (!IsOneFolderLevel(appName) || !IsOneFolderLevel(core->GetPublisherName()))
    {
        fprintf(stderr, "Per-user folder: refusing the application folder \"%s\"\n", appName);
        return false;
    }
    const bool hasSubfolder = subfolder != nullptr && subfolder[0] != 0;
    if (hasSubfolder && !IsContainedRelativePath(subfolder))
    {
        fprintf(stderr, "Per-user folder: refusing the subfolder \"%s\"\n", subfolder);
        return false;
    }
    // Every use of a folder that cannot be made fails alike: each cause is
    // told once, and again only when it changes.
    const NString perUserFolder = NString(core->GetPublisherName()) + "/" + appName + "/";
    char* prefPath = SDL_GetPrefPath(core->GetPublisherName(), appName);
    if (prefPath == nullptr)
    {
        NUnmadeFolders::Tell(perUserFolder,
                             NString("Per-user folder unavailable, running without it: ") + SDL_GetError(),
                             consequence);
        return false;
    }
    NUnmadeFolders::Forget(perUserFolder);
    NString path(prefPath);
    SDL_free(prefPath);
    if (hasSubfolder)
    {
        if (create && !CreateFoldersBelow(path.c_str(), subfolder))
        {
            const int why = errno;
            NUnmadeFolders::Tell(path + subfolder, DescribeUnmadeUserFolder(path, subfolder, why), consequence);
            return false;
        }
        path += subfolder;
        if (create)
            NUnmadeFolders::Forget(path);
    }
    out = path;
    return true;
}

namespace
{
// Appends text with the pattern characters escaped, so a folder name holding
// '[' or '*' is matched literally.
void AppendLiteral(NString& out, const char* text)
{
    for (const char* c = text; c != nullptr && *c != 0; ++c)
    {
        if (strchr("*?[\\", *c) != nullptr)
            out += "\\";
        out += NString(c, 1);
    }
}
} // namespace

void ListAllFiles(const char* folder, const char* pattern, NUtilVector<NString>& out, bool, const char* subfolder)
{
    NString full;
    AppendLiteral(full, folder);
    AppendLiteral(full, subfolder);
    full += pattern;
    glob_t found;
    if (glob(full.c_str(), 0, nullptr, &found) == 0)
    {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            out.push(NString(found.gl_pathv[i]));
    }
    globfree(&found);
}

bool IsVersion(int major, int minor, int requiredMajor, int requiredMinor)
{
    return major > requiredMajor || (major == requiredMajor && minor >= requiredMinor);
}

bool IsOneFolderLevel(const char* name)
{
    if (name == nullptr || name[0] == 0 || strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr)
        return false;
    return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool IsContainedRelativePath(const char* name)
{
    if (name == nullptr || name[0] == 0 || name[0] == '/' || strchr(name, '\\') != nullptr)
        return false;
    for (const char* segment = name; segment != nullptr;)
    {
        const char* slash = strchr(segment, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - segment) : strlen(segment);
        if (length == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
        segment = slash != nullptr ? slash + 1 : nullptr;
    }
    return true;
}
