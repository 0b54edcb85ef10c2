/*
 * Lets the player edit the game's eight picture and control settings on copies the menu holds, and
 * writes them back to the game only when the player accepts. The constructor copies the game's
 * values, adds Back as button 0 and then one spinner per Rows entry, with text from RowText. Left
 * and Right go through Handle to the matching TrySpin_ method, which changes the copy, sets
 * bChangesMade and rewrites the selected button's text. Accept on Back, or Cancel, goes to the
 * confirmation menu. Its accept callback stores the copies in the game and runs the config
 * callbacks; both callbacks close the menu.
 */
#include "game/GrisumGameOptionsMenu.h"

#include "game/GrisumGame.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

#include <cmath>
#include <cstdio>

using NStockMenuParts::MenuText;

namespace
{
// String-table names: Strings and Section are used for this menu's labels, and EngineSection for
// the Back text and the confirmation.
const char* const Strings = "GrisumMenus";
const char* const Section = "GameOptions";
const char* const EngineSection = "GameOptionsMenu";

// The rows after Back, in the order added (button index 1 onwards).
struct Row
{
    const char* name;
    float y;
    const char* labelKey;
};
const Row Rows[] = {
    {"SpinnerButton_EGA_MODE", 96.0f, "EGAMode"},
    {"SpinnerButton_CRT_SIM", 160.0f, "CRTSim"},
    {"SpinnerButton_OVERSCAN_PERCENT", 224.0f, "OverscanPercent"},
    {"SpinnerButton_SHOW_BORDER", 288.0f, "ShowBorder"},
    {"SpinnerButton_BORDER_BRIGHTNESS", 352.0f, "BorderBrightness"},
    {"SpinnerButton_LIGHT_BRIGHTNESS", 416.0f, "LightBrightness"},
    {"SpinnerButton_ALT_DOWN_JUMP", 480.0f, "AltDownJump"},
    {"SpinnerButton_SHOW_SAVE_ICON", 544.0f, "ShowSaveIcon"},
};
// Must follow the order of Rows, because Rows[index - 1] is the row of button index; counting
// starts at 1 because Back is button 0.
enum RowIndex
{
    EGARow = 1,
    CRTRow,
    OverscanRow,
    BorderRow,
    BorderBrightnessRow,
    LightRow,
    DownJumpRow,
    SaveIconRow,
};
constexpr int RowCount = int(sizeof Rows / sizeof Rows[0]);

// Null when the running core is not a GrisumGame; the constructor and the accept callback then
// leave the settings alone.
GrisumGame* Game() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

// A result at or beyond a bound is that bound.
float Clamped(float value, float low, float high)
{
    if (value <= low)
        return low;
    if (value >= high)
        return high;
    return value;
}

// snprintf cuts the result at 511 characters plus the terminator, so a long translated label
// cannot overrun the buffer.
NString Format(const char* format, const NString& label, const char* value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, label.c_str(), value);
    return NString(text);
}

NString FormatNumber(const char* format, const NString& label, int value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, label.c_str(), value);
    return NString(text);
}

NString OnOff(bool on) { return MenuText(Section, on ? "On" : "Off", Strings); }

// A bound of a spinner's range as the percentage its row shows. A stored
// value beyond the range (a hand-edited file, the console) is shown at the
// bound a first step would take it to.
double ShownPercent(float bound) { return std::round(static_cast<double>(bound) * 100.0); }
} // namespace

// Back is added first so that it is selection 0, the one case Accept treats as leaving.
GrisumGameOptionsMenu::GrisumGameOptionsMenu()
{
    NStockMenuParts::Add(*this, new NMenuButton(), MenuText(EngineSection, "Back"), 512.0f, 672.0f);
    SuppressCancelClose = true;
    bChangesMade = false;

    // The values are copied before the spinners are made, because RowText reads them for each
    // spinner's first text.
    if (const GrisumGame* const game = Game())
    {
        OverscanPercent = game->OverscanPercent;
        ShowBorder = game->ShowBorder;
        BorderBrightness = game->BorderBrightness;
        AltDownJump = game->AltDownJump;
        CRTSim = game->CRTSim;
        EGAMode = game->EGAMode;
        ShowSaveIcon = game->ShowSaveIcon;
        SpecularLight = game->SpecularLight;
    }
    for (int i = 0; i < RowCount; ++i)
        NStockMenuParts::AddSpinner(*this, RowText(i + 1), 512.0f, Rows[i].y, NHashedString(Rows[i].name));
}

// The stored value is a scale around 1, so 1.034 shows as +3. Half is added with the value's sign,
// so 3.6 becomes 4.1 and -3.6 becomes -4.1 before the conversion. The result is then held to the
// percentages of the range's bounds.
int GrisumGameOptionsMenu::OverscanPercentShown(float overscan)
{
    const float percent = (overscan - 1.0f) * 100.0f;
    const double rounded = percent > 0.0f ? percent + 0.5f : percent < 0.0f ? percent - 0.5f : 0.0f;
    return NStockMenuParts::ClampedToInt(rounded, ShownPercent(OverscanMin - 1.0f), ShownPercent(OverscanMax - 1.0f));
}

// Adds half before the conversion, so 0.75 goes in as 75.5.
int GrisumGameOptionsMenu::PercentShown(float value, float low, float high)
{
    return NStockMenuParts::ClampedToInt(value * 100.0f + 0.5f, ShownPercent(low), ShownPercent(high));
}

// index is a button index from 1 to 8; Back and any other index give an empty text.
NString GrisumGameOptionsMenu::RowText(int index) const
{
    const NString label = MenuText(Section, Rows[index - 1].labelKey, Strings);
    switch (index)
    {
    case EGARow: return Format("< %s: %s >", label, OnOff(EGAMode).c_str());
    case CRTRow: return Format("< %s: %s >", label, OnOff(CRTSim).c_str());
    // %+d keeps the sign, so an unchanged overscan reads +0% and a smaller one reads -2%.
    case OverscanRow: return FormatNumber("< %s: %+d%% >", label, OverscanPercentShown(OverscanPercent));
    case BorderRow: return Format("< %s: %s >", label, OnOff(ShowBorder).c_str());
    case BorderBrightnessRow: return FormatNumber("< %s: %d%% >", label, PercentShown(BorderBrightness, BorderBrightnessMin, BorderBrightnessMax));
    case LightRow: return FormatNumber("< %s: %d%% >", label, PercentShown(SpecularLight, LightMin, LightMax));
    case DownJumpRow:
        return Format("< %s: %s >", label, MenuText(Section, AltDownJump ? "DJ_Alt" : "DJ_Std", Strings).c_str());
    case SaveIconRow: return Format("< %s: %s >", label, OnOff(ShowSaveIcon).c_str());
    default: return NString();
    }
}

// Only the spinner rows are rewritten; Back's text never changes.
void GrisumGameOptionsMenu::RefreshSelected()
{
    if (NMenuButton* const button = NStockMenuParts::Selected(*this))
    {
        if (Selection >= EGARow && Selection <= SaveIconRow)
            button->SetText(RowText(Selection));
    }
}

// The change flag is set before the name check, and the confirmation reads that flag.
bool GrisumGameOptionsMenu::BeginSpin(const char* spinner)
{
    bChangesMade = true;
    return NStockMenuParts::SelectedName(*this) == NHashedString(spinner);
}

void GrisumGameOptionsMenu::TrySpin_OVERSCAN_PERCENT(float step)
{
    if (!BeginSpin(Rows[OverscanRow - 1].name))
        return;
    // A step of 0.01 is one shown percent; Clamped stops at OverscanMin and OverscanMax instead of
    // wrapping.
    OverscanPercent = Clamped(OverscanPercent + step, OverscanMin, OverscanMax);
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_BORDER_BRIGHTNESS(float step)
{
    if (!BeginSpin(Rows[BorderBrightnessRow - 1].name))
        return;
    BorderBrightness = Clamped(BorderBrightness + step, BorderBrightnessMin, BorderBrightnessMax);
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_LIGHT_BRIGHTNESS(float step)
{
    if (!BeginSpin(Rows[LightRow - 1].name))
        return;
    SpecularLight = Clamped(SpecularLight + step, LightMin, LightMax);
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_SHOW_BORDER()
{
    if (!BeginSpin(Rows[BorderRow - 1].name))
        return;
    ShowBorder = !ShowBorder;
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_ALT_DOWN_JUMP()
{
    if (!BeginSpin(Rows[DownJumpRow - 1].name))
        return;
    AltDownJump = !AltDownJump;
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_CRT_SIM()
{
    if (!BeginSpin(Rows[CRTRow - 1].name))
        return;
    CRTSim = !CRTSim;
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_EGA_MODE()
{
    if (!BeginSpin(Rows[EGARow - 1].name))
        return;
    EGAMode = !EGAMode;
    RefreshSelected();
}

void GrisumGameOptionsMenu::TrySpin_SHOW_SAVE_ICON()
{
    if (!BeginSpin(Rows[SaveIconRow - 1].name))
        return;
    ShowSaveIcon = !ShowSaveIcon;
    RefreshSelected();
}

// The base menu handles the message first, and then the selected spinner's name picks the setting.
void GrisumGameOptionsMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Left:
    case MenuMsg_Right:
    {
        // Left makes the step negative. The four on/off rows ignore the sign and flip either way.
        const float sign = code == MenuMsg_Right ? 1.0f : -1.0f;
        const NHashedString name = NStockMenuParts::SelectedName(*this);
        const auto is = [&name](int row) { return name == NHashedString(Rows[row - 1].name); };
        if (is(OverscanRow))
            TrySpin_OVERSCAN_PERCENT(sign * 0.01f);
        else if (is(BorderBrightnessRow))
            TrySpin_BORDER_BRIGHTNESS(sign * 0.05f);
        else if (is(LightRow))
            TrySpin_LIGHT_BRIGHTNESS(sign * 0.05f);
        else if (is(BorderRow))
            TrySpin_SHOW_BORDER();
        else if (is(DownJumpRow))
            TrySpin_ALT_DOWN_JUMP();
        else if (is(CRTRow))
            TrySpin_CRT_SIM();
        else if (is(EGARow))
            TrySpin_EGA_MODE();
        else if (is(SaveIconRow))
            TrySpin_SHOW_SAVE_ICON();
        break;
    }
    case MenuMsg_Accept:
        // Accept on a spinner row changes nothing; only on Back does it lead to the confirmation.
        if (Selection == 0)
            TryConfirmChanges();
        break;
    // Cancel takes the same path as Back, so unsaved changes are never dropped without the
    // confirmation.
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    default: break;
    }
}

// Hands the change flag and both callbacks to the engine's confirmation menu.
void GrisumGameOptionsMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, EngineSection, &OnAcceptedChanges,
                                                &OnRejectedChanges);
}

// Called with the menu as a plain NGameMenu, so the options are recovered by dynamic_cast.
void GrisumGameOptionsMenu::OnAcceptedChanges(NGameMenu* menu)
{
    auto* const options = dynamic_cast<GrisumGameOptionsMenu*>(menu);
    GrisumGame* const game = Game();
    if (options != nullptr && game != nullptr)
    {
        // Stored as they stand; the callbacks follow once all eight are in.
        game->OverscanPercent = options->OverscanPercent;
        game->ShowBorder = options->ShowBorder;
        game->BorderBrightness = options->BorderBrightness;
        game->AltDownJump = options->AltDownJump;
        game->CRTSim = options->CRTSim;
        game->EGAMode = options->EGAMode;
        game->ShowSaveIcon = options->ShowSaveIcon;
        game->SpecularLight = options->SpecularLight;
        // These run after all eight values are stored, so each callback sees the complete new set.
        GrisumGame::ConfigCallback_ShowBorder();
        GrisumGame::ConfigCallback_CRTSim();
        GrisumGame::ConfigCallback_EGAMode();
        // Stored here rather than through the preferences file, which would
        // have told a picture kept under the menus that it is out of date.
        game->NotePictureSettingChange();
    }
    // The menu closes whether or not the values could be stored.
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void GrisumGameOptionsMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }

// Each request builds a new menu, which copies the game's settings as they are at that moment.
NGameMenu* GrisumGame::GetGameOptionsMenu() { return new GrisumGameOptionsMenu(); }
