// A program that links the entity library and nothing above it, and never
// names the logic core: a definition event must still reach the interpreter
// and from there the registered action callbacks. With static libraries a
// logic core that installed itself from a file-scope initialiser would be
// left out here and the event would do nothing, silently.

#include "content/DefFileTestSupport.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicApplicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EventHolder : public NDefinedComponent
{
    N_RTTI_CLASS(EventHolder, NDefinedComponent)
};

std::vector<std::string> Handled;

bool RecordLine(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle, NHandle)
{
    std::string line = tag.getString() ? tag.getString() : "";
    for (uint32_t i = 1; i < tokens.count; ++i)
        line += std::string(" ") + tokens[i].c_str();
    Handled.push_back(line);
    return true;
}
} // namespace

TEST(EntityOnlyProgram, AnEventReachesTheActionCallbacks)
{
    Handled.clear();
    NLogicApplicator::ActionCallbacks.clear();
    NLogicApplicator::AddActionCallback(&RecordLine);

    NEntity entity;
    EventHolder* const holder = entity.AddComponent<EventHolder>();
    holder->ApplyDefinitionData(def_test::MakeNode(
        "Defined", {}, {def_test::MakeNode("Event", {{"Name", "Touched"}},
                                           {def_test::MakeNode("Action", {{"Text", "add Self Coins 1"}})})}));
    holder->RunEvent(NHashedString("Touched"), holder->GetHandle(), NHandle());

    EXPECT_EQ(Handled, std::vector<std::string>({"add Self Coins 1"}));
    NLogicApplicator::ActionCallbacks.clear();
}
