// The clean frame as the renderer reads it back is the clean frame the driver
// finished drawing. The software driver rasterises on threads of its own; once
// a later pass has bound another target, a read of the clean frame's texture
// is not held back for them and can show some of its 64 x 64 tiles as they
// were before the frame. So each frame of a real game run is read twice:
// through the renderer, as screenshots and tests read it, and then again by
// the test itself once the driver has finished everything, with nothing drawn
// in between. Both must be the same picture.
// Two choices make a read too early likely enough to be caught: the CRT look
// is off, so that only the window's pass follows the clean frame (the CRT
// chain's many passes give the driver time to finish it); and the room is
// shown and hidden in turn, as a cinematic does, so that every frame differs
// from the one before (a tile left from a same picture cannot be told apart).

#include "game/GameHarness.h"

#include "game/GrisumRenderNames.h"
#include "render/NGLObjectTexture.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Without the wait a read races the driver in one frame of ten or so (fewer
// with the driver's threads unrestricted): enough frames that a read racing it
// is all but certain to be caught.
constexpr int Frames = 120;

class CleanFrameReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-clean-frame-read"};
};

const NGLObjectTexture* TargetTexture(const char* name)
{
    const NHashedString wanted(name);
    for (const NRenderTarget* target : NRenderer::Instance->renderTargets)
        if (target->name == wanted)
            return static_cast<const NGLObjectTexture*>(target->colourTexture);
    return nullptr;
}

// The texture's pixels, bottom row first, read once the driver has finished
// every command given so far: the reference the renderer's read must match.
void ReadFinished(const NGLObjectTexture& texture, std::vector<NColor8>& pixels)
{
    glFinish();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

HarnessOptions WithoutCRT()
{
    HarnessOptions options;
    options.video += "CRTSim: false\r\n";
    return options;
}

// The pixels of the top-down picture that differ from the bottom-up one.
int Differing(const std::vector<NColor8>& topDown, const std::vector<NColor8>& bottomUp, int width, int height)
{
    int count = 0;
    for (int y = 0; y < height; ++y)
    {
        const NColor8* const a = topDown.data() + size_t(y) * size_t(width);
        const NColor8* const b = bottomUp.data() + size_t(height - 1 - y) * size_t(width);
        for (int x = 0; x < width; ++x)
            count += std::memcmp(&a[x], &b[x], sizeof(NColor8)) != 0 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST_F(CleanFrameReadBackTest, EveryFrameReadsBackAsTheDriverFinishedIt)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), WithoutCRT(), [](GameHarness& harness, std::vector<std::string>& report) {
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            report.push_back(std::string("crt=") + (harness.Game().CRTSim ? "on" : "off"));
            report.push_back(std::string("room=") + (harness.ShowDemoRoom() ? "shown" : "missing"));
            std::vector<NColor8> read;
            std::vector<NColor8> finished;
            int differingFrames = 0;
            int lit = 0;
            std::string first = "none";
            for (int frame = 0; frame < Frames; ++frame)
            {
                const bool shown = frame % 2 == 0;
                harness.Game().ToggleGameAssetVisibility(shown);
                harness.Step(1);
                harness.DrawFrame();
                int width = 0, height = 0;
                if (!harness.ReadTarget(GrisumRenderNames::CleanFrame, width, height, read))
                {
                    report.push_back("read=failed");
                    return;
                }
                const NGLObjectTexture* const texture = TargetTexture(GrisumRenderNames::CleanFrame);
                if (texture == nullptr || texture->width != width || texture->height != height)
                {
                    report.push_back("texture=missing");
                    return;
                }
                finished.resize(read.size());
                ReadFinished(*texture, finished);
                const int differing = Differing(read, finished, width, height);
                if (differing > 0 && differingFrames++ == 0)
                    first = "frame " + std::to_string(frame) + ": " + std::to_string(differing) + " pixels";
                if (shown)
                    for (const NColor8& c : read)
                        lit += c.r > 0 || c.g > 0 || c.b > 0 ? 1 : 0;
            }
            report.push_back("differing=" + std::to_string(differingFrames));
            report.push_back("first=" + first);
            report.push_back(std::string("drawn=") + (lit > 0 ? "yes" : "no"));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "crt"), "off");
    EXPECT_EQ(Reported(lines, "room"), "shown");
    EXPECT_EQ(Reported(lines, "read"), "(missing)") << "the renderer read the clean frame";
    EXPECT_EQ(Reported(lines, "texture"), "(missing)") << "the clean frame has a texture of its size";
    EXPECT_EQ(Reported(lines, "drawn"), "yes") << "the room reached the clean frame";
    EXPECT_EQ(Reported(lines, "differing"), "0")
        << "of " << Frames << " frames read before the driver finished them; the first at " << Reported(lines, "first");
}
