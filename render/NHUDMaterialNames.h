#pragma once
// The effect, technique and textures one screen-space material class draws
// with: file names and the cache names they are shared under.

struct NHUDMaterialNames
{
    const char* effectFile;
    const char* effectCacheName;
    const char* technique;
    const char* elementTextureFile;
    const char* elementTextureCacheName;
    const char* modulationTextureFile;
    const char* modulationTextureCacheName;
};
