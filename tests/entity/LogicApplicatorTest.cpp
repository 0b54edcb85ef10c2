/*
 * Checks how the static action-callback list answers one line. Callbacks are asked in the order
 * they were added, the walk stops at the first one that returns true, and a callback added during
 * the walk is reached in that same walk. The file-level Calls, SeenSelf and SeenOther record what
 * each callback saw.
 */
#include "entity/NLogicApplicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Calls;
NHandle SeenSelf;
NHandle SeenOther;

bool Declines(const NHashedString&, const NUtilVector<NString>&, NHandle, NHandle)
{
    Calls.push_back("declines");
    return false;
}

bool TakesGo(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    Calls.push_back("takes " + std::string(tokens.count ? tokens[0].c_str() : ""));
    SeenSelf = self;
    SeenOther = other;
    return tag == NHashedString("go");
}

bool Late(const NHashedString&, const NUtilVector<NString>&, NHandle, NHandle)
{
    Calls.push_back("late");
    return true;
}

// Registers another callback while a line runs; the walk reaches it.
bool RegistersLate(const NHashedString&, const NUtilVector<NString>&, NHandle, NHandle)
{
    Calls.push_back("registers");
    NLogicApplicator::AddActionCallback(&Late);
    return false;
}

class LogicApplicatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback list is static, so it is emptied before and after each test and no test's
        // registrations reach another.
        NLogicApplicator::ActionCallbacks.free();
        Calls.clear();
        tokens.push(NString("go"));
    }
    void TearDown() override { NLogicApplicator::ActionCallbacks.free(); }

    bool Run(const char* tag)
    {
        // The tag text is also the first token, so a callback that logs tokens[0] shows the
        // spelling the line was run with; self and other are always handles 7 and 9.
        tokens[0] = NString(tag);
        return NLogicApplicator::RunAction(NHashedString(tag), tokens, NHandle(7), NHandle(9));
    }

    NUtilVector<NString> tokens;
};
} // namespace

TEST_F(LogicApplicatorTest, CallbacksAreAskedInOrderUntilOneHandlesTheLine)
{
    EXPECT_FALSE(Run("go"));
    EXPECT_TRUE(Calls.empty());

    // The null entry is stored, as the count of 4 shows, yet the walk passes over it without
    // calling anything.
    NLogicApplicator::AddActionCallback(nullptr);
    NLogicApplicator::AddActionCallback(&Declines);
    NLogicApplicator::AddActionCallback(&TakesGo);
    NLogicApplicator::AddActionCallback(&TakesGo);
    EXPECT_EQ(NLogicApplicator::ActionCallbacks.count, 4u);

    // "GO" still matches TakesGo's lower-case "go", so the first TakesGo handles the line and its
    // duplicate is never asked.
    EXPECT_TRUE(Run("GO"));
    EXPECT_EQ(Calls, (std::vector<std::string>{"declines", "takes GO"}));
    EXPECT_EQ(SeenSelf, NHandle(7));
    EXPECT_EQ(SeenOther, NHandle(9));

    // A line nobody handles is offered to every callback, the duplicate too.
    Calls.clear();
    EXPECT_FALSE(Run("stop"));
    EXPECT_EQ(Calls, (std::vector<std::string>{"declines", "takes stop", "takes stop"}));
}

TEST_F(LogicApplicatorTest, ACallbackRegisteredWhileALineRunsIsAskedForThatLine)
{
    NLogicApplicator::AddActionCallback(&RegistersLate);
    EXPECT_TRUE(Run("anything"));
    EXPECT_EQ(Calls, (std::vector<std::string>{"registers", "late"}));
}
