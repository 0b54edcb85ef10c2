#pragma once
// The debug log: time-stamped lines to a kept-open file, to a file reopened for
// every line (so each line survives a crash), or to standard output. Both files
// live in the per-user "Logs/" folder; a log that cannot be opened there (a
// pipe or a folder in its place, no permission, a link to a device or into a
// missing folder) loses its lines, which standard error is told once, naming
// the file and, through a link, where the link leads. Texts are written verbatim,
// never used as formats.

#include "core/NString.h"

#include <cstdio>
#include <mutex>

class NLogger
{
public:
    static constexpr const char* FastLogName = "DebugLog_Fast.txt";
    static constexpr const char* SafeLogName = "DebugLog_Safe.txt";

    static NLogger* Instance;
    static NLogger* GetInstance();
    static void DestroyInstance();

    // Makes sure the per-user logs folder exists.
    NLogger();
    ~NLogger();
    NLogger(const NLogger&) = delete;
    NLogger& operator=(const NLogger&) = delete;

    // Appends a line to the safe log, which is opened and closed for this line
    // alone; the first line of a run replaces the old file. False when the
    // line could not be written.
    bool SafeWrite(const char* text);
    // Appends a line to the fast log, kept open from its first line (which
    // replaces the old file) until ShutDown; the stream decides when it flushes.
    bool FastWrite(const char* text);
    bool Write(const char* text) { return FastWrite(text); }
    // Writes a line to standard output.
    bool OutWrite(const char* text);

    // A problem the user or a content author should hear of (a damaged file,
    // bytes ignored): the line goes to standard error and, once the debug log
    // exists, to the log too. Never creates the log itself, so reading a file
    // does not make the per-user folder.
    static void ReportProblem(const char* text);

    // Closes the fast log; fast lines after it are dropped.
    void ShutDown();

    // The logs folder, ending in '/'; empty when the per-user path could not be formed.
    const NString& GetLogsFolder() const { return LogsFolder; }

    // "%010.4f: " of the frame clock's absolute time, the text, then CR LF.
    static bool WriteLine(std::FILE* stream, const char* text);

private:
    NString PathOf(const char* fileName) const;
    // Tells standard error, once per log (reported), that the log at path
    // cannot be opened and why (errno as the open left it): its lines are lost.
    static void ReportUnwritable(const NString& path, bool& reported);

    bool SafeLogStarted = false;
    bool FastLogOpened = false;
    bool SafeLogLossReported = false;
    bool FastLogLossReported = false;
    std::FILE* FastLog = nullptr;
    std::mutex Mutex;
    NString LogsFolder;
};
