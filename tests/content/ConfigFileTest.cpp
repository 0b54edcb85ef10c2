/*
 * Tests NConfigFile from end to end: typed settings bound to variables, text parsed into them,
 * clamping and rejection of bad text, loading and saving the preferences file, and the console
 * listings. Each test builds a fresh NConfigFile and registers a Settings set on it. It then
 * drives the config through SetVariableValue, LoadConfigFile or SaveConfigFile and checks three
 * things: the bound fields, the global callback counters and the bytes on disk. The fixture gives
 * every test a temporary user folder and zeroes the counters. Tests about damaged or unreadable
 * files capture standard error to check the one-line report.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "content/NConfigFile.h"
#include "support/ChildProcess.h"
#include "support/CutSaves.h"
#include "support/TempUserFolder.h"
#include "support/UnreadableFile.h"

namespace
{
// Global counters raised by the change callbacks below. They outlive each test, so SetUp zeroes
// them. Tests that count after Register zero them again, because registration itself fires each
// callback once.
int gWidthChanges = 0;
int gVolumeChanges = 0;
int gFOVChanges = 0;
void OnWidth() { ++gWidthChanges; }
void OnVolume() { ++gVolumeChanges; }
void OnFOV() { ++gFOVChanges; }

// Every section and variable name in these tests goes through this one helper, so registration and
// lookup build their names the same way.
NHashedString H(const char* text)
{
    return NHashedString(text, false);
}

// The listing line for one setting. out starts as "previous" so the expectations prove
// GetVariableString replaces the text rather than appending to it. A null section means gNullStr,
// the unnamed section, which listings print as NULL. qualified picks a "Section." prefix over four
// spaces of indent.
std::string Line(const NConfigFile& config, const char* section, const char* name, bool qualified)
{
    NString out("previous");
    config.GetVariableString(section ? H(section) : gNullStr, H(name), out, qualified);
    return out.c_str();
}

// The settings of a small program, the way the application registers them:
// the unnamed section, then Video, Audio and Input.
struct Settings
{
    // The fields start at sentinel values, so a test can see that registration wrote each default
    // into them.
    int Width = -1;
    float Volume = -1.0f;
    bool Fullscreen = false;
    NHashedString Language;
    NVec4 Tint;
    int Sensitivity = -1;

    // The order of registration is the order of saving and listing (see SavesTheExactFile and
    // ConsoleListings). Only Width and Volume have callbacks.
    void Register(NConfigFile& config)
    {
        config.RegisterConfigVariable(gNullStr, H("Language"), &Language, H("English"));
        config.RegisterConfigVariable(H("Video"), H("Width"), &Width, 1024, &OnWidth);
        config.RegisterConfigVariable(H("Video"), H("Fullscreen"), &Fullscreen, true);
        config.RegisterConfigVariable(H("Video"), H("Tint"), &Tint, NVec4(1.0f, 0.5f, 0.25f, 1.0f));
        config.RegisterConfigVariable(H("Audio"), H("Volume"), &Volume, 0.75f, &OnVolume);
        config.RegisterConfigVariable(H("Input"), H("Sensitivity"), &Sensitivity, 3);
    }
    // Register, with the ranges a window side and a volume keep.
    void RegisterBounded(NConfigFile& config)
    {
        Register(config);
        // Ranges are set after registration. Text outside a range is clamped to the nearest bound,
        // and text that is not a number keeps the current value; the TextThatIsNoValue cases trace
        // both.
        config.SetVariableRange(H("Video"), H("Width"), 200, 16384);
        config.SetVariableRange(H("Audio"), H("Volume"), 0.0, 1.0);
    }
};

class ConfigFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test writes inside this folder, so a folder that could not be made stops the test
        // before anything touches the disk.
        ASSERT_TRUE(UserFolder.IsValid());
        Folder = UserFolder.Root();
        Path = UserFolder.Path("Config.ini");
        // Cleared per test because the counters are globals that earlier tests have raised.
        gWidthChanges = gVolumeChanges = gFOVChanges = 0;
    }

    TempUserFolder UserFolder{"config-test"};
    std::string Folder;
    std::string Path;
};
} // namespace

// Registration writes the default through the pointer and fires the callback once. The type lookup
// with "video" and "WIDTH" shows that section and variable names match regardless of case.
TEST_F(ConfigFileTest, RegistrationWritesTheDefaultAndCallsBackOnce)
{
    NConfigFile config;
    int width = 0;
    config.RegisterConfigVariable(H("Video"), H("Width"), &width, 5, &OnWidth);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(gWidthChanges, 1);
    EXPECT_EQ(config.GetVariableType(H("video"), H("WIDTH")), NConfigFile::Type_Int);
    EXPECT_EQ(config.GetVariableValue_Int(H("Video"), H("Width")), 5);
}

TEST_F(ConfigFileTest, SetConvertsByKindAndCallsBackOncePerChange)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    // Register already fired each callback once, so the counters restart here to count only the
    // changes below.
    gWidthChanges = gVolumeChanges = 0;

    // One text per kind. "off" reads as false. " -7 " is trimmed before parsing. "1,2" fills x and
    // y and sets z and w to 0, not to the default's 0.25 and 1.
    const struct
    {
        const char* section;
        const char* name;
        const char* text;
    } changes[] = {
        {"Video", "Width", "1920"},   {"Video", "Fullscreen", "off"}, {"Video", "Tint", "1,2"},
        {"Audio", "Volume", "0.5"},   {nullptr, "Language", "German"}, {"Input", "Sensitivity", " -7 "},
    };
    for (const auto& c : changes)
        EXPECT_TRUE(config.SetVariableValue(c.section ? H(c.section) : gNullStr, H(c.name), c.text)) << c.name;

    EXPECT_EQ(s.Width, 1920);
    EXPECT_FALSE(s.Fullscreen);
    EXPECT_EQ(s.Tint.x, 1.0f);
    EXPECT_EQ(s.Tint.y, 2.0f);
    EXPECT_EQ(s.Tint.z, 0.0f);
    EXPECT_EQ(s.Tint.w, 0.0f);
    EXPECT_EQ(s.Volume, 0.5f);
    // Set as "German" but equal to H("german"), so the comparison of hashed names ignores case.
    EXPECT_EQ(s.Language, H("german"));
    EXPECT_EQ(s.Sensitivity, -7);
    EXPECT_EQ(gWidthChanges, 1);
    EXPECT_EQ(gVolumeChanges, 1);

    // Integer text beyond int saturates: the first call stores 2147483647 and the second the
    // lowest int. Both count as changes, so one change from the table plus these two gives 3.
    EXPECT_TRUE(config.SetVariableValue(H("Video"), H("Width"), "99999999999"));
    EXPECT_EQ(s.Width, 2147483647);
    EXPECT_TRUE(config.SetVariableValue(H("Video"), H("Width"), "-99999999999"));
    EXPECT_EQ(s.Width, -2147483647 - 1);
    EXPECT_EQ(gWidthChanges, 3);

    // Each of these spellings restores the registered 1024 and fires the callback, which takes the
    // count from 3 to 6.
    for (const char* reset : {"default", "DEF", "Default"})
    {
        s.Width = 1;
        EXPECT_TRUE(config.SetVariableValue(H("Video"), H("Width"), reset));
        EXPECT_EQ(s.Width, 1024);
    }
    EXPECT_EQ(gWidthChanges, 6);
    // SetVariableDefault restores the whole vector, so y returns to 0.5 after the table set it to
    // 2.
    EXPECT_TRUE(config.SetVariableDefault(H("Video"), H("Tint")));
    EXPECT_EQ(s.Tint.y, 0.5f);

    // A name that is not registered, or a name asked for under the wrong section, returns false
    // and fires no callback, so the count stays 6.
    EXPECT_FALSE(config.SetVariableValue(H("Video"), H("Nothing"), "1"));
    EXPECT_FALSE(config.SetVariableDefault(H("Audio"), H("Width")));
    EXPECT_EQ(gWidthChanges, 6);
}

TEST_F(ConfigFileTest, FloatsThatAreNotFiniteStoreTheDefault)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    gVolumeChanges = 0;
    // These are NaN, infinities, and finite decimals that overflow float (1e39, -1e300). For a
    // float each stores the default 0.75. For a vector one bad component makes it store the whole
    // default, checked through x = 1 and y = 0.5.
    for (const char* bad : {"nan", "NaN", "-nan", "inf", "-Infinity", "1e39", "-1e300"})
    {
        SCOPED_TRACE(bad);
        s.Volume = 0.25f;
        EXPECT_TRUE(config.SetVariableValue(H("Audio"), H("Volume"), bad));
        EXPECT_EQ(s.Volume, 0.75f);
        s.Tint = NVec4(0.0f, 0.0f, 0.0f, 0.0f);
        const std::string vector = std::string("0.5,") + bad + ",0,1";
        EXPECT_TRUE(config.SetVariableValue(H("Video"), H("Tint"), vector.c_str()));
        EXPECT_EQ(s.Tint.x, 1.0f) << "the whole default, not a mix";
        EXPECT_EQ(s.Tint.y, 0.5f);
    }
    // Seven bad texts, one Volume call each, so 7: a fallback to the default is still reported as
    // a change.
    EXPECT_EQ(gVolumeChanges, 7) << "the callback still hears of every change";
    // 3.4e38 is just under the largest float, so it is stored as written rather than treated as
    // overflow.
    EXPECT_TRUE(config.SetVariableValue(H("Audio"), H("Volume"), "3.4e38"));
    EXPECT_EQ(s.Volume, 3.4e38f);
}

TEST_F(ConfigFileTest, TextThatIsNoValueKeepsTheSettingAndNumbersStayInTheirRange)
{
    NConfigFile config;
    Settings s;
    s.RegisterBounded(config);
    const struct
    {
        const char* section;
        const char* name;
        const char* text;
        int width;
        float volume;
        bool fullscreen;
        int sensitivity;
        // why is an expected prefix of the reason text; the check at the end of the loop matches
        // it with rfind(c.why, 0).
        const char* why; // null: stored as written
    } cases[] = {
        {"Video", "Width", "640", 640, 0.75f, true, 3, nullptr},
        {"Video", "Width", "-2147483648", 200, 0.75f, true, 3, "is out of range (200 to 16384): 200 is used"},
        {"Video", "Width", "99999999999999999999", 16384, 0.75f, true, 3, "is out of range"},
        {"Video", "Width", "64O", 1024, 0.75f, true, 3, "is not a whole number: the setting keeps its value"},
        {"Video", "Width", "", 1024, 0.75f, true, 3, "is not a whole number"},
        {"Audio", "Volume", "-5", 1024, 0.0f, true, 3, "is out of range (0 to 1): 0 is used"},
        {"Audio", "Volume", "1.5", 1024, 1.0f, true, 3, "is out of range (0 to 1): 1 is used"},
        {"Audio", "Volume", "0.5.5", 1024, 0.75f, true, 3, "is not a number: the setting keeps its value"},
        {"Audio", "Volume", "1e30", 1024, 1.0f, true, 3, "is out of range"},
        {"Audio", "Volume", "nan", 1024, 0.75f, true, 3, "is not a finite number: the default is used"},
        {"Video", "Fullscreen", "valse", 1024, 0.75f, true, 3, "is neither true nor false"},
        {"Video", "Fullscreen", "OFF", 1024, 0.75f, false, 3, nullptr},
        {"Video", "Fullscreen", "0", 1024, 0.75f, false, 3, nullptr},
        {"Input", "Sensitivity", "-7x", 1024, 0.75f, true, 3, "is not a whole number"},
        {"Input", "Sensitivity", "-2147483649", 1024, 0.75f, true, -2147483647 - 1, "is out of range"},
    };
    // Each case first restores all four settings to their defaults. The expected columns then show
    // only the effect of that one text: 1024, 0.75, true and 3 mean "kept" or "default".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ": " + c.text);
        config.SetVariableDefault(H("Video"), H("Width"));
        config.SetVariableDefault(H("Audio"), H("Volume"));
        config.SetVariableDefault(H("Video"), H("Fullscreen"));
        config.SetVariableDefault(H("Input"), H("Sensitivity"));
        // why starts as "previous" so an accepted text must clear it to "", not leave it as it
        // was.
        NString why("previous");
        // SetVariableValue returns true even when the text is rejected or clamped; the outcome is
        // told only through why and the stored value.
        EXPECT_TRUE(config.SetVariableValue(H(c.section), H(c.name), c.text, why));
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Volume, c.volume);
        EXPECT_EQ(s.Fullscreen, c.fullscreen);
        EXPECT_EQ(s.Sensitivity, c.sensitivity);
        if (c.why == nullptr)
            EXPECT_STREQ(why.c_str(), "");
        else
            EXPECT_EQ(std::string(why.c_str()).rfind(c.why, 0), 0u) << why.c_str();
    }
}

TEST_F(ConfigFileTest, ADamagedFileIsKeptBesideItAndWhatWasDroppedOrChangedIsNamed)
{
    // Bytes a disk or a careless hand could leave: 700 of noise from a fixed
    // generator, a flipped bit in a section and in a value, numbers far out
    // of range.
    std::string noise;
    // A linear congruential step with a fixed seed, so the 700 noise bytes are the same on every
    // run.
    uint32_t state = 12345;
    for (int i = 0; i < 700; ++i)
    {
        state = state * 1103515245u + 12345u;
        noise += char(state >> 16);
    }
    // Each case holds the file text, the parts the report must contain, and the values expected
    // after loading with RegisterBounded ranges.
    const struct
    {
        const char* name;
        std::string text;
        std::vector<std::string> said;
        int width;
        float volume;
        bool fullscreen;
    } cases[] = {
        {"flipped bits", "[Vmdeo]\r\nWidth: 800\r\n[Video]\r\nFullscreen: valse\r\n",
         {"\"[Vmdeo] Width: 800\" names no setting: it is dropped",
          "\"[Video] Fullscreen: valse\" is neither true nor false: the setting keeps its value"},
         1024, 0.75f, true},
        {"out of range", "[Video]\r\nWidth: -2147483648\r\n[Audio]\r\nVolume: -5\r\n",
         {"\"[Video] Width: -2147483648\" is out of range (200 to 16384): 200 is used",
          "\"[Audio] Volume: -5\" is out of range (0 to 1): 0 is used"},
         200, 0.0f, true},
        {"noise", noise, {"is damaged ("}, 1024, 0.75f, true},
    };
    // Loads the file into fresh settings; what standard error heard.
    const auto load = [this](NConfigFile& config, Settings& s) {
        // Registers with ranges before loading so that out-of-range lines clamp. LoadConfigFile
        // still returns true for a damaged file: it loads what it can.
        s.RegisterBounded(config);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(config.LoadConfigFile(Path.c_str()));
        return testing::internal::GetCapturedStderr();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(Path, c.text));
        std::remove((Path + ".refused").c_str());
        NConfigFile config;
        Settings s;
        const std::string said = load(config, s);
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Volume, c.volume);
        EXPECT_EQ(s.Fullscreen, c.fullscreen);
        // One line, on standard error, in the log and for the console.
        EXPECT_EQ(said, std::string(config.GetUserFile().GetProblem().c_str()) + "\n");
        EXPECT_NE(said.find("preferences file \"" + Path + "\" is damaged ("), std::string::npos) << said;
        EXPECT_NE(said.find("it is kept as \"" + Path + ".refused\""), std::string::npos) << said;
        for (const std::string& part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
        // The kept copy holds the damaged bytes unchanged.
        EXPECT_EQ(ReadAll(Path + ".refused"), c.text);
        // The noise case sets nothing, so there is nothing to save and read back.
        if (c.text == noise)
            continue;

        // What shutdown saves holds the values in force and reads back whole.
        ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
        NConfigFile again;
        Settings t;
        const std::string later = load(again, t);
        EXPECT_EQ(t.Width, c.width);
        EXPECT_EQ(t.Volume, c.volume);
        EXPECT_EQ(ReadAll(Path + ".refused"), c.text) << "the kept copy stays";
        EXPECT_EQ(later, "") << "the saved file is whole";
    }
}

TEST_F(ConfigFileTest, ATextSettingCanKeepTheSpellingItWasGiven)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    // Making this name first puts the lower-case spelling into the table. Without KeepTextCase,
    // setting "Portuguese" then reads back in that spelling.
    const NHashedString lower("portuguese"); // the table holds this spelling first
    EXPECT_TRUE(config.SetVariableValue(gNullStr, H("Language"), "Portuguese"));
    EXPECT_STREQ(s.Language.getString(), "portuguese");
    // After this call the setting stores the text with the capitals it was given.
    config.KeepTextCase(gNullStr, H("Language"));
    EXPECT_TRUE(config.SetVariableValue(gNullStr, H("Language"), "Portuguese"));
    EXPECT_STREQ(s.Language.getString(), "Portuguese");
}

TEST_F(ConfigFileTest, UnknownAndTypelessSettingsReadAsZeroAndAreNeverWritten)
{
    NConfigFile config;
    Settings s;
    s.Register(config);

    // GetConfigVar with a name that was never registered still returns an entry, with no type and
    // no target.
    NConfigFile::ConfigVariable* typeless = config.GetConfigVar(H("Video"), H("Ghost"));
    ASSERT_NE(typeless, nullptr);
    EXPECT_EQ(typeless->Type, NConfigFile::Type_None);
    EXPECT_EQ(typeless->Target, nullptr);

    EXPECT_EQ(config.GetVariableType(H("Video"), H("Ghost")), NConfigFile::Type_None);
    // Every typed getter reads 0, false or gNullStr for a typeless or unknown setting instead of
    // failing.
    EXPECT_EQ(config.GetVariableValue_Int(H("Video"), H("Ghost")), 0);
    EXPECT_EQ(config.GetVariableValue_Float(H("Video"), H("Ghost")), 0.0f);
    EXPECT_FALSE(config.GetVariableValue_Bool(H("Video"), H("Ghost")));
    EXPECT_EQ(config.GetVariableValue_String(H("Video"), H("Ghost")), gNullStr);
    EXPECT_EQ(config.GetVariableValue_Vector(H("Video"), H("Ghost")).x, 0.0f);
    EXPECT_EQ(config.GetVariableValue_Int(H("Nowhere"), H("Nothing")), 0);
    // Asking for the wrong kind never reads through the other kind's variable.
    EXPECT_EQ(config.GetVariableValue_Vector(H("Video"), H("Width")).x, 0.0f);
    EXPECT_EQ(config.GetVariableValue_Int(H("Video"), H("Width")), 1024);

    EXPECT_FALSE(config.SetVariableValue(H("Video"), H("Ghost"), "12"));
    EXPECT_FALSE(config.SetVariableDefault(H("Video"), H("Ghost")));
    // A typeless entry lists as its section prefix alone. An unknown one, unqualified, lists as
    // the bare indent.
    EXPECT_EQ(Line(config, "Video", "Ghost", true), "Video.");
    EXPECT_EQ(Line(config, "Video", "NeverSeen", false), "    ");

    // Reading from an unknown section must not create it, so the section count stays the same.
    const int sections = config.GetNumSections();
    config.GetVariableValue_Int(H("Elsewhere"), H("Thing"));
    EXPECT_EQ(config.GetNumSections(), sections);

    ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    // The typeless Ghost entry is never written to the file.
    EXPECT_EQ(ReadAll(Path).find("Ghost"), std::string::npos);
}

TEST_F(ConfigFileTest, SavesTheExactFileWithTheUnnamedSectionFirst)
{
    NConfigFile config;
    Settings s;
    int late = 0;
    // Video exists before the unnamed section is first needed.
    config.GetConfigVarSet(H("Video"));
    s.Register(config);
    // Registered after the other sections exist, yet saved in the unnamed section right after
    // Language.
    config.RegisterConfigVariable(gNullStr, H("Late"), &late, 42);
    // A section with no variables is saved as its header line alone.
    config.GetConfigVarSet(H("EmptyOne"));
    ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    // Lines end in CRLF and a blank line separates sections. Floats have six decimals, and vector
    // components are separated by a comma and a space.
    EXPECT_EQ(ReadAll(Path), "Language: English\r\n"
                             "Late: 42\r\n"
                             "\r\n"
                             "[Video]\r\n"
                             "Width: 1024\r\n"
                             "Fullscreen: true\r\n"
                             "Tint: 1.000000, 0.500000, 0.250000, 1.000000\r\n"
                             "\r\n"
                             "[Audio]\r\n"
                             "Volume: 0.750000\r\n"
                             "\r\n"
                             "[Input]\r\n"
                             "Sensitivity: 3\r\n"
                             "\r\n"
                             "[EmptyOne]\r\n");
}

TEST_F(ConfigFileTest, APreferencesSaveCutShortAnywhereLeavesTheOldFile)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    const std::string first = ReadAll(Path);
    config.SetVariableValue(H("Video"), H("Width"), "1366");
    // Standard error is captured only to keep the cut saves' reports out of the test output, so it
    // is discarded.
    testing::internal::CaptureStderr();
    // The file must survive every cut save, and the number of cuts tried must equal the final
    // file's byte count. The final file differs from the first save and holds the new Width.
    const size_t cuts = ExpectEveryCutSaveLeavesTheFile(Path, [&] { return config.SaveConfigFile(Path.c_str()); });
    testing::internal::GetCapturedStderr();
    const std::string saved = ReadAll(Path);
    EXPECT_EQ(cuts, saved.size());
    EXPECT_NE(saved, first);
    EXPECT_NE(saved.find("Width: 1366\r\n"), std::string::npos);
}

TEST_F(ConfigFileTest, EveryKindRoundTripsThroughTheFile)
{
    {
        NConfigFile config;
        Settings s;
        s.Register(config);
        config.SetVariableValue(H("Video"), H("Width"), "1366");
        config.SetVariableValue(H("Video"), H("Fullscreen"), "false");
        config.SetVariableValue(H("Video"), H("Tint"), "0.125, -2.5, 3, 1e-3");
        config.SetVariableValue(H("Audio"), H("Volume"), "0.333333");
        config.SetVariableValue(gNullStr, H("Language"), "Klingon Dialect");
        config.SetVariableValue(H("Input"), H("Sensitivity"), "-12");
        ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    }
    NConfigFile config;
    Settings s;
    s.Register(config);
    // Zeroed after Register so the counts below count load-time changes only: one per line that
    // set the setting.
    gWidthChanges = gVolumeChanges = 0;
    ASSERT_TRUE(config.LoadConfigFile(Path.c_str()));
    EXPECT_EQ(s.Width, 1366);
    EXPECT_FALSE(s.Fullscreen);
    EXPECT_EQ(s.Tint.x, 0.125f);
    EXPECT_EQ(s.Tint.y, -2.5f);
    EXPECT_EQ(s.Tint.z, 3.0f);
    EXPECT_EQ(s.Tint.w, 0.001f);
    EXPECT_EQ(s.Volume, 0.333333f);
    EXPECT_STREQ(s.Language.getString(), "Klingon Dialect");
    EXPECT_EQ(s.Sensitivity, -12);
    EXPECT_EQ(gWidthChanges, 1);
    EXPECT_EQ(gVolumeChanges, 1);
}

TEST_F(ConfigFileTest, HandEditedLinesSetTheSameSetting)
{
    const struct
    {
        const char* text;
        int width;
    } cases[] = {
        {"[Video]\r\nWidth: 800\r\n", 800},
        {"[Video]\nWidth = 801\n", 801},
        {"[video]\rwidth=802\r", 802},
        {"\xEF\xBB\xBF; by hand\n[VIDEO]\n  WIDTH  :  803  \n", 803},
        {"[Video]\nWidth=804\n[Audio]\nWidth=1\n", 804},
        {"Width=1\n[Video]\n;Width=2\nWidth=805 ; comment\n", 805},
        {"[Video]\nWidth=5\nWidth=default\n", 1024},
    };
    for (const auto& c : cases)
    {
        WriteAll(Path, c.text);
        NConfigFile config;
        Settings s;
        s.Register(config);
        ASSERT_TRUE(config.LoadConfigFile(Path.c_str()));
        EXPECT_EQ(s.Width, c.width) << c.text;
    }
}

TEST_F(ConfigFileTest, LoadingCallsBackOncePerLineAndDefaultRestores)
{
    float fov = 0.0f;
    NConfigFile config;
    config.RegisterConfigVariable(H("Video"), H("FOV"), &fov, 90.0f, &OnFOV);
    // One call at registration, then one per loaded line that sets FOV, including the line that
    // restores the default.
    EXPECT_EQ(gFOVChanges, 1);
    WriteAll(Path, "[Video]\nFOV=70\n");
    ASSERT_TRUE(config.LoadConfigFile(Path.c_str()));
    EXPECT_EQ(fov, 70.0f);
    EXPECT_EQ(gFOVChanges, 2);
    WriteAll(Path, "[Video]\nFOV=default\n");
    ASSERT_TRUE(config.LoadConfigFile(Path.c_str()));
    EXPECT_EQ(fov, 90.0f);
    EXPECT_EQ(gFOVChanges, 3);
}

TEST_F(ConfigFileTest, UnknownLinesAreIgnoredAndUnknownSectionsKept)
{
    // The stray key, whether in the unnamed section or under Video, is dropped on save. The
    // unknown Mods section survives as a bare header at the end of the file.
    WriteAll(Path, "Stray=1\n[Video]\nUnknownKey=5\n[Mods]\nAnything=1\n");
    NConfigFile config;
    Settings s;
    s.Register(config);
    ASSERT_TRUE(config.LoadConfigFile(Path.c_str()));
    EXPECT_EQ(s.Width, 1024);
    ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    const std::string saved = ReadAll(Path);
    EXPECT_EQ(saved.find("UnknownKey"), std::string::npos);
    EXPECT_NE(saved.find("\r\n\r\n[Mods]\r\n"), std::string::npos);
    // The last 8 bytes are "[Mods]" plus CRLF: the kept section has no variables under it.
    EXPECT_EQ(saved.substr(saved.size() - 8), "[Mods]\r\n");
}

TEST_F(ConfigFileTest, StringValuesCannotInjectLines)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    config.SetVariableValue(gNullStr, H("Language"), "x\r\n[Video]\r\nWidth: 1");
    // The save reports false yet still writes the file, with the changed value in it.
    EXPECT_FALSE(config.SaveConfigFile(Path.c_str()));
    const std::string saved = ReadAll(Path);
    EXPECT_EQ(saved.rfind("Language: x[Video]Width: 1\r\n\r\n[Video]\r\nWidth: 1024\r\n", 0), 0u) << saved;

    NConfigFile reread;
    Settings t;
    t.Register(reread);
    ASSERT_TRUE(reread.LoadConfigFile(Path.c_str()));
    EXPECT_EQ(t.Width, 1024);
    // Reading back gives the joined text as one value, and Video's Width keeps its default.
    EXPECT_STREQ(t.Language.getString(), "x[Video]Width: 1");

    // A setting whose name would not read back as itself is left out.
    int bad = 0;
    // A name holding '=' or a section name holding ']' would not read back as itself. Such
    // settings are left out, and the save returns false while still writing the rest.
    reread.RegisterConfigVariable(H("Video"), H("Bad=Name"), &bad, 1);
    reread.RegisterConfigVariable(H("Odd]Section"), H("Fine"), &bad, 1);
    EXPECT_FALSE(reread.SaveConfigFile(Path.c_str()));
    const std::string again = ReadAll(Path);
    EXPECT_EQ(again.find("Bad"), std::string::npos);
    EXPECT_EQ(again.find("Odd"), std::string::npos);
    EXPECT_NE(again.find("[Input]\r\nSensitivity: 3\r\n"), std::string::npos);
}

TEST_F(ConfigFileTest, MissingFileIsCreatedWithTheDefaultsInThePerUserFolder)
{
    const std::string data = Folder + "/data";

    char path[512];
    // The path is built inside the data folder of the temporary user folder, ending in
    // Config/Config.ini: 17 characters.
    ASSERT_TRUE(NConfigFile::GetPreferencesPath("Config.ini", path, sizeof(path)));
    const std::string text = path;
    EXPECT_EQ(text.rfind(data, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 17), "Config/Config.ini");

    NConfigFile config;
    Settings s;
    s.Register(config);
    // Loading a missing file creates it with the defaults, the unnamed section first.
    ASSERT_TRUE(config.LoadConfigFile(path));
    const std::string created = ReadAll(path);
    EXPECT_EQ(created.substr(0, 19), "Language: English\r\n");
    EXPECT_NE(created.find("[Input]\r\nSensitivity: 3\r\n"), std::string::npos);

    char tiny[8];
    // A buffer too small for the path makes the call return false.
    EXPECT_FALSE(NConfigFile::GetPreferencesPath("Config.ini", tiny, sizeof(tiny)));
}

TEST_F(ConfigFileTest, AFileThatCannotBeReadIsNeitherOverwrittenNorReplacedOnFailedSave)
{
    // A directory stands where a file is expected. Loading from it and saving to it both fail, and
    // the file inside stays as it was.
    const std::string folderPath = Folder + "/Config.ini.d";
    ASSERT_EQ(mkdir(folderPath.c_str(), 0755), 0);
    WriteAll(folderPath + "/keep", "keep");
    NConfigFile config;
    Settings s;
    s.Register(config);
    EXPECT_FALSE(config.LoadConfigFile(folderPath.c_str()));
    EXPECT_FALSE(config.SaveConfigFile(folderPath.c_str()));
    EXPECT_EQ(ReadAll(folderPath + "/keep"), "keep");

    WriteAll(Path, "[Video]\r\nWidth: 640\r\n");
    // A save into a directory that does not exist fails, and the other file at Path is left
    // unchanged.
    EXPECT_FALSE(config.SaveConfigFile((Folder + "/no/such/dir.ini").c_str()));
    EXPECT_EQ(ReadAll(Path), "[Video]\r\nWidth: 640\r\n");
}

// A start and a shutdown of the preferences leave a file that is there but
// cannot be read exactly as it was: the defaults apply, the reason is
// reported, and the shutdown's save does not replace it.
TEST_F(ConfigFileTest, APreferencesFileThatCannotBeReadIsKeptAsItIs)
{
    const std::string before = "[Video]\r\nWidth: 640\r\n";
    // Each shape of unreadable file is placed, then loaded and saved from a child process. The
    // child writes "key=value" report lines, and the parent reads them with Reported.
    for (const UnreadableShape& shape : kUnreadableShapes)
    {
        SCOPED_TRACE(shape.name);
        const std::string path = UserFolder.Path(shape.folder ? "Folder.ini" : "Config.ini");
        ASSERT_TRUE(PlaceUnreadable(path, shape, before));
        int status = -1;
        const std::vector<std::string> lines = InUnprivilegedChild(
            Folder,
            [&](std::vector<std::string>& report) {
                NConfigFile config;
                Settings s;
                s.Register(config);
                testing::internal::CaptureStderr();
                report.push_back(std::string("loaded=") + (config.LoadConfigFile(path.c_str()) ? "yes" : "no"));
                report.push_back("width=" + std::to_string(s.Width));
                // Changes Width before saving, so a save that replaced the file would be visible
                // to ChangesSincePlaced.
                config.SetVariableValue(H("Video"), H("Width"), "800");
                report.push_back(std::string("saved=") + (config.SaveConfigFile(path.c_str()) ? "yes" : "no"));
                report.push_back("said=" + OnOneLine(testing::internal::GetCapturedStderr()));
                // Only that file is spared: another one is written as ever.
                const std::string other = Folder + "/Other.ini";
                report.push_back(std::string("other=") + (config.SaveConfigFile(other.c_str()) ? "yes" : "no"));
            },
            status);
        // The child must exit cleanly and report that it ran unprivileged before its other lines
        // mean anything.
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
        EXPECT_EQ(Reported(lines, "loaded"), "no");
        EXPECT_EQ(Reported(lines, "width"), "1024") << "the defaults apply";
        EXPECT_EQ(Reported(lines, "saved"), "no");
        EXPECT_EQ(Reported(lines, "other"), "yes");
        EXPECT_EQ(ChangesSincePlaced(path, shape, before), "");
        const std::string said = Reported(lines, "said");
        EXPECT_NE(said.find("preferences file \"" + path + "\" cannot be read"), std::string::npos) << said;
        // OnOneLine turns a newline into the two characters backslash and n. The first one found
        // must be the last two characters: the report is one line.
        EXPECT_EQ(said.find("\\n"), said.size() - 2) << "one line: " << said;
    }
}

TEST_F(ConfigFileTest, ADamagedPreferencesFileIsReportedAndWhatCanBeReadIsUsed)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* report; // null: nothing to report
    } cases[] = {
        {"hand-edited and whole", "; mine\n\n  \t \r\n[Video]\r\nWidth = 640\r\n", nullptr},
        {"a line of rubbish", "[Video]\r\nWidth: 640\r\n\r\n\r\nnot a setting\r\n", "line 5 is not a setting"},
        {"several", "junk\n[Video]\nWidth: 640\rmore junk\r\nand more\n", "3 lines are not settings"},
        {"a run of zero bytes", std::string("[Video]\r\nWidth: 640\r\n\0\0\0\0Volume: 1\r\n", 36),
         "a zero byte on line 3 ends what can be read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(Path, c.text));
        NConfigFile config;
        Settings s;
        s.Register(config);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(config.LoadConfigFile(Path.c_str()));
        const std::string said = testing::internal::GetCapturedStderr();
        // Width comes before any damage, so it is read in every case.
        EXPECT_EQ(s.Width, 640);
        if (c.report == nullptr)
        {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_NE(said.find("preferences file \"" + Path + "\" is damaged"), std::string::npos) << said;
        EXPECT_NE(said.find(c.report), std::string::npos) << said;
    }
}

TEST_F(ConfigFileTest, ConsoleListings)
{
    NConfigFile config;
    Settings s;
    s.Register(config);
    config.SetVariableValue(H("Video"), H("Width"), "800");
    config.SetVariableValue(H("Video"), H("Tint"), "0,0,0,0");
    config.SetVariableValue(gNullStr, H("Language"), "French");

    // A value that differs from its default is marked '*' and followed by the default.
    EXPECT_EQ(Line(config, "Video", "Width", false), "    Width: 800* (default: 1024)");
    EXPECT_EQ(Line(config, "Video", "Width", true), "Video.Width: 800* (default: 1024)");
    EXPECT_EQ(Line(config, "Video", "Fullscreen", false), "    Fullscreen: true");
    EXPECT_EQ(Line(config, "Audio", "Volume", true), "Audio.Volume: 0.750000");
    EXPECT_EQ(Line(config, nullptr, "Language", true), "NULL.Language: French* (default: English)");
    // The listing joins vector components with a bare comma, unlike the saved file's comma and
    // space.
    EXPECT_EQ(Line(config, "Video", "Tint", false),
              "    Tint: 0.000000,0.000000,0.000000,0.000000* (default: 1.000000,0.500000,0.250000,1.000000)");

    NUtilVector<NString> list;
    // The section's settings, in registration order.
    config.GetVariableList(H("Video"), list);
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list[0], "    Width: 800* (default: 1024)");
    EXPECT_EQ(list[1], "    Fullscreen: true");

    NUtilVector<NString> deltas;
    // Only changed settings, qualified, with the unnamed section first: Language, Width and Tint.
    // Volume is unchanged and not listed.
    config.GetDeltaList(deltas);
    ASSERT_EQ(deltas.count, 3u);
    EXPECT_EQ(deltas[0], "NULL.Language: French* (default: English)");
    EXPECT_EQ(deltas[1], "Video.Width: 800* (default: 1024)");

    NUtilVector<NString> sections;
    config.GetSectionList(sections);
    ASSERT_EQ(sections.count, 4u);
    EXPECT_EQ(sections[0], "    NULL");
    EXPECT_EQ(sections[3], "    Input");

    // Section index 0 is the unnamed section, so index 1 is Video. An index past the end, such as
    // 4, gives gNullStr; variable indexes behave the same.
    EXPECT_EQ(config.GetNumSections(), 4);
    EXPECT_EQ(config.GetSectionName(1), H("Video"));
    EXPECT_EQ(config.GetSectionName(4), gNullStr);
    EXPECT_EQ(config.GetNumVariables(H("Video")), 3);
    EXPECT_EQ(config.GetVariableName(H("Video"), 2), H("Tint"));
    EXPECT_EQ(config.GetVariableName(H("Video"), 3), gNullStr);
}

TEST_F(ConfigFileTest, FloatDeltasUseARelativeTolerance)
{
    const struct
    {
        float value;
        float def;
        bool differs;
    } cases[] = {
        {1.0f, 1.000001f, false},
        {1.0f, 1.0001f, true},
        {0.0f, 0.0f, false},
        {0.0f, 1e-9f, true},
        {-5.0f, -5.00001f, false},
    };
    for (const auto& c : cases)
    {
        NConfigFile config;
        float value = 0.0f;
        config.RegisterConfigVariable(H("Video"), H("Scale"), &value, c.def);
        // Written straight through the pointer after registration, so the delta list reads the
        // variable's current contents.
        value = c.value;
        NUtilVector<NString> deltas;
        config.GetDeltaList(deltas);
        EXPECT_EQ(deltas.count, c.differs ? 1u : 0u) << c.value << " vs " << c.def;
    }
}

TEST_F(ConfigFileTest, NamesWithoutTextPrintAsNULL)
{
    // An id that no interned text has.
    const NHashedString nameless = NHashedString::FromId((4000 << 10) | 7);
    ASSERT_EQ(nameless.getString(), nullptr);
    NConfigFile config;
    int value = 0;
    NHashedString text;
    config.RegisterConfigVariable(nameless, nameless, &value, 5);
    config.RegisterConfigVariable(H("Video"), H("Skin"), &text, nameless);
    NString line;
    config.GetVariableString(nameless, nameless, line, true);
    EXPECT_EQ(line, "NULL.NULL: 5");
    config.GetVariableString(H("Video"), H("Skin"), line, false);
    EXPECT_EQ(line, "    Skin: NULL");
    ASSERT_TRUE(config.SaveConfigFile(Path.c_str()));
    // The nameless section is not gNullStr, so it gets a header, printed as [NULL] like the
    // nameless names.
    EXPECT_EQ(ReadAll(Path), "[NULL]\r\nNULL: 5\r\n\r\n[Video]\r\nSkin: NULL\r\n");
}
