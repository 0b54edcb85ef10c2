// The application's side of the in-game console: start-up and shutdown of
// its banner, history and output, and the frame's open-and-close control.

#include "app/NBaseGame.h"

#include "audio/NAudioMgr.h"
#include "core/NText.h"
#include "core/NUnmadeFolders.h"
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
    // So do folders of the per-user folder that cannot be made; one that
    // fails from here on is told on the console as well, once for its cause.
    NUtilVector<NString> unmade;
    NUnmadeFolders::GetLines(unmade);
    for (const NString& line : unmade)
        NConsoleOutput::Log(line.c_str());
    NUnmadeFolders::SetTeller(&NConsoleOutput::Report);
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
    if (!ConsoleAllowed())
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
    // Folders that cannot be made are told without the console again.
    const NUnmadeFolders::Teller teller = NUnmadeFolders::SetTeller(nullptr);
    if (teller != &NConsoleOutput::Report)
        NUnmadeFolders::SetTeller(teller);
    // Only the console's own installation is undone; a sink put in later
    // (a test's recorder) stays.
    NConsoleOutputSink* const current = NConsoleOutput::SetSink(nullptr);
    if (current != &console)
        NConsoleOutput::SetSink(current);
}
