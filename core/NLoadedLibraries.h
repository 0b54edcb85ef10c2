#pragma once
// NLoadedLibraries: keeps every shared library loaded now mapped until the
// process ends. A GL driver keeps caches that only its own globals point at;
// unloaded when SDL's video subsystem quits, they would read to the leak
// checker as leaks of a module it can no longer name, so a sanitizer build
// pins the libraries before it quits SDL.

namespace NLoadedLibraries
{
// Marks each library loaded at this moment as never to be unloaded; later
// dlclose calls (SDL's, the driver loader's) then leave it mapped.
void PinAll();
}
