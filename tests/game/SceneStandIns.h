#pragma once
// Stand-ins for the scene drawables that other work builds (the room's tile
// mesh, the player's sprite, the sky-box and monitor materials), drawn
// through the game's own effects into the game's own groups, so that the
// render graph's picture tests have a room, a player and a monitor to show.
// They answer what the real ones answer, by the same effect parameters: the
// tiles as the world mesh lays them out (8 x 8 cells, z 15, texture
// coordinates into the 256 x 256 tile sheet), the sprite as the unit quad
// scaled and placed by its position.

#include "app/NBaseGame.h"
#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "game/GrisumGame.h"
#include "game/GrisumWorld.h"
#include "render/NCamera.h"
#include "render/NMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Answers the parameters it was given answers for, by name, and defers the rest.
class StandInAnswers
{
public:
    using Answer = std::function<void(NShaderParamMapping*)>;

    void Add(const char* name, Answer answer) { answers.emplace_back(NHashedString(name), std::move(answer)); }
    bool Answered(NShaderParamMapping* mapping) const
    {
        for (const auto& [name, answer] : answers)
        {
            if (name == mapping->GetName())
            {
                answer(mapping);
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<NHashedString, Answer>> answers;
};

// A material of one of the game's effects with answers of the test's choosing.
class StandInMaterial : public NMaterial
{
public:
    StandInMaterial(const char* effect, const char* cacheName, const char* technique) : effectName(cacheName)
    {
        LoadEffect(effect, effectName, NHashedString(technique));
    }
    ~StandInMaterial() override
    {
        for (const NHashedString& texture : textures)
            UnloadTexture(texture);
        UnloadEffect(effectName);
    }
    StandInMaterial(const StandInMaterial&) = delete;
    StandInMaterial& operator=(const StandInMaterial&) = delete;

    void LoadTextureAs(const char* file, const char* name)
    {
        textures.push_back(NHashedString(name));
        LoadTexture(file, textures.back());
    }
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        return answers.Answered(mapping) || NShaderParamInformant::SetParam(mapping, pass, first);
    }

    StandInAnswers answers;

private:
    NHashedString effectName;
    std::vector<NHashedString> textures;
};

// The renderable-scope answers of a stand-in mesh.
class StandInInformant : public NShaderParamInformant
{
public:
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        return answers.Answered(mapping) || NShaderParamInformant::SetParam(mapping, pass, first);
    }

    StandInAnswers answers;
};

namespace SceneStandIns
{
// The game camera's depth range and position, as the scene materials answer them.
inline void AddCameraAnswers(StandInAnswers& answers)
{
    answers.Add("nearPlaneDepth", [](NShaderParamMapping* m) {
        m->SetFloatValue(NBaseGame::GetInstance()->GetCamera()->getNearClip());
    });
    answers.Add("invNearFarPlaneDepth", [](NShaderParamMapping* m) {
        const NCamera* const camera = NBaseGame::GetInstance()->GetCamera();
        m->SetFloatValue(1.0f / (camera->getFarClip() - camera->getNearClip()));
    });
    answers.Add("camPos", [](NShaderParamMapping* m) {
        const NVec3& p = NBaseGame::GetInstance()->GetCamera()->getPos();
        m->SetVectorValue(NVec4(p.x, p.y, p.z, 0.0f));
    });
}

// The sky box and the monitor frame of the screen group, given their
// effects where the game has not given them materials.
inline void DressScreenGroup(GrisumGame& game)
{
    if (game.skyBoxMesh->material == nullptr)
    {
        auto* const sky = new StandInMaterial("skybox.fxo", "SkyBox Shader", "SkyBoxTech");
        sky->answers.Add("SkyColor", [](NShaderParamMapping* m) { m->SetVectorValue(NVec4(0.0625f, 0.0625f, 0.0625f, 0.0f)); });
        AddCameraAnswers(sky->answers);
        game.skyBoxMesh->material = sky;
    }
    if (game.monitorMesh->material == nullptr)
    {
        auto* const monitor = new StandInMaterial("monitor.fxo", "Monitor Shader", "MonitorTech");
        monitor->answers.Add("MonitorColor", [](NShaderParamMapping* m) {
            const float b = GrisumGame::GetInstance()->BorderBrightness;
            m->SetVectorValue(NVec4(0.59f * b, 0.56f * b, 0.5f * b, 0.0f));
        });
        monitor->answers.Add("lightPos", [](NShaderParamMapping* m) { m->SetVectorValue(NVec4(-10.0f, -5.0f, 10.0f, 0.0f)); });
        monitor->answers.Add("lightBrightness",
                             [](NShaderParamMapping* m) { m->SetFloatValue(GrisumGame::GetInstance()->SpecularLight); });
        AddCameraAnswers(monitor->answers);
        game.monitorMesh->material = monitor;
    }
}
} // namespace SceneStandIns

// A mesh of the stand-in's own buffers and material, in one group while it lives.
class StandInMesh
{
public:
    StandInMesh(StandInMaterial* material, const char* group) : groupName(group)
    {
        mesh.material = material;
        mesh.SetDeferredSPI(&informant);
    }
    ~StandInMesh()
    {
        if (NRenderer::Instance != nullptr)
            NRenderer::Instance->RemoveRenderableFromAll(&mesh);
        mesh.DeleteBuffers();
        delete mesh.material;
    }
    StandInMesh(const StandInMesh&) = delete;
    StandInMesh& operator=(const StandInMesh&) = delete;

    // Builds the buffers from positions (three floats a vertex) and texture
    // coordinates (two), drawn as the listed triangles, and joins the group.
    void Build(const std::vector<float>& positions, const std::vector<float>& texCoords,
               const std::vector<uint16_t>& indices)
    {
        NVertStr streams[2];
        streams[0].data = positions.data();
        streams[0].elementSize = 3 * sizeof(float);
        streams[0].usage = StreamUsage_Position;
        streams[1].data = texCoords.data();
        streams[1].elementSize = 2 * sizeof(float);
        streams[1].usage = StreamUsage_TexCoord0;
        mesh.BuildStaticBuffers(streams, static_cast<int32_t>(positions.size() / 3), indices.data(),
                                static_cast<int32_t>(indices.size()));
        NRenderer::GetInstance()->AddRenderableToRenderGroup(&mesh, NHashedString(groupName));
    }

    NMesh mesh;
    StandInInformant informant;

private:
    const char* groupName;
};

// The room's tiles as the world mesh draws them, through the room camera,
// with the tile sheet the EGA setting chooses.
class StandInRoomTiles : public StandInMesh
{
public:
    explicit StandInRoomTiles(const GrisumRoom& room)
        : StandInMesh(new StandInMaterial("debug.fxo", "Debug Shader", "DebugTech"), "World Background Group")
    {
        auto* const material = static_cast<StandInMaterial*>(mesh.material);
        material->LoadTextureAs("tiles.bmp", "Texture_WorldTiles");
        material->LoadTextureAs("ega_tiles.bmp", "Texture_WorldTiles_EGA");
        material->answers.Add("DiffuseMap", [](NShaderParamMapping* m) {
            m->SetStringValue(NHashedString(GrisumGame::GetInstance()->EGAMode ? "Texture_WorldTiles_EGA"
                                                                                 : "Texture_WorldTiles"));
        });
        informant.answers.Add("wvpMat", [](NShaderParamMapping* m) {
            m->SetMatrixValue(GrisumGame::GetInstance()->roomCamera->getViewProjMatrix());
        });
        std::vector<float> positions;
        std::vector<float> texCoords;
        std::vector<uint16_t> indices;
        for (int x = 0; x < GrisumRoom::Width; ++x)
        {
            for (int y = 0; y < GrisumRoom::Height; ++y)
            {
                const auto first = static_cast<uint16_t>(positions.size() / 3);
                const float u0 = 8.0f * float(room.cells[x][y][0]) / 256.0f;
                const float v0 = 8.0f * float(room.cells[x][y][1]) / 256.0f;
                const float u1 = u0 + 8.0f / 256.0f;
                const float v1 = v0 + 8.0f / 256.0f;
                const float left = 8.0f * float(x);
                const float top = 8.0f * float(y);
                positions.insert(positions.end(), {left, top, 15.0f, left + 8, top, 15.0f, left, top + 8, 15.0f,
                                                   left + 8, top + 8, 15.0f});
                texCoords.insert(texCoords.end(), {u0, v0, u1, v0, u0, v1, u1, v1});
                indices.insert(indices.end(), {uint16_t(first), uint16_t(first + 2), uint16_t(first + 1),
                                               uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)});
            }
        }
        Build(positions, texCoords, indices);
    }
};

// The player's sprite: the unit quad scaled to 16 x 16 pixels at its
// position, showing the first frame of the 8 x 8-frame player sheet.
class StandInPlayerSprite : public StandInMesh
{
public:
    static constexpr const char* Sheet = "capmansheet.bmp";

    explicit StandInPlayerSprite(NVec3 at)
        : StandInMesh(new StandInMaterial("sprites.fxo", "Sprites Shader", "SpriteTech"), "World Sprites Group"),
          position(at)
    {
        auto* const material = static_cast<StandInMaterial*>(mesh.material);
        material->LoadTextureAs(Sheet, "Texture_PlayerSprite");
        material->answers.Add("MaskColor", [](NShaderParamMapping* m) { m->SetVectorValue(NVec4(0, 0, 0, 1)); });
        informant.answers.Add("DiffuseMap", [](NShaderParamMapping* m) {
            m->SetStringValue(NHashedString("Texture_PlayerSprite"));
        });
        informant.answers.Add("uvMat", [](NShaderParamMapping* m) { m->SetMatrixValue(CreateScaleMatrix(0.125f)); });
        informant.answers.Add("wvpMat", [this](NShaderParamMapping* m) {
            const NMat4 world = CreateScaleMatrix(NVec3(16.0f, 16.0f, 16.0f)) * CreateTranslationMatrix(position);
            m->SetMatrixValue(world * GrisumGame::GetInstance()->roomCamera->getViewProjMatrix());
        });
        Build({-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f},
              {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, {0, 2, 1, 1, 2, 3});
    }

    NVec3 position;
};
