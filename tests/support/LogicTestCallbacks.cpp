/*
 * Implements the logic tests' action and creation callbacks, the set-up that installs them, and
 * helpers for entity variables. Action lines resolve their entity token against self and other,
 * then a logic core operation runs on that entity's handle. Creation tags add one of three
 * components. Installing clears the callback lists and deferred queues first, so nothing an
 * earlier test left behind takes part.
 */
#include "LogicTestCallbacks.h"

#include <strings.h>

#include "components/NGUIDComponent.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinedComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

namespace logic_test
{
namespace
{
using VariableOperation = bool (*)(NHandle, NHashedString, const GenericData&);

// "tag ENTITY NAME VALUE": the operation on the named entity's variable.
void RunVariableLine(VariableOperation operation, const NUtilVector<NString>& tokens, NHandle self,
                     NHandle other)
{
    // Short lines and unresolved entities are dropped silently; the value token goes through
    // GetDataFromLiteralOrVariable, so it may be a literal or a variable.
    if (tokens.count < 4)
        return;
    NEntity* target = NLogicCore::ResolveEntityFromToken(NHashedString(tokens[1].c_str()), self, other);
    if (!target)
        return;
    GenericData value;
    NLogicCore::GetDataFromLiteralOrVariable(self, other, tokens[3], value);
    operation(target->GetHandle(), NHashedString(tokens[2].c_str()), value);
}
} // namespace

// Returns true for every tag it knows, even when the line was too short to act on, and false only
// for other tags.
bool TestActions(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tag == NHashedString("add") || tag == NHashedString("inc"))
        RunVariableLine(&NLogicCore::IncDataFromHandle, tokens, self, other);
    else if (tag == NHashedString("sub") || tag == NHashedString("dec"))
        RunVariableLine(&NLogicCore::DecDataFromHandle, tokens, self, other);
    else if (tag == NHashedString("set"))
        RunVariableLine(&NLogicCore::CreateSetDataFromHandle, tokens, self, other);
    else if (tag == NHashedString("delete"))
    {
        if (tokens.count < 2)
            return true;
        NEntity* target = NLogicCore::ResolveEntityFromToken(NHashedString(tokens[1].c_str()), self, other);
        // A target without a delete component is ignored; a third token beginning with "perm" in
        // any case, e.g. "Permanent", asks for a permanent deletion.
        NDeleteComponent* deletion = target ? target->GetComponent<NDeleteComponent>() : nullptr;
        if (deletion)
            deletion->TryDelete(tokens.count > 2 && strncasecmp(tokens[2].c_str(), "perm", 4) == 0);
    }
    else
        return false;
    return true;
}

// Only these three exact tags create anything; every other tag gives null.
NDefinedComponent* TestCreation(NEntity* entity, NHashedString tag)
{
    if (tag == NHashedString("Data"))
        return entity->AddComponent<NDataComponent>();
    if (tag == NHashedString("Delete"))
        return entity->AddComponent<NDeleteComponent>();
    if (tag == NHashedString("GUID"))
        return entity->AddComponent<NGUIDComponent>();
    return nullptr;
}

void InstallTestCallbacks()
{
    NString::SeedStandardSymbols();
    NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
    NLogicCore::DeferredActions.clear();
    NLogicCore::DeferredCalls.clear();
    NLogicCore::NextPassActions.clear();
    NLogicCore::NextPassCalls.clear();
    // The lists are cleared before the adds, so installing again in each test leaves exactly one
    // copy of each callback.
    NLogicApplicator::ActionCallbacks.clear();
    NDefinitionApplicator::CreationCallbacks.clear();
    NLogicApplicator::AddActionCallback(&TestActions);
    NDefinitionApplicator::AddCreationCallback(&TestCreation);
}

GenericData ReadVariable(NEntity* entity, const char* name)
{
    // A default GenericData comes back when the entity has no data component.
    GenericData value;
    if (NDataComponent* data = entity->GetComponent<NDataComponent>())
        data->GetValue(NHashedString(name), value);
    return value;
}

void WriteVariable(NEntity* entity, const char* name, const GenericData& value)
{
    NDataComponent* data = entity->AddComponent<NDataComponent>();
    data->CreateMappedValue(NHashedString(name));
    data->SetValue(NHashedString(name), value);
}
} // namespace logic_test
