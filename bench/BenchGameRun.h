#pragma once
// The program around a benchmark that runs inside a game's own loop: a
// fresh per-user folder whose "Config.ini" holds the given preferences (the
// window size among them), the content folder the build writes, and the
// game object run once; its fixed steps run the benchmarks.

#include "core/NCore.h"
#include "content/NStreamMgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A new per-user folder for the product with the preferences file's text;
// false when no folder could be made.
inline bool PrepareBenchUserFolder(const char* product, const std::string& config)
{
    char pattern[] = "/tmp/grisum-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    setenv("XDG_DATA_HOME", pattern, 1);
    const std::filesystem::path folder = std::filesystem::path(pattern) / "Grisum Team" / product / "Config";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Config.ini") << config;
    return true;
}

// Runs game (made here, kept in the given pointer while it runs) with the
// benchmark library's arguments; the game's exit status.
template <class Game>
int RunBenchGame(int argc, char** argv, const char* product, const std::string& config, Game*& game)
{
    benchmark::Initialize(&argc, argv);
    if (!PrepareBenchUserFolder(product, config))
        return 1;
    NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
    game = new Game();
    NCore::Instance = game;
    const int result = game->run(nullptr, nullptr, "", 1);
    delete game;
    game = nullptr;
    NCore::Instance = nullptr;
    benchmark::Shutdown();
    return result;
}
