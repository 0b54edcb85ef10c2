// The game object without a window: its preferences, string files,
// achievements, content sources, version texts and the answers of its hooks.

#include "game/GrisumGame.h"
#include "game/GrisumVersion.h"

#include "app/NSteamworks.h"
#include "app/RegisteredGameTest.h"
#include "app/NSubroutine.h"
#include "content/NConfigFile.h"
#include "content/NLocMgr.h"
#include "content/NPackFile.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "components/NPlainEntity.h"
#include "render/NMesh.h"

#include "support/RecordingAchievements.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using GrisumGameTest = RegisteredGameTest<GrisumGame>;

std::string AsString(const NString& text) { return text.c_str(); }
} // namespace

// Each row names a preference the game adds, with the section, type, callback and console text it
// must have; the loop then checks the game's own fields hold the same defaults.
TEST_F(GrisumGameTest, FreshPreferencesHoldTheGamesDefaults)
{
    // The preferences file is static on the engine's base class, so the fixture's game object must
    // already have registered its variables into it.
    NConfigFile& prefs = NBaseGame::PrefsFile;
    // A variable registered without a section is looked up under gNullStr.
    const NHashedString none = gNullStr;
    const NHashedString video("Video");
    const NHashedString input("Input");
    const struct
    {
        NHashedString section;
        const char* name;
        int type;
        // Floats print with six decimals, so 0.92 is listed as "0.920000".
        const char* value; // as the console lists it
        // The expected change callback; nullptr where setting the variable runs nothing.
        void (*callback)();
    } cases[] = {
        {video, "OverscanPercent", NConfigFile::Type_Float, "0.920000", nullptr},
        {none, "ShowBorder", NConfigFile::Type_Bool, "true", &GrisumGame::ConfigCallback_ShowBorder},
        {none, "BorderBrightness", NConfigFile::Type_Float, "0.600000", nullptr},
        {none, "EditorContent", NConfigFile::Type_String, "DefaultContent.ini", nullptr},
        {input, "AltDownJump", NConfigFile::Type_Bool, "false", nullptr},
        {video, "CRTSim", NConfigFile::Type_Bool, "true", &GrisumGame::ConfigCallback_CRTSim},
        {video, "EGAMode", NConfigFile::Type_Bool, "false", &GrisumGame::ConfigCallback_EGAMode},
        {none, "ShowSaveIcon", NConfigFile::Type_Bool, "true", nullptr},
        {none, "SpecularLight", NConfigFile::Type_Float, "1.000000", nullptr},
    };
    for (const auto& row : cases)
    {
        // The variable's name is added to any failure in this pass, so a broken row can be told
        // from the rest.
        SCOPED_TRACE(row.name);
        const NHashedString name(row.name);
        EXPECT_EQ(prefs.GetVariableType(row.section, name), row.type);
        // The stored record is fetched so its callback pointer can be compared with the game's
        // static function.
        NConfigFile::ConfigVariable* const variable = prefs.GetConfigVar(row.section, name);
        EXPECT_EQ(variable->Callback, row.callback);
        NString line;
        // The line is filled in the console's listing form, and the expected value below rebuilds
        // it.
        prefs.GetVariableString(row.section, name, line, false);
        // For the first row the text is four spaces, the name, a colon and the value: "
        // OverscanPercent: 0.920000".
        EXPECT_EQ(AsString(line), std::string("    ") + row.name + ": " + row.value);
    }
    // The fields the rest of the game reads.
    EXPECT_FLOAT_EQ(game.OverscanPercent, 0.92f);
    EXPECT_TRUE(game.ShowBorder);
    EXPECT_FLOAT_EQ(game.BorderBrightness, 0.6f);
    // The content file name is compared without case.
    EXPECT_STRCASEEQ(game.EditorContent.getString(), "DefaultContent.ini");
    EXPECT_FALSE(game.AltDownJump);
    EXPECT_TRUE(game.CRTSim);
    EXPECT_FALSE(game.EGAMode);
    EXPECT_TRUE(game.ShowSaveIcon);
    EXPECT_FLOAT_EQ(game.SpecularLight, 1.0f);
    // The engine's preferences come first, so a base variable keeps its place.
    EXPECT_EQ(prefs.GetVariableType(none, NHashedString("DevMode")), NConfigFile::Type_Bool);
}

// Setting ShowBorder changes the monitor mesh only when both the mesh and the monitor entity
// exist; otherwise only the field changes.
TEST_F(GrisumGameTest, ShowBorderChangesNothingWhileThereIsNoMonitor)
{
    // No presentation objects at all.
    Set("", "ShowBorder", "false");
    // With neither object present, the callback has nothing to touch, but the field still follows
    // the setting.
    EXPECT_FALSE(game.ShowBorder);

    // A monitor mesh whose entity is not there yet.
    game.monitorMesh = new NMesh();
    // The mesh now exists but its entity does not, so these two settings leave the mesh untouched.
    Set("", "ShowBorder", "true");
    Set("", "ShowBorder", "false");
    // The mesh is still visible after ShowBorder was set to false, which shows the callback
    // skipped it.
    EXPECT_TRUE(game.monitorMesh->visible);

    // Once the monitor entity exists the mesh follows at once.
    game.monitorEntity = new NPlainEntity();
    // With both objects present, the callback hides the mesh straight away.
    Set("", "ShowBorder", "false");
    EXPECT_FALSE(game.monitorMesh->visible);
    Set("", "ShowBorder", "true");
    EXPECT_TRUE(game.monitorMesh->visible);
    // DeleteAssets frees the objects this test allocated and clears both pointers, so nothing is
    // left for teardown.
    game.DeleteAssets();
    EXPECT_EQ(game.monitorMesh, nullptr);
    EXPECT_EQ(game.monitorEntity, nullptr);
}

// The project version is "1.01." followed by GameVersion from the version file, read as an int. A
// missing or unreadable value gives 0, and an out-of-range one is clamped to the int limits. The
// number is padded to at least four digits, so 37 gives "1.01.0037" while 12345 stays whole.
TEST_F(GrisumGameTest, TheProjectVersionComesFromTheVersionFile)
{
    const struct
    {
        // Lines with CRLF endings are placed under a "[Version]" header to build the whole file.
        const char* entries; // lines of the "Version" section
        const char* version;
        // When this is null, GetVersionName must return gNullStr, not an empty name.
        const char* updateName; // null: none
    } cases[] = {
        {"GameVersion = 37\r\nUpdateName = Spring\r\n", "1.01.0037", "Spring"},
        {"EngineVersion = 5\r\n", "1.01.0000", nullptr},
        {"GameVersion = x\r\n", "1.01.0000", nullptr},
        {"GameVersion = 99999999999\r\n", "1.01.2147483647", nullptr},
        {"GameVersion = -99999999999\r\n", "1.01.-2147483648", nullptr},
        {"GameVersion = 12345\r\n", "1.01.12345", nullptr},
    };
    // The same path is rewritten and reloaded in each pass, so each row sees only its own entries.
    const std::string path = user.Path("Version.ini");
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.entries);
        ASSERT_TRUE(WriteAll(path, std::string("[Version]\r\n") + row.entries));
        ASSERT_TRUE(game.versionFile.LoadINIFile(path.c_str(), true, false, false));
        // A value past the int range, such as 99999999999, comes back as 2147483647, not as a
        // wrapped number.
        EXPECT_STREQ(game.GetProjectVersion(), row.version);
        // The update name is compared without case.
        if (row.updateName != nullptr)
            EXPECT_STRCASEEQ(game.GetVersionName().getString(), row.updateName);
        else
            EXPECT_EQ(game.GetVersionName(), gNullStr);
    }
}

// While the recorder exists it collects what the game registers and later reports through the
// Steamworks singleton.
TEST_F(GrisumGameTest, TheAchievementsAndStatisticsAreRegisteredInOrder)
{
    RecordingAchievements recorder;
    game.SetUpAchievements();
    // Fourteen achievements come first, then three statistics. The trailing number is the
    // recorder's second field for each statistic, which is 2 only for stat_playtime.
    const std::vector<std::string> expected = {
        "achievement ACH_DIED",      "achievement ACH_ALL_LOOT",  "achievement ACH_ALL_ROOMS",
        "achievement ACH_GHOST_RED", "achievement ACH_GHOST_BLUE", "achievement ACH_BOOTS",
        "achievement ACH_GLOVES",    "achievement ACH_LOSE",      "achievement ACH_WIN",
        "achievement ACH_WIN_YOLO",  "achievement ACH_WIN_CAT",   "achievement ACH_WIN_100",
        "achievement ACH_WIN_SPEED", "achievement ACH_CATS",      "statistic stat_deaths 1",
        "statistic stat_jumps 1",    "statistic stat_playtime 2",
    };
    // The size is asserted first so the indexed loop below stays inside both vectors.
    ASSERT_EQ(recorder.Registered.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STRCASEEQ(recorder.Registered[i].c_str(), expected[i].c_str()) << i;

    // What the game reports later reaches the recorder too.
    NSteamworks::GetInstance()->SetAchievement(NHashedString("ACH_DIED"));
    NSteamworks::GetInstance()->IncrementStatistic(NHashedString("stat_deaths"), 1);
    // A fractional increment must reach the recorder as 0.5, not rounded to a whole number.
    NSteamworks::GetInstance()->IncrementStatistic(NHashedString("stat_playtime"), 0.5f);
    ASSERT_EQ(recorder.Set.size(), 1u);
    EXPECT_STRCASEEQ(recorder.Set[0].c_str(), "ACH_DIED");
    ASSERT_EQ(recorder.Increased.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.Increased[0].amount, 1.0f);
    EXPECT_FLOAT_EQ(recorder.Increased[1].amount, 0.5f);
    // The singleton is destroyed so the next test does not find this test's recorder hooked in.
    NSteamworks::DestroyInstance();
}

// AddLocStringFiles must place the game's two string files after the seven the engine lists.
TEST_F(GrisumGameTest, TheGamesStringFilesFollowTheEngines)
{
    game.AddLocStringFiles();
    NUtilVector<NString> files;
    // The table of contents is read in the order the files were added, so comparing the whole
    // vector checks both the order and the count.
    NLocMgr::GetInstance()->GetTableOfContents(files);
    std::vector<std::string> names;
    for (const NString& file : files)
        names.push_back(file.c_str());
    const std::vector<std::string> expected = {"Startup.txt",  "General.txt", "Input.txt",       "EngineControls.txt",
                                               "Menus.txt",    "Controls.txt", "Editor.txt",     "GrisumMenus.txt",
                                               "GrisumGame.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(GrisumGameTest, HooksAnswerAsTheGameNeeds)
{
    // The project name and the per-user folder name are both the product title.
    EXPECT_STREQ(game.GetProjectName(), GrisumGame::ProductTitle);
    EXPECT_STREQ(game.GetLocalAppDataPathName(), GrisumGame::ProductTitle);
    // The per-user folder name must be a single plain folder name, with no deeper path inside it.
    EXPECT_TRUE(IsOneFolderLevel(game.GetLocalAppDataPathName())) << "the per-user folder is one plain name";
    EXPECT_STREQ(game.GetSplashScreenFileName(), "splash.bmp");
    EXPECT_STREQ(game.GetDefaultCalibrationTextureFilename(), "calibration.dds");
    EXPECT_STREQ(game.GetDevelopmentName(), "grisum");
    EXPECT_FALSE(game.SupportsRift());
    EXPECT_FALSE(game.GameWantsDepthBackdrop());
    EXPECT_FALSE(game.GameWantsMenuUnderlays());
    EXPECT_FALSE(game.GameWantsUploadStats());
    EXPECT_FALSE(game.IsUTF8());
    EXPECT_TRUE(game.AllowEditMode());
    EXPECT_EQ(game.GetAppIcon(), nullptr);
    // No menu font exists until the engine's assets are loaded, so the hook answers nullptr here.
    EXPECT_EQ(game.GetDefaultMenuFont(), nullptr) << "no menu font before the engine assets";
    // The splash cinematic is a new object that the caller deletes, as this test does.
    NSubroutine* const splash = game.GetSplashCinematic();
    EXPECT_NE(splash, nullptr);
    delete splash;

    NUtilVector<NString> suppressed;
    // The game suppresses exactly one content file.
    game.BuildSuppressedContentList(suppressed);
    ASSERT_EQ(suppressed.count, 1u);
    EXPECT_STREQ(suppressed[0].c_str(), "sigil_end.dds");

    // The fields a new game starts with.
    EXPECT_FALSE(game.hardMode);
    EXPECT_FALSE(game.lessHardMode);
    // A negative lives-text timer means no lives text is counting down at the start.
    EXPECT_FLOAT_EQ(game.livesTextTimer, -1.0f);
    EXPECT_EQ(game.livesShown, 0);
    EXPECT_EQ(game.pcSpeaker, nullptr);
    // A new game respawns at (160, 96).
    EXPECT_FLOAT_EQ(game.respawnPoint[0], 160.0f);
    EXPECT_FLOAT_EQ(game.respawnPoint[1], 96.0f);
    EXPECT_FALSE(game.compositeFlip);
}

// The game's singleton accessor must return the fixture's game, not another instance.
TEST_F(GrisumGameTest, GetInstanceGivesTheOneGameObject)
{
    EXPECT_EQ(GrisumGame::GetInstance(), &game);
}

// A folder the game makes in the per-user folder is a link that leads
// nowhere a folder is, or a file is in its place: the one line says so,
// naming the folder, where its links lead and what the player loses without
// it.
TEST_F(GrisumGameTest, AFolderThatCannotBeMadeThroughALinkIsToldWithWhereItLeadsAndWhatIsLost)
{
    namespace fs = std::filesystem;
    // Every folder in the checks below sits under this per-user base folder, which ends with a
    // slash.
    const std::string base = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/";
    // The plain file lies outside the base folder; its text is read back at the end to show no
    // step wrote through a link.
    const std::string plainFile = user.Path("notes.txt");
    ASSERT_TRUE(WriteAll(plainFile, "the player's"));
    // Each folder pairs with the loss that ends the one-line message when that folder cannot be
    // made.
    const struct
    {
        const char* folder;
        const char* loss;
    } folders[] = {
        {"Config/", "the preferences, control bindings and console history are not kept"},
        {"Localization/", "no translated text is read"},
        {"Localization/English/", "the string tables are not dumped"},
        {"Content Dump/", "the content is not dumped"},
        {"Logs/", "the log's lines are lost"},
        {"Cache/", "the effects are built again at every start"},
        {"Mods/", "no mod is read"},
        {"Screenshots/", "no screenshot is saved"},
        {"Maps/", "no map in it is read"},
        {"Saves/", "the run is not saved"},
        {"MapsAutosaves/", "the edit mode's map autosaves are not kept"},
    };
    // Each case is a way the folder's place can be blocked, together with the reason the message
    // must give.
    const struct
    {
        const char* what;
        // A link written as "" is the folder's own place. A chain such as place, then hop, then
        // the relative "hop2", then gone must be followed to its end, so the reason names "gone".
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds; "": the folder's place
        std::string reason;
    } cases[] = {
        {"a plain file in its place", {}, "a file is in its place"},
        {"a link into a missing folder",
         {{"", user.Path("missing/Folder")}},
         "its link leads to \"" + user.Path("missing/Folder") + "\": No such file or directory"},
        {"a link to a plain file", {{"", plainFile}}, "its link leads to \"" + plainFile + "\": a file, not a folder"},
        {"a dangling chain of links",
         {{"", user.Path("hop")}, {user.Path("hop"), "hop2"}, {user.Path("hop2"), user.Path("gone")}},
         "its link leads to \"" + user.Path("gone") + "\": No such file or directory"},
    };
    // Every folder meets every case, giving 11 × 4 runs.
    for (const auto& f : folders)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(f.folder) + ", " + c.what);
            // The trailing slash is dropped so remove, create_symlink and is_symlink act on the
            // entry itself rather than on what it leads to.
            std::string place = base + f.folder;
            place.pop_back();
            // remove_all deletes links without following them, so the plain file and the link
            // targets outside the base survive each pass.
            fs::remove_all(base);
            // Only the parent is made real, so a nested folder such as Localization/English/ has a
            // real Localization folder above it.
            fs::create_directories(fs::path(place).parent_path());
            for (const auto& [link, holds] : c.links)
            {
                // Any entry left at this path is removed first, because create_symlink fails on an
                // existing path.
                fs::remove(link.empty() ? place : link);
                fs::create_symlink(holds, link.empty() ? place : link);
            }
            // With no links in the case, a plain file takes the folder's place.
            if (c.links.empty())
                ASSERT_TRUE(WriteAll(place, "the player's"));
            // Standard error is captured so the whole message can be compared, including its
            // single trailing newline.
            testing::internal::CaptureStderr();
            // The path starts non-empty, which shows that a failed call empties it.
            NString path("unchanged");
            EXPECT_FALSE(GetLocalAppDataPath(path, game.GetLocalAppDataPathName(), f.folder, true));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(path.IsEmpty());
            // The message names the folder with its trailing slash, gives the reason in
            // parentheses, then the loss and a full stop.
            EXPECT_EQ(said, "The folder \"" + base + f.folder + "\" cannot be made (" + c.reason + "): " + f.loss +
                                ".\n");
            // The blocking entry is left as it was: still a link in the link cases, and a plain
            // file otherwise.
            EXPECT_EQ(fs::is_symlink(place), !c.links.empty());
            // The missing target folder is never created, so the call does not make folders
            // through a link.
            EXPECT_FALSE(fs::exists(user.Path("missing")));
            EXPECT_EQ(ReadAll(plainFile), "the player's");
        }
    }

    // A link on the way to the folder is named as the link it is.
    fs::remove_all(base);
    // Here the base is a real folder, and only the intermediate Localization entry is a link to
    // the plain file.
    fs::create_directories(base);
    fs::create_symlink(plainFile, base + "Localization");
    testing::internal::CaptureStderr();
    NString path;
    EXPECT_FALSE(GetLocalAppDataPath(path, game.GetLocalAppDataPathName(), "Localization/English/", true));
    // The reason names the intermediate link and its target, not the requested folder.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The folder \"" + base + "Localization/English/\" cannot be made (the link \"" + base +
                  "Localization\" leads to \"" + plainFile +
                  "\": a file, not a folder): the string tables are not dumped.\n");
}

// The executable's folder, "Maps/" and "Saves/" of the per-user folder, then
// the game's packs: the first source holding a file supplies it.
class GrisumSourcesTest : public GrisumGameTest
{
protected:
    // The current folder is saved and then set to "exe" under the temporary user folder, so the
    // source folder "" added by the test means that folder.
    void SetUp() override
    {
        GrisumGameTest::SetUp();
        // getcwd with a null buffer allocates the string itself, which is why it is released with
        // free.
        char* const cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        previous = cwd;
        free(cwd);
        std::filesystem::create_directories(user.Path("exe"));
        ASSERT_EQ(chdir(user.Path("exe").c_str()), 0);
    }
    // The stream manager singleton is destroyed before the old folder is restored, so the next
    // test starts with no sources.
    void TearDown() override
    {
        NStreamMgr::DestroyInstance();
        EXPECT_EQ(chdir(previous.c_str()), 0);
        GrisumGameTest::TearDown();
    }

    // Builds a pack at the given path, holding each entry's name with its text as the data.
    static void WritePack(const char* path, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        NPackFile pack;
        ASSERT_TRUE(pack.OpenForWrite(path));
        for (const auto& entry : entries)
            ASSERT_TRUE(pack.AddEntryFromData(entry.first.c_str(), entry.second.data(), int(entry.second.size())));
        ASSERT_TRUE(pack.Close());
    }

    // Returns the text of the first source that holds the file, or "(none)" when no source has it.
    static std::string Read(const char* name)
    {
        char* data = nullptr;
        int size = -1;
        if (!NStreamMgr::GetInstance()->ReadContentsAllocChar(name, data, size))
            return "(none)";
        std::string text(data, size_t(size));
        // The buffer filled by ReadContentsAllocChar is released here with delete[].
        delete[] data;
        return text;
    }

    // The working folder before SetUp, put back in TearDown.
    std::string previous;
};

// Each file's text names the source it was written into, so reading it shows which source won.
TEST_F(GrisumSourcesTest, TheFirstSourceHoldingAFileSuppliesIt)
{
    const std::string saves = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/Saves/";
    const std::string maps = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/Maps/";
    std::filesystem::create_directories(saves);
    std::filesystem::create_directories(maps);
    // both.txt is also in Grisum.npk, so reading "folder" shows the executable's folder comes
    // before the packs.
    ASSERT_TRUE(WriteAll("both.txt", "folder"));
    ASSERT_TRUE(WriteAll(saves + "save.txt", "saves"));
    ASSERT_TRUE(WriteAll(maps + "map.txt", "maps"));
    // map.txt is in both Maps and Saves and reads "maps", so Maps comes before Saves.
    ASSERT_TRUE(WriteAll(saves + "map.txt", "saves"));
    // heavy.txt and version.txt each sit in two packs; the answers "Grisum.npk" and
    // "GrisumHeavy.npk" fix the pack order as Grisum, GrisumHeavy, GrisumVersion.
    WritePack("Grisum.npk", {{"both.txt", "Grisum.npk"}, {"save.txt", "Grisum.npk"}, {"heavy.txt", "Grisum.npk"}});
    WritePack("GrisumHeavy.npk", {{"heavy.txt", "GrisumHeavy.npk"}, {"version.txt", "GrisumHeavy.npk"}});
    WritePack("GrisumVersion.npk", {{"version.txt", "GrisumVersion.npk"}, {"last.txt", "GrisumVersion.npk"}});

    // As start-up does: the executable's folder first, then the game's list.
    NStreamMgr::GetInstance()->AddSourceFolder("");
    game.addStreamSources();

    const struct
    {
        const char* file;
        const char* from;
    } cases[] = {
        {"both.txt", "folder"},       {"save.txt", "saves"},
        {"map.txt", "maps"},          {"heavy.txt", "Grisum.npk"},
        {"version.txt", "GrisumHeavy.npk"}, {"last.txt", "GrisumVersion.npk"},
        {"nowhere.txt", "(none)"},
    };
    // The file name is streamed so a failing row names its file.
    for (const auto& row : cases)
        EXPECT_EQ(Read(row.file), row.from) << row.file;
}
