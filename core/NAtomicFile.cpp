#include "core/NAtomicFile.h"

#include "core/NFileIO.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t NAtomicFile::FailWritesAfterBytes = -1;

namespace
{
// The folder that holds path ("." for a bare name).
NString FolderOf(const NString& path)
{
    const char* const whole = path.c_str();
    const char* const slash = strrchr(whole, '/');
    if (slash == nullptr)
        return NString(".");
    if (slash == whole)
        return NString("/");
    return NString(whole, static_cast<int>(slash - whole));
}

// Makes a finished rename durable; failing here loses nothing already there.
void SyncFolderOf(const NString& path)
{
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// The temporary files' names: the target's name, this marker, then the six
// letters or digits the system puts in place of the pattern's X's. No name a
// person gives a copy of their file ("Config.ini.backup", "Autosave.gsg.old123")
// holds the marker, so the cleaning below never takes one of theirs.
constexpr char kTemporaryMarker[] = ".unfinished-save~";
constexpr size_t kMarkerLength = sizeof kTemporaryMarker - 1;
constexpr size_t kUniqueLetters = 6;

// Whether name is a target's name, the marker and the six unique letters or
// digits; if so, targetLength is the length of the target's name.
bool IsTemporaryName(const char* name, size_t& targetLength)
{
    const size_t length = strlen(name);
    if (length <= kMarkerLength + kUniqueLetters)
        return false;
    const size_t markerAt = length - kUniqueLetters - kMarkerLength;
    if (memcmp(name + markerAt, kTemporaryMarker, kMarkerLength) != 0)
        return false;
    for (size_t i = length - kUniqueLetters; i < length; ++i)
    {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    targetLength = markerAt;
    return true;
}

// Takes the advisory lock a writer holds on its temporary file from its
// creation until it is renamed or removed; without wait, false at once when
// another open of the file holds it. False too where the file system keeps
// no locks.
bool LockTemporary(int fd, bool wait)
{
    for (;;)
    {
        if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether path still names the open file fd.
bool StillNamed(int fd, const char* path)
{
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && lstat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Creates a new temporary file for finalPath, locked for this writer; its
// descriptor (tempPath its name), or -1 with errno set.
int CreateLockedTemporary(const NString& finalPath, NString& tempPath)
{
    // A cleaner of another process may take the lock between the creation
    // and this writer's lock and remove the file: another name is made then.
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt)
    {
        NString pattern = finalPath + kTemporaryMarker + "XXXXXX";
        char* templ = nullptr;
        pattern.Copy(templ);
        if (templ == nullptr)
        {
            errno = ENOMEM;
            return -1;
        }
        const int fd = mkostemp(templ, O_CLOEXEC);
        if (fd < 0)
        {
            const int why = errno;
            delete[] templ;
            errno = why;
            return -1;
        }
        // Where the file system keeps no locks the save goes on unlocked;
        // the cleaning cannot lock there either, so it removes nothing.
        if (!LockTemporary(fd, true) || StillNamed(fd, templ))
        {
            tempPath = templ;
            delete[] templ;
            return fd;
        }
        close(fd);
        delete[] templ;
    }
    errno = EBUSY;
    return -1;
}

// Removes the temporary file at path when no writer holds its lock: the
// save that made it ended without renaming it (its process died, and the
// system released the lock). A file another save is still writing, and one
// whose lock cannot be asked for, stays.
bool RemoveIfAbandoned(const NString& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // The name is checked again under the lock: a save that ended meanwhile
    // renamed its file away.
    const bool removed = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && LockTemporary(fd, false) &&
                         StillNamed(fd, path.c_str()) && unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}

// Removes the abandoned temporary files of folder whose names isTemporary
// accepts; returns how many went.
template <typename Accept>
int RemoveFilesNamed(const NString& folder, const Accept& isTemporary)
{
    DIR* const dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* const entry = readdir(dir))
    {
        if (isTemporary(entry->d_name) && RemoveIfAbandoned(folder + "/" + entry->d_name))
            ++removed;
    }
    closedir(dir);
    return removed;
}

// A temporary file of this writer, whichever file it was for.
bool IsAnyTemporaryName(const char* name)
{
    size_t targetLength = 0;
    return IsTemporaryName(name, targetLength);
}

// A replaced file keeps its permissions, a new one is readable by all; either
// way its owner can read and write it, so the next run can read what this
// one saved, even over a file that had lost those bits.
void TakeModeOf(const char* target, int fd)
{
    struct stat old;
    fchmod(fd, (stat(target, &old) == 0 ? (old.st_mode & 07777) : 0644) | S_IRUSR | S_IWUSR);
}

// Why finalPath may not be replaced: empty when nothing is there or a plain
// file is. Anything else there (a device, a pipe, a socket, a folder) is not
// a file a save may take the place of. saved is the path the save was asked
// for; where a link led elsewhere, the file it leads to is named.
NString RefusalOfReplacing(const NString& saved, const NString& finalPath)
{
    struct stat status;
    if (lstat(finalPath.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return NString();
    // A folder reads as the system says it when a rename meets one.
    const NString what = S_ISDIR(status.st_mode)
                             ? NString(strerror(EISDIR))
                             : NString(DescribeFileType(status.st_mode)) + " is there, not a plain file";
    if (saved == finalPath)
        return what;
    return NString("\"") + finalPath + "\", where its link leads: " + what;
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
    const NString refusal = RefusalOfReplacing(targetPath, finalPath);
    if (!refusal.IsEmpty())
    {
        Fail(refusal.c_str());
        return;
    }
    const int fd = CreateLockedTemporary(finalPath, tempPath);
    if (fd < 0)
    {
        Fail(strerror(errno));
        return;
    }
    // The lock belongs to the open file, not to one descriptor: this one
    // keeps it after the stream is closed, until the rename is done.
    lockHolder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    stream = lockHolder >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (!stream)
    {
        const int why = errno;
        close(fd);
        Discard();
        Fail(strerror(why));
    }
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
    // Removed while still locked, so no cleaning takes it for abandoned.
    if (tempPath.GetLength() > 0)
    {
        unlink(tempPath.c_str());
        tempPath = "";
    }
    if (stream)
    {
        fclose(stream);
        stream = nullptr;
    }
    ReleaseLock();
}

void NAtomicFile::ReleaseLock()
{
    if (lockHolder >= 0)
    {
        close(lockHolder);
        lockHolder = -1;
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
    // What was checked as the writer opened may have been swapped since.
    const NString refusal = RefusalOfReplacing(targetPath, finalPath);
    if (!refusal.IsEmpty())
    {
        Fail(refusal.c_str());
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
    ReleaseLock();
    SyncFolderOf(finalPath);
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

bool NAtomicFile::ReplaceWithFinished(const char* finished, const char* target, NString* why)
{
    const char* reason = nullptr;
    NString refusal;
    NString finalPath;
    if (!finished || !*finished || !target || !*target)
        reason = "no file name";
    else if ((reason = FollowLinks(target, finalPath)) == nullptr)
    {
        refusal = RefusalOfReplacing(NString(target), finalPath);
        if (!refusal.IsEmpty())
            reason = refusal.c_str();
    }
    if (reason == nullptr)
    {
        const int fd = open(finished, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            reason = strerror(errno);
        else
        {
            TakeModeOf(finalPath.c_str(), fd);
            const bool synced = fsync(fd) == 0;
            const int syncError = errno;
            close(fd);
            if (!synced)
                reason = strerror(syncError);
            else if (rename(finished, finalPath.c_str()) != 0)
                reason = strerror(errno);
        }
    }
    if (reason != nullptr)
    {
        if (why != nullptr)
            *why = NString("cannot save \"") + (target ? target : "") + "\": " + reason;
        return false;
    }
    SyncFolderOf(finalPath);
    if (why != nullptr)
        *why = "";
    return true;
}

namespace
{
// One folder as the system knows it, whichever path or link reached it.
struct FolderIdentity
{
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity& other) const { return device == other.device && inode == other.inode; }
};

// A folder that a link of the swept tree leads a save into, with the names
// of the files saved there through such links.
struct LinkedFolder
{
    FolderIdentity identity;
    NString path;
    std::vector<NString> names;
};

// The folder path joined with name, one '/' between them.
NString Join(const NString& folder, const char* name)
{
    const int length = folder.GetLength();
    return length > 0 && folder[length - 1] == '/' ? folder + name : folder + "/" + name;
}

// What an entry of a folder's listing is (DT_DIR, DT_LNK, DT_REG for any
// other file), asked of the system only where the listing does not say.
unsigned char TypeOf(const dirent& entry, const NString& path)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return DT_UNKNOWN;
    return S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
}

// The start-up sweep: each folder is read once however many names and links
// lead to it, and a folder that a link to a file leads into gives up only
// that file's temporaries.
class FolderSweep
{
public:
    // Removes the abandoned temporaries of folder (where its chain of links
    // ends) and of the folders below it down to levelsBelow levels (a link to
    // a folder counts as one); notes where the links to files lead.
    int Sweep(const NString& folder, int levelsBelow)
    {
        struct stat self;
        // Asked before it is opened, so that a folder read already is not
        // opened again.
        if (stat(folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode) || Swept(Identity(self)))
            return 0;
        DIR* const dir = opendir(folder.c_str());
        if (dir == nullptr)
            return 0;
        // What was opened counts, should the name lead elsewhere by now.
        if (fstat(dirfd(dir), &self) != 0 || Swept(Identity(self)))
        {
            closedir(dir);
            return 0;
        }
        swept.push_back(Identity(self));
        int removed = 0;
        std::vector<NString> below;
        while (const dirent* const entry = readdir(dir))
        {
            const char* const name = entry->d_name;
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
                continue;
            const NString path = Join(folder, name);
            // A temporary file is never a folder or a file the game saves.
            if (IsAnyTemporaryName(name))
            {
                if (RemoveIfAbandoned(path))
                    ++removed;
                continue;
            }
            const unsigned char type = TypeOf(*entry, path);
            if (type == DT_LNK)
            {
                struct stat linked;
                if (stat(path.c_str(), &linked) != 0 || !S_ISDIR(linked.st_mode))
                    NoteLinkedFile(path);
                else if (levelsBelow > 0)
                    below.push_back(path);
            }
            else if (type == DT_DIR && levelsBelow > 0)
            {
                below.push_back(path);
            }
        }
        closedir(dir);
        for (const NString& path : below)
            removed += Sweep(path, levelsBelow - 1);
        return removed;
    }

    // Removes the abandoned temporaries that saves through the links noted
    // left where those links end, in the folders not read whole.
    int SweepLinkedFolders() const
    {
        int removed = 0;
        for (const LinkedFolder& folder : linkedFolders)
        {
            if (Swept(folder.identity))
                continue;
            removed += RemoveFilesNamed(folder.path, [&](const char* name) {
                size_t targetLength = 0;
                if (!IsTemporaryName(name, targetLength))
                    return false;
                for (const NString& saved : folder.names)
                {
                    if (static_cast<size_t>(saved.GetLength()) == targetLength &&
                        memcmp(saved.c_str(), name, targetLength) == 0)
                        return true;
                }
                return false;
            });
        }
        return removed;
    }

private:
    static FolderIdentity Identity(const struct stat& status) { return {status.st_dev, status.st_ino}; }

    bool Swept(const FolderIdentity& identity) const
    {
        return std::find(swept.begin(), swept.end(), identity) != swept.end();
    }

    // A link to a file, or to none yet: a save through it writes its
    // temporary file beside the file the chain of links ends at.
    void NoteLinkedFile(const NString& link)
    {
        NString end;
        if (FollowLinks(link.c_str(), end) != nullptr)
            return;
        const NString folder = FolderOf(end);
        struct stat status;
        if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return;
        const char* const slash = strrchr(end.c_str(), '/');
        const NString name(slash != nullptr ? slash + 1 : end.c_str());
        for (LinkedFolder& known : linkedFolders)
        {
            if (known.identity == Identity(status))
            {
                if (std::find(known.names.begin(), known.names.end(), name) == known.names.end())
                    known.names.push_back(name);
                return;
            }
        }
        linkedFolders.push_back({Identity(status), folder, {name}});
    }

    std::vector<FolderIdentity> swept;
    std::vector<LinkedFolder> linkedFolders;
};
} // namespace

int NAtomicFile::RemoveStaleTemporariesBelow(const char* root, const std::vector<SweptFolder>& folders)
{
    if (!root || !*root)
        return 0;
    const NString top(root);
    FolderSweep sweep;
    int removed = sweep.Sweep(top, 0);
    for (const SweptFolder& folder : folders)
    {
        // Only folders below root: a name that would leave it is no folder
        // of the game's.
        if (folder.levelsBelow >= 0 && IsContainedRelativePath(folder.name.c_str()))
            removed += sweep.Sweep(Join(top, folder.name.c_str()), folder.levelsBelow);
    }
    return removed + sweep.SweepLinkedFolders();
}
