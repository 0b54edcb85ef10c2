#pragma once
// Callbacks the logic tests register through the same lists the application
// fills at start-up, standing in for the engine's default tables:
//   action lines  "add|inc ENTITY NAME VALUE", "sub|dec ENTITY NAME VALUE",
//                 "set ENTITY NAME VALUE", "delete ENTITY [perm...]"
//   creation tags "Data" (NDataComponent), "Delete" (NDeleteComponent),
//                 "GUID" (NGUIDComponent)

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class GenericData;
class NDefinedComponent;
class NEntity;

namespace logic_test
{
bool TestActions(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other);
NDefinedComponent* TestCreation(NEntity* entity, NHashedString tag);

// Puts the logic where start-up leaves it, whatever earlier tests added: the
// standard symbols, the logic core as the event dispatch, no deferred action,
// and these two callbacks as the only ones registered.
void InstallTestCallbacks();

// The variable's value on the entity's data component (type 0 when missing).
GenericData ReadVariable(NEntity* entity, const char* name);
// Creates the entity's data component when needed and sets the variable.
void WriteVariable(NEntity* entity, const char* name, const GenericData& value);
} // namespace logic_test
