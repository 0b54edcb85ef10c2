#include "input/NControlConfig.h"

#include "entity/NDialogTextExpansion.h"

NControlConfig* NControlConfig::Instance = nullptr;

namespace
{
NString DialogControlText(bool& isImage, NHashedString set, NHashedString control)
{
    return NControlConfig::GetInstance()->GetStringForControl(isImage, set, control);
}
} // namespace

NControlConfig* NControlConfig::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NControlConfig();
    return Instance;
}

void NControlConfig::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NControlConfig::NControlConfig()
{
    // The dialog text sits below this layer and asks through this hook.
    NDialogTextExpansion::ControlText = &DialogControlText;
}

NControlConfig::~NControlConfig()
{
    if (NDialogTextExpansion::ControlText == &DialogControlText)
        NDialogTextExpansion::ControlText = nullptr;
    if (Instance == this)
        Instance = nullptr;
}

// No control set is known yet, so no control has a bound input to show.
NString NControlConfig::GetStringForControl(bool& isImage, NHashedString, NHashedString)
{
    isImage = false;
    return NString();
}

int32_t NControlConfig::GetBestInputForControl(NHashedString, NHashedString)
{
    return NoInput;
}

NCachedControlString::NCachedControlString(NHashedString set, NHashedString control, bool bracketText)
{
    Set(set, control, bracketText);
}

void NCachedControlString::Set(NHashedString set, NHashedString control, bool bracket)
{
    if (set == setName && control == controlName && bracket == bracketText)
        return;
    setName = set;
    controlName = control;
    bracketText = bracket;
    built = false;
}

const NString& NCachedControlString::GetString(bool* changed)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const int32_t best = config->GetBestInputForControl(setName, controlName);
    const bool rebuild = !built || best != input;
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
