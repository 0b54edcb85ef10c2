#pragma once
// The setting of the dialog tests: string files in a temporary content folder
// (the per-user folder inside it too), an application object that names the
// dialog string file and the player, a speaking entity with variables and a
// listening entity, and the logic test actions.

#include <gtest/gtest.h>

#include <string>

#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "entity/NDataComponent.h"
#include "entity/NDialogComponent.h"
#include "entity/NDialogTextExpansion.h"
#include "entity/NEntity.h"
#include "support/LogicTestCallbacks.h"

namespace dialog_test
{
// Durations read these: "1h2m5s".
inline const char* const GeneralStrings = "[DialogHints]\n"
                                          "Hours=%dh\n"
                                          "Minutes=%dm\n"
                                          "Seconds=%ds\n";

// The dialog string file of the application below.
inline const char* const DialogStrings = "[Guard]\n"
                                         "Halt=Halt! Who goes there?\n"
                                         "Answer=Answer me.\n"
                                         "Friend=A friend.\n"
                                         "Foe=None of your business.\n"
                                         "Silent=...\n"
                                         "Welcome=Welcome, friend. You have [Coins] coins.\n"
                                         "Leave=Then leave.\n"
                                         "Now=Now!\n"
                                         "Bye=Farewell, traveller.\n"
                                         "[Npc]\n"
                                         "Greeting=Hello there\n";

class DialogGame : public NCore
{
public:
    NHandle player;
    NHashedString GetDialogLocFilename() override { return NHashedString("Dialogs"); }
    NHandle GetPlayerHandle() override { return player; }
};

// Answers "Enter" for the control "Accept" of the set "Menus", image markup
// for "Pad:Jump", nothing for anything else.
inline NString TestControlText(bool& isImage, NHashedString set, NHashedString control)
{
    isImage = false;
    if (set == NHashedString("Menus") && control == NHashedString("Accept"))
        return NString("Enter");
    if (set == NHashedString("Pad") && control == NHashedString("Jump"))
    {
        isImage = true;
        return NString("<img>Buttons:A<img>");
    }
    return NString();
}

// Definition nodes of dialog scripts.
using Attributes = std::initializer_list<std::pair<const char*, const char*>>;
using Children = std::initializer_list<NDefFileNode>;

// A dialog line that is shown as written.
inline NDefFileNode Line(const char* text, Attributes attributes = {}, Children children = {})
{
    NDefFileNode node = def_test::MakeNode("Dialog", attributes, children);
    node.KeyValues[NHashedString("Text")] = NString(text);
    node.KeyValues[NHashedString("NoLoc")] = NString("True");
    return node;
}

// An option whose label is a string of the guard's section.
inline NDefFileNode Option(const char* key, Attributes attributes = {}, Children children = {})
{
    NDefFileNode node = def_test::MakeNode("Option", attributes, children);
    node.KeyValues[NHashedString("Text")] = NString(key);
    node.KeyValues[NHashedString("Section")] = NString("Guard");
    return node;
}

inline NDefFileNode Action(const char* text, Attributes attributes = {})
{
    NDefFileNode node = def_test::MakeNode("Action", attributes);
    node.KeyValues[NHashedString("Text")] = NString(text);
    return node;
}

inline NDefFileNode Provider(Children children, const char* name = "Guard")
{
    return def_test::MakeNode("DialogProvider", {{"Name", name}}, children);
}

class DialogTest : public content_test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        delete NCore::Instance;
        NCore::Instance = &game;
        MakeFolder("content");
        NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
        LoadStrings(GeneralStrings);
        logic_test::InstallTestCallbacks();
        NDialogTextExpansion::ControlText = &TestControlText;
        provider = npc.AddComponent<NDialogProviderComponent>();
        provider->consumerHandle = listener.GetHandle();
    }

    void TearDown() override
    {
        NDialogTextExpansion::ControlText = nullptr;
        NDialogProviderComponent::DeferToConsumer = nullptr;
        if (NCore::Instance == &game)
            NCore::Instance = nullptr;
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // (Re)loads the string tables with the given "General" file.
    void LoadStrings(const char* general)
    {
        NLocMgr::DestroyInstance();
        WriteFile("content/General.txt", general);
        WriteFile("content/Dialogs.txt", DialogStrings);
        NLocMgr::GetInstance()->AddStringFile("General.txt", true);
        NLocMgr::GetInstance()->AddStringFile("Dialogs.txt", true);
    }

    void Define(const NDefFileNode& node) { provider->ApplyDefinitionData(node); }

    DialogGame game;
    NEntity npc;
    NEntity listener;
    NDialogProviderComponent* provider = nullptr;
};

inline std::string Str(const NString& text)
{
    return std::string(text.c_str(), text.GetLength() > 0 ? static_cast<size_t>(text.GetLength()) : 0);
}
} // namespace dialog_test
