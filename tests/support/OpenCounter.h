#pragma once
// Counts how often files of one folder are opened, as the kernel reports each
// opening (inotify), so that a test can tell a reader that opens a file once
// from one that opens it again for every step of its work.

#include <map>
#include <string>

class OpenCounter
{
public:
    // Watches the folder (a path ending in '/' or not) from now on.
    explicit OpenCounter(const std::string& folder);
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // False when the watch could not be set up.
    bool IsWatching() const { return watch >= 0; }
    // The openings of the file named (a bare name in the folder) since the
    // last call, every name's count read from the kernel's queue.
    int Take(const std::string& name);

private:
    void Drain();

    int descriptor = -1;
    int watch = -1;
    std::map<std::string, int> counts;
};
