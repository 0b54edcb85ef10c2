#pragma once
// One technique of a loaded effect, by name, with the device's handle for it.

#include "core/NHashedString.h"

class NShader;

class NTechnique
{
public:
    // Asks the renderer for the effect's technique of that name (ignoring case).
    NTechnique(NShader* owner, const char* techniqueName);

    NShader* shader = nullptr; // not owned
    NHashedString name;
    void* handle = nullptr; // not owned
};
