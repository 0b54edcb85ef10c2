#pragma once
// Builds a screen-space material of a class that names its effect and
// textures (a static `Names` record) and loads them.

#include "render/NDefaultHUDMaterial.h"

class NHUDMaterialFactory
{
public:
    // The caller owns the material.
    template <class T>
    static T* BuildHUDMaterial()
    {
        T* const material = new T();
        material->SetNames(T::Names);
        material->Init();
        return material;
    }
};
