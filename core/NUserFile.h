#pragma once

// A file the player keeps in the per-user folder between runs (preferences,
// control bindings, console history): read once at start-up, replaced at
// shutdown. Reading tells "nothing is there" (the caller writes a new file
// with its defaults) from "something is there that cannot be read" (no read
// permission, a folder in its place, a read error). The latter is kept as it
// is: one line saying why goes to standard error and the debug log, the
// caller goes on with its defaults, and MayReplace refuses every save over it
// until another Read of that path succeeds, so the player's file outlives the
// run untouched. A file that was read but is refused, whole or in part, is
// kept beside it by KeepRefused before its owner replaces it.
//
// Every save goes through Save, which remembers what each path it read or
// wrote held and replaces a file only while it still holds that: a file the
// player edited, replaced or put where there was none while the game ran
// stays as it is, and the run's bytes go beside it as a copy instead.

#include <cstdint>
#include <string>

#include "core/NLogger.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class NUserFile
{
public:
    enum class ReadResult
    {
        Read,    // data holds the whole file
        Missing, // nothing at the path (ENOENT): a new file may be written
        Kept,    // something there that cannot be read: left alone and reported
    };

    // role names the file in reports ("preferences file"); it must outlive
    // the object (a literal).
    explicit NUserFile(const char* role);

    // Reads the whole file at path into data. What saves of it killed
    // part-way left beside it was removed as the application started
    // (NAtomicFile::RemoveStaleTemporariesBelow over the per-user folder).
    // A null or empty path is Missing and reports nothing. What a Read or
    // Missing found is what Save compares the file with from then on.
    ReadResult Read(const char* path, std::string& data);

    // False for the path the last Read kept; true for any other path.
    bool MayReplace(const char* path) const;

    enum class SaveResult
    {
        Saved,       // path holds bytes now
        SavedBeside, // path changed on disk: left as it is, bytes kept beside it, reported
        NotSaved,    // nothing written over path (why: below)
    };

    // Replaces path with bytes through the atomic writer and remembers what
    // it holds then. A path this object read or wrote before is replaced only
    // while it holds what was last read or written there: a file edited or
    // replaced by other bytes, one that appeared where there was none, or one
    // that can no longer be read is the player's and stays as it is. bytes
    // then go beside it under the first free RunCopyPath (or the one holding
    // them already), and one line names both; while every copy name is
    // taken, nothing is written and the line says so. Every later save
    // compares with that same last-known content until another Read of path,
    // so a changed file is never saved over. Only the bytes count: a file
    // touched, or put back byte for byte, loses nothing to the save, and one
    // deleted is written again, as nothing of the player's is there to lose.
    // A path this object never read nor wrote is replaced as any save
    // replaces a file. NotSaved, writing nothing, also for the path MayReplace
    // refuses (its line was said when it was refused) and when the writer
    // fails (standard error says why).
    SaveResult Save(const char* path, const std::string& bytes);

    // The suffix of the copy Save keeps of the run's bytes beside a file that
    // changed on disk, numbered as the refused copies are.
    static constexpr const char* RunCopySuffix = ".from-game";
    // The name of copy number (1 to MaxRefusedCopies) of the run's bytes.
    static NString RunCopyPath(const char* path, int number);

    // Where the lines of a save go: standard error and the debug log
    // (NLogger::ReportProblem), unless the application installs a reporter
    // that tells both and its console too. Lines of a read come before the
    // console is there: the application shows GetProblem once it is.
    static void (*SaveReporter)(const char* line);

    // The suffix of the copy KeepRefused keeps beside a file.
    static constexpr const char* RefusedSuffix = ".refused";
    // How many copies of one file KeepRefused keeps: path + RefusedSuffix,
    // then the same with ".2", ".3" and so on up to this number.
    static constexpr int MaxRefusedCopies = 20;
    // The name of copy number (1 to MaxRefusedCopies) of path.
    static NString RefusedCopyPath(const char* path, int number);

    // Why the last KeepRefused (or Save beside a changed file) of this object
    // kept no copy: "\"<copy 1>\" to \"<copy MaxRefusedCopies>\" are all
    // taken", or "a copy could not be written: " and the writer's reason
    // (naming the copy, as "cannot save \"<copy>\": no space left on the
    // device"). Empty after a copy was kept.
    const NString& NoCopyReason() const { return noCopy; }
    // Where the last KeepRefused of this object found a copy of the file: the
    // copy it kept, or the one already holding its bytes. Empty when it kept
    // none.
    const NString& RefusedCopy() const { return refusedCopy; }

    enum class KeepResult
    {
        Kept,        // copied now, and reported
        AlreadyKept, // the copy already held these bytes: nothing said again
        Failed,      // no copy: reported, and no save may replace the file
    };

    // For a file that was read (data holds its bytes) but is refused, whole
    // or in part, by its reader, before its owner replaces it: keeps data
    // through the atomic writer under the first copy name (RefusedCopyPath)
    // where nothing is, and reports "The <role> "<path>" <what>; it is kept
    // as "<copy>"." Nothing already there is replaced: an earlier refused
    // file stays beside the new copy. A copy already holding these bytes is
    // left as it is and the file is not reported again, so a file refused at
    // every look is told once. When no copy can be written (every name is
    // taken, or the write fails), MayReplace refuses every save over path
    // until another Read of it succeeds, so the player's file is never lost;
    // the failure is reported with NoCopyReason, unless that reason is told,
    // which the caller gives when it has told the player this very failure of
    // these very bytes already and looks again only for a name set free. The
    // report ends with how long nothing is saved over the file: for the run,
    // or, for an owner that looks again at every save, while holdsWhile
    // ("no copy of it can be kept") lasts.
    KeepResult KeepRefused(const char* path, const std::string& data, const char* what,
                           const NString& told = NString(), const char* holdsWhile = nullptr);

    // The lines that reported this file since the last Read (kept unread,
    // refused, damaged, changed on disk before a save), one per line; empty
    // when there were none. The application shows those of a read on its
    // console.
    const NString& GetProblem() const { return problem; }

    // Reports in the same place that the file was read but holds something
    // its reader had to skip; details says what and where.
    void ReportDamage(const char* path, const char* details);

private:
    // What this object last read or wrote at a path: nothing (present
    // false), or bytes of this size and hash.
    struct Known
    {
        NString path;
        bool present = false;
        uint64_t size = 0;
        uint64_t hash = 0;
    };

    // Tells line (by default to standard error and the log) and adds it to
    // the problem.
    void Report(const NString& line, void (*to)(const char* line) = &NLogger::ReportProblem);
    // Records what path holds; Forget drops what was known of it.
    void Remember(const char* path, bool present, const std::string& bytes);
    void Forget(const char* path);
    const Known* FindKnown(const char* path) const;
    // How the file at path no longer holds what last was known of it ("was
    // changed on disk while the game ran"); empty when it still does or was
    // deleted.
    static NString ChangeSince(const Known& last, const char* path);
    // Keeps data under the first free name of path + suffix (numbered as
    // RefusedCopyPath numbers) unless one holds it already; copy names the
    // copy, and noCopy says why there is none on Failed.
    KeepResult KeepCopy(const NString& path, const char* suffix, const std::string& data, NString& copy);

    const char* role;
    NUtilVector<Known> known;
    NString keptPath;
    NString problem;
    NString noCopy;
    NString refusedCopy;
};
