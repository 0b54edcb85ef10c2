#include "support/ChildProcess.h"

#include "app/NBaseGame.h"
#include "content/NPackFile.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The status of a child in which a check of the running case failed (a box
// that no test expected among them): that failure happened in the child's
// copy of GoogleTest, and the parent would never hear of it.
constexpr int ChildCheckFailed = 86;

int FailedChecksOfThisCase()
{
    const testing::TestInfo* const info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return 0;
    int failed = 0;
    for (int i = 0; i < info->result()->total_part_count(); ++i)
        failed += info->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}
} // namespace

std::vector<std::string> InChildProcess(const std::function<void(std::vector<std::string>&)>& body, int& status,
                                        bool endThroughExit)
{
    status = -1;
    std::vector<std::string> lines;
    int ends[2];
    // What is buffered now would be written twice, once by each process.
    fflush(stdout);
    fflush(stderr);
    if (pipe(ends) != 0)
        return lines;
    const pid_t pid = fork();
    if (pid < 0)
        return lines;
    if (pid == 0)
    {
        close(ends[0]);
        // As a game started from a terminal: a shell ignores SIGINT in what
        // it starts in the background, and a game that inherits that ignore
        // keeps it (the video system turns the signal into a quit only where
        // nothing else was set), so a child testing the signal would not see it.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        const int failedBefore = FailedChecksOfThisCase();
        std::vector<std::string> report;
        body(report);
        const int exitStatus = FailedChecksOfThisCase() > failedBefore ? ChildCheckFailed : 0;
        std::string text;
        for (const std::string& line : report)
            text += line + "\n";
        size_t written = 0;
        while (written < text.size())
        {
            const ssize_t step = write(ends[1], text.data() + written, text.size() - written);
            if (step <= 0)
                break;
            written += static_cast<size_t>(step);
        }
        close(ends[1]);
        if (endThroughExit)
            std::exit(exitStatus);
        _exit(exitStatus);
    }
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == ChildCheckFailed)
        ADD_FAILURE() << "a check failed in the child process (its output says which)";
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

namespace
{
// Whether path lies in folder (or is it). A relative path counts as inside:
// the child works in folder, so that is where it leads, unless it climbs out.
bool IsWithin(const std::string& path, const std::string& folder)
{
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (!normal.empty() && normal[0] != '/')
        return normal != ".." && normal.rfind("../", 0) != 0;
    std::string root = std::filesystem::path(folder).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return normal.rfind(root, 0) == 0 && (normal.size() == root.size() || normal[root.size()] == '/');
}

// Copies the named content files into the reachable content folder; empty,
// or why not.
std::string CopyContent(const std::string& folder, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        char* data = nullptr;
        int size = -1;
        const bool read = NStreamMgr::GetInstance()->ReadContentsAllocChar(name.c_str(), data, size);
        const std::unique_ptr<char[]> bytes(data);
        if (!read || bytes == nullptr || size < 0)
            return "the content file \"" + name + "\" cannot be read";
        const std::filesystem::path copy = ReachableContentFolder(folder) + name;
        std::error_code error;
        std::filesystem::create_directories(copy.parent_path(), error);
        if (error || !WriteAll(copy.string(), std::string(bytes.get(), static_cast<size_t>(size))))
            return "the content file \"" + name + "\" cannot be copied to \"" + copy.string() + "\"";
    }
    return std::string();
}

// Drops every content source outside folder, which the child might not
// reach, and puts the copies in their place.
void KeepContentWithin(const std::string& folder, bool copied)
{
    if (NStreamMgr::Instance == nullptr)
        return;
    std::vector<std::string> folders;
    std::vector<std::string> packs;
    for (const NStreamMgr::StreamSource& source : NStreamMgr::Instance->GetSources())
    {
        if (source.folder != nullptr && !IsWithin(source.folder, folder))
            folders.emplace_back(source.folder);
        if (source.pack != nullptr && !IsWithin(source.pack->GetPath(), folder))
            packs.emplace_back(source.pack->GetPath());
    }
    for (const std::string& path : folders)
        NStreamMgr::Instance->RemoveSourceFolder(path.c_str());
    for (const std::string& path : packs)
        NStreamMgr::Instance->RemoveSourcePack(path.c_str());
    if (copied)
        NStreamMgr::Instance->AddSourceFolder(ReachableContentFolder(folder).c_str());
}

// The home, per-user and temporary folders the child would use, where they
// lie outside folder, move into it.
void KeepEnvironmentWithin(const std::string& folder)
{
    const char* const home = std::getenv("HOME");
    if (home == nullptr || !IsWithin(home, folder))
        setenv("HOME", folder.c_str(), 1);
    const char* const dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && !IsWithin(dataHome, folder))
        setenv("XDG_DATA_HOME", (folder + "/data/").c_str(), 1);
    const char* const temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && !IsWithin(temporary, folder))
        setenv("TMPDIR", folder.c_str(), 1);
}

// Root gives folder (and everything in it) to "nobody" and becomes that user;
// any other user stays as it is. Empty, or why not.
std::string GiveUpRoot(const std::string& folder)
{
    if (geteuid() != 0)
        return std::string();
    const passwd* const nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return "there is no user \"nobody\"";
    std::error_code error;
    bool given = lchown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         given && !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        given = lchown(entry->path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
    if (!given || error)
        return "\"" + folder + "\" cannot be given to nobody";
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0 ||
        geteuid() != nobody->pw_uid)
        return "the process cannot become nobody";
    return std::string();
}

// Everything the child needs within folder, as the user it runs as from then
// on; empty, or why not.
std::string PutWithinReach(const std::string& folder, const std::vector<std::string>& content)
{
    std::string problem = CopyContent(folder, content);
    if (!problem.empty())
        return problem;
    KeepContentWithin(folder, !content.empty());
    KeepEnvironmentWithin(folder);
    problem = GiveUpRoot(folder);
    if (!problem.empty())
        return problem;
    // Every folder above it must let this user through.
    if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0 || chdir(folder.c_str()) != 0)
        return "\"" + folder + "\" cannot be reached (" + std::strerror(errno) + ")";
    return std::string();
}
} // namespace

std::vector<std::string> InUnprivilegedChild(const std::string& folder,
                                             const std::function<void(std::vector<std::string>&)>& body,
                                             int& status, const std::vector<std::string>& content)
{
    return InChildProcess(
        [&](std::vector<std::string>& report) {
            const std::string problem = PutWithinReach(folder, content);
            report.push_back("unprivileged=" + (problem.empty() ? std::string("yes") : "no: " + problem));
            if (problem.empty())
                body(report);
        },
        status);
}

std::string ReachableContentFolder(const std::string& folder) { return folder + "/content/"; }

std::vector<std::string> RunGameInChildProcess(const std::function<NBaseGame*()>& make,
                                               const std::function<void(NBaseGame&, std::vector<std::string>&)>& inspect,
                                               int& status, const char* commandLine)
{
    return InChildProcess(
        [&](std::vector<std::string>& report) {
            RecordingMessageBoxSink boxes;
            NBaseGame* const game = make();
            NCore::Instance = game;
            report.push_back("result=" + std::to_string(game->run(nullptr, nullptr, commandLine, 1)));
            inspect(*game, report);
            for (const RecordingMessageBoxSink::Box& box : boxes.Boxes)
                report.push_back("box=" + OneLine(box.Text));
            report.push_back("boxes=" + std::to_string(boxes.Boxes.size()));
            // inspect may have deleted the game itself, which clears the
            // application object.
            if (NCore::Instance != nullptr)
                delete game;
        },
        status);
}

std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

std::string Reported(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines)
    {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "(missing)";
}

std::vector<std::string> AllReported(const std::vector<std::string>& lines, const std::string& key)
{
    std::vector<std::string> values;
    for (const std::string& line : lines)
    {
        if (line.rfind(key + "=", 0) == 0)
            values.push_back(line.substr(key.size() + 1));
    }
    return values;
}
