/*
 * Keeps the registry of named controls, their bound inputs and the per-tick values that callers
 * query. Groups own their controls, and each control owns its input list. Registration fills these
 * lists, the binding methods edit the input lists, and LoadControlFile resets to the defaults
 * before laying a parsed bindings file over them. Each Tick reads raw states for the groups of its
 * kind in one pass, evaluates them in a second pass, and on game-fixed ticks reshapes the four
 * controls of each 2D control into one vector. The shared `taken` set hides presses claimed by a
 * taker from every control until they are let go.
 */
#include "input/NControlConfig.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/NCore.h"
#include "core/NLogger.h"
#include "entity/NDialogTextExpansion.h"
#include "input/NControlBindingsFile.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"

// Set lazily by GetInstance and cleared again both by DestroyInstance and by the destructor of the
// instance it points to.
NControlConfig* NControlConfig::Instance = nullptr;

namespace
{
// The hook asks GetInstance on each call instead of holding an object, so it always answers with
// the current configuration.
NString DialogControlText(bool& isImage, NHashedString group, NHashedString control)
{
    return NControlConfig::GetInstance()->GetStringForControl(isImage, group, control);
}

// With no core yet, input counts as unblocked, so blockable groups still answer queries.
bool InputBlocked()
{
    const NCore* const core = NCore::GetInstance();
    return core != nullptr && core->IsBlockingInput();
}

// Gives the phrase for the note on the kept copy of a refused file. Loaded never reaches here,
// because the caller applies the file instead, so the default case stands for Damaged.
const char* RefusalReason(NControlBindingsFile::Result result)
{
    switch (result)
    {
    case NControlBindingsFile::Result::OtherFormat:
        return "is in another format";
    case NControlBindingsFile::Result::OtherVersion:
        return "has another version";
    case NControlBindingsFile::Result::OtherEngine:
        return "was written by another engine";
    default:
        return "is damaged";
    }
}

// Engine-tick groups run only on TickGroup_Engine ticks and all other groups only on
// TickGroup_GameFixed ticks. Any other kind value matches no group.
bool TakesPart(const NControlGroup& group, unsigned char kind)
{
    return group.engineTick ? kind == TickGroup_Engine : kind == TickGroup_GameFixed;
}
} // namespace

// The first call builds the configuration. After DestroyInstance, the next call builds a fresh,
// empty one.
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
    // The choice depends on the input handler's state at construction, so the handler must already
    // exist.
    SetDefaultPrimaryDevice();
    // The dialog text sits below this layer and asks through this hook.
    NDialogTextExpansion::ControlText = &DialogControlText;
}

NControlConfig::~NControlConfig()
{
    // The hook is cleared only while it still points at this file's function, so a hook installed
    // by other code is left alone.
    if (NDialogTextExpansion::ControlText == &DialogControlText)
        NDialogTextExpansion::ControlText = nullptr;
    // The vectors hold owning raw pointers: each object is deleted before the storage is freed.
    for (NControlGroup* group : groups)
        delete group;
    for (NControl2D* control : controls2D)
        delete control;
    for (NMutualInputRule* rule : mutualInputRules)
        delete rule;
    groups.free();
    controls2D.free();
    mutualInputRules.free();
    // A configuration made directly, not through GetInstance, leaves Instance untouched.
    if (Instance == this)
        Instance = nullptr;
}

void NControlConfig::SetDefaultPrimaryDevice()
{
    const NInputHandler* const handler = NInputHandler::GetInstance();
    // Controller mode wins over an open joystick, and keyboard and mouse is the fallback.
    if (handler->controllerMode)
        primaryDevice = HighLevelDevice_GameController;
    else if (NInputHandler::sJoystick != nullptr)
        primaryDevice = HighLevelDevice_Joystick;
    else
        primaryDevice = HighLevelDevice_KeyboardMouse;
}

// ---- Registration ------------------------------------------------------------

NControlGroup* NControlConfig::RegisterGroup(NHashedString name, bool blockable, bool rebindable, bool engineTick,
                                             bool hidden)
{
    // A duplicate group name returns null and leaves the existing group's flags unchanged.
    if (GetGroup(name) != nullptr)
        return nullptr;
    NControlGroup* const group = new NControlGroup();
    group->name = name;
    group->blockable = blockable;
    group->rebindable = rebindable;
    group->engineTick = engineTick;
    group->hidden = hidden;
    groups.push(group);
    return group;
}

NNamedControl* NControlConfig::RegisterControl(NHashedString groupName, NHashedString name, bool hidden)
{
    NControlGroup* const group = GetGroup(groupName);
    // Both a missing group and a control name already in the group give null, with nothing added.
    if (group == nullptr || group->FindControl(name) != nullptr)
        return nullptr;
    NNamedControl* const control = new NNamedControl();
    control->name = name;
    control->hidden = hidden;
    group->controls.push(control);
    return control;
}

NControl2D* NControlConfig::RegisterControl2D(NHashedString group, NHashedString c1, NHashedString c2,
                                              NHashedString c3, NHashedString c4)
{
    // Only the group is checked here. The four control names are resolved on every Tick2D call.
    if (GetGroup(group) == nullptr)
        return nullptr;
    NControl2D* const control = new NControl2D();
    control->group = group;
    control->controls[0] = c1;
    control->controls[1] = c2;
    control->controls[2] = c3;
    control->controls[3] = c4;
    controls2D.push(control);
    return control;
}

NMutualInputRule* NControlConfig::RegisterMutualInputRule(NHashedString group,
                                                          const NUtilVector<NHashedString>& controls)
{
    if (GetGroup(group) == nullptr)
        return nullptr;
    NMutualInputRule* const rule = new NMutualInputRule();
    rule->group = group;
    // The rule keeps its own copy of the control list.
    rule->controls = controls;
    mutualInputRules.push(rule);
    return rule;
}

// ---- Bindings ------------------------------------------------------------------

void NControlConfig::AddInputForControl(NHashedString group, NHashedString control, const NDefinedInput& input)
{
    NNamedControl* const target = FindControl(group, control);
    if (target == nullptr)
        return;
    // This runs before the push and also visits the target itself, because shared is false for its
    // own name. An input the control already holds is therefore removed and re-added at the end
    // rather than duplicated.
    RemoveInputFromAnyControlsInGroup(group, control, input);
    target->inputs.push(input);
}

void NControlConfig::RemoveInputFromAnyControlsInGroup(NHashedString groupName, NHashedString control,
                                                       const NDefinedInput& input)
{
    const NControlGroup* const group = GetGroup(groupName);
    if (group == nullptr)
        return;
    for (NNamedControl* other : group->controls)
    {
        // Only rules registered for this same group can let another control keep the input. For
        // example, if a rule allows Fire and Jump to share inputs, binding Space to Fire leaves
        // Space on Jump as well.
        const bool shared = other->name != control &&
                            std::any_of(mutualInputRules.begin(), mutualInputRules.end(),
                                        [&](const NMutualInputRule* rule) {
                                            return rule->group == groupName && rule->Allows(control, other->name);
                                        });
        if (shared)
            continue;
        NInputControl& inputs = other->inputs;
        // Walking from the end keeps the indices still to be visited valid after an erase. For
        // example, with count 3, erasing index 2 leaves indices 1 and 0 to check next.
        for (uint32_t i = inputs.count; i > 0; --i)
        {
            if (inputs[i - 1].Matches(input))
                inputs.erase(i - 1, 1);
        }
    }
}

void NControlConfig::RemoveAllInputsFromControlInGroup(NHashedString group, NHashedString control)
{
    if (NNamedControl* const target = FindControl(group, control))
        target->inputs.clear();
}

void NControlConfig::RemoveAllInputs(bool rebindableOnly)
{
    for (NControlGroup* group : groups)
    {
        // With rebindableOnly set, groups the controls menu cannot rebind keep their inputs.
        if (rebindableOnly && !group->rebindable)
            continue;
        for (NNamedControl* control : group->controls)
            control->inputs.clear();
    }
}

void NControlConfig::ClearAll()
{
    RemoveAllInputs(true);
}

void NControlConfig::ResetToDefaults()
{
    // Clearing first means the defaults are bound into empty lists, not added to whatever was
    // bound before.
    RemoveAllInputs(false);
    if (NCore* const core = NCore::GetInstance())
        core->SetUpDefaultControlBindings();
}

bool NControlConfig::SaveControlFile(const char* path)
{
    // Every save result other than NotSaved counts as success.
    return userFile.Save(path, NControlBindingsFile::Write(*this)) != NUserFile::SaveResult::NotSaved;
}

void NControlConfig::LoadControlFile(const char* path)
{
    RemoveAllInputs(false);
    if (NCore* const core = NCore::GetInstance())
        core->SetUpDefaultControlBindings();
    // A null or empty path leaves just the defaults, with no file read or written.
    if (path == nullptr || *path == '\0')
        return;

    std::string data;
    switch (userFile.Read(path, data))
    {
    case NUserFile::ReadResult::Missing:
        // A fresh installation gets a file holding the defaults.
        SaveControlFile(path);
        // Kept means the file exists but could not be read; returning leaves the defaults in
        // force.
        return;
    case NUserFile::ReadResult::Kept:
        return;
    case NUserFile::ReadResult::Read:
        break;
    }

    // Parse collects everything into the local file object before ApplyTo runs, so a refused file
    // never touches the defaults just bound.
    NControlBindingsFile file;
    const NControlBindingsFile::Result result =
        file.Parse(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    if (result == NControlBindingsFile::Result::Loaded)
    {
        file.ApplyTo(*this);
        return;
    }
    // The file is replaced by the bindings in force at shutdown, so the
    // player's refused file is kept beside it first.
    userFile.KeepRefused(path, data, (NString(RefusalReason(result)) + "; the defaults apply").c_str());
}

// ---- Per tick --------------------------------------------------------------------

void NControlConfig::Tick(float dt, float time, unsigned char kind)
{
    // The device is compared after both passes, so a change made anywhere during this call is
    // reported once.
    const EHighLevelDevice before = primaryDevice;
    // Taken presses whose inputs are released now are freed first, so a new press of the same
    // input is read this tick.
    taken.LetGoReleased(NInputHandler::GetInstance()->current);
    for (NControlGroup* group : groups)
    {
        if (!TakesPart(*group, kind))
            continue;
        const bool menus = IsMenusGroup(*group);
        for (NNamedControl* control : group->controls)
        {
            // Presses in `taken` are excluded. heldInputs records which inputs held the control,
            // for HeldOnlyByTaken.
            control->rawValue = control->inputs.GetState(false, control->active, control->mouseMotion, primaryDevice,
                                                         time, &taken, &control->heldInputs, menus);
            // The repeat timer counts down only on ticks of the group's own kind and stops at
            // zero, where IsRepeating treats it as due.
            control->repeatTimer = std::max(0.0f, control->repeatTimer - dt);
        }
    }
    // Evaluate runs in a separate pass, after every control of this kind has its raw value for the
    // tick.
    for (NControlGroup* group : groups)
    {
        if (!TakesPart(*group, kind))
            continue;
        for (NNamedControl* control : group->controls)
            control->Evaluate(dt, time);
    }
    // 2D controls run only on game-fixed ticks and after Evaluate, so they overwrite the values
    // Evaluate gave their four controls.
    if (kind == TickGroup_GameFixed)
    {
        for (NControl2D* control2D : controls2D)
            Tick2D(*control2D, dt, time);
    }
    if (primaryDevice != before)
    {
        if (NCore* const core = NCore::GetInstance())
            core->OnPrimaryDeviceChanged(before, primaryDevice);
    }
}

void NControlConfig::Tick2D(NControl2D& control2D, float dt, float time)
{
    // If any of the four controls is missing, the function returns and their values from Evaluate
    // stand.
    NNamedControl* c[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        c[i] = FindControl(control2D.group, control2D.controls[i]);
        if (c[i] == nullptr)
            return;
    }
    NControlRamp& ramp = control2D.ramp;
    const bool anyActive = c[0]->active || c[1]->active || c[2]->active || c[3]->active;
    const bool anyMouse = c[0]->mouseMotion || c[1]->mouseMotion || c[2]->mouseMotion || c[3]->mouseMotion;
    // With none of the four active, or any of them moved by the mouse, the ramp stops and
    // Evaluate's values are kept.
    if (!anyActive || anyMouse)
    {
        ramp.Stop();
        return;
    }

    // c[2] and c[3] are the positive and negative x halves, and c[1] and c[0] the positive and
    // negative y halves. Raw values of 0.6 right and 0.8 up give x 0.6, y 0.8 and squared 1.0.
    const float x = c[2]->rawValue - c[3]->rawValue;
    const float y = c[1]->rawValue - c[0]->rawValue;
    const float squared = x * x + y * y;
    const float length = std::sqrt(squared);
    const float inverse = 1.0f / length;
    // A zero length makes the inverse infinite, so the scale falls to 0 and the direction becomes
    // (0, 0) instead of non-finite.
    const float scale = inverse <= FLT_MAX ? inverse : 0.0f;
    const float dirX = x * scale;
    const float dirY = y * scale;
    // Inside the unit circle the magnitude is the length. Outside it, it is the unit direction's
    // length, 1, so full diagonal raws of (1, 1) give magnitude 1 rather than about 1.414.
    const float magnitude = squared <= 1.0f ? length : std::sqrt(dirX * dirX + dirY * dirY);

    // Turn is the dot product of the last and new directions. Going from (1, 0) to (-1, 0) gives
    // -1, and if that is below reversalThreshold the ramp restarts. The new direction is stored
    // even when it is zero.
    const float turn = control2D.lastDirectionX * dirX + control2D.lastDirectionY * dirY;
    if (turn < control2D.reversalThreshold || magnitude < 0.0001f)
        ramp.Stop();
    control2D.lastDirectionX = dirX;
    control2D.lastDirectionY = dirY;

    ramp.Advance(magnitude, dt, time);
    // The shaped magnitude is split back into four non-negative halves, each scaled by its own
    // control's curveScale. For example, vy 0.8 gives c[1] 0.8 times its curveScale and c[0] zero.
    const float m = ramp.Shape(magnitude);
    const float vx = dirX * m;
    const float vy = dirY * m;
    c[0]->value = std::max(-vy, 0.0f) * c[0]->curveScale;
    c[1]->value = std::max(vy, 0.0f) * c[1]->curveScale;
    c[2]->value = std::max(vx, 0.0f) * c[2]->curveScale;
    c[3]->value = std::max(-vx, 0.0f) * c[3]->curveScale;
}

// ---- Presses and their takers -------------------------------------------------------

bool NControlConfig::TakePress(const NDefinedInput& input, NPressTaker taker)
{
    // When Take refuses, no control is released.
    if (!taken.Take(input, taker, NInputHandler::GetInstance()->current))
        return false;
    // Controls ticked before the take still hold its value: those it alone
    // held let go now, so that nothing later in the frame reads an edge in it.
    for (NControlGroup* group : groups)
    {
        const bool menus = IsMenusGroup(*group);
        for (NNamedControl* control : group->controls)
        {
            if (HeldOnlyByTaken(*control, menus))
                control->Release();
        }
    }
    return true;
}

void NControlConfig::TakeHeldPresses(NHashedString group, NPressTaker taker)
{
    const NControlGroup* const found = GetGroup(group);
    if (found == nullptr)
        return;
    const NInputHandler* const handler = NInputHandler::GetInstance();
    for (const NNamedControl* control : found->controls)
    {
        for (const NDefinedInput& input : control->inputs)
        {
            // An input pressed at both the previous and the current poll has been held since
            // before this frame. A press that is new this poll stays free.
            if (NTakenPresses::IsPressed(input, handler->previous) && NTakenPresses::IsPressed(input, handler->current))
                TakePress(input, taker);
        }
    }
}

void NControlConfig::TakeControlPress(NHashedString group, NHashedString control, NPressTaker taker)
{
    // Inputs not pressed now are simply refused by TakePress.
    const NNamedControl* const named = FindControl(group, control);
    if (named == nullptr)
        return;
    // Taking releases controls, this one too; the inputs stay as they are.
    for (const NDefinedInput& input : named->inputs)
        TakePress(input, taker);
}

bool NControlConfig::PressedWithAlt(NHashedString group, NHashedString control) const
{
    const NNamedControl* const named = FindControl(group, control);
    if (named == nullptr)
        return false;
    const NInputHandler* const handler = NInputHandler::GetInstance();
    bool pressed = false;
    for (const NDefinedInput& input : named->inputs)
    {
        // Only inputs that went down at this poll count.
        if (!NTakenPresses::IsPressed(input, handler->current) || NTakenPresses::IsPressed(input, handler->previous))
            continue;
        const NPressDecision decided = handler->ShownPress(input);
        // An event's modifiers win. A press no event reported falls back to whether Alt is held at
        // the current poll.
        const bool alt = decided.fromEvent ? (decided.modifiers & KMOD_ALT) != 0 : handler->current.AltHeld();
        // One new press without Alt makes the whole answer false, even when others had Alt.
        if (!alt)
            return false;
        pressed = true;
    }
    return pressed;
}

NPressTaker NControlConfig::GetPressTaker(const NDefinedInput& input) const
{
    return taken.TakerOf(input, NInputHandler::GetInstance()->current);
}

bool NControlConfig::IsBoundTo(NHashedString group, NHashedString control, const NDefinedInput& input) const
{
    const NNamedControl* const named = FindControl(group, control);
    return named != nullptr && std::any_of(named->inputs.begin(), named->inputs.end(),
                                           [&input](const NDefinedInput& bound) { return bound.Matches(input); });
}

bool NControlConfig::IsMenusGroup(const NControlGroup& group)
{
    // Groups are matched by their hashed name.
    return group.name == NEngineControls::Menus();
}

bool NControlConfig::HeldOnlyByTaken(const NNamedControl& control, bool menusControl) const
{
    const uint64_t held = control.heldInputs;
    // Zero means the control was not held at all. The HeldBeyond bit marks a hold that no
    // per-input bit accounts for, so taking presses cannot clear it.
    if (held == 0 || (held & NInputControl::HeldBeyond) != 0)
        return false;
    const CompleteInputState& now = NInputHandler::GetInstance()->current;
    // Each low bit i stands for input i, and only the first 63 inputs have bits. For example, held
    // 0b101 requires inputs 0 and 2 both to be kept from this control by taken presses.
    for (uint32_t i = 0; i < control.inputs.count && i < 63; ++i)
    {
        if ((held >> i & 1u) != 0 && !taken.KeepsFrom(control.inputs[i], now, menusControl))
            return false;
    }
    return true;
}

// ---- Queries ----------------------------------------------------------------------

const NNamedControl* NControlConfig::QueryControl(NHashedString groupName, NHashedString control) const
{
    const NControlGroup* const group = GetGroup(groupName);
    // A blockable group answers as missing while the core blocks input, so every query gives 0 or
    // false.
    if (group == nullptr || (group->blockable && InputBlocked()))
        return nullptr;
    return group->FindControl(control);
}

float NControlConfig::GetValue(NHashedString group, NHashedString control) const
{
    const NNamedControl* const c = QueryControl(group, control);
    return c != nullptr ? c->value : 0.0f;
}

bool NControlConfig::IsDown(NHashedString group, NHashedString control, float threshold) const
{
    const NNamedControl* const c = QueryControl(group, control);
    return c != nullptr && c->value >= threshold;
}

bool NControlConfig::IsUp(NHashedString group, NHashedString control, float threshold) const
{
    const NNamedControl* const c = QueryControl(group, control);
    return c != nullptr && c->previousValue < threshold;
}

bool NControlConfig::IsDownEdge(NHashedString group, NHashedString control, float threshold) const
{
    const NNamedControl* const c = QueryControl(group, control);
    return c != nullptr && c->value >= threshold && c->previousValue < threshold;
}

bool NControlConfig::IsUpEdge(NHashedString group, NHashedString control, float threshold) const
{
    const NNamedControl* const c = QueryControl(group, control);
    return c != nullptr && c->value < threshold && c->previousValue >= threshold;
}

bool NControlConfig::IsRepeating(NHashedString group, NHashedString control)
{
    // The timer is the control's own; the lookup is shared with the other queries.
    NNamedControl* const c = const_cast<NNamedControl*>(QueryControl(group, control));
    if (c == nullptr)
        return false;
    // On the tick the value first crosses the threshold, this returns true and arms the longer
    // first delay. Afterwards, each time Tick has run the timer down to zero, it returns true and
    // arms the shorter delay. For example, dt 0.1 gives the next true four ticks after the press.
    if (c->value >= RepeatThreshold && c->previousValue < RepeatThreshold)
    {
        c->repeatTimer = RepeatFirstDelay;
        return true;
    }
    if (c->value >= RepeatThreshold && c->repeatTimer <= 0.0f)
    {
        c->repeatTimer = RepeatNextDelay;
        return true;
    }
    return false;
}

// ---- Directory ------------------------------------------------------------------

NControlGroup* NControlConfig::GetGroup(NHashedString group) const
{
    const int index = FindGroupIndex(group);
    // FindGroupIndex gives a negative index for a missing name.
    return index < 0 ? nullptr : groups[static_cast<uint32_t>(index)];
}

int NControlConfig::FindGroupIndex(NHashedString group) const
{
    return FindIndexByName(groups, group);
}

int NControlConfig::FindControlIndex(NHashedString group, NHashedString control) const
{
    const NControlGroup* const g = GetGroup(group);
    return g != nullptr ? g->FindControlIndex(control) : -1;
}

NNamedControl* NControlConfig::FindControl(NHashedString group, NHashedString control) const
{
    const NControlGroup* const g = GetGroup(group);
    return g != nullptr ? g->FindControl(control) : nullptr;
}

NInputControl* NControlConfig::GetControl(NHashedString group, NHashedString control) const
{
    NNamedControl* const c = FindControl(group, control);
    return c != nullptr ? &c->inputs : nullptr;
}

NHashedString NControlConfig::GetGroupName(int index) const
{
    // Negative or too-large indices give gNullStr.
    if (index < 0 || static_cast<uint32_t>(index) >= groups.count)
        return gNullStr;
    return groups[static_cast<uint32_t>(index)]->name;
}

NHashedString NControlConfig::GetControlName(NHashedString group, int index) const
{
    const NControlGroup* const g = GetGroup(group);
    if (g == nullptr || index < 0 || static_cast<uint32_t>(index) >= g->controls.count)
        return gNullStr;
    return g->controls[static_cast<uint32_t>(index)]->name;
}

bool NControlConfig::GetNextGroup(NControlGroup*& out, int& index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= groups.count)
        return false;
    out = groups[static_cast<uint32_t>(index)];
    return true;
}

bool NControlConfig::GetNextControl(NHashedString group, NNamedControl*& out, int& index) const
{
    const NControlGroup* const g = GetGroup(group);
    if (g == nullptr || index < 0 || static_cast<uint32_t>(index) >= g->controls.count)
        return false;
    out = g->controls[static_cast<uint32_t>(index)];
    return true;
}

int NControlConfig::GetNumGroups() const
{
    return static_cast<int>(groups.count);
}

int NControlConfig::GetNumControls(NHashedString group) const
{
    const NControlGroup* const g = GetGroup(group);
    return g != nullptr ? static_cast<int>(g->controls.count) : 0;
}

int NControlConfig::GetNumVisibleGroups() const
{
    // Hidden groups are left out of the count.
    return static_cast<int>(
        std::count_if(groups.begin(), groups.end(), [](const NControlGroup* g) { return !g->hidden; }));
}

int NControlConfig::GetNumVisibleControls(NHashedString group) const
{
    const NControlGroup* const g = GetGroup(group);
    if (g == nullptr)
        return 0;
    return static_cast<int>(std::count_if(g->controls.begin(), g->controls.end(),
                                           [](const NNamedControl* c) { return !c->hidden; }));
}

bool NControlConfig::AreAllControlsBoundInGroup(NHashedString group) const
{
    const NControlGroup* const g = GetGroup(group);
    if (g == nullptr)
        return true;
    // all_of is true for an empty group, as for a missing one above.
    return std::all_of(g->controls.begin(), g->controls.end(),
                       [](const NNamedControl* c) { return c->inputs.count > 0; });
}

bool NControlConfig::IsGroupRebindable(NHashedString group) const
{
    const NControlGroup* const g = GetGroup(group);
    if (g == nullptr)
        return false;
    const NCore* const core = NCore::GetInstance();
    // Developer mode makes any existing group rebindable, whatever its own flag says.
    return g->rebindable || (core != nullptr && core->devMode);
}

// ---- Display ------------------------------------------------------------------------

NDefinedInput NControlConfig::GetBestInputForControl(NHashedString group, NHashedString control) const
{
    const NNamedControl* const c = FindControl(group, control);
    // A missing control gives a default-constructed input.
    return c != nullptr ? c->inputs.GetBestInput(primaryDevice) : NDefinedInput();
}

NString NControlConfig::GetStringForControl(bool& isImage, NHashedString group, NHashedString control) const
{
    const NNamedControl* const c = FindControl(group, control);
    if (c == nullptr || c->inputs.count == 0)
    {
        isImage = false;
        return NString();
    }
    EHighLevelDevice device = primaryDevice;
    const NCore* const core = NCore::GetInstance();
    // A demo setting of zero or below keeps the primary device.
    if (core != nullptr && core->demoMode && core->demoModeHLD > 0)
        device = static_cast<EHighLevelDevice>(core->demoModeHLD);
    return c->inputs.GetBestInput(device).GetDisplayText(isImage);
}

NString NControlConfig::GetInputStateString(bool&) const
{
    NString listing;
    // The buffer holds only the formatted value, since names are appended separately; snprintf
    // truncates to fit.
    char line[80];
    for (const NControlGroup* group : groups)
    {
        const char* const groupText = group->name.getString();
        for (const NNamedControl* control : group->controls)
        {
            // Names are data: they are appended, never used as a format.
            listing += groupText != nullptr ? groupText : "";
            listing += ".";
            const char* const controlText = control->name.getString();
            listing += controlText != nullptr ? controlText : "";
            // A value of 0.5 formats as ": 0.5000 (".
            snprintf(line, sizeof(line), ": %.4f (", static_cast<double>(control->value));
            listing += line;
            listing += ")\n";
        }
    }
    return listing;
}
