// The application object's small services: version texts, the content dump,
// the hashed computer name, the desktop opener and screenshot file names.

#include "app/NBaseGame.h"

#include "app/NConsoleOutput.h"
#include "app/NVersionInfo.h"
#include "content/NStreamMgr.h"
#include "core/NDesktopOpener.h"
#include "core/NFileIO.h"
#include "core/NText.h"
#include "render/NImage.h"

#include <cerrno>
#include <cstdio>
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
    // Leaving fullscreen first ("Fullscreen" off, the video options applied)
    // comes with the video options.
    return NDesktopOpener::Open(address.c_str());
}

void NBaseGame::OpenDonationWindow()
{
    OpenURL(NString(GetProjectSite()));
}

int NBaseGame::GetCPUSpeed() { return 0; }

void NBaseGame::Crash(bool) {}

bool NBaseGame::ReserveScreenshotPath(NString& path)
{
    NString folder;
    if (!GetLocalAppDataPath(folder, GetLocalAppDataPathName(), GetScreenshotFolderName(), true))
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
    if (!ReserveScreenshotPath(path))
    {
        NConsoleOutput::Log("No screenshot file could be created.");
        return false;
    }
    if (image.saveBMP(path.c_str()))
        return true;
    unlink(path.c_str());
    NConsoleOutput::Log(Text("The screenshot could not be written to \"%s\".", path.c_str()));
    return false;
}
