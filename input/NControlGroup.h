#pragma once
// NControlGroup: a named group of controls that are ticked together, either
// once per frame or once per game step, with the flags that decide who may
// rebind them and whether a subroutine can block them.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "input/NNamedControl.h"

// The position of the first item of that name in a list of named items, or -1.
template <class T>
int FindIndexByName(const NUtilVector<T*>& list, NHashedString name)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (list[i]->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

class NControlGroup
{
public:
    NControlGroup() = default;
    // Deletes the group's controls.
    ~NControlGroup();
    NControlGroup(const NControlGroup&) = delete;
    NControlGroup& operator=(const NControlGroup&) = delete;

    // The first control of that name, or null.
    NNamedControl* FindControl(NHashedString controlName) const;
    // Its position in the group, or -1.
    int FindControlIndex(NHashedString controlName) const;

    // Not counted among the visible groups nor listed by the controls menu.
    bool hidden = false;
    NHashedString name;
    // Owned, in registration order.
    NUtilVector<NNamedControl*> controls;
    // Answers nothing while a subroutine blocks input.
    bool blockable = false;
    // The player may rebind its controls (in developer mode any group is).
    bool rebindable = false;
    // Ticked once per frame on engine time; otherwise once per game step.
    bool engineTick = false;
};
