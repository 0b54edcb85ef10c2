#include "core/NLogger.h"

#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NTimer.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

NLogger* NLogger::Instance = nullptr;

NLogger* NLogger::GetInstance()
{
    if (!Instance)
        Instance = new NLogger;
    return Instance;
}

void NLogger::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NLogger::NLogger()
{
    // Without the application's names or a per-user folder there is nowhere to
    // put the files: file lines are then lost rather than written elsewhere.
    // GetLocalAppDataPath leaves the folder empty when it fails.
    if (const NCore* const core = NCore::GetInstance())
        GetLocalAppDataPath(LogsFolder, core->GetLocalAppDataPathName(), core->GetLogsFolderName(), true);
}

NLogger::~NLogger()
{
    if (FastLog)
        std::fclose(FastLog);
}

NString NLogger::PathOf(const char* fileName) const
{
    if (LogsFolder.IsEmpty())
        return NString();
    return LogsFolder + fileName;
}

bool NLogger::WriteLine(std::FILE* stream, const char* text)
{
    if (!stream || !text)
        return false;
    // Wide enough for any float: FLT_MAX has 39 integer digits.
    char prefix[64];
    const int prefixLength =
        std::snprintf(prefix, sizeof prefix, "%010.4f: ", static_cast<double>(gTimer->getAbsoluteTime()));
    if (prefixLength < 0 || prefixLength >= static_cast<int>(sizeof prefix))
        return false;
    const size_t textLength = std::strlen(text);
    return std::fwrite(prefix, 1, prefixLength, stream) == static_cast<size_t>(prefixLength) &&
           std::fwrite(text, 1, textLength, stream) == textLength &&
           std::fwrite("\r\n", 1, 2, stream) == 2;
}

bool NLogger::SafeWrite(const char* text)
{
    const std::lock_guard<std::mutex> lock(Mutex);
    const NString path = PathOf(SafeLogName);
    if (path.IsEmpty())
        return false;
    std::FILE* const file = OpenRegularFileForWriting(path.c_str(), SafeLogStarted);
    if (!file)
    {
        ReportUnwritable(path, SafeLogLossReported);
        return false;
    }
    SafeLogStarted = true;
    const bool written = WriteLine(file, text);
    return (std::fclose(file) == 0) && written;
}

bool NLogger::FastWrite(const char* text)
{
    const std::lock_guard<std::mutex> lock(Mutex);
    if (!FastLogOpened)
    {
        FastLogOpened = true;
        const NString path = PathOf(FastLogName);
        if (!path.IsEmpty())
        {
            FastLog = OpenRegularFileForWriting(path.c_str(), false);
            if (!FastLog)
                ReportUnwritable(path, FastLogLossReported);
        }
    }
    return WriteLine(FastLog, text);
}

void NLogger::ReportUnwritable(const NString& path, bool& reported)
{
    const int why = errno;
    if (reported)
        return;
    reported = true;
    // The open refuses what is not a plain file with a code of its own, or
    // fails as a pipe nobody reads does (ENXIO): what is there says it best.
    // Through a link, that is what the link leads to.
    struct stat status;
    const bool there = lstat(path.c_str(), &status) == 0;
    NString reason;
    if (there && S_ISLNK(status.st_mode))
        reason = DescribeLinkEnd(path, "its link", false, why);
    else if (there && !S_ISREG(status.st_mode))
        reason = NString(DescribeFileType(status.st_mode)) + " is in its place";
    else
        reason = DescribeOpenFailure(why);
    // Straight to standard error: the log cannot tell of itself.
    std::fprintf(stderr, "The debug log \"%s\" cannot be written (%s): its lines are lost.\n", path.c_str(),
                 reason.c_str());
}

void NLogger::ReportProblem(const char* text)
{
    if (!text)
        return;
    std::fprintf(stderr, "%s\n", text);
    if (Instance)
        Instance->Write(text);
}

bool NLogger::OutWrite(const char* text)
{
    const std::lock_guard<std::mutex> lock(Mutex);
    const bool written = WriteLine(stdout, text);
    std::fflush(stdout);
    return written;
}

void NLogger::ShutDown()
{
    const std::lock_guard<std::mutex> lock(Mutex);
    if (FastLog)
    {
        std::fclose(FastLog);
        FastLog = nullptr;
    }
    FastLogOpened = true;
}
