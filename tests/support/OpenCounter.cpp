/*
 * Reads the kernel's inotify queue for the descriptor made at construction. It tallies per-name
 * file openings and folder openings, which Take and TakeFolderOpenings each drain first and then
 * reset. Without a descriptor, both return -1.
 */
#include "support/OpenCounter.h"

#include <cerrno>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

OpenCounter::OpenCounter()
{
    // Non-blocking, so Drain's read returns once the queue is empty instead of waiting; on failure
    // descriptor stays negative and every later call does nothing.
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

OpenCounter::OpenCounter(const std::string& folder) : OpenCounter()
{
    if (descriptor >= 0)
        watch = inotify_add_watch(descriptor, folder.c_str(), IN_OPEN);
}

OpenCounter::~OpenCounter()
{
    if (descriptor >= 0)
        close(descriptor);
}

void OpenCounter::Drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            return; // EAGAIN: the queue is empty
        // Each record is the fixed header followed by len bytes of padded name, so the next one
        // starts at at + sizeof(inotify_event) + len.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;)
        {
            const inotify_event* const event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0)
                overflowed = true;
            // A watched folder opened is told to its own watch without a
            // name (and to its parent's, with one, counted as a file's).
            if ((event->mask & IN_OPEN) != 0 && event->len > 0)
                ++counts[event->name];
            else if ((event->mask & IN_OPEN) != 0 && (event->mask & IN_ISDIR) != 0)
                ++folderOpenings;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
}

int OpenCounter::Take(const std::string& name)
{
    if (descriptor < 0)
        return -1;
    Drain();
    // A name never seen is inserted at zero and erased again, so it reads as 0.
    const int count = counts[name];
    counts.erase(name);
    return count;
}

bool OpenCounter::WatchTree(const std::string& root)
{
    namespace fs = std::filesystem;
    if (descriptor < 0)
        return false;
    // The folders are listed before any is watched: listing opens them.
    std::vector<std::string> folders = {root};
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_directory() && !it->is_symlink())
            folders.push_back(it->path().string());
    }
    bool all = !error;
    for (const std::string& folder : folders)
    {
        // Keeps going after a failed watch, so the remaining folders are still watched while the
        // result turns false.
        watch = inotify_add_watch(descriptor, folder.c_str(), IN_OPEN);
        all = watch >= 0 && all;
    }
    return all;
}

int OpenCounter::TakeFolderOpenings()
{
    if (descriptor < 0)
        return -1;
    Drain();
    const int count = overflowed ? -1 : folderOpenings;
    folderOpenings = 0;
    overflowed = false;
    return count;
}
