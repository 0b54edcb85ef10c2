// The engine's console command handlers, the resolution parser of "setres"
// and the string-table dump.

#include "app/NBaseGame.h"

#include "app/NConsoleOutput.h"
#include "app/NDisplayModes.h"
#include "app/NMenuService.h"
#include "app/NSteamworks.h"
#include "app/NWindow.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NDesktopOpener.h"
#include "core/NFileIO.h"
#include "core/NHashedString.h"
#include "core/NText.h"
#include "core/NThreadTagger.h"
#include "core/NTimer.h"
#include "render/NRenderer.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{
// "setres" joins its arguments here, each after one blank.
char SetResBuffer[NBaseGame::MaxCommandLength + 1];

void Log(const char* text)
{
    NConsoleOutput::Log(text);
}

const char* EnabledText(bool on)
{
    return on ? "enabled" : "disabled";
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number at text, clamped to the int range.
int ReadNumber(const char* text)
{
    // Reads digits up to the first non-digit, so "1280x720" reads 1280. The value is held in a
    // long long and returns INT_MAX as soon as it passes it, so "99999999999" reads INT_MAX
    // without overflowing.
    long long value = 0;
    for (const char* p = text; IsDigit(static_cast<unsigned char>(*p)); ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// Lenient decimal reading: what is not a number reads as 0.
float ReadFloat(const char* text)
{
    // strtod reads as much of a number as it can, so "0.5x" reads 0.5 and "abc" reads 0.
    return static_cast<float>(strtod(text, nullptr));
}

// One plain name of an existing folder directly inside the per-user folder:
// no separators, no "..", no leading '-', no control bytes.
bool IsPlainFolderName(const char* name)
{
    // Rejects the empty name, a leading '-', "." and any name containing "..": "saves" passes,
    // while "a..b" is refused along with "..".
    if (name[0] == 0 || name[0] == '-' || strcmp(name, ".") == 0 || strstr(name, "..") != nullptr)
        return false;
    for (const char* p = name; *p != 0; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool IsFolder(const char* path)
{
    struct stat info = {};
    // A path that stat cannot read counts as no folder.
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The three forms of "set", "unset"/"reset" and "show": section, variable
// and (for "set") value taken from the tokens.
struct ConfigArguments
{
    // gNullStr means no section: the variable is looked up outside any section.
    NHashedString section = gNullStr;
    const char* sectionText = nullptr;
    const char* variable = nullptr;
    const char* value = nullptr;
};

// With two tokens the second is the variable. With three or more, tokens 1 and 2 are section and
// variable, and any further tokens are ignored: "show video vsync" gives section "video" and
// variable "vsync".
bool TakeVariable(NUtilVector<char*>& tokens, ConfigArguments& args)
{
    if (tokens.count < 2)
    {
        Log(Text("\"%s\" command requires variable name", tokens[0]));
        return false;
    }
    if (tokens.count >= 3)
    {
        args.sectionText = tokens[1];
        args.section = NHashedString(tokens[1]);
        args.variable = tokens[2];
    }
    else
        args.variable = tokens[1];
    return true;
}

void LogNotFound(const ConfigArguments& args)
{
    if (args.sectionText != nullptr)
        Log(Text("variable \"[%s].%s\" not found", args.sectionText, args.variable));
    else
        Log(Text("variable \"%s\" not found", args.variable));
}

void LogList(const NUtilVector<NString>& lines)
{
    for (const NString& line : lines)
        Log(line.c_str());
}
} // namespace

// ---- Forwarding handlers ----------------------------------------------------------

void NBaseGame::CC_Quit(NUtilVector<char*>&, void*)
{
    // The forwarding handlers do nothing when no game instance exists.
    if (NBaseGame* const game = GetInstance())
        game->QuitGame();
}

void NBaseGame::CC_Crash(NUtilVector<char*>&, void*)
{
    // At once, without any shutdown work.
    abort();
}

void NBaseGame::CC_ResetRenderer(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->ResetRenderer();
}

void NBaseGame::CC_ApplyVideoOptions(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->ApplyAllVideoOptions();
}

void NBaseGame::CC_CLS(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->console.ClearMemory();
}

void NBaseGame::CC_Screenshot(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->StageScreenshot();
}

void NBaseGame::CC_DumpStrings(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->DumpStringTable();
}

void NBaseGame::CC_DumpContent(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->DumpAllContent();
}

void NBaseGame::CC_DumpRender(NUtilVector<char*>&, void*) {}
void NBaseGame::CC_FontGen(NUtilVector<char*>&, void*) {}

void NBaseGame::CC_Edit(NUtilVector<char*>&, void*)
{
    if (NBaseGame* const game = GetInstance())
        game->ToggleEditMode();
}

void NBaseGame::CC_OutputRenderTargets(NUtilVector<char*>&, void*)
{
    // Only raises the renderer's flag; nothing is written here.
    if (NRenderer::Instance != nullptr)
        NRenderer::Instance->dumpTargetsOnce = true;
}

void NBaseGame::CC_ResetAchievements(NUtilVector<char*>&, void*)
{
    NSteamworks::GetInstance()->ResetAchievements();
}

// ---- Preferences --------------------------------------------------------------------

void NBaseGame::CC_SetConfig(NUtilVector<char*>& tokens, void*)
{
    ConfigArguments args;
    // tokens[0] chooses the form: "set" writes a value, and the other names routed here go to
    // SetVariableDefault. "set vsync 1" sets vsync outside any section; "set video vsync 1" sets
    // it in [video].
    if (CompareIgnoringCase(tokens[0], "set") == 0)
    {
        if (tokens.count < 3)
        {
            Log("\"set\" command requires optional section name and variable name and value");
            return;
        }
        if (tokens.count >= 4)
        {
            args.sectionText = tokens[1];
            args.section = NHashedString(tokens[1]);
            args.variable = tokens[2];
            args.value = tokens[3];
        }
        else
        {
            args.variable = tokens[1];
            args.value = tokens[2];
        }
        // A failed set is reported as not found.
        if (!PrefsFile.SetVariableValue(args.section, NHashedString(args.variable), args.value))
            LogNotFound(args);
        return;
    }
    // The unset forms need at least a variable name, with the same optional section as show.
    if (!TakeVariable(tokens, args))
        return;
    if (!PrefsFile.SetVariableDefault(args.section, NHashedString(args.variable)))
        LogNotFound(args);
}

void NBaseGame::CC_ShowConfig(NUtilVector<char*>& tokens, void*)
{
    ConfigArguments args;
    if (!TakeVariable(tokens, args))
        return;
    // The type query adds no section and no variable.
    const NHashedString variable(args.variable);
    // Asking for the type first tells a missing variable apart before any text is built.
    if (PrefsFile.GetVariableType(args.section, variable) == NConfigFile::Type_None)
    {
        LogNotFound(args);
        return;
    }
    NString line;
    PrefsFile.GetVariableString(args.section, variable, line, false);
    Log(line.c_str());
}

void NBaseGame::CC_ListConfig(NUtilVector<char*>& tokens, void*)
{
    // Without a section argument, the variables outside any section are listed.
    const NHashedString section = tokens.count > 1 ? NHashedString(tokens[1]) : gNullStr;
    Log(Text("Variables in config section [%s] are:", NameText(section)));
    NUtilVector<NString> lines;
    PrefsFile.GetVariableList(section, lines);
    LogList(lines);
}

void NBaseGame::CC_ListConfigSections(NUtilVector<char*>&, void*)
{
    Log("Config sections are:");
    NUtilVector<NString> lines;
    PrefsFile.GetSectionList(lines);
    LogList(lines);
}

void NBaseGame::CC_ListConfigDeltas(NUtilVector<char*>&, void*)
{
    Log("Config deltas are:");
    NUtilVector<NString> lines;
    PrefsFile.GetDeltaList(lines);
    LogList(lines);
}

// ---- Video ----------------------------------------------------------------------------

bool NBaseGame::ParseSetResCommand(const char* text, int& width, int& height)
{
    // Scans once: the first digit run before a separator is the width, and the first digit run
    // after it is the height. "1280x720" gives width 1280 at '1', skips "280" as already read,
    // sets separated at 'x', reads 720 at '7' and returns true there. Any other byte, '-'
    // included, refuses the text.
    if (text == nullptr || text[0] == 0)
        return false;
    bool separated = false;
    bool widthRead = false;
    bool heightRead = false;
    for (const char* p = text; *p != 0; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsDigit(c))
        {
            if (!separated && !widthRead)
            {
                width = ReadNumber(p);
                widthRead = true;
            }
            else if (separated && !heightRead)
            {
                height = ReadNumber(p);
                heightRead = true;
            }
        }
        else if (c == 'x' || c == 'X' || c == 0xD7)
        {
            // An 'x' at the very start, or a second separator, refuses the text.
            if (p == text || separated)
                return false;
            separated = true;
        }
        else if (IsBlank(static_cast<char>(c)))
        {
            // A blank after the width already counts as the separator: "1280 720" parses, but
            // "1280 x 720" meets a second separator and is refused. Blanks before the width are
            // skipped.
            if (widthRead)
                separated = true;
        }
        else
            return false;
        // Returns as soon as the height's first digit is read, so anything after the height, such
        // as "1280x720x60", is not looked at.
        if (separated && widthRead && heightRead)
            return true;
    }
    return widthRead && heightRead;
}

void NBaseGame::CC_SetRes(NUtilVector<char*>& tokens, void*)
{
    if (tokens.count < 2)
    {
        Log("\"setres\" command requires dimensions of the form \"1280x720\"");
        return;
    }
    // Joins tokens 1 onward into SetResBuffer, each after one blank: tokens "setres", "1280x720"
    // give " 1280x720". The leading blank is skipped by the parser.
    size_t used = 0;
    SetResBuffer[0] = 0;
    for (uint32_t i = 1; i < tokens.count && used + 1 < sizeof SetResBuffer; ++i)
    {
        // snprintf answers the length it wanted to write, so used is clamped back to the last byte
        // when a token was cut.
        const int written = snprintf(SetResBuffer + used, sizeof SetResBuffer - used, " %s", tokens[i]);
        if (written < 0)
            break;
        used += static_cast<size_t>(written);
        if (used >= sizeof SetResBuffer)
            used = sizeof SetResBuffer - 1;
    }
    int width = 0;
    int height = 0;
    NBaseGame* const game = GetInstance();
    if (!ParseSetResCommand(SetResBuffer, width, height))
    {
        // Only the first argument is echoed, even when several were joined.
        Log(Text("resolution \"%s\" not parsed. syntax is \"1280x720\"", tokens[1]));
        return;
    }
    // A window larger than any display leaves the screen black, and the
    // preferences would ask for it again at the next start.
    NUtilVector<ScreenResolution> sizes;
    GetSortedDisplaySettings(sizes);
    // The largest size covers both every enumerated size and the cached desktop size.
    const ScreenResolution largest =
        LargestDisplaySize(sizes, game != nullptr ? game->desktopWidth : 0, game != nullptr ? game->desktopHeight : 0);
    // Below MinDisplaySide or beyond the largest side is refused: 100x100 is refused, and so is
    // 4000x3000 when the largest is 2560x1440.
    if (!DisplaySizeFits(width, height, largest))
    {
        Log(Text("resolution %dx%d refused: the displays take from %dx%d to %ux%u", width, height, MinDisplaySide,
                 MinDisplaySide, largest.width, largest.height));
        return;
    }
    // Only the size changes; every other video option is passed back as it stands.
    if (game != nullptr)
        game->SetAllVideoOptions(width, height, game->VSync, game->Fullscreen, game->FullscreenWindowed,
                                 game->FullscreenWindowedStretch, game->FXAA, game->Tate);
}

void NBaseGame::CC_ToggleFullscreenWindowed(NUtilVector<char*>&, void*)
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    game->FullscreenWindowed = !game->FullscreenWindowed;
    Log(Text("Fullscreen windowed mode: %s", EnabledText(game->FullscreenWindowed)));
    game->ApplyAllVideoOptions();
}

void NBaseGame::CC_OutputVideoStats(NUtilVector<char*>&, void*)
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    SDL_DisplayMode mode = {};
    // When SDL cannot report the mode, the monitor size is shown as 0x0.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0)
        mode.w = mode.h = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    if (game->window != nullptr && game->window->GetSDLWindow() != nullptr)
        SDL_GetWindowSize(game->window->GetSDLWindow(), &clientWidth, &clientHeight);
    Log(Text("Cached desktop dimensions are %dx%d.", game->desktopWidth, game->desktopHeight));
    Log(Text("Current monitor dimensions are %dx%d.", mode.w, mode.h));
    Log(Text("Current window client dimensions are %dx%d.", clientWidth, clientHeight));
    Log(Text("Current game dimensions are %dx%d.", game->gameWidth, game->gameHeight));
    Log(Text("Fullscreen game dimensions are %dx%d.", game->WidthFullscreen, game->HeightFullscreen));
    Log(Text("Windowed game dimensions are %dx%d.", game->WidthWindowed, game->HeightWindowed));
    Log(Text("Fullscreen is %s.", EnabledText(game->Fullscreen)));
    Log(Text("Fullscreen mode is %s.", game->FullscreenWindowed ? "windowed" : "exclusive"));
    Log(Text("Fullscreen windowed stretching is %s.", EnabledText(game->FullscreenWindowedStretch)));
    Log(Text("Anti-aliasing quality is %d.", game->FXAA));
    Log(Text("VSync is %s.", EnabledText(game->VSync)));
    Log(Text("Aspect ratio is %f.", static_cast<double>(game->gameAspect)));
    // Tate is counted in quarter turns, so 3 prints 270 degrees.
    Log(Text("Tate is %d degrees clockwise.", game->Tate * 90));
    Log(Text("Window is %s.", game->bMaximized ? "maximized" : "not maximized"));
}

void NBaseGame::CC_ListVideoTestCases(NUtilVector<char*>&, void*)
{
    static const char* const steps[] = {"2. Windows key to escape game.", "3. Alt+Tab to escape game.",
                                        "4. Minimize window.", "5. Win+L to lock screen.",
                                        "6. Ctrl+Alt+Del to lock screen."};
    Log("Repeat each test on every OS from XP SP2 to Windows 7:");
    Log("1. Alt+Enter to toggle to and from fullscreen.");
    Log("    A. In exclusive fullscreen mode.");
    Log("    B. In windowed fullscreen mode.");
    for (const char* step : steps)
    {
        Log(step);
        Log("    A. From window.");
        Log("    B. From exclusive fullscreen.");
        Log("    C. From windowed fullscreen.");
    }
}

// ---- Time -------------------------------------------------------------------------------

void NBaseGame::CC_Slomo(NUtilVector<char*>& tokens, void*)
{
    if (tokens.count < 2)
    {
        Log("\"slomo\" command requires value");
        return;
    }
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // "0.5" runs at half speed, "20" is held to 10, and "-1" or "abc" give 0.
    const float rate = ReadFloat(tokens[1]);
    // Written so that a value that is not a number freezes the game too.
    game->slowMotion = !(rate > 0.0f) ? 0.0f : rate > 10.0f ? 10.0f : rate;
}

void NBaseGame::CC_Hitch(NUtilVector<char*>& tokens, void*)
{
    if (tokens.count < 2)
    {
        Log("\"hitch\" command requires variable duration");
        return;
    }
    const float duration = ReadFloat(tokens[1]);
    NTimer stall;
    stall.init();
    // Spins on the calling thread, updating the timer until its absolute time reaches the
    // duration, so the game does nothing else meanwhile.
    while (stall.getAbsoluteTime() < duration)
        stall.update();
}

// ---- Reports ------------------------------------------------------------------------------

void NBaseGame::CC_PlatformTests(NUtilVector<char*>&, void*)
{
    struct Size
    {
        const char* name;
        size_t bytes;
    };
    static const Size sizes[] = {
        {"int", sizeof(int)},         {"short", sizeof(short)},   {"long", sizeof(long)},
        {"long long", sizeof(long long)}, {"float", sizeof(float)}, {"double", sizeof(double)},
        {"long double", sizeof(long double)}, {"char", sizeof(char)}, {"wchar_t", sizeof(wchar_t)},
        {"bool", sizeof(bool)},       {"void*", sizeof(void*)},
    };
    char line[260];
    for (const Size& size : sizes)
    {
        // Sizes are printed as int through %d.
        snprintf(line, sizeof line, "sizeof(%s): %d", size.name, static_cast<int>(size.bytes));
        Log(line);
    }
    const NBaseGame* const game = GetInstance();
    NString path;
    // Without a game instance the path stays empty and an empty path is printed.
    if (game != nullptr)
        GetLocalAppDataPath(path, game->GetLocalAppDataPathName(), nullptr, false);
    Log(Text("Game data path: %s", path.c_str()));
}

void NBaseGame::CC_StringCount(NUtilVector<char*>&, void*)
{
    int rows = 0;
    int strings = 0;
    int shortest = 0;
    int longest = 0;
    float mean = 0.0f;
    float variance = 0.0f;
    float deviation = 0.0f;
    // Every figure is an out parameter filled by ReportStats; they start at 0 in case it fills
    // none.
    NHashedStringTable::GetInstance()->ReportStats(rows, strings, shortest, longest, mean, variance, deviation);
    Log(Text("The hashed string table contains %d strings across %d rows.", strings, rows));
    Log(Text("Min: %d", shortest));
    Log(Text("Max: %d", longest));
    Log(Text("Mean: %f", static_cast<double>(mean)));
    Log(Text("Variance: %f", static_cast<double>(variance)));
    Log(Text("Standard deviation: %f", static_cast<double>(deviation)));
}

void NBaseGame::CC_Thread(NUtilVector<char*>&, void*)
{
    Log(Text("Current thread is: %s", NameText(NThreadTagger::GetInstance()->GetThreadName())));
}

void NBaseGame::CC_AllThreads(NUtilVector<char*>&, void*)
{
    const NString details = NThreadTagger::GetInstance()->GetDebugThreadDetails();
    NString text("All threads are:\n");
    text += details;
    Log(text.c_str());
}

// ---- Names, clipboard, menus, language -------------------------------------------------

void NBaseGame::CC_DebugName(NUtilVector<char*>& tokens, void*)
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // With no argument the name is cleared, and ShowName then falls back to hostName.
    game->debugPCName = tokens.count > 1 ? tokens[1] : "";
    Log(Text("Set debug PC name to \"%s\" with hash %s.", game->debugPCName.c_str(),
             game->GetHashedComputerName().c_str()));
}

void NBaseGame::CC_ShowName(NUtilVector<char*>&, void*)
{
    const NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // A debug name set through CC_DebugName takes precedence over the host name.
    const NString& name = game->debugPCName.GetLength() > 0 ? game->debugPCName : game->hostName;
    Log(Text("PC name is %s.", name.c_str()));
}

void NBaseGame::CC_Clipboard(NUtilVector<char*>& tokens, void*)
{
    if (tokens.count < 2)
    {
        Log("\"clipboard\" command requires action [copy|paste] and optional value if copying");
        return;
    }
    // No system clipboard is attached: a copied value goes nowhere and the
    // clipboard's text is empty.
    if (CompareIgnoringCase(tokens[1], "copy") == 0)
        return;
    // Both actions only answer; neither reads nor writes any text.
    if (CompareIgnoringCase(tokens[1], "paste") == 0)
    {
        Log("Clipboard data is: ");
        return;
    }
    Log("\"clipboard\" action must be \"copy\" or \"paste\"");
}

// Opens the text entry menu without a cancel choice, to try the line editor.
void NBaseGame::CC_UITest(NUtilVector<char*>&, void*)
{
    NBaseGame* const game = GetInstance();
    NMenuService* const menus = NMenuService::Installed;
    // Without a manager to own it a menu would be lost: none is made then.
    if (game == nullptr || menus == nullptr)
        return;
    NGameMenu* const menu = game->GetTextEntryMenu(false);
    if (menu == nullptr)
        return;
    menus->SetTextEntryHeader(menu, "enter 'update' text");
    menus->OpenMenu(menu);
}

void NBaseGame::CC_SetLanguage(NUtilVector<char*>& tokens, void*)
{
    // With no argument an empty name is passed, and SelectLanguage decides whether it is taken.
    const char* const language = tokens.count > 1 ? tokens[1] : "";
    // The name becomes a folder: only one plain name is taken.
    if (!NLocMgr::GetInstance()->SelectLanguage(language, false))
        Log(Text("language \"%s\" is not a plain folder name; the language is unchanged", language));
}

// ---- Achievements ---------------------------------------------------------------------------

void NBaseGame::CC_UnlockAchievement(NUtilVector<char*>& tokens, void*)
{
    if (tokens.count < 2)
    {
        Log("\"unlockachievement\" command requires achievement name");
        return;
    }
    const NHashedString name(tokens[1]);
    // The log line follows SetAchievement's answer.
    const bool unlocked = NSteamworks::GetInstance()->SetAchievement(name);
    Log(Text(unlocked ? "Achievement \"%s\" unlocked." : "Achievement \"%s\" not unlocked.", NameText(name)));
}

void NBaseGame::CC_DisplayAchievements(NUtilVector<char*>&, void*)
{
    NUtilVector<NString> lines;
    NSteamworks::GetInstance()->GetDebugDisplayLines(lines);
    LogList(lines);
}

// ---- Opening folders --------------------------------------------------------------------------

bool NBaseGame::OpenWithDesktop(const NString& path)
{
    // Exclusive fullscreen would hide the opened window.
    if (Fullscreen)
    {
        // Fullscreen is left off after the folder opens; nothing turns it back on.
        Fullscreen = false;
        ApplyAllVideoOptions();
    }
    // The answer is the opener's; callers here ignore it.
    return NDesktopOpener::Open(path.c_str());
}

void NBaseGame::CC_OpenGameFolder(NUtilVector<char*>& tokens, void*)
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    const char* const subfolder = tokens.count > 1 ? tokens[1] : nullptr;
    // With no argument subfolder stays null and the data folder itself is opened.
    if (subfolder != nullptr && !IsPlainFolderName(subfolder))
    {
        Log(Text("\"%s\" takes one plain folder name inside the game's data folder", tokens[0]));
        return;
    }
    NString path;
    // The path is built and then checked on disk, so a name that passes IsPlainFolderName but
    // names no folder is reported and not opened.
    if (!GetLocalAppDataPath(path, game->GetLocalAppDataPathName(), subfolder, false) || !IsFolder(path.c_str()))
    {
        Log(Text("folder \"%s\" not found in the game's data folder", subfolder != nullptr ? subfolder : ""));
        return;
    }
    game->OpenWithDesktop(path);
}

void NBaseGame::CC_OpenConfigFile(NUtilVector<char*>&, void*)
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    NString path;
    // When the path cannot be built, nothing is logged or opened.
    if (!game->BuildConfigPath(game->GetPreferencesFileName(), path))
        return;
    game->OpenWithDesktop(path);
}

// ---- The string-table dump ----------------------------------------------------------------------

void NBaseGame::DumpStringTable()
{
    NUtilVector<NString> files;
    NLocMgr::GetInstance()->GetTableOfContents(files);
    const NStreamMgr* const sources = NStreamMgr::GetInstance();
    for (const NString& file : files)
    {
        const char* const name = file.c_str();
        // A file name that is not one plain name would leave the folder.
        if (!IsPlainFolderName(name) || !sources->FileExistsS(name, StreamSource_Any))
            continue;
        // A file that fails the name check, is absent or cannot be read is skipped, and the rest
        // are still dumped.
        char* data = nullptr;
        int size = 0;
        if (!sources->ReadContentsAllocChar(name, data, size, StreamSource_Any))
            continue;
        // contents owns the read buffer from here and releases it with delete[] at the end of each
        // pass, including the passes that continue early.
        const std::unique_ptr<char[]> contents(data);
        NString destination;
        // The destination is rebuilt for each file inside the string dump folder; a failure skips
        // only that file.
        if (!GetLocalAppDataPath(destination, GetLocalAppDataPathName(), GetStringDumpFolderName().c_str(), true))
            continue;
        destination += name;
        // A negative size is written as zero bytes.
        if (!NAtomicFile::WriteWhole(destination.c_str(), contents.get(), static_cast<size_t>(size > 0 ? size : 0)))
            continue;
        const int length = file.GetLength();
        // The table name drops the last four bytes of the file name: "items.txt" gives "items",
        // and a name of four bytes or fewer gives an empty name.
        const NString table(name, length > 4 ? length - 4 : 0);
        Log(Text("String table \"%s\" dumped to %s", table.c_str(), destination.c_str()));
    }
}
