#include "game/Platform.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Player.h"

#include <cmath>

Platform::Platform() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(basing);
    AddRecorded(deletion);
    ShowSprite(new PlatformSprite());
    spatial->current.position = NVec3(160.0f, 48.0f, 0.0f);
    spatial->current.velocity = NVec3(0.0f, 32.0f, 0.0f);
    PlaceSpatial(NVec3(32.0f, 8.0f, 1.0f), &Platform::OnCollision);
    AddBox(NVec3(16.0f, 4.0f, 1.0f), CollisionResponse_Bounce, &Platform::BlocksOther, &Platform::PingsOther);
}

bool Platform::BlocksOther(NCollisionInterface*, NCollisionInterface* other)
{
    NRTTIBase* const owner = NSpatialDetail::OwnerEntityOfPrimitive(other);
    return Cast<Player>(owner) != nullptr || Cast<Platform>(owner) != nullptr;
}

bool Platform::PingsOther(NCollisionInterface*, NCollisionInterface*) { return true; }

// Pushing what it runs into comes with the platforms' rules.
void Platform::OnCollision(NEntity*, const NCollisionResult&) {}

NMat4 Platform::TextureMatrix() const
{
    if (!crumbles)
        return NMat4();
    if (crumbleFrames < 1)
        return NMat4();
    const float frames = float(crumbleFrames);
    int frame = 0;
    if (crumbleTime > 0.0f)
    {
        const float at = std::trunc(frames * crumbleElapsed / crumbleTime);
        // Past the last frame (the collapse's own step) the last one stays.
        if (at > 0.0f)
            frame = at < frames ? int(at) : crumbleFrames - 1;
    }
    return CreateScaleMatrix(NVec3(1.0f, 1.0f / frames, 1.0f)) *
           CreateTranslationMatrix(NVec3(0.0f, float(frame) / frames, 0.0f));
}
