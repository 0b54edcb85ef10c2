#pragma once
// Keeps the picture under an open menu while nothing beneath it moves, so
// that the passes drawing it run once instead of every frame.
//
// Each frame, before the passes draw, Route is told whether the picture may
// be kept, what it is drawn from (its key) and where it ends: a pass and the
// number of that pass's first groups it holds. Once the key and the place
// have stayed the same for SettleFrames frames (enough for the picture to
// stop changing: trails fade, a sliding menu's backdrop settles), that frame
// copies the picture aside once the given pass has drawn those groups; the
// frames after start that pass from the copy and skip every drawing before
// it. A changed key or place, or a frame that may not keep, draws the whole
// frame again from then on. The copy counts only once the renderer says it
// made it (the pass's pictureCopied): a copy it could not make (a driver
// without framebuffer copies, a target of another size or without a
// framebuffer) leaves the frames drawn whole, and the next frame tries again.
//
// Where that pass draws into the back buffer, the finished frame is kept
// too, and a frame that would draw it unchanged is that copy alone (the
// renderer decides, see NFrameRecord); such a frame, and any other starting
// from the copy laid over the whole back buffer, needs no clear before it.

#include "core/NHashedString.h"

#include <cstdint>

class NRenderPass;
class NRenderTarget;

class NKeptPicture
{
public:
    // What the kept picture depends on beyond the world's own stillness.
    struct Key
    {
        int32_t width = 0;  // of the target the pass draws into
        int32_t height = 0;
        float opacity = 0.0f;  // of the menus' backdrop
        float fade = 0.0f;     // the screen's fade
        uint32_t stamp = 0;    // the count of changes through the preferences file
        uint32_t settings = 0; // the count of picture settings changed around it
        uint32_t world = 0;    // the count of changes to what the stopped world shows
        bool operator==(const Key& other) const
        {
            return width == other.width && height == other.height && opacity == other.opacity &&
                   fade == other.fade && stamp == other.stamp && settings == other.settings && world == other.world;
        }
        bool operator!=(const Key& other) const { return !(*this == other); }
    };

    static constexpr int SettleFrames = 16;

    NKeptPicture() = default;
    ~NKeptPicture();
    NKeptPicture(const NKeptPicture&) = delete;
    NKeptPicture& operator=(const NKeptPicture&) = delete;

    // Sets up this frame's passes: the kept picture ends in pass after its
    // first heldGroups groups (the passes and groups before draw it). With
    // keep false, or a null pass or renderer, the whole frame draws.
    // intoWindow says that pass draws into the back buffer.
    void Route(bool keep, const Key& key, NRenderPass* pass, uint32_t heldGroups = 0, bool intoWindow = false);
    // Frees the copy; the next frames draw whole until the key settles again.
    void Release();
    // True while this frame starts from the kept copy.
    bool Showing() const { return showing; }
    // True while this frame starts from the kept copy laid over the whole
    // back buffer, so nothing of an earlier clear of it shows.
    bool CoversWindow() const { return showing && frame != nullptr; }

private:
    void Unroute();
    void FreeCopy();
    void FreeFrame();

    NRenderTarget* copy = nullptr;
    // The finished frame, while the picture is kept in the back buffer.
    NRenderTarget* frame = nullptr;
    NRenderPass* routed = nullptr;
    Key last;
    // Where the last frame's picture ended.
    const NRenderPass* lastPass = nullptr;
    uint32_t lastHeldGroups = 0;
    int steadyFrames = 0;
    // The copy holds the picture, as the renderer said.
    bool captured = false;
    // This frame's pass is to copy the picture aside.
    bool capturing = false;
    bool showing = false;
};
