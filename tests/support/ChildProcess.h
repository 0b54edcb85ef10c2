#pragma once
// Runs a test body in a forked child process, so that every start-up begins
// with a process that never started SDL or GL, and reads back the "key=value"
// lines the body reported.

#include <functional>
#include <string>
#include <vector>

// Runs body in a child process and hands back the lines it reported. The
// child's status is 0 when it ran body to its end. A child that ends through
// exit runs the process's exit work (static destructors, the leak check);
// otherwise it ends at once.
std::vector<std::string> InChildProcess(const std::function<void(std::vector<std::string>&)>& body, int& status,
                                        bool endThroughExit = false);

// The same for a body that needs file permissions to hold for it. The tests
// run as root here, which reads any file; so when the process is root the
// child first gives folder (and everything in it) to the user "nobody" and
// becomes that user. It reports "unprivileged=yes" before body runs, or
// "unprivileged=no" and skips body when that failed.
std::vector<std::string> InUnprivilegedChild(const std::string& folder,
                                             const std::function<void(std::vector<std::string>&)>& body,
                                             int& status);

// The value reported under "key=", or "(missing)".
std::string Reported(const std::vector<std::string>& lines, const std::string& key);

// Every value reported under "key=", in order.
std::vector<std::string> AllReported(const std::vector<std::string>& lines, const std::string& key);
