// The application's side of the in-game console: start-up and shutdown of
// its banner, history and output, and the frame's open-and-close control.

#include "app/NBaseGame.h"

#include "audio/NAudioMgr.h"
#include "core/NText.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NEngineControls.h"

void NBaseGame::StartConsole()
{
    console.Init();
    NString path;
    if (BuildConfigPath(GetConsoleMemoryFileName(), path))
        console.LoadMemory(path.c_str());
    NConsoleOutput::SetSink(&console);
    ShowKeptFile(PrefsFile.GetUserFile());
    ShowKeptFile(console.GetMemoryFile());
    // The sound device fails before the console exists.
    if (NAudioMgr::Instance != nullptr && !NAudioMgr::Instance->GetDeviceProblem().IsEmpty())
        NConsoleOutput::Log(NAudioMgr::Instance->GetDeviceProblem().c_str());
}

void NBaseGame::ShowKeptFile(const NUserFile& file)
{
    if (!file.GetProblem().IsEmpty())
        NConsoleOutput::Log(file.GetProblem().c_str());
}

void NBaseGame::OpenConsoleAtStart()
{
    if (!StartInConsole || console.IsOpen())
        return;
    if (PrefsFile.GetVariableValue_Bool(gNullStr, NHashedString("DemoMode")) && !AllowConsoleInDemoMode())
        return;
    console.Toggle();
}

void NBaseGame::SaveConsoleHistory()
{
    // From here on messages go to the debug log, where this one can be read.
    StopConsoleOutput();
    NString path;
    if (BuildConfigPath(GetConsoleMemoryFileName(), path) && !console.SaveMemory(path.c_str()))
        NConsoleOutput::Log(Text("The console history could not be saved to \"%s\".", path.c_str()));
}

void NBaseGame::StopConsoleOutput()
{
    // Only the console's own installation is undone; a sink put in later
    // (a test's recorder) stays.
    NConsoleOutputSink* const current = NConsoleOutput::SetSink(nullptr);
    if (current != &console)
        NConsoleOutput::SetSink(current);
}

void NBaseGame::ToggleConsoleInTyping()
{
    // What was typed before the key goes where the keyboard went then, so a
    // letter typed just before closing still reaches the console; the press
    // itself is the console's (NPressTaker::Console), and typed by no one.
    HandOnTyping(consoleKeyText.TypedBeforePress());
    console.Toggle();
    consoleKeyText.Toggled(typed);
}
