// The console's tokenizer, command registry, dispatch, start-up command line
// and completion, with the engine's command words.

#include "app/NBaseGame.h"

#include "app/NConsoleOutput.h"
#include "content/NLocMgr.h"
#include "core/NText.h"

#include <cstring>

namespace
{
// The tokenizer's copy of the line; tokens point into it. One line is
// tokenized at a time, on the main thread.
char CommandCopyBuffer[NBaseGame::MaxCommandLength + 1];

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// strnlen stops at MaxCommandLength + 1 bytes, so a long text is not scanned to its end. The
// result is true when the text and its terminator fit CommandCopyBuffer.
bool FitsCommandBuffer(const char* text)
{
    return strnlen(text, NBaseGame::MaxCommandLength + 1) <= static_cast<size_t>(NBaseGame::MaxCommandLength);
}

void ReportTooLong()
{
    // This message goes through Log and not Report, so it reaches the sink or the debug log only.
    NConsoleOutput::Log(Text("Command text longer than %d characters is refused.", NBaseGame::MaxCommandLength));
}

struct EngineCommand
{
    const char* word;
    ConsoleCommandHandler handler;
    const char* usage;
    bool devOnly;
};

// The engine's words in registration order.
const EngineCommand EngineCommands[] = {
    {"quit", &NBaseGame::CC_Quit, "", false},
    {"exit", &NBaseGame::CC_Quit, "", false},
    {"end", &NBaseGame::CC_Quit, "", false},
    {"close", &NBaseGame::CC_Quit, "", false},
    {"crash", &NBaseGame::CC_Crash, "", false},
    {"softcrash", &NBaseGame::CC_Crash, "", false},
    {"hardcrash", &NBaseGame::CC_Crash, "", false},
    {"resetrenderer", &NBaseGame::CC_ResetRenderer, "", false},
    {"applyvideooptions", &NBaseGame::CC_ApplyVideoOptions, "", false},
    {"clear", &NBaseGame::CC_CLS, "", false},
    {"cls", &NBaseGame::CC_CLS, "", false},
    {"set", &NBaseGame::CC_SetConfig, "[section] variable value", false},
    {"unset", &NBaseGame::CC_SetConfig, "[section] variable", false},
    {"reset", &NBaseGame::CC_SetConfig, "[section] variable", false},
    {"show", &NBaseGame::CC_ShowConfig, "[section] variable", false},
    {"setres", &NBaseGame::CC_SetRes, "width x height", false},
    {"screenshot", &NBaseGame::CC_Screenshot, "", false},
    {"hitch", &NBaseGame::CC_Hitch, "duration", false},
    {"dumpstrings", &NBaseGame::CC_DumpStrings, "", false},
    {"dumpstringtable", &NBaseGame::CC_DumpStrings, "", false},
    {"dumpcontent", &NBaseGame::CC_DumpContent, "", false},
    {"dumpallcontent", &NBaseGame::CC_DumpContent, "", false},
    {"dumprenderinfo", &NBaseGame::CC_DumpRender, "", false},
    {"edit", &NBaseGame::CC_Edit, "", false},
    {"editmode", &NBaseGame::CC_Edit, "", false},
    {"editor", &NBaseGame::CC_Edit, "", false},
    {"slomo", &NBaseGame::CC_Slomo, "rate", false},
    {"debugname", &NBaseGame::CC_DebugName, "[name]", true},
    {"showname", &NBaseGame::CC_ShowName, "", false},
    {"clipboard", &NBaseGame::CC_Clipboard, "copy|paste", false},
    {"uitest", &NBaseGame::CC_UITest, "", false},
    {"testui", &NBaseGame::CC_UITest, "", false},
    {"thread", &NBaseGame::CC_Thread, "", false},
    {"currentthread", &NBaseGame::CC_Thread, "", false},
    {"threads", &NBaseGame::CC_AllThreads, "", false},
    {"allthreads", &NBaseGame::CC_AllThreads, "", false},
    {"listconfig", &NBaseGame::CC_ListConfig, "[section]", false},
    {"listconfigsections", &NBaseGame::CC_ListConfigSections, "", false},
    {"listconfigdeltas", &NBaseGame::CC_ListConfigDeltas, "", false},
    {"language", &NBaseGame::CC_SetLanguage, "[path]", false},
    {"setlanguage", &NBaseGame::CC_SetLanguage, "[path]", false},
    {"stringcount", &NBaseGame::CC_StringCount, "", false},
    {"fontgen", &NBaseGame::CC_FontGen, "", false},
    {"fullscreenmode", &NBaseGame::CC_ToggleFullscreenWindowed, "", false},
    {"videostats", &NBaseGame::CC_OutputVideoStats, "", false},
    {"videotests", &NBaseGame::CC_ListVideoTestCases, "", false},
    {"open", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
    {"goto", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
    {"folder", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
    {"files", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
    {"appdata", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
    {"config", &NBaseGame::CC_OpenConfigFile, "", false},
    {"unlockachievement", &NBaseGame::CC_UnlockAchievement, "name", true},
    {"resetachievements", &NBaseGame::CC_ResetAchievements, "", true},
    {"displayachievements", &NBaseGame::CC_DisplayAchievements, "", true},
    {"platformtests", &NBaseGame::CC_PlatformTests, "", false},
    {"outputrendertargets", &NBaseGame::CC_OutputRenderTargets, "", false},
};
} // namespace

// Splits text into tokens that point into the shared CommandCopyBuffer, so they stay valid only
// until the next parse. It returns whether anything followed the end of a token. "set" returns
// false, while "set " and "'set'" return true, which completion reads as the first word being
// finished.
bool NBaseGame::parseCommand(const char* text, NUtilVector<char*>& tokens)
{
    tokens.clear();
    if (text == nullptr || text[0] == 0 || !FitsCommandBuffer(text))
    {
        // A refused or empty text leaves no tokens and zeroes the buffer. Parsing "" is how
        // callers wipe the last line's tokens.
        memset(CommandCopyBuffer, 0, sizeof CommandCopyBuffer);
        return false;
    }
    strcpy(CommandCopyBuffer, text);
    bool separated = false;
    char* p = CommandCopyBuffer;
    for (;;)
    {
        // Writing 0 over each blank both skips leading blanks and terminates the token before
        // them.
        while (IsBlank(*p))
            *p++ = 0;
        if (*p == 0)
            return separated;
        // A quoted token runs to the next quote of the same kind; the other kind, and blanks, are
        // ordinary inside it, and there is no escape.
        if (IsQuote(*p))
        {
            const char quote = *p;
            char* const start = p + 1;
            char* close = start;
            while (*close != 0 && *close != quote)
                ++close;
            tokens.push(start);
            separated = true;
            // An unclosed quote takes the rest of the line as one token.
            if (*close == 0)
                return separated;
            *close = 0;
            // Scanning resumes right after the closing quote, so "'a'b" gives the tokens "a" and
            // "b".
            p = close + 1;
            continue;
        }
        // A quote inside an unquoted word is ordinary, so a"b is one token.
        tokens.push(p);
        while (*p != 0 && !IsBlank(*p))
            ++p;
        if (*p == 0)
            return separated;
        *p++ = 0;
        separated = true;
    }
}

void NBaseGame::RegisterConsoleCommand(NHashedString name, ConsoleCommandHandler handler, const NString& usage,
                                       bool devOnly)
{
    // Every field of the entry is assigned, so registering a name again replaces its handler,
    // usage and dev-only flag.
    ConsoleCommandData& entry = consoleCommands[name];
    entry.handler = handler;
    entry.usage = NHashedString(usage.c_str());
    entry.devOnly = devOnly;
}

void NBaseGame::RegisterConsoleCommands()
{
    // Alias words such as quit, exit, end and close register the same handler.
    for (const EngineCommand& command : EngineCommands)
        RegisterConsoleCommand(NHashedString(command.word), command.handler, NString(command.usage), command.devOnly);
}

void NBaseGame::consoleCommand(const char* text)
{
    // A null text is echoed as "> " and then parses to no tokens, so nothing runs.
    const char* const line = text != nullptr ? text : "";
    NConsoleOutput::Log(Text("> %s", line));
    // The length is checked before parsing so that the player is told. parseCommand on its own
    // would just return no tokens.
    if (!FitsCommandBuffer(line))
    {
        ReportTooLong();
        return;
    }
    NUtilVector<char*> tokens;
    parseCommand(line, tokens);
    runConsoleCommand(tokens);
    // Re-parsing the empty text clears tokens and zeroes the shared buffer, so no pointer into
    // this line outlives the call.
    parseCommand("", tokens);
    tokens.free();
}

void NBaseGame::runConsoleCommand(NUtilVector<char*>& tokens)
{
    if (tokens.count == 0)
        return;
    const NHashedString word(tokens[0]);
    // A registered word with a null handler is reported as unrecognized, just like an unknown
    // word. Handlers called from here always get a null context.
    if (const ConsoleCommandData* const entry = consoleCommands(word); entry != nullptr && entry->handler != nullptr)
    {
        entry->handler(tokens, nullptr);
        return;
    }
    NConsoleOutput::Log(Text("command \"%s\" unrecognized", NameText(word)));
}

// A null or empty command line is ignored silently; an over-long one is reported.
void NBaseGame::commandLine(const char* text, bool postInit)
{
    if (text == nullptr || text[0] == 0)
        return;
    if (!FitsCommandBuffer(text))
    {
        ReportTooLong();
        return;
    }
    NUtilVector<char*> tokens;
    parseCommand(text, tokens);
    runCommandLine(tokens, postInit);
    parseCommand("", tokens);
    tokens.free();
}

void NBaseGame::runCommandLine(NUtilVector<char*>& tokens, bool postInit)
{
    // Only the pass before init reads the command line; the pass after init does nothing.
    if (postInit)
        return;
    // Every token is checked, arguments included, and case is ignored, so "testloc" anywhere on
    // the line turns test-loc mode on.
    for (char* token : tokens)
    {
        // "FontGen" is accepted and has no effect.
        if (CompareIgnoringCase(token, "TestLoc") == 0)
            NLocMgr::GetInstance()->bTestLocMode = true;
    }
}

// Returns the length of the first token, the part of the line the matches complete; it returns 0
// with no matches when nothing was typed. When that word was already ended by a blank or a quote,
// only names equal to it match, ignoring case. Otherwise every name it prefixes matches, so "se"
// yields set, setres and setlanguage.
int NBaseGame::GetAutocompleteMatches(const char* text, NUtilVector<ConsoleCommandMatch>& matches)
{
    matches.clear();
    NUtilVector<char*> tokens;
    const bool complete = parseCommand(text, tokens);
    if (tokens.count == 0)
        return 0;
    const char* const typed = tokens[0];
    const size_t length = strlen(typed);
    // DevMode is read from the prefs section named by gNullStr. Dev-only words are left out unless
    // it is on.
    const bool devMode = PrefsFile.GetVariableValue_Bool(gNullStr, NHashedString("DevMode"));
    for (NUtilMapIter<ConsoleCommandData, NHashedString> it(consoleCommands); it.onEntry(); it.next())
    {
        const char* const word = NameText(it.current->key);
        // A name shorter than what was typed cannot match, and skipping it keeps the
        // length-limited compare within the name.
        if (strlen(word) < length)
            continue;
        const bool fits = complete ? CompareIgnoringCase(word, typed) == 0
                                   : CompareIgnoringCase(word, typed, length) == 0;
        if (!fits || (it.current->value.devOnly && !devMode))
            continue;
        matches.push(ConsoleCommandMatch{it.current->key, it.current->value.usage});
    }
    // typed points into the shared buffer, so its length is taken before the buffer is wiped here.
    parseCommand("", tokens);
    tokens.free();
    return static_cast<int>(length);
}
