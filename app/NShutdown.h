#pragma once
// NShutdown: the process tear-down, done by its constructor. It deletes the
// engine singletons in a fixed order and then quits SDL.

class NShutdown
{
public:
    static NShutdown* Instance;

    // The menu manager lives in a layer above this one, which installs its
    // tear-down here; it runs in the menu manager's place in the order.
    static void (*DestroyMenuMgr)();

    NShutdown();
    NShutdown(const NShutdown&) = delete;
    NShutdown& operator=(const NShutdown&) = delete;
};
