// The engine's creation and action callbacks as the game's real start-up
// leaves them: the only callbacks of their kinds, every creation tag building
// its component through the entity factory, the action vocabulary answering
// lines, and both gone after shutdown.

#include "game/GameHarness.h"

#include "components/NDefaultActionCallbacks.h"
#include "components/NDefaultCreationCallbacks.h"
#include "content/NDefFile.h"
#include "content/NStreamMgr.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

#include "content/DefFileTestSupport.h"
#include "support/CreationTags.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Runs the real game through RunGame and checks a report rather than asserting inside the
// callback. Any problem adds its own line in the middle of the report, so the expected five lines
// are no longer found as one unbroken run. When that happens, the whole report is printed.
TEST(DefaultCallbacksStartupTest, AStartedGameBuildsEveryTagThroughTheFactoryAndRunsTheBuiltInActions)
{
    // The game needs a display, so without DISPLAY the test is skipped instead of failing.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());
    // The definitions folder sits under the temporary user root. Once it is added as a source
    // folder, each tag file can be found by its bare name.
    const std::string definitions = user.Root() + "/definitions/";
    std::filesystem::create_directories(definitions);

    const std::vector<std::string> lines = RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness,
                                                                                         std::vector<std::string>& report) {
        // Passes only when there is exactly one creation callback and it is the default function.
        // A second callback, or a different function in slot 0, reports "other".
        report.push_back(std::string("creation callbacks: ") +
                         (NDefinitionApplicator::CreationCallbacks.count == 1 &&
                                  NDefinitionApplicator::CreationCallbacks[0] == &NDefaultCreationCallbacks::DefaultCreation
                              ? "the default alone"
                              : "other"));
        report.push_back(std::string("action callbacks: ") +
                         (NLogicApplicator::ActionCallbacks.count == 1 &&
                                  NLogicApplicator::ActionCallbacks[0] == &NDefaultActionCallbacks::DefaultAction
                              ? "the default alone"
                              : "other"));

        // One definition per tag, each built with the factory's sequence.
        NStreamMgr::GetInstance()->AddSourceFolder(definitions.c_str());
        // Counts only tags that ended with exactly one component of the expected class. A failing
        // tag both lowers this count, which is compared with the size of the Tags table, and adds
        // a line naming the tag.
        int built = 0;
        for (const creation_tags::TagCase& c : creation_tags::Tags)
        {
            // A tag "Foo" is written as "TagFoo.ndd", holding one node made from the tag.
            const std::string name = std::string("Tag") + c.tag + ".ndd";
            NDefFile file;
            file.Root.Children.push(def_test::MakeNode(c.tag));
            // If the cooked file cannot be written, the tag is reported and skipped, so it never
            // counts as built.
            if (!file.SaveCooked((definitions + name).c_str()))
            {
                report.push_back("could not write " + name);
                continue;
            }
            // The hashed path is the bare file name, resolved against the source folder added
            // above.
            const NHashedString path(name.c_str());
            if (!NEntityFactory::AllowEntityCreation(path))
            {
                report.push_back(std::string(c.tag) + " refused");
                continue;
            }
            // Builds the entity in the factory's own order: apply the definition, then post-build
            // with a default-constructed handle. The test owns the entity and deletes it below.
            NEntity* const entity = new NEntity();
            NDefinitionApplicator::ApplyDefinition(entity, path);
            NEntityFactory::PostBuildEntity(entity, path, NHandle());
            // Collected into a set, so one component stored under several keys counts once.
            std::set<NComponent*> components;
            for (NUtilMapIter<NComponent*, NHashedString> it(entity->components); it.onEntry(); it.next())
                components.insert(it.current->value);
            if (components.size() == 1 && (*components.begin())->GetClassName() == NHashedString(c.className))
                ++built;
            else
                report.push_back(std::string(c.tag) + " built " + std::to_string(components.size()) +
                                 " components, not one " + c.className);
            delete entity;
        }
        report.push_back("tags built: " + std::to_string(built));

        // A stack entity with a data component holding Coins = 3. This tests the action vocabulary
        // without the factory.
        NEntity purse;
        NDataComponent* const data = purse.AddComponent<NDataComponent>();
        data->CreateMappedValue(NHashedString("Coins"));
        data->SetValue(NHashedString("Coins"), GenericData::FromInt(3));
        // "ADD Self Coins 2" runs with the purse as self, so the expected line is "coins: 5", that
        // is 3 + 2.
        NLogicCore::Action(NString("ADD Self Coins 2"), purse.GetHandle(), NHandle());
        GenericData coins;
        data->GetValue(NHashedString("Coins"), coins);
        report.push_back("coins: " + std::to_string(coins.data.intVal));

        // Shutdown happens inside the callback so the callback counts can still be read after it.
        // Both are expected to be 0.
        harness.Shutdown();
        report.push_back("after shutdown: " + std::to_string(NDefinitionApplicator::CreationCallbacks.count) +
                         " creation, " + std::to_string(NLogicApplicator::ActionCallbacks.count) + " action");
    });
    // std::search looks for these five lines as a contiguous run anywhere in the report, so other
    // lines before or after them do not matter.
    const std::vector<std::string> expected = {"creation callbacks: the default alone",
                                               "action callbacks: the default alone",
                                               "tags built: " + std::to_string(std::size(creation_tags::Tags)),
                                               "coins: 5",
                                               "after shutdown: 0 creation, 0 action"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end())
        << ::testing::PrintToString(lines);
}
