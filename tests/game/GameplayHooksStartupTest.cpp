// The gameplay components' hooks into the entity factory, installed by the
// game's real start-up and removed by its shutdown.

#include "game/GameHarness.h"

#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "content/NDefFile.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>* Report = nullptr;

bool NoteAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle, NHandle)
{
    if (tag != NHashedString("note") || tokens.count < 2 || Report == nullptr)
        return false;
    Report->push_back(std::string("script ") + tokens[1].c_str());
    return true;
}
} // namespace

TEST(GameplayHooksStartupTest, StartUpInstallsTheScriptAndRespawnStepsAndShutdownRemovesThem)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            Report = &report;
            NLogicApplicator::AddActionCallback(&NoteAction);
            NEntity entity;
            NScriptComponent* const script = entity.AddComponent<NScriptComponent>();
            NDefFileNode loaded;
            loaded.NodeName = NHashedString("OnFullyLoaded");
            NDefFileNode action;
            action.NodeName = NHashedString("Action");
            action.KeyValues[NHashedString("Text")] = NString("note loaded");
            loaded.Children.push(action);
            script->script.Children.push(loaded);
            entity.AddComponent<NRespawnComponent>();
            NEntityFactory::PostBuildEntity(&entity, NHashedString("Thing.ndd"), NHandle());
            report.push_back(std::string("respawn ") +
                             entity.GetComponent<NRespawnComponent>()->definitionName.getString());
            harness.Shutdown();
            report.push_back(std::string("after shutdown ") +
                             (NEntityFactory::ScriptPostSerial == nullptr && NEntityFactory::RespawnRecord == nullptr
                                  ? "removed"
                                  : "still installed"));
            Report = nullptr;
        });
    const std::vector<std::string> expected = {"script loaded", "respawn Thing.ndd", "after shutdown removed"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end())
        << ::testing::PrintToString(lines);
}
