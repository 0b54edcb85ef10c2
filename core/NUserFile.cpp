#include "core/NUserFile.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/NAtomicFile.h"
#include "core/NLogger.h"
#include "core/NText.h"

namespace
{
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// Why the open file cannot be read whole into data; null when it was.
const char* ReadWhole(int fd, std::string& data)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "a folder is in its place";
    if (!S_ISREG(status.st_mode))
        return "it is not a plain file";
    char block[4096];
    for (;;)
    {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return strerror(errno);
        if (got == 0)
            return nullptr;
        // Readers count in int.
        if (data.size() + static_cast<size_t>(got) > static_cast<size_t>(INT_MAX - 1))
            return "it is too large";
        data.append(block, static_cast<size_t>(got));
    }
}

// Reads the whole plain file at path into data. Null when it was read or
// nothing is there (missing says which), otherwise why it cannot be read.
const char* ReadFile(const char* path, std::string& data, bool& missing)
{
    data.clear();
    missing = false;
    // Not blocking keeps a pipe put in the file's place from stalling the game.
    const Descriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0)
    {
        missing = errno == ENOENT;
        return missing ? nullptr : strerror(errno);
    }
    return ReadWhole(file.fd, data);
}

// Tells an edit from the bytes last seen; nobody forges a collision against
// their own preferences, so a plain 64-bit FNV-1a serves.
uint64_t HashOf(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

// path + suffix, then the same with ".2", ".3" and so on.
NString NumberedCopyPath(const char* path, const char* suffix, int number)
{
    NString copy(path != nullptr ? path : "");
    copy += suffix;
    if (number > 1)
        copy += Text(".%d", number);
    return copy;
}
} // namespace

void (*NUserFile::SaveReporter)(const char* line) = nullptr;

NUserFile::NUserFile(const char* role) : role(role) {}

NUserFile::ReadResult NUserFile::Read(const char* path, std::string& data)
{
    data.clear();
    keptPath = "";
    problem = "";
    if (path == nullptr || *path == '\0')
        return ReadResult::Missing;

    bool missing = false;
    const char* const why = ReadFile(path, data, missing);
    if (why == nullptr)
    {
        Remember(path, !missing, data);
        return missing ? ReadResult::Missing : ReadResult::Read;
    }
    data.clear();
    Forget(path);
    keptPath = path;
    Report(NString("The ") + role + " \"" + path + "\" cannot be read (" + why +
           "): it is left as it is, and this run uses the defaults without saving over it.");
    return ReadResult::Kept;
}

bool NUserFile::MayReplace(const char* path) const
{
    return keptPath.IsEmpty() || path == nullptr || !(keptPath == path);
}

NUserFile::SaveResult NUserFile::Save(const char* path, const std::string& bytes)
{
    if (path == nullptr || *path == '\0' || !MayReplace(path))
        return SaveResult::NotSaved;
    const Known* const last = FindKnown(path);
    const NString change = last != nullptr ? ChangeSince(*last, path) : NString();
    if (change.IsEmpty())
    {
        if (!NAtomicFile::WriteWhole(path, bytes.data(), bytes.size()))
            return SaveResult::NotSaved;
        Remember(path, true, bytes);
        return SaveResult::Saved;
    }
    // The player's file stays where it is, and the run's bytes go beside it:
    // a player who edits the file while the game runs (the console's "config"
    // opens it in their editor) or puts another in its place means it for the
    // next start, as they would had the game been closed. What the run would
    // have saved was set through the game, where they can set it again; the
    // copy keeps it for them to compare.
    const NString name(path);
    const NString head =
        NString("The ") + role + " \"" + name + "\" " + change + "; it is left as it is, and this run's version ";
    void (*const to)(const char*) = SaveReporter != nullptr ? SaveReporter : &NLogger::ReportProblem;
    NString copy;
    if (KeepCopy(name, RunCopySuffix, bytes, copy) == KeepResult::Failed)
    {
        Report(head + "is not saved: no copy of it could be kept (" + noCopy + ").", to);
        return SaveResult::NotSaved;
    }
    Report(head + "is kept as \"" + copy + "\".", to);
    return SaveResult::SavedBeside;
}

NString NUserFile::ChangeSince(const Known& last, const char* path)
{
    std::string now;
    bool missing = false;
    const char* const why = ReadFile(path, now, missing);
    if (why != nullptr)
        return NString(last.present ? "can no longer be read (" : "appeared while the game ran but cannot be read (") +
               why + ")";
    if (missing)
        return NString();
    if (!last.present)
        return NString("appeared on disk while the game ran");
    if (now.size() != last.size || HashOf(now) != last.hash)
        return NString("was changed on disk while the game ran");
    return NString();
}

void NUserFile::Remember(const char* path, bool present, const std::string& bytes)
{
    Known now;
    now.path = path;
    now.present = present;
    now.size = bytes.size();
    now.hash = HashOf(bytes);
    for (Known& entry : known)
    {
        if (entry.path == path)
        {
            entry = now;
            return;
        }
    }
    known.push(now);
}

void NUserFile::Forget(const char* path)
{
    for (uint32_t index = 0; index < known.count; ++index)
    {
        if (known[index].path == path)
        {
            known.erase(index, 1);
            return;
        }
    }
}

const NUserFile::Known* NUserFile::FindKnown(const char* path) const
{
    for (const Known& entry : known)
    {
        if (entry.path == path)
            return &entry;
    }
    return nullptr;
}

void NUserFile::Report(const NString& line, void (*to)(const char* line))
{
    to(line.c_str());
    if (!problem.IsEmpty())
        problem += "\n";
    problem += line;
}

NString NUserFile::RefusedCopyPath(const char* path, int number)
{
    return NumberedCopyPath(path, RefusedSuffix, number);
}

NString NUserFile::RunCopyPath(const char* path, int number)
{
    return NumberedCopyPath(path, RunCopySuffix, number);
}

NUserFile::KeepResult NUserFile::KeepRefused(const char* path, const std::string& data, const char* what,
                                              const NString& told, const char* holdsWhile)
{
    const NString name(path != nullptr ? path : "");
    const NString head = NString("The ") + role + " \"" + name + "\" " + (what != nullptr ? what : "is refused");
    NString copy;
    const KeepResult kept = KeepCopy(name, RefusedSuffix, data, copy);
    refusedCopy = copy;
    if (kept == KeepResult::Kept)
        Report(head + "; it is kept as \"" + copy + "\".");
    if (kept != KeepResult::Failed)
        return kept;
    keptPath = name;
    if (noCopy != told)
        Report(head + "; no copy of it could be kept (" + noCopy + "), so it is left as it is and " +
               (holdsWhile != nullptr ? NString("nothing is saved over it while ") + holdsWhile
                                      : NString("this run saves nothing over it")) +
               ".");
    return KeepResult::Failed;
}

NUserFile::KeepResult NUserFile::KeepCopy(const NString& path, const char* suffix, const std::string& data,
                                          NString& copy)
{
    noCopy = "";
    copy = "";
    // Every copy name is looked at, gaps included, so that bytes kept under
    // any of them are known; the first name where nothing is takes a new copy.
    NString vacant;
    for (int number = 1; !path.IsEmpty() && number <= MaxRefusedCopies; ++number)
    {
        const NString candidate = NumberedCopyPath(path.c_str(), suffix, number);
        struct stat status;
        if (lstat(candidate.c_str(), &status) != 0)
        {
            if (errno == ENOENT && vacant.IsEmpty())
                vacant = candidate;
            continue;
        }
        std::string kept;
        bool missing = false;
        if (ReadFile(candidate.c_str(), kept, missing) == nullptr && !missing && kept == data)
        {
            copy = candidate;
            return KeepResult::AlreadyKept;
        }
    }
    if (vacant.IsEmpty())
    {
        noCopy = NString("\"") + NumberedCopyPath(path.c_str(), suffix, 1) + "\" to \"" +
                 NumberedCopyPath(path.c_str(), suffix, MaxRefusedCopies) + "\" are all taken";
        return KeepResult::Failed;
    }
    NAtomicFile writer(vacant.c_str());
    if (writer.Write(data.data(), data.size()) && writer.Commit())
    {
        copy = vacant;
        return KeepResult::Kept;
    }
    noCopy = "a copy could not be written";
    if (!writer.GetError().IsEmpty())
        noCopy += NString(": ") + writer.GetError();
    return KeepResult::Failed;
}

void NUserFile::ReportDamage(const char* path, const char* details)
{
    Report(NString("The ") + role + " \"" + (path != nullptr ? path : "") + "\" is damaged (" +
           (details != nullptr ? details : "") + "): only what could be read is used.");
}
