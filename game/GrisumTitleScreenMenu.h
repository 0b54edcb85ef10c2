#pragma once
// GrisumTitleScreenMenu: the game's title screen. The title types itself out
// in two lines whose colours cycle through magenta, cyan and white; below it
// New Game, Continue (only for a save SaveGuard offers: readable, of a
// campaign the content offers, its checkpoint in a room of that campaign's
// map), Donate, Options
// and Exit; while Continue is selected, what the autosave holds (campaign,
// total play time, when it was saved, nine-lives mode). The first title of
// a run fades the picture in from black. Continue starts the saved run when
// the save there then is one it may load, and otherwise leaves the title,
// which looks at the save again.
// Cancel never closes it; a confirmed Exit quits once the question has
// closed and the title is on top again.

#include "core/NColor.h"
#include "core/NString.h"
#include "game/SaveRecord.h"
#include "game/TypedFont.h"
#include "menus/NGameMenu.h"

class NFont;

class GrisumTitleScreenMenu : public NGameMenu
{
public:
    // The two title lines; the first ends in a blank that is typed but not
    // measured.
    static constexpr const char* Line1 = "Grisum and the ";
    static constexpr const char* Line2 = "Sixteen Rooms Below";
    static constexpr float Line1Delay = 0.4f;
    static constexpr float FadeTime = 1.5f;
    // Widths of the two lines on the 1024 x 768 menu plane.
    static constexpr float Line1Width = 836.0f;
    static constexpr float Line2Width = 912.0f;
    // Magenta, cyan, white.
    static const NColor32f TitleColors[3];
    // Seconds of fade-in the next title screen built takes: the first of a
    // run takes FadeTime and leaves 0 for every later one.
    static float HackSoWeOnlyFadeInTheFirstTime;

    // The flag the title factory hands on has no effect here.
    explicit GrisumTitleScreenMenu(bool flag = false);
    ~GrisumTitleScreenMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;
    bool CanFadeBackgroundOut() override { return true; }

    // The autosave's time, campaign path, play time and nine-lives flag.
    // True only for a save SaveGuard offers (one that reads whole, with a
    // campaign path the content sources list among their campaign files, a
    // checkpoint position of finite numbers and a checkpoint room that
    // campaign's map holds), which is then the save the run has seen;
    // otherwise false and nothing changed (a save there that is refused is
    // kept beside it, with one line saying why).
    static bool GetSaveGameInfo(SYSTEMTIME& time, NString& campaignPath, float& playTime, bool& nineLives);
    // The exit confirmation's Yes: the quit follows when the title is revealed.
    static void OnConfirmedQuit(NGameMenu* menu);
    // Looks at the save again, as the title does when it is built, and lays
    // out its buttons for what is there now, the first selected: after a
    // Continue that started no run (the save there was not one Continue may
    // load), the title offers what is there now or nothing.
    void LookAgain();

    // The save information's parts, as the title builds them. The date
    // ("%B %d, %Y, ") and the clock ("%I:%M %p") of a stored time, its
    // fields brought into range first; empty when formatting fails.
    static NString FormatSaveDate(const SYSTEMTIME& time);
    static NString FormatSaveClock(const SYSTEMTIME& time);
    // Whole hours (not wrapped), minutes and seconds: "hh:mm:ss".
    static NString FormatPlayTime(float seconds);
    // The fade level with that many seconds of the fade-in left.
    static float FadeLevel(float remaining);
    // The colour of the cycle at phase p (seconds).
    static NColor8 CycleColor(float phase);

    bool bQuitConfirmed = false;
    SYSTEMTIME SaveTime;
    NString SaveCampaignPath;
    float SavePlayTime = 0.0f;
    bool bSaveNineLives = false;
    NString SaveCampaignTitle;
    NString SaveDateText, SaveClockText, SavePlayTimeText;
    NString SaveInfoText;
    TypedFont TitleLine1, TitleLine2;
    float FadeInRemaining = 0.0f;

private:
    // The look at the save and the buttons that follow from it.
    void Look();
    void BuildSaveInfo();
    void UpdateFade();
    void DrawTitle();
    void DrawSaveInfo();
};
