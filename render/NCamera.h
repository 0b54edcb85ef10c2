#pragma once
// NCamera: a viewpoint with an orthonormal frame (forward, left, up) and a
// perspective or orthographic lens, turned into the view, projection and
// view-projection matrices that materials hand to shaders.
//
// Matrices are row-major and multiply row vectors: a point p maps to
// (p, 1) × M. View space is right-handed and looks down its negative z axis;
// the projections map depth to 0 at the near plane and 1 at the far plane.
// Angles are radians except for setFOV, which takes degrees for a perspective
// lens.
//
// Every change only marks the camera dirty; the next update or matrix query
// rebuilds the frame and all matrices, so repeated queries are plain copies.
// Between a change and that rebuild, left and the matrices are stale.
//
// With useWorldUp on (the default) the frame is built around
// NPhysicsGlobals::WorldUp, so the camera never rolls and yaw turns about the
// world's up; with it off the camera's own up is the reference.

#include "core/NMat4.h"
#include "core/NVecMath.h"

class NCamera
{
public:
    // Lens size: the vertical field of view in radians for a perspective
    // lens. Aspect is width / height.
    NCamera(float lensSize, float aspectRatio, float nearClip, float farClip);
    virtual ~NCamera();

    NCamera(const NCamera&) = default;
    NCamera& operator=(const NCamera&) = default;

    void setPos(const NVec3& position);
    // Forward (or up) becomes the normalised vector; left follows at the next
    // update.
    void setForward(const NVec3& forward);
    void setUp(const NVec3& up);
    // Faces the target; a target at the camera's own position leaves a zero
    // forward (and zero left and up after the next update).
    void lookAt(const NVec3& target);

    // Degrees for a perspective lens; for an orthographic one the height of
    // the view volume, stored unchanged.
    void setFOV(float value);
    void setAspectRatio(float aspectRatio);
    // Below this aspect the horizontal field of view the target aspect would
    // have is held and the vertical one widens; -1 means none.
    void setTargetAspectRatio(float targetAspectRatio);
    void setNearClip(float nearClip);
    void setFarClip(float farClip);
    // Switches the lens; size is stored as it stands in both modes (radians
    // when switching back to perspective).
    void toggleOrthographic(bool on, float size);
    // Stored only; it marks the camera dirty only while orthographic.
    void toggleOrthoQuantized(bool on);

    // Turns forward about the up reference: positive turns towards left.
    void adjustYaw(float angle);
    // Raises (positive) or lowers forward, never further than pitchLimit from
    // the plane across the up reference and never over the pole; a step that
    // would go past the limit ends exactly on it.
    void adjustPitch(float angle);
    // Turns up about forward: positive tilts up away from left.
    void adjustRoll(float angle);

    void moveForward(float distance);
    // Along the left of the last update.
    void moveLeft(float distance);
    void moveUp(float distance);
    void move(const NVec3& offset);
    void move(const NVec3& direction, float scale);
    // Walking moves: forward and left stay in the plane across the up
    // reference whatever the pitch; up moves along the reference itself.
    void moveForwardFPS(float distance);
    void moveLeftFPS(float distance);
    void moveUpFPS(float distance);

    // Rebuilds the frame and every matrix when dirty; nothing otherwise.
    void update();
    // The single rebuild steps; none of them touches the dirty flag.
    void updateAxes();
    void updateViewMatrix();
    void updateProjMatrix();
    void updateViewProjMatrix();

    // Copies, after a rebuild when dirty.
    NMat4 getViewMatrix();
    NMat4 getProjMatrix();
    NMat4 getViewProjMatrix();
    // Two auxiliary matrices (identity until a caller sets one) and their
    // products with the projection, rebuilt with the other products. Index 0
    // or 1; another index is ignored by the setter and answers identity.
    NMat4 getAuxProjMatrix(int index);
    NMat4 getAuxMatrix(int index) const;
    void setAuxMatrix(int index, const NMat4& matrix);

    // World point to normalised device coordinates: x and y from -1 to 1 and
    // z from 0 (near) to 1 (far) inside the view volume.
    NVec3 project(const NVec3& point);
    // Normalised device coordinates back to the world point.
    NVec3 unproject(const NVec3& ndc);

    const NVec3& getPos() const { return position; }
    const NVec3& getForward() const { return forward; }
    const NVec3& getLeft() const { return left; }
    const NVec3& getUp() const { return up; }
    float getLensSize() const { return lensSize; }
    float getAspectRatio() const { return aspectRatio; }
    float getTargetAspectRatio() const { return targetAspectRatio; }
    float getNearClip() const { return nearClip; }
    float getFarClip() const { return farClip; }
    bool isOrthographic() const { return orthographic; }
    bool isOrthoQuantized() const { return orthoQuantized; }
    bool isDirty() const { return dirty; }

    // Build the frame around NPhysicsGlobals::WorldUp instead of the camera's
    // own up; callers set it directly and it takes effect at the next
    // rebuild or steering call.
    bool useWorldUp = true;
    // How far adjustPitch lets forward leave the plane across the up
    // reference: 89 degrees, so forward never meets the pole.
    float pitchLimit = 1.5533431f;

private:
    // WorldUp or the camera's own up, as useWorldUp says.
    NVec3 upReference() const;
    void markDirty() { dirty = true; }
    void storeLensValue(float& field, float value)
    {
        field = value;
        markDirty();
    }

    NVec3 position{0.0f, 0.0f, 0.0f};
    NVec3 forward{1.0f, 0.0f, 0.0f};
    NVec3 left{0.0f, 1.0f, 0.0f};
    NVec3 up{0.0f, 0.0f, 1.0f};
    NMat4 view;
    NMat4 aux[2];
    NMat4 proj;
    NMat4 viewProj;
    NMat4 auxProj[2];
    float lensSize;
    float aspectRatio;
    float nearClip;
    float farClip;
    float targetAspectRatio = -1.0f;
    bool orthographic = false;
    bool orthoQuantized = false;
    bool dirty = true;
};
