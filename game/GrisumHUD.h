#pragma once
// GrisumHUD: the texts of the line under the room, kept from frame to frame:
// the room title, the top title above it, the completion figure and the
// lives text of the nine-lives difficulty. The game draws them
// (GrisumGameHUD.cpp); this class decides what they say.
//
// Each text is a growing string replaced only when what it should say
// differs from what it holds, so a frame whose texts stay the same makes
// nothing on the heap, and a title of any length is held whole (the frame
// cuts what does not fit when it is drawn).

#include "core/NString.h"

#include <cstdint>

struct GrisumRoom;

class GrisumHUD
{
public:
    // The room title and the top title for the current room, in order:
    //  - an untitled room: with `dyntitle` the room title is "- " + letters +
    //    "-" and the top title empty; without it both keep what they held;
    //  - a titled room: its `title` and its `toptitle`;
    //  - a room title of "Secret Cat Level" (any case) reads "YOLNT" in the
    //    Hard difficulty, else "The Internet" in the LessHard one;
    //  - a room whose `sigilrank` is above 0 and equals the player's rank
    //    shows its `sigiltitle`.
    // Without a room both titles are kept.
    void UpdateTitles(const GrisumRoom* room, const NString& teleportLetters, int sigilRank, bool hard, bool lessHard);

    // The completion text: "%02d%%" of CompletionPercent.
    void UpdateCompletion(int visitedRooms, int collectedTreasure, int roomCount, int treasureCount);
    // The whole part of (v + 2t) x 100 / (R + 2T): treasure counts twice.
    // A world with nothing to count is complete: 100.
    static int64_t CompletionPercent(int visitedRooms, int collectedTreasure, int roomCount, int treasureCount);

    // The lives text for the count, from the translated text of file
    // "GrisumGame", section "YOLNT": "LivesRemSing" for 1, "LivesRemPlur"
    // for any other count, filled with the count by FormatTranslated (a text
    // whose conversions do not fit one integer prints them as they stand).
    // Built once per count and showing; ForgetLives ends a showing.
    void UpdateLives(int livesShown);
    void ForgetLives();

    const NString& RoomTitle() const { return roomTitle; }
    const NString& TopTitle() const { return topTitle; }
    const NString& Completion() const { return completion; }
    const NString& Lives() const { return lives; }

private:
    NString roomTitle;
    NString topTitle;
    NString completion;
    NString lives;
    // The count the lives text was built for, while it is built.
    bool livesBuilt = false;
    int livesBuiltFor = 0;
};
