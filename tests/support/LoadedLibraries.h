#pragma once
// Keeps every shared library loaded now mapped until the process ends. A GL
// driver keeps caches that only its own globals point at; unloaded when SDL's
// video subsystem quits, they would read as leaks of an unknown module.

namespace LoadedLibraries
{
void Pin();
}
