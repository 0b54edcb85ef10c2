#pragma once
// Runs a test body in a forked child process, so that every start-up begins
// with a process that never started SDL or GL, and reads back the "key=value"
// lines the body reported.

#include <functional>
#include <string>
#include <vector>

class NBaseGame;

// Runs body in a child process and hands back the lines it reported. The
// child's status is 0 when it ran body to its end; a check of the running
// case that failed in the child (a message box no test expected among them)
// fails the case here too, and the status is then not 0. A child that ends
// through exit runs the process's exit work (static destructors, the leak
// check); otherwise it ends at once.
std::vector<std::string> InChildProcess(const std::function<void(std::vector<std::string>&)>& body, int& status,
                                        bool endThroughExit = false);

// The same for a body that needs file permissions to hold for it. The tests
// run as root here, which reads any file; so when the process is root the
// child gives folder (and everything in it) to the user "nobody" and becomes
// that user. Whether that user can reach the checkout depends on where the
// checkout lives (not below a home folder only its owner may enter), so the
// child is given all it may read after the switch within folder, whoever
// runs it and wherever the checkout is: first it copies the named content
// files, as the content sources find them, into ReachableContentFolder(folder),
// which stands in for every content source outside folder; its working
// folder, HOME, XDG_DATA_HOME and TMPDIR lie in folder. Anything else it reads
// must have been read before body runs. folder itself must be reachable by
// "nobody" (a fresh folder in /tmp is). The child reports "unprivileged=yes"
// before body runs, or "unprivileged=no: " and why, and skips body, when any
// of that failed.
std::vector<std::string> InUnprivilegedChild(const std::string& folder,
                                             const std::function<void(std::vector<std::string>&)>& body,
                                             int& status, const std::vector<std::string>& content = {});

// Where a child of InUnprivilegedChild given folder finds its content: the
// folder's "content" subfolder with a trailing '/', as the content listing
// writes it before a name.
std::string ReachableContentFolder(const std::string& folder);

// Runs a whole game in a child process: the object make returns (made
// there, as the application object) runs from start-up through its frames
// to shutdown with the message boxes recorded. The lines handed back are
// "result=" with what run returned, those inspect adds after the run (the
// game still there), then "box=" with each box's text on one line and
// "boxes=" with their count. The game is deleted then, unless inspect has
// deleted it. status as InChildProcess gives it.
std::vector<std::string> RunGameInChildProcess(const std::function<NBaseGame*()>& make,
                                               const std::function<void(NBaseGame&, std::vector<std::string>&)>& inspect,
                                               int& status, const char* commandLine = "");

// The same for a game class of the test's own: inspect is given the Game.
template <typename Game, typename Make, typename Inspect>
std::vector<std::string> RunGameInChild(const Make& make, const Inspect& inspect, int& status,
                                        const char* commandLine = "")
{
    return RunGameInChildProcess([&]() -> NBaseGame* { return make(); },
                                 [&](NBaseGame& game, std::vector<std::string>& report) {
                                     inspect(static_cast<Game&>(game), report);
                                 },
                                 status, commandLine);
}

// The same for a game that gathers its own lines in a member "report":
// those come after "result=".
template <typename Game, typename Make>
std::vector<std::string> RunGameInChild(const Make& make, int& status, const char* commandLine = "")
{
    return RunGameInChild<Game>(
        make,
        [](Game& game, std::vector<std::string>& report) {
            report.insert(report.end(), game.report.begin(), game.report.end());
        },
        status, commandLine);
}

// The text with each line feed written as a backslash and an n, to fit on one
// reported line.
std::string OneLine(const std::string& text);

// The value reported under "key=", or "(missing)".
std::string Reported(const std::vector<std::string>& lines, const std::string& key);

// Every value reported under "key=", in order.
std::vector<std::string> AllReported(const std::vector<std::string>& lines, const std::string& key);
