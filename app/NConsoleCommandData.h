#pragma once
// One console word's registry entry, and one completion candidate.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

// A console word's handler: the tokens of the line (token 0 is the word as
// typed) and a context pointer, null when the registry calls it.
using ConsoleCommandHandler = void (*)(NUtilVector<char*>& tokens, void* context);

struct ConsoleCommandData
{
    ConsoleCommandHandler handler = nullptr;
    // The argument summary shown beside the word; the null name for none.
    NHashedString usage;
    // Left out of completion unless "DevMode" is on; runs when typed in full.
    bool devOnly = false;
};

struct ConsoleCommandMatch
{
    NHashedString name;
    NHashedString usage;
};
