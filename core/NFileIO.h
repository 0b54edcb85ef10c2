#pragma once

// Plain file helpers: stream size, whole-file reads, existence, a damage
// checksum, following symbolic links, the per-user folder, listing files by
// pattern and version checks.

#include "core/NString.h"
#include "core/NUtilVector.h"

#include <cstdint>
#include <cstdio>

// Size in bytes of an open stream (it is left positioned at its start), or -1
// when it cannot be measured.
int64_t GetFileSize(FILE* stream);

// Reads the whole stream from its start into a new caller-owned array of
// size + 1 bytes with a NUL after the data and returns the size. On failure
// (unreadable, larger than an int can count, short read) returns -1 with data
// null.
int ReadFileToBuffer(FILE* stream, char*& data);

// True when path names a regular file that can be opened for reading; false
// for null, empty, folders and anything else.
bool FileExists(const char* path);

// The file FileExists finds, opened once for binary reading at its first
// byte (the caller closes it); null where FileExists says false. Never waits
// on what is not a regular file: a pipe (which would wait for a writer) or a
// device is refused at once. On failure errno says why: the system's reason
// (ENOENT for nothing there), EISDIR for a folder, EINVAL for anything else
// that is not a regular file.
FILE* OpenRegularFile(const char* path);

// The regular file at path opened for binary writing, made if missing,
// emptied first unless append (the caller closes it); null with errno set as
// OpenRegularFile sets it. A pipe in the file's place with nobody reading
// (which would wait for a reader), a device or a folder is refused at once.
FILE* OpenRegularFileForWriting(const char* path, bool append);

// What a failed OpenRegularFile's errno means, for a report: "a folder is in
// its place", "it is not a plain file", or the system's text.
const char* DescribeOpenFailure(int error);

// What is at a path whose stat mode is mode, for a report: "a file" (a
// regular one), "a folder", "a device", "a pipe", "a socket", "a symbolic
// link" or "something other than a file".
const char* DescribeFileType(unsigned mode);

// The file that a save to path replaces, a log opened at path writes and a
// download to path takes the place of: path itself, or the file its chain of
// symbolic links ends at (which need not exist yet; a relative link is read
// from the folder that holds it). Null, or why the chain cannot be followed
// (a loop, a link too long to read).
const char* FollowLinks(const char* path, NString& end);

// Why the symbolic link at path, which the report calls name ("its link"),
// does not serve as a plain file (as a folder, with folder set): "<name>
// leads to "<where its chain of links ends>": " and what is there instead
// ("a device"; "a file, not a folder"), or what the system says of that
// place ("No such file or directory"; why, the errno of the use that failed,
// when the right kind of file is there); or "<name> cannot be followed: "
// and why (a loop).
NString DescribeLinkEnd(const NString& path, const NString& name, bool folder, int why);

// The exclusive-or of the file's consecutive 32-bit little-endian words, a
// last incomplete word completed with zero high bytes. sum is 0 on failure
// (null or empty path, unreadable file, anything but a regular file) and for
// an empty file.
bool GetChecksum(const char* path, unsigned& sum);

// The per-user folder: the platform preference path for the application
// object's publisher and appName, followed by subfolder when that is non-null
// and non-empty. With create set, the subfolder (every level of it) is created
// when missing. Returns false with out empty when the path cannot be formed
// (no preference path on this system, an application or publisher name that
// is not one folder level, an unsafe subfolder) or the folder
// cannot be created; the failure is reported on stderr and callers go on
// without that folder. A folder that cannot be created is told in one line
// (through NUnmadeFolders: in the log too, once there is one, and on the
// console once it is open): the folder, the level of it that is no folder (a
// link and where its chain of links ends, or what is in its place) or the
// system's reason, and what is lost without it, as the application's
// GetUserFolders says. That line, like the one for a missing preference
// path, is told once for its cause however often the folder is asked for,
// again when the cause changes, and anew after the folder was made. A
// consequence, when given, ends that line with what the failure means for
// the caller's request (NUnmadeFolders::Tell): the line is still told only
// when its cause is news.
bool GetLocalAppDataPath(NString& out, const char* appName, const char* subfolder, bool create,
                         const char* consequence = nullptr);

// Appends every path matching the shell pattern folder + subfolder + pattern
// (subfolder may be null), sorted, each carrying the folder prefix. The bool
// argument has no effect.
void ListAllFiles(const char* folder, const char* pattern, NUtilVector<NString>& out, bool = false,
                  const char* subfolder = nullptr);

// True when major.minor is at least requiredMajor.requiredMinor.
bool IsVersion(int major, int minor, int requiredMajor, int requiredMinor);

// Creates every missing folder level of relative below base, which must end
// in '/' (or be empty for the working directory). relative must pass
// IsContainedRelativePath. True when the folder exists afterwards.
bool CreateFoldersBelow(const char* base, const char* relative);

// True when a name that came from data may be joined onto a folder: non-empty,
// relative, without ".." segments and without backslashes, so the joined path
// stays inside the folder.
bool IsContainedRelativePath(const char* name);

// True when the name is one folder level: non-empty, not "." or "..", and
// without a slash or a backslash.
bool IsOneFolderLevel(const char* name);
