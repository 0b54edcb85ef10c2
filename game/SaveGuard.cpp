#include "game/SaveGuard.h"

#include "app/NConsoleOutput.h"
#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NText.h"
#include "core/NUserFile.h"
#include "game/CampaignFile.h"
#include "game/GrisumWorld.h"
#include "game/SaveRecord.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// What the run knows of its save path. There is one save file, and all of a
// run's looks and saves go to it; another path (another per-user folder)
// starts afresh.
struct PathState
{
    NString path;
    // The save the run has seen there: the one the title offered, the one
    // Continue loaded or the one the run last wrote.
    bool seen = false;
    std::string seenBytes;
    // The hold: what is there is not replaced while it lasts. cause completes
    // "the saved game "<path>" ..."; lasts completes "nothing is saved over
    // it while ...". Empty when nothing is held.
    NString cause;
    NString lasts;
    // A save held because no copy of it could be kept: its bytes, what was
    // said of it and why no copy was kept, so that a look again at the same
    // save only tries the copy names anew and does not tell the same failure
    // twice.
    std::string heldBytes;
    NString heldWhat;
    NString heldNoCopy;
    // The cause the player was last told a save was not made for.
    NString toldNotSaved;
};

PathState& StateOf(const char* path)
{
    static PathState state;
    if (!(state.path == path))
    {
        state = PathState();
        state.path = path;
    }
    return state;
}

// The hold's cause is gone: what is there may be replaced, and a cause that
// comes back is news again.
void Release(PathState& state)
{
    state.cause = NString();
    state.lasts = NString();
    state.heldBytes.clear();
    state.heldWhat = NString();
    state.heldNoCopy = NString();
    state.toldNotSaved = NString();
}

// Sets the hold; true when it is news: no hold stood, or one for another
// cause.
bool Hold(PathState& state, const NString& cause, const char* lasts)
{
    const bool news = state.cause != cause;
    if (news)
        Release(state);
    state.cause = cause;
    state.lasts = lasts;
    return news;
}

// What is at the save path.
struct Found
{
    enum class Kind
    {
        Missing,
        Unreadable, // there, but it cannot be read: why says so
        There,      // bytes hold it
    } kind = Kind::Missing;
    std::string bytes;
    NString why;
};

Found Look(const char* path)
{
    Found found;
    bool there = false;
    std::unique_ptr<char[]> data;
    int size = 0;
    if (!SaveRecord::ReadFile(path, there, data, size, found.why))
        found.kind = Found::Kind::Unreadable;
    else if (there)
    {
        found.kind = Found::Kind::There;
        found.bytes.assign(data.get(), size_t(size));
    }
    return found;
}

// True when both name the same file byte for byte, as the content sources
// list it.
bool SamePath(const NString& a, const NString& b)
{
    return a.GetLength() == b.GetLength() && std::strcmp(a.c_str(), b.c_str()) == 0;
}

// True when the content sources list exactly this path among their campaign
// files: a save may only lead back into a campaign the game itself offers.
bool IsListedCampaign(const NString& path)
{
    if (path.GetLength() == 0)
        return false;
    NUtilVector<NString> campaigns;
    NStreamMgr::GetInstance()->ListFiles(campaigns, "*.gam", false);
    for (const NString& listed : campaigns)
    {
        if (SamePath(listed, path))
            return true;
    }
    return false;
}

// Why a save of the campaign at campaignPath cannot continue in room (x, y);
// empty when it can. The map is read as opening it reads it (through the
// content sources, the rooms before a damage kept), into a world of its own.
NString CheckpointRoomProblem(const NString& campaignPath, int32_t x, int32_t y)
{
    CampaignFile campaign;
    campaign.Read(campaignPath.c_str());
    const NString room(Text("its checkpoint room (%d, %d)", x, y));
    if (campaign.map.IsEmpty())
        return room + " is on no map: the campaign names none";
    void* data = nullptr;
    int size = -1;
    const bool read = NStreamMgr::GetInstance()->ReadContentsAlloc(campaign.map.c_str(), data, size);
    const std::unique_ptr<uint8_t[]> bytes(static_cast<uint8_t*>(data));
    if (!read || bytes == nullptr || size < 0)
        return room + " is not on the campaign's map \"" + campaign.map + "\", which cannot be read";
    GrisumWorld map;
    NString damage;
    map.ReadMapBytes(bytes.get(), size_t(size), damage);
    if (map.FindRoom(x, y) != nullptr)
        return NString();
    return room + " is not on the campaign's map \"" + campaign.map + "\"";
}

// Why the player cannot be put at a checkpoint position; empty when it can.
// What the game saves there has no range short of every finite number: a
// respawn marker in a room's top row puts its point half a cell above the
// room, and a checkpoint stands wherever its map's text places it, with a
// box of any size that may reach into the room from far outside. The first
// step wraps a place beyond an edge into the room next to it (or back into
// its own room), as it wraps a respawn point above the room; only a
// coordinate that is not a finite number is no place at all. The values are
// shown as read, with every digit a float holds.
NString CheckpointPositionProblem(const float (&at)[3])
{
    if (std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2]))
        return NString();
    return Text("its checkpoint position (%.9g, %.9g, %.9g) has a coordinate that is not a finite number",
                double(at[0]), double(at[1]), double(at[2]));
}

// Why a save of these bytes cannot be continued; empty when it can. record
// holds the save when it can.
NString Refusal(const std::string& bytes, SaveRecord& record)
{
    NString error;
    if (!record.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
        return error;
    if (record.campaignPath.GetLength() == 0)
        return "it names no campaign";
    if (!IsListedCampaign(record.campaignPath))
        return NString("its campaign \"") + record.campaignPath + "\" is not among the campaigns offered";
    const NString position = CheckpointPositionProblem(record.checkpointPos);
    if (!position.IsEmpty())
        return position;
    return CheckpointRoomProblem(record.campaignPath, record.checkpointRoom[0], record.checkpointRoom[1]);
}

// A refusal in the words of "the saved game "<path>" ...".
NString Refused(const NString& refusal) { return NString("is refused (") + refusal + ")"; }

// What a save the run has not seen is, in the same words.
NString Unseen(const std::string& bytes)
{
    SaveRecord judged;
    const NString refusal = Refusal(bytes, judged);
    if (refusal.IsEmpty())
        return "is not the one this run offered or last saved";
    return Refused(refusal);
}

// A save there that cannot be read is held while it cannot; with a
// consequence, news of it is told with that.
void HoldUnreadable(PathState& state, const NString& why, const char* consequence)
{
    const NString cause = NString("cannot be read (") + why + ")";
    if (!Hold(state, cause, "it cannot be read") || consequence == nullptr)
        return;
    const NString line = NString("The saved game \"") + state.path + "\" " + cause + ": " + consequence +
                         "; it is left as it is, and nothing is saved over it while it cannot be read.";
    NConsoleOutput::Report(line.c_str());
}

// Nothing there lifts the hold; a save there that cannot be read is held, as
// HoldUnreadable tells. True when there are bytes to look at.
bool HasBytes(PathState& state, const Found& found, const char* consequence)
{
    switch (found.kind)
    {
    case Found::Kind::Missing: Release(state); return false;
    case Found::Kind::Unreadable: HoldUnreadable(state, found.why, consequence); return false;
    case Found::Kind::There: break;
    }
    return true;
}

// A save there that the run has not seen (what says what it is), before
// anything replaces it: kept as its copy (NUserFile::KeepRefused), which says
// so the first time these bytes are kept; consequence, when given, follows
// what in that line. With tellAgain the line is said even when a copy held
// these bytes already: the player asked for something that did not happen.
// True when a copy is kept (now or before). False when none could be: the
// save is held, and the failure told unless it is the one the hold already
// stands for.
bool KeepUnseen(PathState& state, const std::string& bytes, const NString& what, const char* consequence,
                bool tellAgain = false)
{
    NUserFile file("saved game");
    NString said = what;
    if (consequence != nullptr)
        said += NString(": ") + consequence;
    const bool sameHold = !state.cause.IsEmpty() && state.heldBytes == bytes && state.heldWhat == what;
    const NString told = sameHold ? state.heldNoCopy : NString();
    static const char* const lasts = "no copy of it can be kept";
    const NUserFile::KeepResult kept = file.KeepRefused(state.path.c_str(), bytes, said.c_str(), told, lasts);
    if (!file.GetProblem().IsEmpty())
        NConsoleOutput::Log(file.GetProblem().c_str());
    if (kept == NUserFile::KeepResult::AlreadyKept && tellAgain)
    {
        const NString line = NString("The saved game \"") + state.path + "\" " + said + "; it is kept as \"" +
                             file.RefusedCopy() + "\".";
        NConsoleOutput::Report(line.c_str());
    }
    if (kept != NUserFile::KeepResult::Failed)
    {
        Release(state);
        return true;
    }
    Hold(state, what + " and no copy of it could be kept (" + file.NoCopyReason() + ")", lasts);
    state.heldBytes = bytes;
    state.heldWhat = what;
    state.heldNoCopy = file.NoCopyReason();
    return false;
}

// Whether what is at the path may be replaced now: nothing there, or the
// save the run has seen, or anything else once it is kept as its copy.
// found.bytes holds what is there.
bool MayReplace(PathState& state, const Found& found)
{
    if (!HasBytes(state, found, nullptr))
        return found.kind == Found::Kind::Missing;
    if (state.seen && state.seenBytes == found.bytes)
    {
        Release(state);
        return true;
    }
    return KeepUnseen(state, found.bytes, Unseen(found.bytes), nullptr);
}

// A save held: the player is told that the run is not saved and why, once
// per cause.
void TellNotSaved(PathState& state)
{
    if (state.toldNotSaved == state.cause)
        return;
    state.toldNotSaved = state.cause;
    const NString line = NString("The game was not saved: the saved game \"") + state.path + "\" " + state.cause +
                         "; it is left as it is, and nothing is saved over it while " + state.lasts + ".";
    NConsoleOutput::Report(line.c_str());
}
} // namespace

bool SaveGuard::Offer(const char* path, SaveRecord& record)
{
    PathState& state = StateOf(path);
    state.seen = false;
    state.seenBytes.clear();
    static const char* const consequence = "there is no game to continue";
    const Found found = Look(path);
    if (!HasBytes(state, found, consequence))
        return false;
    const NString refusal = Refusal(found.bytes, record);
    if (!refusal.IsEmpty())
    {
        KeepUnseen(state, found.bytes, Refused(refusal), consequence);
        return false;
    }
    Release(state);
    state.seen = true;
    state.seenBytes = found.bytes;
    return true;
}

SaveGuard::LoadResult SaveGuard::Load(const char* path, const NString& campaignPath, SaveRecord& record)
{
    PathState& state = StateOf(path);
    const char* const consequence = ContinueGoesBack;
    const Found found = Look(path);
    if (found.kind == Found::Kind::Missing)
    {
        Release(state);
        const NString line = NString("The saved game \"") + state.path + "\" is gone: " + consequence + ".";
        NConsoleOutput::Report(line.c_str());
        return LoadResult::Missing;
    }
    if (!HasBytes(state, found, consequence))
        return LoadResult::NotLoaded;
    NString what;
    const NString refusal = Refusal(found.bytes, record);
    if (!refusal.IsEmpty())
        what = Refused(refusal);
    else if (!SamePath(record.campaignPath, campaignPath))
        what = NString("is of the campaign \"") + record.campaignPath + "\", not of \"" + campaignPath +
               "\", which the title showed";
    if (!what.IsEmpty())
    {
        KeepUnseen(state, found.bytes, what, consequence, true);
        return LoadResult::NotLoaded;
    }
    // Whichever run wrote it, it is the player's latest run: the run carries
    // it on, and its next save replaces it.
    Release(state);
    state.seen = true;
    state.seenBytes = found.bytes;
    return LoadResult::Loaded;
}

SaveGuard::SaveResult SaveGuard::Save(const char* path, const std::string& bytes, NString& error, bool& hadSave)
{
    PathState& state = StateOf(path);
    const Found found = Look(path);
    hadSave = found.kind == Found::Kind::There;
    if (!MayReplace(state, found))
    {
        TellNotSaved(state);
        return SaveResult::Held;
    }
    // A failed write leaves the file as it was.
    NAtomicFile file(path);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
    {
        error = file.GetError();
        return SaveResult::Failed;
    }
    state.seen = true;
    state.seenBytes = bytes;
    return SaveResult::Saved;
}
