#include "support/OpenCounter.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

OpenCounter::OpenCounter(const std::string& folder)
{
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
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
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;)
        {
            const inotify_event* const event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) != 0 && event->len > 0)
                ++counts[event->name];
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
}

int OpenCounter::Take(const std::string& name)
{
    if (descriptor < 0)
        return -1;
    Drain();
    const int count = counts[name];
    counts.erase(name);
    return count;
}
