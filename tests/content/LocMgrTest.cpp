#include "content/NINIFile.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NFileIO.h"

#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace content_test;

namespace
{
// Default string files in a content folder, translations in the per-user
// "Localization/German/" folder of a temporary home.
class LocMgrTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        MakeFolder("content");
        WriteFile("content/Startup.txt", "[Boot]\r\nTitle=Starting\r\nWarning=Low memory\r\n");
        WriteFile("content/General.txt", "[Menu]\r\n"
                                         "Play=Play\r\n"
                                         "Quit=Quit the game\r\n"
                                         "Percent=100%s done %n%x\r\n"
                                         "Mixed=Hi, you 2!\r\n");
        NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());

        NString localization;
        ASSERT_TRUE(GetLocalAppDataPath(localization, NCore::GetInstance()->GetLocalAppDataPathName(),
                                        NCore::GetInstance()->GetLocalizationFolderName(), true));
        german = std::string(localization.c_str()) + "German/";
        ASSERT_EQ(german.compare(0, dataHome.size(), dataHome), 0) << german;
        ASSERT_EQ(mkdir(german.c_str(), 0777), 0);
        WriteTranslation("Startup.txt", "[Boot]\nTitle=Starten\n");
        WriteTranslation("General.txt", "[menu]\nPLAY=Spielen\n");
        manager = NLocMgr::GetInstance();
    }

    void TearDown() override
    {
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    void WriteTranslation(const std::string& name, const std::string& text) const
    {
        FILE* file = fopen((german + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(text.c_str(), file);
        fclose(file);
    }

    // Registers both files as the application does and loads both groups.
    void StartUp(const char* language)
    {
        manager->AddStringFile("Startup.txt", false);
        manager->AddStringFile("General.txt", false);
        manager->SetDefaultPath("", true);
        if (language != nullptr)
        {
            ASSERT_TRUE(manager->SetLocalizedPath(language, true));
        }
        manager->SetDefaultPath("", false);
        if (language != nullptr)
        {
            ASSERT_TRUE(manager->SetLocalizedPath(language, false));
        }
    }

    std::string Get(const char* file, const char* section, const char* key) const
    {
        return manager->GetString(NHashedString(file), NHashedString(section), NHashedString(key)).c_str();
    }

    std::string german;
    NLocMgr* manager = nullptr;
};
} // namespace

TEST_F(LocMgrTest, LookupsFallFromTranslatedToDefaultToMarkers)
{
    StartUp("German");
    const struct
    {
        const char* file;
        const char* section;
        const char* key;
        const char* text;
    } cases[] = {
        {"General", "Menu", "Play", "Spielen"},  // translated wins
        {"general", "MENU", "quit", "Quit the game"},  // only in the default table
        {"General", "Menu", "Missing", "[String General.Menu.Missing not found]"},
        {"General", "Nowhere", "Play", "[String General.Nowhere.Play not found]"},
        {"Unknown", "Menu", "Play", "[File Unknown for string Menu.Play not found]"},
        // The startup group was translated first; loading the other group
        // dropped that translation, so the default answers.
        {"Startup", "Boot", "Title", "Starting"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.file, c.section, c.key), c.text) << c.file << "." << c.section << "." << c.key;
    EXPECT_TRUE(manager->bHasLanguage);
    EXPECT_STREQ(manager->LanguageName.c_str(), "German");
}

TEST_F(LocMgrTest, RegisteredButUnloadedFileGivesTheFileMarker)
{
    manager->AddStringFile("General.txt", false);
    EXPECT_EQ(Get("General", "Menu", "Play"), "[File General for string Menu.Play not found]");
    manager->SetDefaultPath("", true); // General is not in the startup group
    EXPECT_EQ(Get("General", "Menu", "Play"), "[File General for string Menu.Play not found]");
    manager->SetDefaultPath("", false);
    EXPECT_EQ(Get("General", "Menu", "Play"), "Play");

    // A registered file that no source holds has an empty table.
    manager->AddStringFile("Absent.txt", true);
    EXPECT_EQ(Get("Absent", "Menu", "Play"), "[String Absent.Menu.Play not found]");
}

TEST_F(LocMgrTest, TextsFromDataAreNeverUsedAsFormats)
{
    StartUp(nullptr);
    EXPECT_EQ(Get("General", "Menu", "Percent"), "100%s done %n%x");
    EXPECT_EQ(Get("General", "%s%n", "%x"), "[String General.%s%n.%x not found]");
    EXPECT_EQ(Get("%n%s", "Menu", "%d"), "[File %n%s for string Menu.%d not found]");
}

TEST_F(LocMgrTest, TestModeXesOutFoundTextsButNotMarkers)
{
    StartUp("German");
    ASSERT_TRUE(manager->SelectLanguage("XxX", false));
    EXPECT_TRUE(manager->bTestLocMode);
    EXPECT_FALSE(manager->bHasLanguage);
    EXPECT_EQ(manager->LocalizedTables.count, 0);
    EXPECT_EQ(Get("General", "Menu", "Mixed"), "XXX XXX XX");
    EXPECT_EQ(Get("General", "Menu", "Missing"), "[String General.Menu.Missing not found]");

    // Bytes the fonts draw as nothing stay; others become one X each.
    WriteFile("content/Bytes.txt", "[S]\nK=a\x81" "b\xC3\xA9\x7F" "c\n");
    manager->AddStringFile("Bytes.txt", true);
    EXPECT_EQ(Get("Bytes", "S", "K"), "X\x81XXX\x7FX");

    ASSERT_TRUE(manager->SelectLanguage("German", false));
    EXPECT_FALSE(manager->bTestLocMode);
    EXPECT_EQ(Get("General", "Menu", "Play"), "Spielen");
}

TEST_F(LocMgrTest, LanguageNamesThatAreNotOnePlainFolderAreRefused)
{
    StartUp("German");
    // A translation outside the language folders, which a bad name could reach.
    WriteFile("General.txt", "[Menu]\nPlay=Escaped\n");
    const std::string longName(NLocMgr::MaxLanguageNameLength + 1, 'a');
    for (const char* bad : {"../x", "..", ".", "German/../..", "a/b", "/tmp", "a\\b", "a\tb", "a\x7F",
                            longName.c_str()})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(NLocMgr::IsValidLanguageName(bad));
        EXPECT_FALSE(manager->SetLocalizedPath(bad, false));
        EXPECT_FALSE(manager->SelectLanguage(bad, false));
        // Refused: the language and its translations stay as they were.
        EXPECT_STREQ(manager->LanguageName.c_str(), "German");
        EXPECT_EQ(Get("General", "Menu", "Play"), "Spielen");
    }
    for (const char* good : {"German", "pt-BR", "Fran\xC3\xA7" "ais", "a.b"})
        EXPECT_TRUE(NLocMgr::IsValidLanguageName(good)) << good;

    // The empty name is no language: translations go.
    EXPECT_TRUE(manager->SetLocalizedPath("", false));
    EXPECT_FALSE(manager->bHasLanguage);
    EXPECT_EQ(Get("General", "Menu", "Play"), "Play");
}

TEST_F(LocMgrTest, MissingTranslationFallsBackToTheDefaultText)
{
    StartUp("Klingon"); // no such folder
    EXPECT_TRUE(manager->bHasLanguage);
    EXPECT_EQ(Get("General", "Menu", "Play"), "Play");
}

TEST_F(LocMgrTest, RegistrationKeysAndTheStartupGroup)
{
    manager->AddStringFile("Startup.txt", false);
    manager->AddStringFile("startup.txt", false); // not exactly "Startup"
    manager->AddStringFile(".txt", false);
    manager->AddStringFile("General.txt", false);
    manager->AddStringFile("General.txt", false);
    const struct
    {
        const char* name;
        const char* key;
        bool startup;
    } expected[] = {
        {"Startup.txt", "Startup", true}, {"startup.txt", "Startup", false}, {".txt", "", false},
        {"General.txt", "General", false}, {"General.txt", "General", false},
    };
    ASSERT_EQ(manager->TableOfContents.count, 5u);
    for (uint32_t i = 0; i < 5; ++i)
    {
        const NLocMgr::TOCEntry& entry = manager->TableOfContents[i];
        EXPECT_STREQ(entry.FileName.c_str(), expected[i].name);
        EXPECT_EQ(entry.FileKey, NHashedString(expected[i].key)) << i;
        EXPECT_EQ(entry.bStartup, expected[i].startup) << i;
    }
    NUtilVector<NString> contents;
    contents.push(NString("stale"));
    manager->GetTableOfContents(contents);
    ASSERT_EQ(contents.count, 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(contents[i].c_str(), expected[i].name);

    // Loading a group with a file registered twice replaces its table (the
    // sanitizer build would report the earlier one if it leaked).
    manager->SetDefaultPath("", false);
    ASSERT_TRUE(manager->SetLocalizedPath("German", false));
    EXPECT_EQ(Get("General", "Menu", "Play"), "Spielen");
    // "startup.txt" shares the key of "Startup.txt" but belongs to the other
    // group; no source holds it in that spelling, so its table is empty.
    EXPECT_EQ(Get("Startup", "Boot", "Title"), "[String Startup.Boot.Title not found]");
    manager->SetDefaultPath("", true);
    EXPECT_EQ(Get("Startup", "Boot", "Title"), "Starting");
}
