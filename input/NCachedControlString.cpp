/*
 * Caches one control's display text. Set records the group, the control and the bracket flag, and
 * marks the text stale only when one of them changes. GetString asks NControlConfig for the best
 * input on every call, and rebuilds the text when it is stale or when that input no longer matches
 * the stored one.
 */
#include "input/NCachedControlString.h"

#include "input/NControlConfig.h"

NCachedControlString::NCachedControlString(NHashedString group, NHashedString control, bool bracket)
{
    Set(group, control, bracket);
}

void NCachedControlString::Set(NHashedString group, NHashedString control, bool bracket)
{
    if (group == setName && control == controlName && bracket == bracketText)
        return;
    setName = group;
    controlName = control;
    bracketText = bracket;
    built = false;
}

const NString& NCachedControlString::GetString(bool* changed)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const NDefinedInput best = config->GetBestInputForControl(setName, controlName);
    // The built flag forces a first build even if the zeroed stored input happens to match the
    // best one.
    const bool rebuild = !built || !best.Matches(input);
    if (rebuild)
    {
        bool isImage = false;
        NString fresh = config->GetStringForControl(isImage, setName, controlName);
        if (isImage)
        {
            fresh = NString::ResolveMarkup(fresh);
        }
        else if (bracketText && !fresh.IsEmpty())
        {
            NString wrapped("[");
            wrapped += fresh;
            wrapped += "]";
            fresh = wrapped;
        }
        text = fresh;
        input = best;
        built = true;
    }
    if (changed != nullptr)
        *changed = rebuild;
    return text;
}
