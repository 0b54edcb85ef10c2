#pragma once
// The save file's contents as one record, and its byte form: little-endian,
// packed, field by field, in this order (sizes in bytes):
//   version 4 | save time 8 x uint16 | path length n 4 | path n (NUL last)
//   | play time f32 | deaths 4 | checkpoint room 2 x 4 | checkpoint position
//   3 x f32 | blue, red, double jump, wall jump 1 each | losses 4 | wins 4
//   | word rank 4, symbol rank 4 (version 3 on) | sigil rank 4 (version 4 on)
//   | nine-lives flag 1 (version 2 on) | treasure count t 4 | t ids 4 each
//   | visited count r 4 | r rooms 2 x 4 each.
// Encode always writes the current version with every field. Decode reads
// any version from 1 up, leaving the fields an older version lacks as the
// record held them; it refuses a damaged file (a count or path length that
// is negative or larger than the bytes left, a path without its NUL, a file
// cut short, an unknown version) with a reason, and reads nothing beyond the
// bytes given. The head (every field up to the nine-lives flag) is read by
// the same code whether the whole record or only the head is wanted.

#include "core/NString.h"
#include "core/NUtilVector.h"
#include "game/Player.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

constexpr int32_t CURRENT_SAVE_FILE_VERSION = 4;

struct SaveTime
{
    // The full year, month 0 to 11, day of week 0 to 6 (0 Sunday), day of
    // month 1 to 31, hour, minute, second, milliseconds (always 0).
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    // The broken-down local time as stored: month and day of week kept
    // zero-based, as the platform gives them.
    static SaveTime FromLocalTime(const std::tm& local);
};

// The platform's name for the eight fields of a save time.
using SYSTEMTIME = SaveTime;

struct SaveRecord
{
    // The save file's name in the per-user "Saves/" folder.
    static constexpr const char* FileName = "Autosave.gsg";

    int32_t version = CURRENT_SAVE_FILE_VERSION;
    SaveTime time;
    // The campaign file; stored with a NUL after it.
    NString campaignPath;
    float playTime = 0.0f;
    int32_t deaths = 0;
    int32_t checkpointRoom[2] = {0, 0};
    float checkpointPos[3] = {0.0f, 0.0f, 0.0f};
    bool blueOn = false;
    bool redOn = false;
    bool hasDoubleJump = false;
    bool hasWallJump = false;
    int32_t losses = 0;
    int32_t wins = 0;
    int32_t wordRank = 0;
    int32_t symbolRank = 0;
    int32_t sigilRank = 0;
    bool lessHardMode = false;
    NUtilVector<int> treasureIds;
    NUtilVector<POINT> visitedRooms;

    // The bytes of the current version with every field.
    std::string Encode() const;
    // Reads the bytes over this record. On failure returns false with the
    // reason in error; the record is then partly overwritten and the caller
    // must not use it.
    bool Decode(const uint8_t* data, size_t size, NString& error);
    // Reads only the head: every field up to and with the nine-lives flag,
    // refused for the same faults as Decode; the two lists after it are
    // neither read nor changed.
    bool DecodeHead(const uint8_t* data, size_t size, NString& error);

    // The whole file at path. A missing file is no error: found is false
    // and the answer true. False with the reason in error when it exists but
    // cannot be opened or read.
    static bool ReadFile(const char* path, bool& found, std::unique_ptr<char[]>& bytes, int& size, NString& error);

    // The save file's path: the per-user "Saves/" folder (created when
    // missing) and FileName. False when the per-user folder has no path;
    // consequence, when given, ends the line that says the folder cannot be
    // made (GetLocalAppDataPath).
    static bool Path(NString& out, const char* consequence = nullptr);
};
