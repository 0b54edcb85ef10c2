#include "core/NCore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CustomCore : public NCore
{
public:
    const char* GetLocalAppDataPathName() const override { return "Custom"; }
};
} // namespace

TEST(Core, AccessorMakesAPlainObjectOnFirstUse)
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

TEST(Core, NoObjectIsMadeOnceAQuitIsPending)
{
    NCore::WantsToQuit = true;
    EXPECT_EQ(NCore::GetInstance(), nullptr);
    NCore::WantsToQuit = false;
}

TEST(Core, AnApplicationObjectStoredByTheEntryAnswers)
{
    CustomCore custom;
    NCore::Instance = &custom;
    EXPECT_STREQ(NCore::GetInstance()->GetLocalAppDataPathName(), "Custom");
    EXPECT_STREQ(NCore::GetInstance()->GetLogsFolderName(), "Logs/");
    NCore::Instance = nullptr;
}
