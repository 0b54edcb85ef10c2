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

// The whole plain file at path into data; false when it cannot be read.
bool ReadWhole(const char* path, std::string& data)
{
    data.clear();
    const Descriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return file.fd >= 0 && ReadWhole(file.fd, data) == nullptr;
}
} // namespace

NUserFile::NUserFile(const char* role) : role(role) {}

NUserFile::ReadResult NUserFile::Read(const char* path, std::string& data)
{
    data.clear();
    keptPath = "";
    problem = "";
    if (path == nullptr || *path == '\0')
        return ReadResult::Missing;

    // Not blocking keeps a pipe put in the file's place from stalling start-up.
    const Descriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const char* why = nullptr;
    if (file.fd < 0)
    {
        if (errno == ENOENT)
            return ReadResult::Missing;
        why = strerror(errno);
    }
    else
    {
        why = ReadWhole(file.fd, data);
    }
    if (why == nullptr)
        return ReadResult::Read;

    data.clear();
    keptPath = path;
    Report(NString("The ") + role + " \"" + path + "\" cannot be read (" + why +
           "): it is left as it is, and this run uses the defaults without saving over it.");
    return ReadResult::Kept;
}

bool NUserFile::MayReplace(const char* path) const
{
    return keptPath.IsEmpty() || path == nullptr || !(keptPath == path);
}

void NUserFile::Report(const NString& line)
{
    NLogger::ReportProblem(line.c_str());
    if (!problem.IsEmpty())
        problem += "\n";
    problem += line;
}

NString NUserFile::RefusedCopyPath(const char* path, int number)
{
    NString copy(path != nullptr ? path : "");
    copy += RefusedSuffix;
    if (number > 1)
        copy += Text(".%d", number);
    return copy;
}

NUserFile::KeepResult NUserFile::KeepRefused(const char* path, const std::string& data, const char* what,
                                              const NString& told)
{
    noCopy = "";
    const NString name(path != nullptr ? path : "");
    const NString head = NString("The ") + role + " \"" + name + "\" " + (what != nullptr ? what : "is refused");
    // Every copy name is looked at, gaps included, so that bytes kept under
    // any of them are known; the first name where nothing is takes a new copy.
    NString vacant;
    for (int number = 1; !name.IsEmpty() && number <= MaxRefusedCopies; ++number)
    {
        const NString copy = RefusedCopyPath(name.c_str(), number);
        struct stat status;
        if (lstat(copy.c_str(), &status) != 0)
        {
            if (errno == ENOENT && vacant.IsEmpty())
                vacant = copy;
            continue;
        }
        std::string kept;
        if (ReadWhole(copy.c_str(), kept) && kept == data)
            return KeepResult::AlreadyKept;
    }
    if (vacant.IsEmpty())
    {
        noCopy = NString("\"") + RefusedCopyPath(name.c_str(), 1) + "\" to \"" +
                 RefusedCopyPath(name.c_str(), MaxRefusedCopies) + "\" are all taken";
    }
    else
    {
        NAtomicFile copy(vacant.c_str());
        if (copy.Write(data.data(), data.size()) && copy.Commit())
        {
            Report(head + "; it is kept as \"" + vacant + "\".");
            return KeepResult::Kept;
        }
        noCopy = "a copy could not be written";
        if (!copy.GetError().IsEmpty())
            noCopy += NString(": ") + copy.GetError();
    }
    keptPath = name;
    if (noCopy != told)
        Report(head + "; no copy of it could be kept (" + noCopy +
               "), so it is left as it is and this run saves nothing over it.");
    return KeepResult::Failed;
}

void NUserFile::ReportDamage(const char* path, const char* details)
{
    Report(NString("The ") + role + " \"" + (path != nullptr ? path : "") + "\" is damaged (" +
           (details != nullptr ? details : "") + "): only what could be read is used.");
}
