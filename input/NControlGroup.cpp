#include "input/NControlGroup.h"

NControlGroup::~NControlGroup()
{
    for (NNamedControl* control : controls)
        delete control;
    controls.free();
}

NNamedControl* NControlGroup::FindControl(NHashedString controlName) const
{
    const int index = FindControlIndex(controlName);
    return index < 0 ? nullptr : controls[static_cast<uint32_t>(index)];
}

int NControlGroup::FindControlIndex(NHashedString controlName) const
{
    for (uint32_t i = 0; i < controls.count; ++i)
    {
        if (controls[i]->name == controlName)
            return static_cast<int>(i);
    }
    return -1;
}
