#pragma once
// One render pass: the targets it draws into, how it clears them, its
// viewport and the groups it draws, in order. Groups are not owned.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "render/NRenderViewport.h"

#include <cstdint>

class NRenderGroup;
class NRenderTarget;

class NRenderPass
{
public:
    explicit NRenderPass(NHashedString passName) : name(passName) {}

    void AddGroup(NRenderGroup* group) { groups.pushUniqueElement(group); }
    void RemoveGroup(NRenderGroup* group)
    {
        if (groups.find(group) >= 0)
            groups.removeElement(group);
    }

    // Entry k is bound as target k; none = the device's default target.
    NUtilVector<NRenderTarget*> targets;
    bool clearColour = false;
    bool clearDepth = true;
    NColor8 colour = NColor8(0, 0, 0, 0);
    float depth = 1.0f;
    // Clear even when the targets are the ones already bound.
    bool clearAlways = false;
    // A setter pass draws nothing: it makes its target the device's default.
    bool targetSetter = false;
    NRenderTarget* setterTarget = nullptr; // null = the back buffer
    bool enabled = true;
    // When set, the picture in the pass's target is copied into this target
    // once the pass has drawn its first heldGroups groups.
    NRenderTarget* keepPictureIn = nullptr;
    // When set, the pass's target first takes this target's picture, and
    // the pass draws its groups after the first heldGroups (the picture
    // holds their drawing).
    NRenderTarget* startFromPicture = nullptr;
    uint32_t heldGroups = 0;
    // Set by each frame drawing the pass with keepPictureIn or
    // startFromPicture: whether that copy was made (or, starting from the
    // picture, the frame was the kept finished frame). Without it the pass
    // drew all its groups, and nothing before it was skipped.
    bool pictureCopied = false;
    // When set with startFromPicture on the first pass drawn, the finished
    // frame is copied into this target (the back buffer's size) once the
    // passes from here on drew it with the inputs of the frame before, and a
    // frame whose passes would draw it again unchanged is that copy alone.
    // Only frames drawn into the back buffer from here on are kept.
    NRenderTarget* keepFrameIn = nullptr;
    NRenderViewport viewport;
    NUtilVector<NRenderGroup*> groups;
    NHashedString name;
};
