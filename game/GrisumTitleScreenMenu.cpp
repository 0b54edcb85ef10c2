/*
 * Runs the title screen: a two-line title that types itself out in cycling colours, a column of
 * buttons and, when a save can be read, a Continue button with a summary of that save. Look
 * rebuilds the buttons and save fields from scratch and is repeated by LookAgain when a save
 * cannot be continued. Handle acts on accepted buttons, and on each update it steps the fade,
 * draws the title and draws the save summary. Quitting is two-step: the confirmation's callback
 * only sets a flag, and the Revealed message that follows it calls QuitGame.
 */
#include "game/GrisumTitleScreenMenu.h"

#include "content/NINIFile.h"
#include "game/CampaignFile.h"
#include "game/FuturaFont.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "game/SaveGuard.h"
#include "game/TitleFont.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <locale.h>

using NStockMenuParts::MenuText;

namespace
{
const char* const Section = "TitleMenu";
const char* const GameStrings = "GrisumMenus";

// Where the buttons sit: 576 plus the factor times the menu font's line
// height; the factors differ with and without a save to continue.
struct Row
{
    const char* name;
    const char* file;
    float withSave;
    float withoutSave;
};
// With a save the factors -1 to 2 join Continue at -2, making five buttons one line apart around
// 576. Without one, -1.5 to 1.5 centre the four buttons on 576.
const Row Rows[] = {
    {"NewGame", "Menus", -1.0f, -1.5f},
    {"Donate", GameStrings, 0.0f, -0.5f},
    {"Options", "Menus", 1.0f, 0.5f},
    {"Exit", "Menus", 2.0f, 1.5f},
};
constexpr float ContinueFactor = -2.0f;
constexpr float ButtonsY = 576.0f;

constexpr float SaveInfoScale = 0.65f;
constexpr float SaveInfoBox = 768.0f;
constexpr float SaveInfoY = 288.0f;

// Null when the running core is not a GrisumGame; Handle then returns after the base class has
// run.
GrisumGame* Game() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

const NHashedString& ContinueName()
{
    static const NHashedString name("Continue");
    return name;
}

// The campaign's display title: key "Title" of its unnamed first section,
// the file read as the campaign flow reads it.
NString CampaignTitle(const NString& path)
{
    NINIFile campaign;
    CampaignFile::LoadCampaignTable(path.c_str(), campaign);
    NString title;
    // The title starts empty, so a campaign without a "Title" entry shows an empty name.
    campaign.GetEntry(gNullStr, NHashedString("Title"), title);
    return title;
}

// The stored time as a calendar time, every field brought into range.
std::tm CalendarTime(const SYSTEMTIME& t)
{
    // Fields are only capped, never derived from one another, and the day of the year and daylight
    // saving are set to 0.
    std::tm calendar{};
    calendar.tm_sec = std::min<int>(t.second, 59);
    calendar.tm_min = std::min<int>(t.minute, 59);
    calendar.tm_hour = std::min<int>(t.hour, 23);
    calendar.tm_mday = t.day <= 1 ? 1 : std::min<int>(t.day, 31);
    calendar.tm_mon = std::min<int>(t.month, 11);
    // The year is kept in 0 .. 2000 after the 1900 offset.
    calendar.tm_year = std::clamp(int(t.year) - 1900, 0, 2000);
    calendar.tm_wday = std::min<int>(t.dayOfWeek, 6);
    calendar.tm_yday = 0;
    calendar.tm_isdst = 0;
    return calendar;
}

// The calendar time in one of the fixed formats, in the C locale whatever
// the process's locale is; empty when it cannot be formatted.
NString FormatCalendar(const std::tm& calendar, const char* format)
{
    // The C locale object is created once and reused; if it cannot be made, every date and time
    // text comes out empty.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (cLocale == locale_t(nullptr))
        return NString();
    char buffer[256];
    const size_t length = strftime_l(buffer, sizeof buffer, format, &calendar, cLocale);
    // strftime_l returns 0 when the result does not fit the 256 bytes, and also for an empty
    // result; both give an empty text.
    if (length == 0)
        return NString();
    return NString(buffer, int(length));
}

// Each channel times the menu's colour: (a x b) / 256.
NColor8 Tint(NColor8 c, NColor8 tint)
{
    // Dividing by 256 means a full channel times a full tint gives 255 * 255 / 256 = 254.
    return NColor8(uint8_t(c.r * tint.r / 256), uint8_t(c.g * tint.g / 256), uint8_t(c.b * tint.b / 256),
                   uint8_t(c.a * tint.a / 256));
}
} // namespace

const NColor32f GrisumTitleScreenMenu::TitleColors[3] = {
    NColor32f(1.0f, 0.333333f, 1.0f, 1.0f),
    NColor32f(0.333333f, 1.0f, 1.0f, 1.0f),
    NColor32f(1.0f, 1.0f, 1.0f, 1.0f),
};

// The first title menu takes the full fade time, and the constructor then zeroes this value, so
// every later one starts with no fade.
float GrisumTitleScreenMenu::HackSoWeOnlyFadeInTheFirstTime = GrisumTitleScreenMenu::FadeTime;

GrisumTitleScreenMenu::GrisumTitleScreenMenu(bool)
{
    // The second line has no delay, but DrawTitle feeds it time only after the first line has
    // finished.
    TitleLine1.Init(Line1, Line1Delay);
    TitleLine2.Init(Line2, 0.0f);
    bQuitConfirmed = false;
    SuppressCancelClose = true;

    Look();

    // When this is 0, the first UpdateFade drives it below zero and sets the level straight to 1.
    FadeInRemaining = HackSoWeOnlyFadeInTheFirstTime;
    HackSoWeOnlyFadeInTheFirstTime = 0.0f;
}

GrisumTitleScreenMenu::~GrisumTitleScreenMenu()
{
    // Leaving the title screen puts the fade level at 1.
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->fadeOut = 1.0f;
    TitleLine1.Deinit();
    TitleLine2.Deinit();
}

void GrisumTitleScreenMenu::Look()
{
    // Every save field is cleared before the read, so a failed read leaves nothing from an earlier
    // look.
    ClearButtons();
    SaveTime = SYSTEMTIME();
    SaveCampaignPath = NString();
    SavePlayTime = 0.0f;
    bSaveNineLives = false;
    SaveCampaignTitle = NString();
    SaveDateText = SaveClockText = SavePlayTimeText = SaveInfoText = NString();

    const float line = FuturaFont::LineHeight;
    // When this succeeds, BuildSaveInfo runs before Continue is added, so its summary is ready by
    // the first draw.
    const bool saved = GetSaveGameInfo(SaveTime, SaveCampaignPath, SavePlayTime, bSaveNineLives);
    if (saved)
    {
        BuildSaveInfo();
        NStockMenuParts::Add(*this, new NMenuButton(), MenuText(Section, "Continue", GameStrings), 512.0f,
                             ButtonsY + ContinueFactor * line, 1.0f, ContinueName());
    }
    for (const Row& row : Rows)
    {
        const float factor = saved ? row.withSave : row.withoutSave;
        NStockMenuParts::Add(*this, new NMenuButton(), MenuText(Section, row.name, row.file), 512.0f,
                             ButtonsY + factor * line, 1.0f, NHashedString(row.name));
    }
    NStockMenuParts::Place(*this, new NMenuLabel(),
                           NString::ResolveEscapeChars(MenuText(Section, "FakeMotD", GameStrings)), Pin_BottomLeft,
                           8.0f, 760.0f, 0.4f);
}

void GrisumTitleScreenMenu::LookAgain()
{
    Look();
    // The selection returns to the first button because the set of buttons may have changed.
    Selection = 0;
    SetButtonBackgroundVisibility(true);
}

bool GrisumTitleScreenMenu::GetSaveGameInfo(SYSTEMTIME& time, NString& campaignPath, float& playTime,
                                            bool& nineLives)
{
    NString path;
    // Returns false, leaving the outputs untouched, when there is no save path or the save guard
    // does not offer the record.
    if (!SaveRecord::Path(path))
        return false;
    SaveRecord save;
    // Starts false, so nineLives reports false unless the offered record sets it.
    save.lessHardMode = false;
    if (!SaveGuard::Offer(path.c_str(), save))
        return false;
    time = save.time;
    campaignPath = save.campaignPath;
    playTime = save.playTime;
    nineLives = save.lessHardMode;
    return true;
}

NString GrisumTitleScreenMenu::FormatSaveDate(const SYSTEMTIME& time)
{
    // The trailing ", " lets the clock text follow directly in the summary.
    return FormatCalendar(CalendarTime(time), "%B %d, %Y, ");
}

NString GrisumTitleScreenMenu::FormatSaveClock(const SYSTEMTIME& time)
{
    return FormatCalendar(CalendarTime(time), "%I:%M %p");
}

NString GrisumTitleScreenMenu::FormatPlayTime(float seconds)
{
    // Cut toward zero; a value an int cannot hold (or no number at all)
    // is brought to the nearest end of 0 .. INT_MAX.
    const double value = double(seconds);
    // A NaN fails both comparisons and gives 0. For example, 3725.9 seconds is cut to 3725, which
    // reads "01:02:05". Hours are not limited to two digits.
    const int s = value >= double(INT_MAX) ? INT_MAX : (value > 0.0 ? int(value) : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return NString(text);
}

void GrisumTitleScreenMenu::BuildSaveInfo()
{
    SaveDateText = FormatSaveDate(SaveTime);
    SaveClockText = FormatSaveClock(SaveTime);
    SavePlayTimeText = FormatPlayTime(SavePlayTime);
    // The campaign file is read again each time the summary is built.
    SaveCampaignTitle = CampaignTitle(SaveCampaignPath);

    // Three lines: the campaign (with the nine-lives mark when set), the total play time, then the
    // date followed by the clock.
    NString info = MenuText(Section, "Campaign", GameStrings);
    info += ": ";
    info += SaveCampaignTitle;
    if (bSaveNineLives)
    {
        info += " ";
        info += MenuText(Section, "YOLNTMode", GameStrings);
    }
    info += "\n";
    info += MenuText(Section, "TotalTime", GameStrings);
    info += ": ";
    info += SavePlayTimeText;
    info += "\n";
    info += MenuText(Section, "LastTime", GameStrings);
    info += ": ";
    info += SaveDateText;
    info += SaveClockText;
    SaveInfoText = info;
}

void GrisumTitleScreenMenu::OnConfirmedQuit(NGameMenu* menu)
{
    // Only sets the flag. The quit itself happens on the Revealed message, once the confirmation
    // has gone and the title is on top again.
    if (auto* const title = dynamic_cast<GrisumTitleScreenMenu*>(menu))
        title->bQuitConfirmed = true;
}

float GrisumTitleScreenMenu::FadeLevel(float remaining)
{
    // Also catches NaN. Once no time remains the level holds at 1.
    if (!(remaining > 0.0f))
        return 1.0f;
    const float u = remaining / FadeTime;
    // The level is 1 minus the smootherstep of u = remaining / FadeTime. It rises from 0 with the
    // full time left to 1 at the end; at half the time left it is 0.5.
    return 1.0f - u * u * u * (u * (6.0f * u - 15.0f) + 10.0f);
}

NColor8 GrisumTitleScreenMenu::CycleColor(float phase)
{
    const int whole = int(phase);
    const float f = phase - float(whole);
    // The double modulo keeps the index in 0 .. 2 for negative phases too; a whole part of -1
    // picks colour 2. For example, a phase of 4.25 blends a quarter of the way from colour 1 to
    // colour 2.
    const NColor32f& from = TitleColors[((whole % 3) + 3) % 3];
    const NColor32f& to = TitleColors[(((whole + 1) % 3) + 3) % 3];
    return NColor8(NColor32f(from.r + f * (to.r - from.r), from.g + f * (to.g - from.g), from.b + f * (to.b - from.b),
                             from.a + f * (to.a - from.a)));
}

void GrisumTitleScreenMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    GrisumGame* const game = Game();
    if (game == nullptr)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (code)
    {
    case MenuMsg_Accept:
    {
        // Any accepted button sets the fade level to 1 first.
        game->fadeOut = 1.0f;
        const NHashedString name = NStockMenuParts::SelectedName(*this);
        if (name == NHashedString("NewGame"))
        {
            // The game decides whether a new run may start. Only then are all menus closed, before
            // the reset.
            if (game->OnNewGameStart())
            {
                mgr->CloseAll(MenuNav_Forward);
                game->ResetGame(false);
            }
        }
        else if (name == ContinueName())
        {
            // The run loads the save there now (the flow calls the player's
            // LoadGame). One it may not load starts no run: the reason was
            // told, and the title looks at what is there again.
            if (!game->OnSelectedCampaign(SaveCampaignPath, true))
                LookAgain();
        }
        else if (name == NHashedString("Donate"))
        {
            // Without a support menu of the game's own there is nothing to open.
            if (NGameMenu* const support = game->GetSupportMenu())
                mgr->OpenMenu(support, MenuNav_Forward);
        }
        else if (name == NHashedString("Options"))
        {
            // As with Donate, a null menu means nothing opens.
            if (NGameMenu* const options = game->GetOptionsMenu())
                mgr->OpenMenu(options, MenuNav_Forward);
        }
        else if (name == NHashedString("Exit"))
        {
            NDefaultConfirmationMenu::Ask(this, MenuText(Section, "ConfirmExit"), &OnConfirmedQuit);
        }
        break;
    }
    case MenuMsg_Opened: game->OnTitleScreenOpened(this); break;
    case MenuMsg_Revealed:
        // The flag is cleared before quitting, so the quit is not repeated on a later reveal.
        if (bQuitConfirmed)
        {
            bQuitConfirmed = false;
            game->QuitGame();
        }
        break;
    case MenuMsg_Update:
        UpdateFade();
        DrawTitle();
        DrawSaveInfo();
        break;
    default: break;
    }
}

void GrisumTitleScreenMenu::UpdateFade()
{
    GrisumGame* const game = Game();
    // A remaining time of exactly 0 still runs one step, which leaves it negative; later frames
    // then take the else branch.
    if (FadeInRemaining >= 0.0f)
    {
        FadeInRemaining -= game->engineDelta;
        game->fadeOut = FadeLevel(FadeInRemaining);
    }
    else
        game->fadeOut = 1.0f;
}

void GrisumTitleScreenMenu::DrawTitle()
{
    GrisumGame* const game = Game();
    const NMenuMgr* const mgr = NMenuMgr::GetInstance();

    const float t = game->engineTime;
    // The four colours sit about two thirds of a step apart along the cycle, so the faces and
    // shadows of both lines shift in turn.
    const NColor8 k1 = Tint(CycleColor(t + 2.0f), mgr->MenuColor);
    const NColor8 k2 = Tint(CycleColor(t + 1.333f), mgr->MenuColor);
    const NColor8 k3 = Tint(CycleColor(t + 0.667f), mgr->MenuColor);
    const NColor8 k4 = Tint(CycleColor(t), mgr->MenuColor);

    // One line types at a time: the second starts once the first is done.
    if (TitleLine1.IsFinished())
        TitleLine2.Update(game->engineDelta);
    else
        TitleLine1.Update(game->engineDelta);

    NFont* const font = game->titleFont;
    if (font == nullptr)
        return;
    const int length1 = int(std::strlen(Line1)) - 1; // the trailing blank is not measured
    const int length2 = int(std::strlen(Line2));
    float w1 = 0.0f, h1 = 0.0f, w2 = 0.0f, h2 = 0.0f;
    font->MeasureText(Line1, length1, w1, h1, 1.0f, 1.0f, 0.0f, 0.0f, length1);
    font->MeasureText(Line2, length2, w2, h2, 1.0f, 1.0f, 0.0f, 0.0f, length2);
    // A font without these glyphs measures nothing and has nothing to stretch.
    if (!(w1 > 0.0f) || !(w2 > 0.0f))
        return;
    // Each line is scaled to a fixed width, then centred on 512 and moved by the menu's slide
    // offset.
    const float s1 = Line1Width / w1;
    const float s2 = Line2Width / w2;
    const float slide = mgr->SlideOffset;
    font->DrawShadowedText(TitleLine1.GetDisplay(), TitleLine1.GetTypedCount(), 512.0f - 0.5f * s1 * w1 + slide,
                           192.0f - 3.25f * h1, s1, s1, k1, k2, true, 0.0f, 0.0f, 1.0f, 1.0f);
    font->DrawShadowedText(TitleLine2.GetDisplay(), TitleLine2.GetTypedCount(), 512.0f - 0.5f * s2 * w2 + slide,
                           192.0f - 0.25f * h2, s2, s2, k3, k4, true, 0.0f, 0.0f, 1.0f, 1.0f);
}

void GrisumTitleScreenMenu::DrawSaveInfo()
{
    // The summary is drawn only while Continue is the selected button.
    if (NStockMenuParts::SelectedName(*this) != ContinueName())
        return;
    NFont* const font = Game()->GetDefaultMenuFont();
    if (font == nullptr)
        return;
    const NMenuMgr* const mgr = NMenuMgr::GetInstance();
    const int length = SaveInfoText.GetLength();
    float w = 0.0f, h = 0.0f;
    // The text is measured in the same box and at the same scale it is drawn with, so half its
    // width centres it on 512.
    font->MeasureText(SaveInfoText.c_str(), length, w, h, SaveInfoScale, SaveInfoScale, SaveInfoBox, SaveInfoBox,
                      length);
    font->DrawShadowedText(SaveInfoText.c_str(), length, 512.0f - 0.5f * w + mgr->SlideOffset, SaveInfoY,
                           SaveInfoScale, SaveInfoScale, mgr->MenuColor, mgr->MenuColor, false, SaveInfoBox,
                           SaveInfoBox, 1.0f, 1.0f);
}

// The flag is passed to the constructor, which ignores it.
NGameMenu* GrisumGame::GetTitleScreenMenu(bool flag) { return new GrisumTitleScreenMenu(flag); }
