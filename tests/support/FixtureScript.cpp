#include "support/FixtureScript.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

std::string RunFixtureScript(const char* script, const std::string& argument)
{
    std::string path = __FILE__;
    path = path.substr(0, path.rfind('/')) + "/../fixtures/" + script;
    std::string arg = argument;
    char* argv[] = {const_cast<char*>("python3"), path.data(), arg.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, argv, environ) != 0)
        return "python3 is needed to run " + path;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "lost " + path;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return path + " failed";
    return std::string();
}
