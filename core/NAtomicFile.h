#pragma once

// The one way the engine replaces a file on disk: the new contents go to a
// uniquely named temporary file in the target's folder, which is flushed,
// synced and renamed over the target, and the folder is synced so the rename
// itself survives a crash. Until Commit succeeds the old file is untouched;
// on any failure the temporary file is removed and the old file stays
// byte-identical.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/NString.h"

class NAtomicFile
{
public:
    // Creates the temporary file beside target. IsOpen() tells whether that
    // worked; GetError() says why not.
    explicit NAtomicFile(const char* target);
    // Removes the temporary file when Commit was not reached.
    ~NAtomicFile();

    NAtomicFile(const NAtomicFile&) = delete;
    NAtomicFile& operator=(const NAtomicFile&) = delete;

    bool IsOpen() const { return stream != nullptr; }

    // Appends bytes; false (and every later Write and Commit false) once a
    // write failed.
    bool Write(const void* data, size_t size);

    // The temporary file as a stream, for writers that seek or copy in blocks.
    // Null when not open. Bytes written through it count like Write's.
    FILE* Stream() const { return stream; }

    // Flushes, syncs, closes and renames the temporary file over the target,
    // then syncs the folder. A replaced file keeps its permission bits; a new
    // one is created 0644. False (with the old file untouched and the
    // temporary file gone) on any failure.
    bool Commit();

    // For writers that write through Stream(): commits when written (all
    // their writes succeeded), otherwise abandons the temporary file. On
    // failure the reason, naming the target, is written to stderr.
    bool CommitOrReport(bool written);

    // Why the last step failed, naming the target; empty after success.
    const NString& GetError() const { return error; }

    // One-shot form: replaces path with size bytes of data. On failure the
    // reason is written to stderr and false is returned.
    static bool WriteWhole(const char* path, const void* data, size_t size);

    // For a file that was written to completion under another name in the
    // target's own folder (a resumable download, say): syncs it, gives it the
    // permission bits of the file it replaces, renames it over target and
    // syncs the folder. On failure target is untouched and finished stays.
    static bool ReplaceWithFinished(const char* finished, const char* target);

    // Test seam: when non-negative, every temporary file accepts only this
    // many bytes in all and then fails its writes, as a full disk would.
    static int64_t FailWritesAfterBytes;

private:
    void Fail(const char* reason);
    void Discard();

    NString targetPath;
    NString tempPath;
    FILE* stream = nullptr;
    uint64_t written = 0;
    bool failed = false;
    NString error;
};
