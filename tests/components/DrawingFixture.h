/*
 * Gives the drawing-component tests a shared fixture. CameraChoosingGame returns whichever cameras
 * a test stores in its three fields. DrawingTest installs that game as NCore::Instance and creates
 * the sprite group and a second test group in the renderer, and Watched counts its own destruction
 * through an integer the test owns. TearDown deletes the current core first and then destroys the
 * subroutine manager, the render singletons and the tickable manager, and it clears the static
 * hooks, so each test begins with fresh singletons. ExpectMatrixNear compares all sixteen elements
 * of two matrices within a tolerance.
 */
#pragma once
// What the drawing-component tests share: an application object whose
// cameras the test chooses, a renderer without a window holding the game's
// default group, and a renderable that notes its own deletion.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "core/NRandom.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NRenderGroup.h"
#include "render/NRenderer.h"
#include "render/NRenderableInterface.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class CameraChoosingGame : public NBaseGame
{
public:
    NCamera* GetCamera() override { return mainCamera; }
    NCamera* GetDefaultCameraForComponents() override { return componentCamera; }
    // Only the exact hashed name "__Test Other Pass" maps to passCamera. Every other pass falls
    // back to mainCamera, which stays null until a test assigns it.
    NCamera* GetCameraForPass(NHashedString pass) override
    {
        return pass == NHashedString("__Test Other Pass") ? passCamera : mainCamera;
    }

    NCamera* mainCamera = nullptr;
    NCamera* componentCamera = nullptr;
    NCamera* passCamera = nullptr;
};

class Watched : public NRenderableInterface
{
public:
    explicit Watched(int* deletedCount) : deleted(deletedCount) {}
    // Increments through the pointer given at construction, so the counter must outlive every
    // Watched. A test reads it to learn whether the code it handed the renderable to deleted it.
    ~Watched() override { ++*deleted; }
    int* deleted;
};

class DrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This static flag is reset before the renderer is fetched, because it survives from one
        // test to the next.
        NRenderer::ShutDown = false;
        NEntity::VisibilityHook = nullptr;
        NCore::Instance = game = new CameraChoosingGame();
        renderer = NRenderer::GetInstance();
        renderer->CreateRenderGroup(game->GetSpriteRenderableGroupName());
        renderer->CreateRenderGroup(OtherGroup());
    }
    void TearDown() override
    {
        // Deletes whatever NCore::Instance holds at the end of the test, so a test that swapped
        // the instance has its own object deleted here.
        delete NCore::Instance;
        NSubroutineMgr::DestroyInstance();
        NEntity::VisibilityHook = nullptr;
        NBaseGame::EntityRenderableHook = nullptr;
        NRandom::SetSource(nullptr);
        RenderSingletons::DestroyAll();
        NTickableManager::DestroyInstance();
    }

    static NHashedString OtherGroup() { return NHashedString("__Test Other Group"); }
    // Whether the named group holds the renderable.
    bool InGroup(NHashedString name, const NRenderableInterface* renderable) const
    {
        const NRenderGroup* const group = renderer->GetRenderGroup(name);
        // A missing group yields false instead of being dereferenced, so a test may ask about a
        // group that was never created.
        return group != nullptr && std::find(group->renderables.begin(), group->renderables.end(), renderable) !=
                                       group->renderables.end();
    }
    // Unlike InGroup, this dereferences the group without a check, so call it only for a group
    // that exists, such as the two that SetUp creates.
    size_t GroupSize(NHashedString name) const { return renderer->GetRenderGroup(name)->renderables.count; }

    static NCamera MakeCamera(const NVec3& position)
    {
        NCamera camera(1.0f, 1.6f, 1.0f, 500.0f);
        camera.setPos(position);
        // The camera looks 10 units down -z from its own position, so the view direction is the
        // same wherever it is placed.
        camera.lookAt(NVec3(position.x, position.y, position.z - 10.0f));
        return camera;
    }

    CameraChoosingGame* game = nullptr;
    NRenderer* renderer = nullptr;
};

inline void ExpectMatrixNear(const NMat4& actual, const NMat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}
