#pragma once
// Steps shared by the tests that drive the real game through its title: a
// content folder offering the demo campaign alone, and the wait for a menu
// of some class to stand settled on top.

#include "game/GameHarness.h"

#include "menus/NMenuMgr.h"
#include "support/TempUserFolder.h"

#include <filesystem>
#include <string>

// A folder in the user's folder holding everything the build wrote, but of
// its campaign files only the demo: New Game goes straight to the
// difficulty. Answers the folder with its closing slash.
inline std::string DemoAloneContent(const TempUserFolder& user)
{
    namespace fs = std::filesystem;
    const fs::path folder = user.Path("demo-alone");
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(GRISUM_CONTENT_DIR))
    {
        if (entry.path().extension() != ".gam" || entry.path().filename() == "demo.gam")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    return folder.string() + "/";
}

// The top menu as that class, or null.
template <class T> T* TopAs()
{
    NMenuMgr* const mgr = NMenuMgr::Existing();
    return mgr != nullptr ? dynamic_cast<T*>(mgr->TopMenu()) : nullptr;
}

// Steps frames until a menu of that class is on top, takes input and no
// fade, slide or queued request runs; null when none did within frames.
template <class T> T* StepUntilTop(GameHarness& harness, int frames = 240)
{
    NMenuMgr* const mgr = NMenuMgr::Existing();
    for (int i = 0; i < frames; ++i)
    {
        T* const top = TopAs<T>();
        if (top != nullptr && mgr->FadeState == MenuState_Idle && mgr->MessageQueue.count == 0 &&
            mgr->AcceptingInput())
            return top;
        harness.Step(1);
    }
    return nullptr;
}
