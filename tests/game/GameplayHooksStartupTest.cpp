// The gameplay components' hooks into the entity factory and the logic core,
// installed by the game's real start-up and removed by its shutdown.

#include "game/GameHarness.h"

#include "components/NAllegianceComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "content/NDefFile.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The action callback is a plain function pointer with no context, so it reaches the report
// through this global. The global is set only while the test body runs.
std::vector<std::string>* Report = nullptr;

// NoteAction handles only a "note" action with a second token. The script action text "note
// loaded" should yield the report line "script loaded".
bool NoteAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle, NHandle)
{
    if (tag != NHashedString("note") || tokens.count < 2 || Report == nullptr)
        return false;
    Report->push_back(std::string("script ") + tokens[1].c_str());
    return true;
}
} // namespace

TEST(GameplayHooksStartupTest, StartUpInstallsTheScriptRespawnAndAllegianceHooksAndShutdownRemovesThem)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            Report = &report;
            // The callback is registered before PostBuildEntity so that the script's OnFullyLoaded
            // action finds it when the installed hooks run.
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
            // Building the entity with the definition name "Thing.ndd" should run the script hook
            // and have the respawn hook record that name in the respawn component.
            NEntityFactory::PostBuildEntity(&entity, NHashedString("Thing.ndd"), NHandle());
            report.push_back(std::string("respawn ") +
                             entity.GetComponent<NRespawnComponent>()->definitionName.getString());

            // The logic's "Enemy" names the other party only when the teams differ.
            NEntity self;
            NEntity other;
            self.AddComponent<NAllegianceComponent>()->SetTeam(1);
            NAllegianceComponent* const theirs = other.AddComponent<NAllegianceComponent>();
            // Self is on team 1. Team 2 must resolve "Enemy" to the other entity, and team 1 must
            // not.
            for (const int32_t team : {2, 1})
            {
                theirs->SetTeam(team);
                const NEntity* const named =
                    NLogicCore::ResolveEntityFromToken(NHashedString("Enemy"), self.GetHandle(), other.GetHandle());
                report.push_back(std::string("team ") + std::to_string(team) +
                                 (named == &other ? " is an enemy" : " is not an enemy"));
            }
            // Shutdown runs inside the body so the hook pointers can be checked once it has
            // finished.
            harness.Shutdown();
            report.push_back(std::string("after shutdown ") +
                             (NEntityFactory::ScriptPostSerial == nullptr && NEntityFactory::RespawnRecord == nullptr &&
                                          NLogicCore::AllegianceLookup == nullptr
                                  ? "removed"
                                  : "still installed"));
            // The global is cleared so it does not point at the report after the body returns.
            Report = nullptr;
        });
    const std::vector<std::string> expected = {"script loaded", "respawn Thing.ndd", "team 2 is an enemy",
                                               "team 1 is not an enemy", "after shutdown removed"};
    // std::search requires the expected lines to appear contiguously and in order somewhere within
    // the report. Other lines may come before or after them.
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end())
        << ::testing::PrintToString(lines);
}
