#pragma once
// The one owner of the save file's path: the title's look at the save,
// Continue's load and every save the run writes go through here, and one rule
// decides what a save may replace. The run replaces only a save it has seen
// there: the one the title offered (a New Game over it replaces it, as the
// game's rules say), the one Continue loaded or the one the run last wrote
// itself. Anything else found there when the run saves (a save the title
// could not read, one put there since, one refused for any reason the title
// has) was never offered to the player: it is first kept beside the save as
// a copy (NUserFile's copy names, "Autosave.gsg.refused", ".refused.2" ...
// ".refused.20"), and nothing is saved over it while no copy of it can be
// kept or while it cannot be read.
// Such a hold stands for its cause, not for the run: every look and every
// save looks at the file anew, so the next save goes ahead once a copy name
// is free, the permission is back or nothing is there any more.
// What the player is told goes to the console, standard error and the log;
// each line says what happens as things stand then, and each cause is told
// once, again only when it changes.
//
// A save is judged as the title judges it wherever it is looked at: it must
// read whole, name a campaign, a campaign the content offers, a checkpoint
// position of finite numbers (any place the game itself saves: a respawn
// point half a cell above the room, a checkpoint wherever its map puts it)
// and a checkpoint room that campaign's map holds (Continue builds the world
// from that map and puts the player there: a room the map lacks is an empty
// world to fall through for ever). Continue also wants the campaign the
// title showed, as the run is built from that one.

#include "core/NString.h"

#include <string>

struct SaveRecord;

class SaveGuard
{
public:
    // What every line that tells why Continue started no run says of it.
    static constexpr const char* ContinueGoesBack = "Continue goes back to the title";

    // The title's look at the save at path: true, with the save in record,
    // when it may be offered to continue; it is then the save the run has
    // seen there. Otherwise false, and nothing there is seen: a save that is
    // refused is kept as its copy (or held while none can be kept), and one
    // that cannot be read is held; either is told with "there is no game to
    // continue".
    static bool Offer(const char* path, SaveRecord& record);

    enum class LoadResult
    {
        Missing,  // nothing at the path; told
        Loaded,   // the save there, read over the record: the save the run has seen
        NotLoaded // anything else: kept as its copy or held, and told
    };
    // Continue's load of the save at path over record (fields an older
    // version lacks keep the record's values), for a run of campaignPath: the
    // campaign the title showed, which the run builds its world from. What is
    // there when Continue is pressed is judged as the title judges it and
    // loaded when it passes and names that campaign, whichever run wrote it
    // (another game on the same per-user folder may have saved since the
    // title looked). Anything else is dealt with as a save deals with a save
    // it has not seen, told with "Continue goes back to the title", and so is
    // nothing there. The caller then starts no run.
    static LoadResult Load(const char* path, const NString& campaignPath, SaveRecord& record);

    enum class SaveResult
    {
        Saved,  // bytes replace the file (or make it): the run's own save now
        Held,   // what is there is not replaced as things stand; told once
        Failed, // the write failed (error says why); the file is as it was
    };
    // A checkpoint's save of bytes over path, under the rule above. hadSave
    // tells whether a save was there before (for a failed write's line).
    static SaveResult Save(const char* path, const std::string& bytes, NString& error, bool& hadSave);
};
