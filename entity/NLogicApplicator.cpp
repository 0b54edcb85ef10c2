/*
 * Keeps the process-wide list of action callbacks and walks it for each action line, stopping at
 * the first callback that reports it handled the line; registration only ever appends.
 */
#include "entity/NLogicApplicator.h"

NUtilVector<NLogicApplicator::ActionCallback> NLogicApplicator::ActionCallbacks;

void NLogicApplicator::AddActionCallback(ActionCallback callback)
{
    ActionCallbacks.push(callback);
}

bool NLogicApplicator::RunAction(const NHashedString& tag, const NUtilVector<NString>& tokens,
                                 NHandle self, NHandle other)
{
    for (uint32_t i = 0; i < ActionCallbacks.count; ++i)
    {
        const ActionCallback callback = ActionCallbacks.items[i];
        if (callback && callback(tag, tokens, self, other))
            return true;
    }
    return false;
}
