// The saved control bindings: the exact bytes of the defaults, loading over
// the defaults, files that are refused whole, and the copy kept of them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "ControlTestSupport.h"
#include "core/NAtomicFile.h"
#include "input/NControlBindingsFile.h"
#include "support/ChildProcess.h"
#include "support/FixtureScript.h"
#include "support/TempUserFolder.h"
#include "support/UnreadableFile.h"

namespace
{
// Little-endian file bytes written field by field.
class Bytes
{
public:
    // Low byte first: 0x01020304 is written as 04 03 02 01.
    Bytes& Word(uint32_t w)
    {
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(static_cast<char>((w >> shift) & 0xFF));
        return *this;
    }
    // Negative values keep their two's-complement bits, so -1 is written as FF FF FF FF.
    Bytes& Int(int32_t v) { return Word(std::bit_cast<uint32_t>(v)); }
    Bytes& Raw(const char* text, size_t size)
    {
        data.append(text, size);
        return *this;
    }
    // The length counts the terminating NUL. "Menus" becomes the length 6 followed by six bytes,
    // ten bytes in all.
    Bytes& Name(const char* text) { return Int(static_cast<int32_t>(strlen(text) + 1)).Raw(text, strlen(text) + 1); }
    // The header is 12 bytes: the four-byte magic, version word 3 and the four-byte tag.
    Bytes& Header() { return Raw("xbnd", 4).Word(3).Raw("tazu", 4); }
    // A key input is three words, 12 bytes: kind 1, source 1 and the code.
    Bytes& Key(int32_t code) { return Int(1).Int(1).Int(code); }
    // An axis input is kind 2, the axis, and the direction's float bits, also 12 bytes.
    Bytes& Axis(int32_t source, float direction) { return Int(2).Int(source).Word(std::bit_cast<uint32_t>(direction)); }

    std::string data;
};

// Every control's inputs, "group.control: inputs" per line.
std::string Everything(const NControlConfig& config)
{
    std::string out;
    NControlGroup* group = nullptr;
    // Groups and their controls come out in registration order. Two results are equal only when
    // every list has the same inputs in the same order.
    for (int g = 0; config.GetNextGroup(group, g); ++g)
    {
        for (const NNamedControl* control : group->controls)
            out += std::string(group->name.getString()) + "." + control->name.getString() + ": " +
                   Describe(&control->inputs) + "\n";
    }
    return out;
}

class ControlBindingsFileTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The folder is made before the engine controls are set up, so their bindings path
        // (checked in the first test) lies under its root.
        folder.emplace("control-bindings-test");
        ASSERT_TRUE(folder->IsValid());
        path = folder->Path("Bindings.bnd");
        UseEngineControls();
        // The baseline is taken once the engine defaults are bound. The loading tests compare
        // against it or patch it.
        defaults = Everything(*config);
    }

    void TearDown() override
    {
        // The injected write failure is switched off again, with -1, so it cannot reach a later
        // test's saves.
        NAtomicFile::FailWritesAfterBytes = -1;
        folder.reset();
        ControlsTest::TearDown();
    }

    // Writes the file and loads it over the defaults.
    void Load(const std::string& bytes)
    {
        ASSERT_TRUE(WriteAll(path, bytes));
        config->LoadControlFile(path.c_str());
    }

    // Runs the independent writer of the defaults' expected file.
    std::string ExpectedDefaults()
    {
        const std::string out = folder->Path("expected.bnd");
        // The expected bytes come from a separate script, not from SaveControlFile, so a fault in
        // the saver cannot make the comparison pass.
        EXPECT_TRUE(RunFixtureScript("make_control_bindings.py", out));
        return ReadAll(out);
    }

    std::optional<TempUserFolder> folder;
    std::string path;
    std::string defaults;
};
} // namespace

TEST_F(ControlBindingsFileTest, TheDefaultsAreSavedByteForByteAndWrittenWhenTheFileIsMissing)
{
    const std::string expected = ExpectedDefaults();
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(config->SaveControlFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), expected);

    // A fresh installation: the file in the per-user config folder is made.
    NString bindingsPath;
    ASSERT_TRUE(NEngineControls::GetControlBindingsPath(bindingsPath));
    const std::string inFolder = bindingsPath.c_str();
    EXPECT_NE(inFolder.find(folder->Root()), std::string::npos);
    // 27 is the length of "/Config/ControlBindings.bnd", so the path must end with exactly that.
    EXPECT_EQ(inFolder.substr(inFolder.size() - 27), "/Config/ControlBindings.bnd");
    config->ClearAll();
    // With no file in the folder, loading binds the defaults and writes them out. That file must
    // match the script's bytes.
    NEngineControls::LoadControlBindings();
    EXPECT_EQ(Everything(*config), defaults);
    EXPECT_EQ(ReadAll(inFolder), expected);

    // And saved at shutdown through the same path.
    config->AddInputForControl(H("Utility"), H("OpenConsole"), NDefinedInput::Digital(1, 59));
    ASSERT_TRUE(NEngineControls::SaveControlBindings());
    EXPECT_NE(ReadAll(inFolder), expected);
    config->ResetToDefaults();
    NEngineControls::LoadControlBindings();
    // The saved list replaces the defaults when loaded, so the K59 added before saving is still
    // last after the reset.
    EXPECT_EQ(Describe(config->GetControl(H("Utility"), H("OpenConsole"))), "K53 K148 K59");
}

TEST_F(ControlBindingsFileTest, StoredControlsReplaceTheirDefaultsAndTakeInputsFromTheirGroup)
{
    Bytes file;
    // The count of 4 covers Nowhere, Menus, General and Gameplay. Unknown groups and controls are
    // skipped together with everything stored under them, and the reading goes on.
    file.Header().Int(4);
    file.Name("Nowhere").Int(1).Name("Pause").Int(1).Key(30);
    file.Name("Menus").Int(3);
    file.Name("NoSuchControl").Int(1).Key(22);
    // A stored empty list empties the control rather than leaving its default.
    file.Name("NavNext").Int(0);
    // W is a default of NavUp: it moves to Cancel.
    file.Name("Cancel").Int(2).Key(26).Axis(36, -1.0f);
    file.Name("General").Int(1).Name("Pause").Int(1).Key(44);
    // A group registered later than the file was written is not there yet.
    file.Name("Gameplay").Int(1).Name("Jump").Int(1).Key(44);
    Load(file.data);

    std::string expected = defaults;
    // Each fragment must be found. A changed default therefore fails here instead of making the
    // whole comparison wrong in a less obvious way.
    const auto replace = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("Menus.NavNext: K43\n", "Menus.NavNext: \n");
    replace("Menus.NavUp: K26 K82", "Menus.NavUp: K82");
    replace("Menus.Cancel: K41 P1 J2\n", "Menus.Cancel: K26 A36-\n");
    // Controls not in the file, such as NavUp's K82, keep their defaults.
    replace("General.Pause: K41 P6 J9\n", "General.Pause: K44\n");
    EXPECT_EQ(Everything(*config), expected);
    // Loading leaves the file as it was.
    EXPECT_EQ(ReadAll(path), file.data);
}

TEST_F(ControlBindingsFileTest, OnlyTheOtherMagicIsRefusedAtTheFirstWord)
{
    const struct
    {
        const char* magic;
        uint32_t version;
        const char* tag;
        bool loads;
    } cases[] = {
        {"xbnd", 3, "tazu", true},  {"\0\0\0\0", 3, "tazu", true},
        {"abcd", 3, "tazu", true},  {".bnd", 3, "tazu", false},
        {"xbnd", 2, "tazu", false}, {"xbnd", 4, "tazu", false},
        {"xbnd", 3, "TAZU", false}, {"xbnd", 3, "zzzz", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.magic, 4) << " " << c.version << " " << c.tag);
        Bytes file;
        file.Raw(c.magic, 4).Word(c.version).Raw(c.tag, 4).Int(1).Name("Menus").Int(1).Name("NavNext").Int(1).Key(57);
        // A copy left by the case before would make the refused-copy check pass wrongly, so it is
        // deleted first.
        std::remove((path + NControlConfig::RefusedSuffix).c_str());
        Load(file.data);
        // K43 is NavNext's default, which stays when the file is refused.
        EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavNext"))), c.loads ? "K57" : "K43");
        EXPECT_EQ(ReadAll(path), file.data);
        // A refused file is kept beside it before shutdown replaces it.
        EXPECT_EQ(ReadAll(path + NControlConfig::RefusedSuffix), c.loads ? "" : file.data);
    }
}

TEST_F(ControlBindingsFileTest, ADamagedFileChangesNothing)
{
    // Offsets: 12 group count, 16 group name length, 20 "Menus", 26 control
    // count, 30 control name length, 34 "NavNext", 42 input count, 46 the
    // first input (kind, source, code), 58 the second.
    Bytes good;
    good.Header().Int(1).Name("Menus").Int(1).Name("NavNext").Int(2).Key(57).Axis(35, 1.0f);
    // 12 header + 4 count + 10 group name + 4 count + 12 control name + 4 count + 24 for two
    // inputs = 70.
    ASSERT_EQ(good.data.size(), 70u);
    Load(good.data);
    ASSERT_EQ(Describe(config->GetControl(H("Menus"), H("NavNext"))), "K57 A35+");

    // Overwrites one little-endian word in a copy of the good file.
    const auto patched = [&good](size_t offset, uint32_t word) {
        std::string bytes = good.data;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"group name length 0", patched(16, 0)},
        {"group name length past the end", patched(16, 1000)},
        {"group name length negative", patched(16, 0x80000000u)},
        {"group name without its NUL", patched(22, 0x58585858u)},
        {"control name length 0", patched(30, 0)},
        {"control name length one past the end", patched(30, 70 - 34 + 1)},
        {"control name without its NUL", patched(38, 0x58585858u)},
        {"negative group count", patched(12, 0xFFFFFFFFu)},
        {"huge group count", patched(12, 0x7FFFFFFFu)},
        {"negative control count", patched(26, 0xFFFFFFFFu)},
        {"huge control count", patched(26, 0x10000000u)},
        {"negative input count", patched(42, 0xFFFFFFFFu)},
        {"one input too many", patched(42, 3)},
        {"a direction that is not a number", patched(66, 0x7FC00000u)},
        {"an infinite direction", patched(66, 0xFF800000u)},
        {"empty", ""},
    };
    // Every truncation from 1 to 69 bytes must be refused as well.
    for (size_t size = 1; size < good.data.size(); ++size)
        damaged.push_back({"cut to " + std::to_string(size) + " bytes", good.data.substr(0, size)});

    for (const auto& [name, bytes] : damaged)
    {
        SCOPED_TRACE(name);
        // The copy of the case before is taken away: a new copy never replaces one.
        std::remove((path + NControlConfig::RefusedSuffix).c_str());
        Load(bytes);
        // A file is refused whole. Not even the part read before the damage applies.
        EXPECT_EQ(Everything(*config), defaults);
        EXPECT_EQ(ReadAll(path), bytes);
        EXPECT_EQ(ReadAll(path + NControlConfig::RefusedSuffix), bytes);
    }
}

TEST_F(ControlBindingsFileTest, SavingThenLoadingKeepsEveryListInOrder)
{
    config->RegisterGroup(H("Gameplay"), true, true, false, true);
    config->RegisterControl(H("Gameplay"), H("Jump"), false);
    config->RegisterControl(H("Gameplay"), H("Empty"), true);
    config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput::Analog(36, 0.5f));
    config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput::Digital(4, 3));
    // Fields built directly, beyond the Digital and Analog helpers, survive the round trip
    // unchanged.
    config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput(7, 9, 0xDEADBEEF, 0.0f));
    config->AddInputForControl(H("Menus"), H("Accept"), NDefinedInput::Digital(1, 40));
    // An emptied control is saved as an empty list and loads empty, not with its defaults.
    config->RemoveAllInputsFromControlInGroup(H("Utility"), H("Screenshot"));
    // The time is not saved: every loaded input of Accept has time 0.
    config->GetControl(H("Menus"), H("Accept"))->items[0].time = 12.5f;
    const std::string before = Everything(*config);
    ASSERT_TRUE(config->SaveControlFile(path.c_str()));

    // The hook adds a default bind to Jump during loading. The later equality shows the saved list
    // wins over it.
    app.extraDefaults = [this] {
        config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput::Digital(1, 44));
    };
    config->LoadControlFile(path.c_str());
    EXPECT_EQ(Everything(*config), before);
    // Accept keeps its defaults in order, with the added K40 last.
    EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("Accept"))), "K88 P0 P6 J1 J9 K40");
    for (const NDefinedInput& input : *config->GetControl(H("Menus"), H("Accept")))
        EXPECT_EQ(input.time, 0.0f);
    EXPECT_EQ(config->GetControl(H("Gameplay"), H("Jump"))->items[2], NDefinedInput(7, 9, 0xDEADBEEF, 0.0f));
}

// A start and a shutdown of the bindings leave a file that is there but
// cannot be read exactly as it was: the defaults apply, the reason is
// reported, and neither the start-up nor the shutdown writes over it.
TEST_F(ControlBindingsFileTest, ABindingsFileThatCannotBeReadIsKeptAsItIs)
{
    Bytes mine;
    mine.Header().Int(1).Name("Menus").Int(1).Name("NavNext").Int(1).Key(57);
    for (const UnreadableShape& shape : kUnreadableShapes)
    {
        SCOPED_TRACE(shape.name);
        // Some shapes need a folder at the path, so they use their own file name.
        const std::string file = folder->Path(shape.folder ? "Folder.bnd" : "Bindings.bnd");
        ASSERT_TRUE(PlaceUnreadable(file, shape, mine.data));
        int status = -1;
        // The lambda runs in a child process without privileges. Its results come back as
        // key=value lines, read with Reported.
        const std::vector<std::string> lines = InUnprivilegedChild(
            folder->Root(),
            [&](std::vector<std::string>& report) {
                // Standard error is captured so the message about the unreadable file can be
                // checked.
                testing::internal::CaptureStderr();
                config->LoadControlFile(file.c_str());
                report.push_back(std::string("defaults=") + (Everything(*config) == defaults ? "yes" : "no"));
                report.push_back(std::string("saved=") + (config->SaveControlFile(file.c_str()) ? "yes" : "no"));
                report.push_back("said=" + OnOneLine(testing::internal::GetCapturedStderr()));
                const std::string other = folder->Path("Other.bnd");
                report.push_back(std::string("other=") + (config->SaveControlFile(other.c_str()) ? "yes" : "no"));
            },
            status);
        ASSERT_EQ(status, 0);
        // The helper reports whether privileges were really dropped. Without that, the unreadable
        // shapes might be readable and the test would prove nothing.
        ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
        EXPECT_EQ(Reported(lines, "defaults"), "yes");
        EXPECT_EQ(Reported(lines, "saved"), "no");
        EXPECT_EQ(Reported(lines, "other"), "yes") << "another file is saved as ever";
        EXPECT_EQ(ChangesSincePlaced(file, shape, mine.data), "");
        // Unlike a damaged file, an unreadable one gets no refused copy beside it.
        EXPECT_FALSE(std::filesystem::exists(file + NControlConfig::RefusedSuffix));
        const std::string said = Reported(lines, "said");
        EXPECT_NE(said.find("control bindings file \"" + file + "\" cannot be read"), std::string::npos) << said;
        // find returns the first escaped newline. Requiring it at the last two characters means
        // the message has exactly one, at its end.
        EXPECT_EQ(said.find("\\n"), said.size() - 2) << "one line: " << said;
    }
}

TEST_F(ControlBindingsFileTest, AFailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(WriteAll(path, "old"));
    // Writing fails after 20 bytes, partway through the file. The old contents must survive.
    NAtomicFile::FailWritesAfterBytes = 20;
    EXPECT_FALSE(config->SaveControlFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), "old");
    NAtomicFile::FailWritesAfterBytes = -1;
    EXPECT_FALSE(config->SaveControlFile(folder->Path("no/such/folder.bnd").c_str()));
    EXPECT_FALSE(config->SaveControlFile(""));
    EXPECT_FALSE(config->SaveControlFile(nullptr));
    // Only the original file remains, so the failed saves leave nothing behind in the folder.
    EXPECT_EQ(folder->List(), (std::vector<std::string>{"Bindings.bnd"}));
}
