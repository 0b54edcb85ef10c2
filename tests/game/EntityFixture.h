#pragma once
// What the game-entity tests share: the game object with its preferences, a
// renderer without a window holding the sprite group, the game's sprite quad,
// a sprite material that counts the techniques asked of it, the room camera
// as the game sets it up and the built content folder as the first source; a
// shader-parameter mapping that records what it is given; and the texture
// cache's counts by name.

#include "app/NSubroutineMgr.h"
#include "app/RegisteredGameTest.h"
#include "collision/NGameOctree.h"
#include "content/NStreamMgr.h"
#include "core/NMat4.h"
#include "core/NTickable.h"
#include "game/GameEntity.h"
#include "game/GameSprite.h"
#include "game/GrisumGame.h"
#include "game/GrisumSprite.h"
#include "game/Player.h"
#include "render/NCamera.h"
#include "render/NMaterial.h"
#include "render/NRenderGroup.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"
#include "render/NTexMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// A material with no effect that counts the techniques asked of it.
class CountingMaterial : public NMaterial
{
public:
    NTechnique* GetTechniqueForPass(NHashedString pass) override
    {
        ++techniqueAsks;
        return NMaterial::GetTechniqueForPass(pass);
    }
    int techniqueAsks = 0;
};

class AnswerRecorder : public NShaderParamMapping
{
public:
    explicit AnswerRecorder(const char* name)
        : NShaderParamMapping(nullptr, NHashedString(name), ShaderParamType_Unknown, 1)
    {
    }
    void SetMatrixValue(const NMat4& value) override
    {
        matrix = value;
        ++sets;
    }
    void SetStringValue(NHashedString value) override
    {
        text = value;
        ++sets;
    }
    NMat4 matrix;
    NHashedString text;
    int sets = 0;
};

// The room camera as the game's assets make it: the 320 x 192 room, y down.
inline NCamera* MakeRoomCamera()
{
    NCamera* const camera = new NCamera(45.0f * 0.017453292f, 320.0f / 192.0f, 1.0f, 33.0f);
    camera->toggleOrthographic(true, 192.0f);
    camera->useWorldUp = false;
    camera->setPos(NVec3(160.0f, 96.0f, -17.0f));
    camera->setUp(NVec3(0.0f, -1.0f, 0.0f));
    camera->setForward(NVec3(0.0f, 0.0f, 1.0f));
    camera->update();
    return camera;
}

// Texture cache name (as text) to count.
using TextureCounts = std::map<std::string, int>;

inline TextureCounts CountTextures()
{
    TextureCounts counts;
    if (NTexMgr::Instance == nullptr)
        return counts;
    for (NUtilMapIter<NTexMgr::NRefCtdTexture, NHashedString> it(NTexMgr::Instance->textures); it.onEntry(); it.next())
        counts[it.current->key.getString()] = it.current->value.count;
    return counts;
}

class EntityTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        NRenderer::ShutDown = false;
        renderer = NRenderer::GetInstance();
        renderer->CreateRenderGroup(GameEntity::SpriteGroupName());
        material = new CountingMaterial();
        game.spriteMaterial = material;
        game.spriteTemplate = new GrisumSprite();
        game.roomCamera = MakeRoomCamera();
    }
    void TearDown() override
    {
        // The game's own order: the player, the dynamic entities, the quad,
        // the material, the camera.
        game.DeleteAssets();
        NSubroutineMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    // Whether the sprite group holds the renderable.
    bool InSpriteGroup(const NRenderableInterface* renderable) const
    {
        const NRenderGroup* const group = renderer->GetRenderGroup(GameEntity::SpriteGroupName());
        return group != nullptr &&
               std::find(group->renderables.begin(), group->renderables.end(), renderable) != group->renderables.end();
    }

    struct Answer
    {
        bool answered = false;
        NMat4 matrix;
        NHashedString text;
    };
    // Asks the sprite for the parameter as a draw does: the sprite first,
    // then down its informant chain.
    static Answer Ask(NRenderableInterface* sprite, const char* name)
    {
        AnswerRecorder mapping(name);
        Answer answer;
        answer.answered = sprite->SetParam(&mapping, gNullStr, sprite);
        answer.matrix = mapping.matrix;
        answer.text = mapping.text;
        return answer;
    }

    // One frame of the game at 60 per second: a fixed step (its ticks, then
    // the sweep of the entities marked for deletion), then a drawn frame.
    void Frame()
    {
        const float step = 1.0f / 60.0f;
        game.stepDelta = step;
        game.stepTime += step;
        game.update_game();
        game.gameDelta = step;
        game.update_render();
    }

    NRenderer* renderer = nullptr;
    CountingMaterial* material = nullptr;
};
