/*
 * Turns a SaveRecord into the save file's little-endian bytes and back, reads the file from disk
 * and builds its path. Encode drives a Writer that appends each field to a string. DecodeHead and
 * Decode both run ReadHead over a bounds-checked Reader, and Decode then reads the two counted
 * lists. The Reader keeps the text of the first field that failed, so decoding can read on past a
 * fault and report it once at the end. ReadFile and Path stand apart from the byte form and work
 * through the platform's file and folder calls.
 */
#include "game/SaveRecord.h"

#include "core/NCore.h"
#include "core/NFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// Appends each value to the string it was given, lowest byte first, so the layout does not depend
// on the host's byte order. It holds a reference, so that string must outlive the writer.
class Writer
{
public:
    explicit Writer(std::string& out) : out(out) {}
    void U8(uint8_t v) { out.push_back(char(v)); }
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            U8(uint8_t(v >> shift));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // The float's bit pattern is copied unchanged, so NaN and infinities are stored as exactly the
    // four bytes they had in memory.
    void F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Bytes(const char* data, size_t size) { out.append(data, size); }

private:
    std::string& out;
};

// Reads fields from the bytes given and never past them: the first field
// that does not fit fails the reader, naming the field, and every later read
// fails too.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Ok() const { return error == nullptr; }
    const char* Error() const { return error; }
    size_t Left() const { return size - at; }

    // A failed Take yields 0 here and in the wider reads below, so callers can read a run of
    // fields and check Ok once.
    uint8_t U8(const char* field)
    {
        const uint8_t* const p = Take(1, field);
        return p != nullptr ? p[0] : 0;
    }
    uint16_t U16(const char* field)
    {
        const uint8_t* const p = Take(2, field);
        return p != nullptr ? uint16_t(p[0] | (p[1] << 8)) : 0;
    }
    uint32_t U32(const char* field)
    {
        const uint8_t* const p = Take(4, field);
        if (p == nullptr)
            return 0;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    int32_t I32(const char* field) { return int32_t(U32(field)); }
    float F32(const char* field)
    {
        const uint32_t bits = U32(field);
        float v = 0.0f;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool Flag(const char* field) { return U8(field) != 0; }
    // Fails the reader for a fault found in bytes already taken.
    void Fail(const char* field)
    {
        if (error == nullptr)
            error = field;
    }
    // Comparing n with Left() rather than adding n to at cannot overflow. For example, with size
    // 10 and at 8, Take(4) finds 2 bytes left and fails. After any failure it returns null without
    // moving, so the error keeps naming the first field that did not fit.
    const uint8_t* Take(size_t n, const char* field)
    {
        if (error != nullptr)
            return nullptr;
        if (n > Left())
        {
            error = field;
            return nullptr;
        }
        const uint8_t* const p = data + at;
        at += n;
        return p;
    }
    // A count of entries of entrySize bytes each that follow: refused when
    // negative or when that many entries do not fit in the bytes left.
    bool Count(int32_t& n, size_t entrySize, const char* field)
    {
        n = I32(field);
        if (error != nullptr)
            return false;
        // Dividing the bytes left by entrySize instead of multiplying n by it keeps the check free
        // of overflow. With 20 bytes left and 4-byte entries, n up to 5 passes and 6 is refused.
        // Callers pass 1, 4 or 8, never 0.
        if (n < 0 || size_t(n) > Left() / entrySize)
        {
            error = field;
            return false;
        }
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    const char* error = nullptr;
};

// what is empty for faults the reader found, since the field text already says what went wrong.
NString Message(const char* what, const char* field)
{
    NString text("Save file damaged: ");
    text += what;
    text += field;
    return text;
}
} // namespace

// tm_year counts years from 1900, hence the addition. Month and weekday are stored zero-based, as
// the platform gives them.
SaveTime SaveTime::FromLocalTime(const std::tm& local)
{
    SaveTime time;
    time.year = uint16_t(local.tm_year + 1900);
    time.month = uint16_t(local.tm_mon);
    time.dayOfWeek = uint16_t(local.tm_wday);
    time.day = uint16_t(local.tm_mday);
    time.hour = uint16_t(local.tm_hour);
    time.minute = uint16_t(local.tm_min);
    time.second = uint16_t(local.tm_sec);
    time.milliseconds = 0;
    return time;
}

std::string SaveRecord::Encode() const
{
    std::string out;
    Writer w(out);
    // The current version is always written, so every field below is present, including those
    // older versions lack.
    w.I32(CURRENT_SAVE_FILE_VERSION);
    for (const uint16_t field :
         {time.year, time.month, time.dayOfWeek, time.day, time.hour, time.minute, time.second, time.milliseconds})
        w.U16(field);
    const int length = campaignPath.GetLength();
    // The length counts the NUL written after the path: "a.map" is stored as 6, then its 5 bytes,
    // then a 0.
    w.I32(int32_t(length + 1));
    w.Bytes(campaignPath.c_str(), size_t(length));
    w.U8(0);
    w.F32(playTime);
    w.I32(deaths);
    w.I32(checkpointRoom[0]);
    w.I32(checkpointRoom[1]);
    for (const float coordinate : checkpointPos)
        w.F32(coordinate);
    for (const bool flag : {blueOn, redOn, hasDoubleJump, hasWallJump})
        w.U8(flag ? 1 : 0);
    w.I32(losses);
    w.I32(wins);
    w.I32(wordRank);
    w.I32(symbolRank);
    w.I32(sigilRank);
    w.U8(lessHardMode ? 1 : 0);
    w.I32(int32_t(treasureIds.count));
    for (const int id : treasureIds)
        w.I32(id);
    w.I32(int32_t(visitedRooms.count));
    for (const POINT& room : visitedRooms)
    {
        w.I32(room.x);
        w.I32(room.y);
    }
    return out;
}

namespace
{
// The head of a save, every version's layout: the fields up to and with the
// nine-lives flag. False, with the reason, for an unknown version; other
// faults are left in the reader.
bool ReadHead(Reader& r, SaveRecord& record, NString& error)
{
    record.version = r.I32("the version is cut short");
    // Checked only when the read succeeded. A cut-short read returns 0, which would otherwise be
    // reported as unknown version 0 instead of as cut short.
    if (r.Ok() && (record.version < 1 || record.version > CURRENT_SAVE_FILE_VERSION))
    {
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(record.version));
        error = Message("unknown version ", number);
        return false;
    }
    SaveTime& time = record.time;
    uint16_t* const timeFields[] = {&time.year,   &time.month,  &time.dayOfWeek, &time.day,
                                    &time.hour,   &time.minute, &time.second,    &time.milliseconds};
    for (uint16_t* const field : timeFields)
        *field = r.U16("the save time is cut short");
    int32_t pathLength = 0;
    // Entry size 1 makes the length a plain byte count that must fit in the bytes left. A length
    // of 0 passes here, but memchr then finds no NUL and the path is refused.
    if (r.Count(pathLength, 1, "the campaign path length is negative or beyond the end"))
    {
        // Count has already made sure these bytes are there, so this Take cannot fail and needs no
        // field text.
        const char* const path = reinterpret_cast<const char*>(r.Take(size_t(pathLength), ""));
        // The path is a text: its NUL lies inside the bytes its length counts.
        const void* const nul = path != nullptr ? std::memchr(path, 0, size_t(pathLength)) : nullptr;
        if (nul == nullptr)
            r.Fail("the campaign path has no NUL");
        else
            record.campaignPath = NString(path, int(static_cast<const char*>(nul) - path));
    }
    // These reads go on after a fault: each returns 0 and leaves the first error in place.
    record.playTime = r.F32("the play time is cut short");
    record.deaths = r.I32("the deaths are cut short");
    record.checkpointRoom[0] = r.I32("the checkpoint room is cut short");
    record.checkpointRoom[1] = r.I32("the checkpoint room is cut short");
    for (float& coordinate : record.checkpointPos)
        coordinate = r.F32("the checkpoint position is cut short");
    record.blueOn = r.Flag("the switches are cut short");
    record.redOn = r.Flag("the switches are cut short");
    record.hasDoubleJump = r.Flag("the abilities are cut short");
    record.hasWallJump = r.Flag("the abilities are cut short");
    record.losses = r.I32("the losses are cut short");
    record.wins = r.I32("the wins are cut short");
    // The three version tests skip fields written only from versions 3, 4 and 2 on, leaving those
    // record fields as they were. The order of the tests follows the byte layout.
    if (record.version > 2)
    {
        record.wordRank = r.I32("the word rank is cut short");
        record.symbolRank = r.I32("the symbol rank is cut short");
    }
    if (record.version > 3)
        record.sigilRank = r.I32("the sigil rank is cut short");
    if (record.version > 1)
        record.lessHardMode = r.Flag("the nine-lives flag is cut short");
    // True even when the reader has failed. The caller checks Ok() for the cut-short faults.
    return true;
}
} // namespace

// Bytes after the head are not examined, so a damaged list section passes here.
bool SaveRecord::DecodeHead(const uint8_t* data, size_t size, NString& error)
{
    Reader r(data, size);
    if (!ReadHead(r, *this, error))
        return false;
    if (!r.Ok())
    {
        error = Message("", r.Error());
        return false;
    }
    return true;
}

bool SaveRecord::Decode(const uint8_t* data, size_t size, NString& error)
{
    Reader r(data, size);
    if (!ReadHead(r, *this, error))
        return false;

    int32_t count = 0;
    // The lists are cleared first, so a refused count leaves them empty rather than holding
    // earlier contents.
    treasureIds.clear();
    if (r.Count(count, 4, "the treasure count is negative or beyond the end"))
    {
        // Count has bounded count by the bytes left divided by 4, so these reads stay within the
        // data and their empty field text is never reported.
        treasureIds.setSize(uint32_t(count));
        for (int32_t i = 0; i < count; ++i)
            treasureIds[uint32_t(i)] = r.I32("");
    }
    visitedRooms.clear();
    // Entry size 8 covers a room's two int32 values. If the treasure list failed, this Count fails
    // at once and the first error stands.
    if (r.Count(count, 8, "the visited room count is negative or beyond the end"))
    {
        visitedRooms.setSize(uint32_t(count));
        for (int32_t i = 0; i < count; ++i)
        {
            visitedRooms[uint32_t(i)].x = r.I32("");
            visitedRooms[uint32_t(i)].y = r.I32("");
        }
    }
    if (!r.Ok())
    {
        error = Message("", r.Error());
        return false;
    }
    return true;
}

// found is cleared first so every return leaves it defined. ENOENT is the only open failure that
// returns true, and errno is read straight after the call, before anything can change it.
bool SaveRecord::ReadFile(const char* path, bool& found, std::unique_ptr<char[]>& bytes, int& size, NString& error)
{
    found = false;
    FILE* const stream = OpenRegularFile(path);
    if (stream == nullptr)
    {
        const int why = errno;
        if (why == ENOENT)
            return true;
        found = true;
        error = DescribeOpenFailure(why);
        return false;
    }
    found = true;
    char* data = nullptr;
    size = ReadFileToBuffer(stream, data);
    std::fclose(stream);
    // bytes takes the buffer before the size is checked, so it is released on failure too.
    bytes.reset(data);
    if (size < 0)
    {
        error = "reading it failed";
        return false;
    }
    return true;
}

// Without a core instance or an application folder name there is no path, and out is emptied
// rather than left holding an earlier value.
bool SaveRecord::Path(NString& out, const char* consequence)
{
    NString folder;
    const char* const app = NCore::Instance != nullptr ? NCore::Instance->GetLocalAppDataPathName() : nullptr;
    if (app == nullptr || !GetLocalAppDataPath(folder, app, "Saves/", true, consequence))
    {
        out = NString();
        return false;
    }
    out = folder;
    out += FileName;
    return true;
}
