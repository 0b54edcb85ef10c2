#pragma once
// NLogicApplicator: the ordered list of action callbacks that the logic core
// offers every action line to. The application registers its action table at
// start-up; a game may add more. The first callback that handles a line wins.

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class NLogicApplicator
{
public:
    // Handles one action line: tag is token 0 interned without case, tokens the
    // whole line (tag included). Returns true when it handled the line.
    using ActionCallback = bool (*)(const NHashedString& tag, const NUtilVector<NString>& tokens,
                                    NHandle self, NHandle other);

    // The callbacks in registration order; null entries are skipped.
    static NUtilVector<ActionCallback> ActionCallbacks;

    NLogicApplicator() = default;
    ~NLogicApplicator() = default;

    // Appends callback; a callback added twice is asked twice.
    static void AddActionCallback(ActionCallback callback);

    // Offers the line to each callback in order until one handles it; false
    // when none does. The count is read again after every call, so a callback
    // registered while a line runs is asked too.
    static bool RunAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self,
                          NHandle other);
};
