#pragma once
// NWindowSub: the window class the application creates; it changes nothing
// of NWindow and is there for platforms that specialise the window.

#include "app/NWindow.h"

class NWindowSub : public NWindow
{
public:
    using NWindow::NWindow;
};
