// The program entry: gets the game object, runs it and deletes it.

#include "game/GrisumGame.h"

#include "core/NString.h"

int main(int argc, char** argv)
{
    // Start-up switches ("TestLoc") come from the process arguments.
    NString commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += " ";
        commandLine += argv[i];
    }

    GrisumGame* const game = GrisumGame::GetInstance();
    if (game == nullptr)
        return 1;
    const int result = game->run(nullptr, nullptr, commandLine.c_str(), 1);
    delete game;
    NCore::Instance = nullptr;
    return result;
}
