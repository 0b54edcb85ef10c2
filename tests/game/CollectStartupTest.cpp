// The collect component's flags reach the logic's collection rule through
// the hook the game's real start-up installs and its shutdown removes.

#include "game/GameHarness.h"

#include "components/NCollectComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicCore.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

TEST(CollectStartupTest, ACollectableItemTouchedByTheCollectorIsCollectedAtTheNextStep)
{
    // The game's real start-up, with its collect hook, runs inside RunGame, which opens a window;
    // without a DISPLAY variable the test is skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    // RunGame is given this folder's DataHome, so the run's user data lives under a folder made
    // for this test alone.
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            // The coin goes into the game's dynamic entities, and a step is what removes it. After
            // the step only its handle is read, because the pointer may no longer point at a live
            // entity.
            NEntity* const coin = new NEntity();
            coin->AddComponent<NDeleteComponent>();
            coin->AddComponent<NCollectComponent>()->SetIsCollectable(true);
            harness.Game().dynamicEntities.push(coin);
            const NHandle coinHandle = coin->GetHandle();
            // The collector stays on the stack and is never added to the game. It is used only as
            // the first argument of the collision handler.
            NEntity collector;
            collector.AddComponent<NCollectComponent>()->SetIsCollector(true);

            // Calling the global handler directly stands in for a touch. The expected report has
            // the coin only marked for deletion here, and gone only after one step.
            NLogicCore::GlobalCollisionHandler(&collector, coin);
            report.push_back(std::string("coin ") + (coin->GetComponent<NDeleteComponent>()->IsDeleted()
                                                          ? "marked"
                                                          : "not marked"));
            harness.Step(1);
            report.push_back(std::string("coin ") + (coinHandle.Get() == nullptr ? "collected" : "still there"));
            // Shutdown runs inside the callback so that the report can show CollectLookup cleared
            // afterwards.
            harness.Shutdown();
            report.push_back(std::string("after shutdown ") +
                             (NLogicCore::CollectLookup == nullptr ? "removed" : "still installed"));
        });
    const std::vector<std::string> expected = {"coin marked", "coin collected", "after shutdown removed"};
    // std::search looks for the three lines as one run anywhere in the report, so any other lines
    // the harness writes before or after them do not fail the test.
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end())
        << ::testing::PrintToString(lines);
}
