/*
 * Finds a fixture script relative to this source file, starts python3 through the PATH with the
 * output folder and extra arguments, waits for it, and reports the outcome as a gtest assertion.
 */
#include "support/FixtureScript.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

::testing::AssertionResult RunFixtureScript(const char* script, const std::string& outputFolder,
                                            const std::vector<std::string>& arguments)
{
    // __FILE__ is the path this file was compiled from, so the fixtures are found beside the
    // sources whatever the working folder is.
    std::string path = __FILE__;
    path = path.substr(0, path.rfind('/')) + "/../fixtures/" + script;
    std::vector<char*> argv = {const_cast<char*>("python3"), path.data(), const_cast<char*>(outputFolder.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, argv.data(), environ) != 0)
        return ::testing::AssertionFailure() << "python3 is needed to run " << path;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "lost track of " << path;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << path << " failed";
    return ::testing::AssertionSuccess();
}
