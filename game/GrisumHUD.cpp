/*
 * Keeps the four texts of the line under the room and rebuilds each one only when what it should
 * say differs from what it holds. Small helpers compare the held bytes with the wanted text before
 * any assignment, so a repeated frame leaves every string as it is. UpdateTitles settles the top
 * and room titles from the room, the teleport letters, the sigil rank and the difficulty flags.
 * UpdateCompletion formats a weighted percentage, and UpdateLives caches the translated lives text
 * per count until ForgetLives clears that cache.
 */
#include "game/GrisumHUD.h"

#include "content/NLocMgr.h"
#include "core/NTextFormat.h"
#include "game/GrisumWorld.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

namespace
{
// Compared case-insensitively and by exact length; the length leaves out the terminating zero.
constexpr char SecretCatLevel[] = "Secret Cat Level";
constexpr int SecretCatLevelLength = sizeof SecretCatLevel - 1;

// Checks the length first, so memcmp only ever reads `length` bytes of a string that has that
// many.
bool Holds(const NString& target, const char* text, int length)
{
    return target.GetLength() == length && std::memcmp(target.c_str(), text, static_cast<size_t>(length)) == 0;
}

// Replaces the text only when it differs, so that an unchanged text keeps
// its storage.
void Assign(NString& target, const char* text, int length)
{
    if (!Holds(target, text, length))
        target = NString(text, length);
}

// Takes the length from the NString itself, so a title with an embedded zero byte is compared and
// copied whole.
void Assign(NString& target, const NString& text) { Assign(target, text.c_str(), text.GetLength()); }

// "- " + letters + "-", built only when the target says something else.
void AssignDynamicTitle(NString& target, const NString& letters)
{
    // Checks the held text piece by piece against the wanted form without building it. With
    // letters "AB" the held text must be exactly 5 bytes, "- AB-".
    const int length = letters.GetLength();
    const char* const held = target.c_str();
    if (target.GetLength() == length + 3 && std::memcmp(held, "- ", 2) == 0 &&
        std::memcmp(held + 2, letters.c_str(), static_cast<size_t>(length)) == 0 && held[length + 2] == '-')
        return;
    // This point is reached only on a mismatch, so the new title is built once and then moved in.
    NString title("- ");
    title += letters;
    title += "-";
    target = std::move(title);
}
} // namespace

// The top title is settled first and stays in effect even when the sigil case returns early
// further down.
void GrisumHUD::UpdateTitles(const GrisumRoom* room, const NString& teleportLetters, int sigilRank, bool hard,
                             bool lessHard)
{
    if (room == nullptr)
        return;
    // An untitled room without `dyntitle` changes neither title here, so both keep what an earlier
    // room left in them.
    const bool untitled = room->title.IsEmpty();
    if (untitled && room->dyntitle)
        Assign(topTitle, "", 0);
    else if (!untitled)
        Assign(topTitle, room->toptitle);

    // The room title is settled before it is stored, so that a title that
    // stays the same from frame to frame is never rebuilt.
    if (room->sigilrank > 0 && room->sigilrank == sigilRank)
    {
        Assign(roomTitle, room->sigiltitle);
        return;
    }
    if (untitled && room->dyntitle)
    {
        // "- " in front: never the secret level's title.
        AssignDynamicTitle(roomTitle, teleportLetters);
        return;
    }
    // For an untitled room the held room title is checked, so a secret level title carried over
    // from an earlier room is still renamed.
    const NString& title = untitled ? roomTitle : room->title;
    const bool secretLevel = title.GetLength() == SecretCatLevelLength &&
                             strncasecmp(title.c_str(), SecretCatLevel, SecretCatLevelLength) == 0;
    // Hard is checked before LessHard, so when both flags are set the room title reads "YOLNT".
    if (secretLevel && hard)
        Assign(roomTitle, "YOLNT", 5);
    else if (secretLevel && lessHard)
        Assign(roomTitle, "The Internet", 12);
    else if (!untitled)
        Assign(roomTitle, title);
}

// The sums use 64 bits, so doubling a large treasure count cannot overflow an int. For example, 40
// rooms and 5 treasures give a whole of 50; 20 rooms visited and 3 treasures collected give (20 +
// 6) * 100 / 50 = 52.
int64_t GrisumHUD::CompletionPercent(int visitedRooms, int collectedTreasure, int roomCount, int treasureCount)
{
    const int64_t whole = int64_t(roomCount) + 2 * int64_t(treasureCount);
    if (whole == 0)
        return 100;
    return (int64_t(visitedRooms) + 2 * int64_t(collectedTreasure)) * 100 / whole;
}

void GrisumHUD::UpdateCompletion(int visitedRooms, int collectedTreasure, int roomCount, int treasureCount)
{
    // "%02lld%%" pads to at least two digits, so 5 reads "05%" and 100 reads "100%". The buffer is
    // far larger than any 64-bit value needs, so the returned length is the length written.
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%02lld%%",
                      static_cast<long long>(CompletionPercent(visitedRooms, collectedTreasure, roomCount, treasureCount)));
    Assign(completion, text, length);
}

void GrisumHUD::UpdateLives(int livesShown)
{
    // The cache holds only while `livesBuilt` is set. A repeated count costs nothing until
    // ForgetLives runs.
    if (livesBuilt && livesBuiltFor == livesShown)
        return;
    // The hashed keys are built once, on the first call that rebuilds.
    static const NHashedString File("GrisumGame");
    static const NHashedString Section("YOLNT");
    static const NHashedString Singular("LivesRemSing");
    static const NHashedString Plural("LivesRemPlur");
    // Only a count of exactly 1 takes the singular text; 0 and every other count take the plural.
    const NString format = NLocMgr::GetInstance()->GetString(File, Section, livesShown == 1 ? Singular : Plural);
    lives = FormatTranslated(format.c_str(), {NTextArg::Int(livesShown)});
    livesBuilt = true;
    livesBuiltFor = livesShown;
}

void GrisumHUD::ForgetLives() { livesBuilt = false; }
