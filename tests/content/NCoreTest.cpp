/*
 * Tests the core object's singleton accessor: it makes a default object on first use, reports
 * folder names, refuses to make one while a quit is pending, and returns an object already stored
 * in the static slot.
 */
#include "core/NCore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CustomCore : public NCore
{
public:
    // Only the app-data name is overridden, so the folder names checked below come from the base
    // class.
    const char* GetLocalAppDataPathName() const override { return "Custom"; }
};
// Starts each case with no application object and no quit pending, whatever
// the cases before it left.
class Core : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Running in both SetUp and TearDown keeps an object or quit flag left by one case out of the
    // next.
    static void Reset()
    {
        delete NCore::Instance;
        NCore::Instance = nullptr;
        NCore::WantsToQuit = false;
    }
};
} // namespace

TEST_F(Core, AccessorMakesAPlainObjectOnFirstUse)
{
    ASSERT_EQ(NCore::Instance, nullptr);
    NCore* core = NCore::GetInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(NCore::GetInstance(), core);
    EXPECT_STREQ(core->GetLocalAppDataPathName(), "DRUX Core");
    const struct { const char* name; const char* expected; } folders[] = {
        {core->GetConfigFolderName(), "Config/"},
        {core->GetLocalizationFolderName(), "Localization/"},
        {core->GetLogsFolderName(), "Logs/"},
        {core->GetModsFolderName(), "Mods/"},
        {core->GetScreenshotFolderName(), "Screenshots/"},
        {core->GetContentDumpFolderName(), "Content Dump/"},
    };
    for (const auto& folder : folders)
        EXPECT_STREQ(folder.name, folder.expected);
    EXPECT_NE(std::string(core->GetPublisherName()), "");
    delete NCore::Instance;
    NCore::Instance = nullptr;
}

TEST_F(Core, NoObjectIsMadeOnceAQuitIsPending)
{
    NCore::WantsToQuit = true;
    EXPECT_EQ(NCore::GetInstance(), nullptr);
    NCore::WantsToQuit = false;
}

TEST_F(Core, AnApplicationObjectStoredByTheEntryAnswers)
{
    CustomCore custom;
    NCore::Instance = &custom;
    EXPECT_STREQ(NCore::GetInstance()->GetLocalAppDataPathName(), "Custom");
    EXPECT_STREQ(NCore::GetInstance()->GetLogsFolderName(), "Logs/");
    // Cleared before the stack object goes out of scope, so TearDown's delete never reaches an
    // object that was not made with new.
    NCore::Instance = nullptr;
}
