// The desktop size the preferences start from, and the default windowed size
// chosen from it.

#include "app/NBaseGame.h"
#include "core/NLogger.h"

#include "support/TempUserFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
class SizedGame : public NBaseGame
{
public:
    using NBaseGame::ChooseDefaultWindowedSize;
    using NBaseGame::ReadDesktopSize;
};
} // namespace

TEST(WindowSize, TheDefaultWindowedSizeIsTheFirstSmallerThanTheDesktop)
{
    const struct
    {
        int desktopWidth, desktopHeight, width, height;
    } cases[] = {
        {1920, 1080, 1024, 768},
        {1024, 768, 800, 600},  // not smaller in either direction
        {1025, 768, 800, 600},  // smaller in one direction only
        {1025, 769, 1024, 768},
        {800, 600, 640, 480},
        {641, 481, 640, 480},
        {640, 480, 320, 240},
        {100, 100, 320, 240},
    };
    SizedGame game;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.desktopWidth) + " x " + std::to_string(row.desktopHeight));
        game.desktopWidth = row.desktopWidth;
        game.desktopHeight = row.desktopHeight;
        int width = 0;
        int height = 0;
        game.ChooseDefaultWindowedSize(width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

TEST(WindowSize, ADesktopThatCannotBeReadCountsAs640By480)
{
    // Without SDL's video subsystem the display cannot be asked.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    TempUserFolder user("grisum-desktop"); // the log line lands in it
    ASSERT_TRUE(user.IsValid());
    SizedGame game;
    NCore::Instance = &game; // the log asks the application for its folder
    EXPECT_EQ(game.desktopWidth, -1);
    game.ReadDesktopSize();
    EXPECT_EQ(game.desktopWidth, 640);
    EXPECT_EQ(game.desktopHeight, 480);

    // The preferences built from it hold that size, never -1.
    game.registerConfigVars();
    EXPECT_EQ(game.WidthFullscreen, 640);
    EXPECT_EQ(game.HeightFullscreen, 480);
    EXPECT_EQ(game.WidthWindowed, 320);
    EXPECT_EQ(game.HeightWindowed, 240);
    NLogger::DestroyInstance();
    NCore::Instance = nullptr;
}
