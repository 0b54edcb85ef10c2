#pragma once
// Counts how often files of one folder are opened, as the kernel reports each
// opening (inotify), so that a test can tell a reader that opens a file once
// from one that opens it again for every step of its work; and how often the
// folders of whole trees are opened to be read, so that a test can tell a
// walk that reads a few folders from one that reads every folder below them.

#include <map>
#include <string>

class OpenCounter
{
public:
    // Watches nothing until WatchTree is called.
    OpenCounter();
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

    // Watches root and every folder below it (not through links) from now
    // on; false when one of them could not be watched.
    bool WatchTree(const std::string& root);
    // How often the folders WatchTree watches were opened since the last
    // call; -1 when the kernel's queue overflowed and some were not counted.
    int TakeFolderOpenings();

private:
    void Drain();

    int descriptor = -1;
    int watch = -1;
    std::map<std::string, int> counts;
    int folderOpenings = 0;
    bool overflowed = false;
};
