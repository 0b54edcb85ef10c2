// The program entry: creates the game object, runs it and deletes it.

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

    // The game object is the one application object; a plain engine-defaults
    // object that an accessor made before the entry ran gives way to it.
    delete NCore::Instance;
    NCore::Instance = new GrisumGame();
    const int result = static_cast<NBaseGame*>(NCore::Instance)->run(nullptr, nullptr, commandLine.c_str(), 1);
    delete NCore::Instance;
    NCore::Instance = nullptr;
    return result;
}
