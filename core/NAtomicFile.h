#pragma once

// The one way the engine replaces a file on disk: the new contents go to a
// uniquely named temporary file in the target's folder, which is flushed,
// synced and renamed over the target, and the folder is synced so the rename
// itself survives a crash. The temporary file is named after the target,
// ".unfinished-save~" and six letters or digits, a name nobody gives a file
// of their own, and its writer holds an advisory lock (flock) on it from its
// creation until it is renamed or removed: the start-up cleaning below thus
// tells a save that died (the system released its lock) from one that a
// running game is still writing. A target that is a symbolic link is
// followed to the file its chain of links ends at, and that file is the one
// replaced (its folder holds the temporary file): a save through a link
// updates the file it points to and the link stays a link. Only a plain file
// is replaced, or a missing one created: a device, a pipe, a socket or a
// folder at the target (or where its links end) is refused before anything
// is written. Until Commit succeeds the old file is untouched; on any failure
// the temporary file is removed and the old file stays byte-identical.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/NString.h"

class NAtomicFile
{
public:
    // Creates the temporary file beside target (beside the file a link there
    // ends at). IsOpen() tells whether that worked; GetError() says why not
    // (a chain of links that loops, something other than a plain file there).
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
    // one is created 0644; either way its owner may read and write it. False
    // (with the old file untouched and the temporary file gone) on any
    // failure, a target that became something other than a plain file since
    // the writer opened included.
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

    // For a file that was written to completion under another name (a
    // resumable download, say): syncs it, gives it the permission bits of the
    // file it replaces (its owner's read and write added), renames it over
    // target and syncs the folder. A target that is a symbolic link is
    // followed as a save follows it: the file its chain of links ends at is
    // replaced and the link stays a link, so finished belongs in that file's
    // folder (FollowLinks, in core/NFileIO.h, tells which; elsewhere on
    // another file system the rename fails). As with every save, only a plain
    // file is replaced. On failure target is untouched, finished stays, and
    // why (when given) says what went wrong, naming target as a save's error
    // does; empty after success.
    static bool ReplaceWithFinished(const char* finished, const char* target, NString* why = nullptr);

    // A folder the start-up sweep reads: its name below the swept root (one
    // or more levels, ending in '/'), and how many levels of the folders
    // below it the sweep reads too (0: the folder alone).
    struct SweptFolder
    {
        NString name;
        int levelsBelow = 0;
    };

    // Removes what saves killed between writing and renaming left in root and
    // in each of folders (named below root), the folders where files are
    // saved: plain files named as this writer names its temporary files (a
    // file's name, ".unfinished-save~" and six letters or digits) whose lock
    // no writer holds, whichever file of the folder they were for: a target,
    // the copies kept beside it ("Autosave.gsg.refused.2"), a numbered
    // autosave whose killed first save left no file of that number. Each is
    // read where a save there puts its temporary file: a folder that is a
    // link (or lies behind one) where its chain of links ends; and a link to
    // a file (or to none yet) in a folder read leads to the folder its chain
    // of links ends at, where only that file's own temporaries go. No other
    // folder is read, neither root's other subfolders nor what lies below
    // the folders read, save the levels a folder asks for; each folder is
    // read once, however many names and links lead to it. Nothing else is
    // touched: not the player's own copies ("Config.ini.backup",
    // "Autosave.gsg.old123"), not a temporary file that a save in progress
    // (of this process or of another game running) holds, nor one on a file
    // system that keeps no locks. What saves of earlier builds left (named
    // with a dot and six letters or digits alone) stays too: it cannot be
    // told from a player's file. Returns how many were removed.
    static int RemoveStaleTemporariesBelow(const char* root, const std::vector<SweptFolder>& folders);

    // Test seam: when non-negative, every temporary file accepts only this
    // many bytes in all and then fails its writes, as a full disk would.
    static int64_t FailWritesAfterBytes;

private:
    void Fail(const char* reason);
    void Discard();
    void ReleaseLock();

    // The path as given, which reports name, and the file the rename replaces.
    NString targetPath;
    NString finalPath;
    NString tempPath;
    FILE* stream = nullptr;
    // Holds the temporary file's lock while the stream is closed before the rename.
    int lockHolder = -1;
    uint64_t written = 0;
    bool failed = false;
    NString error;
};
