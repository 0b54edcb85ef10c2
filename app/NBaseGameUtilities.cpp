// The application object's small services: version texts, the content dump,
// the hashed computer name, the desktop opener and screenshot file names.

#include "app/NBaseGame.h"

#include "app/NConsoleOutput.h"
#include "app/NVersionInfo.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "core/NText.h"
#include "render/NGLReadBack.h"
#include "render/NImage.h"
#include "render/NRenderer.h"
#include "render/NResSensTarget.h"

#include <GL/glew.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Screenshot numbers have four digits.
constexpr int ScreenshotNumbers = 10000;

bool StartsWithIgnoringCase(const char* text, const char* prefix)
{
    size_t length = 0;
    while (prefix[length] != 0)
        ++length;
    return CompareIgnoringCase(text, prefix, length) == 0;
}
} // namespace

const char* NBaseGame::GetEngineVersion()
{
    return NVersionInfo::FormatEngineVersion(NVersionInfo::GetChangelistNumber(versionFile));
}

void NBaseGame::GetProjectVersionIdentifier(char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    snprintf(out, size, "%s (%s) %s (%s)", GetProjectName(), GetProjectVersion(), GetEngineName(),
             GetEngineVersion());
}

void NBaseGame::GetDate(char* out, size_t size)
{
    if (out != nullptr && size > 0)
        out[0] = 0;
}

void NBaseGame::GetProjectVersionAndDate(char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    char identifier[260];
    char date[260];
    GetProjectVersionIdentifier(identifier, sizeof identifier);
    GetDate(date, sizeof date);
    snprintf(out, size, "%s %s", identifier, date);
}

void NBaseGame::DumpAllContent()
{
    NUtilVector<NString> suppressed;
    BuildSuppressedContentList(suppressed);
    NConsoleOutput::Log("Dumping all content...");
    NStreamMgr::GetInstance()->DumpAllContent(suppressed);
    NConsoleOutput::Log("...done!");
}

NString NBaseGame::GetHashedComputerName() const
{
    const NString& name = debugPCName.GetLength() > 0 ? debugPCName : hostName;
    return NString(Text("0x%08x", static_cast<unsigned>(GetTextHashValue_ELF(name.c_str()))));
}

bool NBaseGame::OpenURL(const NString& address)
{
    // Only web pages: anything else would have the desktop open local files
    // or run handlers of other schemes.
    if (!StartsWithIgnoringCase(address.c_str(), "http://") && !StartsWithIgnoringCase(address.c_str(), "https://"))
    {
        NConsoleOutput::Log("Only \"http://\" and \"https://\" addresses are opened.");
        return false;
    }
    return OpenWithDesktop(address);
}

void NBaseGame::OpenDonationWindow()
{
    OpenURL(NString(GetProjectSite()));
}

int NBaseGame::GetCPUSpeed() { return 0; }

void NBaseGame::Crash(bool) {}

bool NBaseGame::ReserveScreenshotPath(NString& path, bool* folderUnmade)
{
    NString folder;
    const bool made = GetLocalAppDataPath(folder, GetLocalAppDataPathName(), GetScreenshotFolderName(), true);
    if (folderUnmade != nullptr)
        *folderUnmade = !made;
    if (!made)
        return false;
    for (int number = 0; number < ScreenshotNumbers; ++number)
    {
        NString candidate = folder;
        candidate += GetScreenshotPrefix();
        candidate += Text("%04d.bmp", number);
        // Made exclusively, so two writers never pick the same number.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            close(fd);
            path = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool NBaseGame::WriteScreenshot(const NImage& image)
{
    NString path;
    bool folderUnmade = false;
    if (!ReserveScreenshotPath(path, &folderUnmade))
    {
        // The folder's own line, told once for each cause, already says that
        // no screenshot is saved.
        if (!folderUnmade)
            NConsoleOutput::Log("No screenshot file could be created.");
        return false;
    }
    if (image.saveBMP(path.c_str()))
        return true;
    unlink(path.c_str());
    NConsoleOutput::Log(Text("The screenshot could not be written to \"%s\".", path.c_str()));
    return false;
}

bool NBaseGame::CaptureFrame(NImage& image)
{
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr || !renderer->HasContext())
        return false;
    // The frame is whole in the final target before it is scaled into the
    // window; without the engine assets, or while the final copy is skipped,
    // the back buffer holds it.
    const NResSensTarget* const finalPicture = finalCopySkipped ? nullptr : finalTarget;
    const int width = finalPicture != nullptr ? finalPicture->width : renderer->backBufferWidth;
    const int height = finalPicture != nullptr ? finalPicture->height : renderer->backBufferHeight;
    if (width <= 0 || height <= 0 || !image.init(width, height, 3, -1))
        return false;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<NColor8[]> pixels(new NColor8[pixelCount]);
    for (size_t i = 0; i < pixelCount; ++i)
        pixels[i] = NColor8(0, 0, 0, 255);
    if (finalPicture != nullptr)
    {
        finalTarget->CopyToBuffer(pixels.get(), static_cast<unsigned>(pixelCount * sizeof(NColor8)), gNullStr);
    }
    else
    {
        renderer->restoreBackBuffer();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        NGLReadBack::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    }
    // GL's rows start at the bottom; the image's at the top.
    for (int y = 0; y < height; ++y)
    {
        const NColor8* const row = &pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, row[x]);
    }
    return true;
}

bool NBaseGame::SaveScreenshot_Legacy()
{
    NImage image;
    if (!CaptureFrame(image))
        return false;
    return WriteScreenshot(image);
}

bool NBaseGame::SaveScreenshot()
{
    return SaveScreenshot_Legacy();
}
