#pragma once
// A fixture holding an application object with its preferences registered,
// on a 1920 x 1080 desktop, without a window or a renderer context, and the
// fake input backend; it takes down every singleton the preferences' callbacks
// can make.

#include "app/NBaseGame.h"

#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "render/NGlyphSetMgr.h"

#include "support/FakeInputBackend.h"
#include "support/RenderSingletons.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

template <class Game>
class RegisteredGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.IsValid());
        NCore::Instance = &game;
        NInputHandler::SetBackend(&input);
        game.desktopWidth = 1920;
        game.desktopHeight = 1080;
        game.registerConfigVars();
    }
    void TearDown() override
    {
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        NControlConfig::DestroyInstance();
        NLocMgr::DestroyInstance();
        // The engine assets a test loaded leave caches and a device behind.
        NGlyphSetMgr::DestroyInstance();
        RenderSingletons::DestroyAll();
        NCore::Instance = nullptr;
    }

    // Sets the preference as the console and the file do ("" is the unnamed section).
    void Set(const char* section, const char* name, const char* value)
    {
        const NHashedString sectionName = section[0] != 0 ? NHashedString(section) : gNullStr;
        ASSERT_TRUE(NBaseGame::PrefsFile.SetVariableValue(sectionName, NHashedString(name), value)) << name;
    }

    TempUserFolder user{"grisum-game"};
    FakeInputBackend input;
    Game game;
};
