/*
 * Deletes the controls a group owns and finds a control by name, where the lookup returns the
 * first match by position.
 */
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
    // A negative index means no match, so it maps to null.
    return index < 0 ? nullptr : controls[static_cast<uint32_t>(index)];
}

int NControlGroup::FindControlIndex(NHashedString controlName) const
{
    return FindIndexByName(controls, controlName);
}
