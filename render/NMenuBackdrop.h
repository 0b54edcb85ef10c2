#pragma once
// The band behind open menus: the console band's shape, black throughout,
// half see-through at the top and a quarter see-through at its far edge.

#include "render/NConsoleBackdrop.h"

class NMenuBackdrop : public NConsoleBackdrop
{
public:
    NMenuBackdrop();
    ~NMenuBackdrop() override = default;
};
