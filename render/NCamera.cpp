/*
 * Keeps the camera's frame and lens and rebuilds its matrices lazily. Each setter and steering
 * call stores its value and marks the camera dirty. update, run by every matrix query and by
 * project and unproject, then rebuilds in a fixed order: axes, view, projection, then the
 * products, because each step reads what the step before it wrote. upReference supplies the
 * reference up, so useWorldUp decides how yaw, pitch, the axis rebuild and the FPS moves turn.
 */
#include "render/NCamera.h"

#include "collision/NPhysicsGlobals.h"

#include <cmath>

namespace
{
// π / 180; setFOV uses it to turn a perspective lens's degrees into radians.
constexpr float DegreesToRadians = 0.017453292f;

// (p, 1) × m divided by the resulting w: the row-vector transform of a point
// through a projective matrix.
NVec3 TransformPoint(const NMat4& m, const NVec3& p)
{
    // (p, 1) × m as a row vector equals the transpose of m times (p, 1) as a column, so
    // transposing lets the matrix-times-vector product give the row-vector result.
    const NVec4 r = m.getTranspose() * NVec4(p, 1.0f);
    // A point on the eye plane of a perspective projection has w = 0 and comes out as infinities
    // or NaN.
    return NVec3(r.x / r.w, r.y / r.w, r.z / r.w);
}
} // namespace

NCamera::NCamera(float lens, float aspect, float zNear, float zFar)
    : lensSize(lens), aspectRatio(aspect), nearClip(zNear), farClip(zFar)
{
    // dirty starts true, so this first update builds the frame and every matrix.
    update();
}

NCamera::~NCamera() = default;

NVec3 NCamera::upReference() const { return useWorldUp ? NPhysicsGlobals::WorldUp : up; }

void NCamera::setPos(const NVec3& value)
{
    position = value;
    markDirty();
}

void NCamera::setForward(const NVec3& value)
{
    forward = Normalize(value);
    markDirty();
}

void NCamera::setUp(const NVec3& value)
{
    up = Normalize(value);
    markDirty();
}

void NCamera::lookAt(const NVec3& target)
{
    forward = Normalize(target - position);
    markDirty();
}

void NCamera::setFOV(float value)
{
    // An orthographic lens keeps the view-volume height as given; perspective degrees become
    // radians, e.g. 90 becomes about 1.5708.
    lensSize = orthographic ? value : value * DegreesToRadians;
    markDirty();
}

void NCamera::setAspectRatio(float value) { storeLensValue(aspectRatio, value); }

void NCamera::setTargetAspectRatio(float value) { storeLensValue(targetAspectRatio, value); }

void NCamera::setNearClip(float value) { storeLensValue(nearClip, value); }

void NCamera::setFarClip(float value) { storeLensValue(farClip, value); }

void NCamera::toggleOrthographic(bool on, float size)
{
    orthographic = on;
    // Unlike setFOV, size is not converted in either mode.
    lensSize = size;
    markDirty();
}

void NCamera::toggleOrthoQuantized(bool on)
{
    orthoQuantized = on;
    if (orthographic)
        markDirty();
}

void NCamera::adjustYaw(float angle)
{
    forward = Normalize(CreateRotationMatrix(upReference(), angle) * forward);
    markDirty();
}

void NCamera::adjustRoll(float angle)
{
    // With useWorldUp on, the next updateAxes rebuilds up from WorldUp, so the roll lasts only
    // until then.
    up = Normalize(CreateRotationMatrix(forward, angle) * up);
    markDirty();
}

void NCamera::adjustPitch(float angle)
{
    const NVec3 reference = upReference();
    // left is rebuilt here rather than read, because steering earlier in the same frame may have
    // left the stored one stale.
    left = Normalize(Cross(reference, forward));
    const NVec3 pitched = Normalize(CreateRotationMatrix(left, -angle) * forward);

    // The over-the-pole test needs the up of the current forward. The stored
    // up is stale until the next update, and several pitches within one
    // frame would pass a flip against it, so build it here the way update
    // does.
    const NVec3 currentUp = Normalize(Cross(forward, left));
    // The sine of pitched's elevation above the plane across the reference, e.g. 0.5 for 30
    // degrees up.
    const float height = Dot(pitched, reference);
    const NVec3 poleward = reference - pitched * height;
    // With the default limit of 89 degrees, |height| must stay at or below about 0.99985.
    const bool withinLimit = std::fabs(height) <= std::sin(pitchLimit);
    // Past the pole, the part of the reference across pitched turns against the current up.
    const bool notFlipped = Dot(poleward, currentUp) >= 0.0f;
    if (withinLimit && notFlipped)
    {
        forward = pitched;
    }
    else
    {
        // Equals forward with its component along the reference removed, so forward laid flat.
        const NVec3 horizontal = Normalize(Cross(left, reference));
        // Positive pitch rotates by a negative angle, so an upward overshoot uses -pitchLimit and
        // lands exactly on the upper limit; a downward one lands on the lower.
        const float clamped = height > 0.0f ? -pitchLimit : pitchLimit;
        forward = Normalize(CreateRotationMatrix(left, clamped) * horizontal);
    }
    markDirty();
}

void NCamera::moveForward(float distance) { move(forward, distance); }

void NCamera::moveLeft(float distance) { move(left, distance); }

void NCamera::moveUp(float distance) { move(up, distance); }

void NCamera::move(const NVec3& offset)
{
    position += offset;
    markDirty();
}

void NCamera::move(const NVec3& direction, float scale) { move(direction * scale); }

// cross(left, reference) is forward laid flat, so pitch does not change the walking direction; it
// uses the stored left.
void NCamera::moveForwardFPS(float distance) { move(Normalize(Cross(left, upReference())), distance); }

void NCamera::moveLeftFPS(float distance) { move(Normalize(Cross(upReference(), forward)), distance); }

void NCamera::moveUpFPS(float distance) { move(upReference(), distance); }

void NCamera::update()
{
    if (!dirty)
        return;
    // Cleared first; none of the steps below sets it again.
    dirty = false;
    updateAxes();
    updateViewMatrix();
    updateProjMatrix();
    updateViewProjMatrix();
}

void NCamera::updateAxes()
{
    left = Normalize(Cross(upReference(), forward));
    up = Normalize(Cross(forward, left));
}

void NCamera::updateViewMatrix() { view = CreateViewMatrix(position, forward, left, up); }

void NCamera::updateProjMatrix()
{
    if (orthographic)
    {
        const float halfHeight = lensSize / 2.0f;
        const float halfWidth = aspectRatio * halfHeight;
        // halfHeight is half the view-volume height, e.g. size 10 with aspect 1.6 gives x from -8
        // to 8 and y from 5 to -5.
        proj = CreateOrthoMatrix(-halfWidth, halfWidth, halfHeight, -halfHeight, nearClip, farClip);
    }
    else
    {
        proj = CreateProjMatrix(lensSize, aspectRatio, nearClip, farClip, targetAspectRatio);
    }
}

void NCamera::updateViewProjMatrix()
{
    // View comes before proj because row vectors apply (p, 1) × view × proj left to right.
    viewProj = view * proj;
    // The auxiliary matrices get the same projection appended.
    auxProj[0] = aux[0] * proj;
    auxProj[1] = aux[1] * proj;
}

NMat4 NCamera::getViewMatrix()
{
    update();
    return view;
}

NMat4 NCamera::getProjMatrix()
{
    update();
    return proj;
}

NMat4 NCamera::getViewProjMatrix()
{
    update();
    return viewProj;
}

NMat4 NCamera::getAuxProjMatrix(int index)
{
    if (index != 0 && index != 1)
        return NMat4();
    update();
    return auxProj[index];
}

NMat4 NCamera::getAuxMatrix(int index) const
{
    if (index != 0 && index != 1)
        return NMat4();
    return aux[index];
}

void NCamera::setAuxMatrix(int index, const NMat4& matrix)
{
    if (index != 0 && index != 1)
        return;
    aux[index] = matrix;
    markDirty();
}

NVec3 NCamera::project(const NVec3& point)
{
    update();
    return TransformPoint(viewProj, point);
}

NVec3 NCamera::unproject(const NVec3& ndc)
{
    update();
    // The w divide in TransformPoint undoes the perspective divide that project applied.
    return TransformPoint(viewProj.getInverse(), ndc);
}
