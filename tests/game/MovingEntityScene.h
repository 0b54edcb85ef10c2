#pragma once
// A room the moving-entity tests play in: the game's sprite set-up of the
// entity tests, the demo campaign's thumbnail sheet, rooms drawn in the
// demo's grid characters and compiled into collision lines, entities made
// by the game's factory from one "entity" element, a PC speaker whose tunes
// are recorded, and the game's clock driven by hand: fixed steps of 1/60 s
// and drawn frames of any length.

#include "EntityFixture.h"

#include "app/NSteamworks.h"
#include "audio/NAudioInterface.h"
#include "audio/NStreamingAudio_PCS.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "content/NXMLTools.h"
#include "game/Platform.h"
#include "game/WorldEntity.h"

#include "support/RecordingAchievements.h"
#include "support/RecordingAudioObserver.h"

#include <cstring>
#include <string>
#include <vector>

// A PC-speaker sound that is only its stream: tunes queue without a device.
class SpeakerOnly : public NAudioInterface
{
public:
    NStreamingAudio* GetStreamingSound() override { return &stream; }
    NStreamingAudio_PCS stream;
};

class RoomSceneTest : public EntityTest
{
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override
    {
        EntityTest::SetUp();
        game.pcSpeaker = &speaker;
        ASSERT_TRUE(game.world.thumbs.loadBMP("tiles_thumbs.bmp"));
        game.worldEntity = new WorldEntity();
        game.dynWorldEntity = new DynWorldEntity();
        game.player = new Player();
    }
    void TearDown() override
    {
        game.pcSpeaker = nullptr;
        EntityTest::TearDown();
        NSteamworks::DestroyInstance();
    }

    // The room (0, 0) from up to 24 rows of the demo's grid characters ('.'
    // empty, '#' brick, '^' spikes, '-' ledge, 'g' grate), made current and
    // compiled: its lines are in the collision world.
    void Room(const std::vector<std::string>& rows)
    {
        struct Legend
        {
            char c;
            int column, row;
        };
        static const Legend legend[] = {{'.', 0, 0}, {'#', 1, 0}, {'^', 3, 0}, {'-', 7, 0}, {'g', 8, 0}};
        GrisumRoom& room = game.world.rooms[0][0];
        for (int x = 0; x < GrisumRoom::Width; ++x)
        {
            for (int y = 0; y < GrisumRoom::Height; ++y)
            {
                const char c = y < int(rows.size()) && x < int(rows[size_t(y)].size()) ? rows[size_t(y)][size_t(x)] : '.';
                const Legend* found = nullptr;
                for (const Legend& entry : legend)
                    found = entry.c == c ? &entry : found;
                ASSERT_NE(found, nullptr) << "grid character " << c;
                room.cells[x][y][0] = found->column;
                room.cells[x][y][1] = found->row;
            }
        }
        game.world.curRoomX = 0;
        game.world.curRoomY = 0;
        game.CompileRoom();
    }

    // Walls all round: the inside runs from x 8 to 312 and from y 8 to the
    // floor's top at 160.
    void BoxRoom()
    {
        std::vector<std::string> rows;
        rows.push_back(std::string(40, '#'));
        for (int y = 1; y < 20; ++y)
            rows.push_back("#" + std::string(38, '.') + "#");
        for (int y = 20; y < 24; ++y)
            rows.push_back(std::string(40, '#'));
        Room(rows);
    }

    // The entity the factory makes of one "entity" element, appended to the
    // game's dynamic entities (which own it).
    template <class T>
    T* Make(const std::string& xml)
    {
        NXMLFile file;
        EXPECT_TRUE(file.ParseTreesFromText(file.Trees, xml.c_str(), int(xml.size()), nullptr)) << xml;
        if (file.Trees.count == 0)
            return nullptr;
        XMLDef_Entity def;
        game.world.ParseEntityNode(*file.Trees[0], def);
        NEntity* const made = game.world.GetEntity(def);
        T* const entity = Cast<T>(made);
        EXPECT_NE(entity, nullptr) << xml;
        if (made != nullptr)
            game.dynamicEntities.push(made);
        return entity;
    }

    // A platform of the demo's size (32 x 8, box 32 x 8).
    Platform* MakePlatform(float x, float y, float dx, float dy, float speed, const std::string& more = "")
    {
        return Make<Platform>("<entity type=\"platform\" texfile=\"platform.bmp\" texname=\"Texture_Platform\" "
                              "width=\"32\" height=\"8\" boxwidth=\"32\" boxheight=\"8\" x=\"" +
                              std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" dx=\"" + std::to_string(dx) +
                              "\" dy=\"" + std::to_string(dy) + "\" speed=\"" + std::to_string(speed) + "\" " + more +
                              " />");
    }

    // One fixed step of the game: the ticks, then the sweep of the entities
    // marked for deletion.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            game.stepDelta = Step;
            game.stepTime += Step;
            game.update_game();
        }
    }
    // One drawn frame of dt seconds, at the step fraction given.
    void Draw(float dt, float fraction = 1.0f)
    {
        game.gameDelta = dt;
        game.interpolation = fraction;
        game.update_render();
    }

    Player& ThePlayer() { return *game.player; }
    NVec3 PlayerAt() { return game.player->spatial->current.position; }
    // Puts the player at the position, standing, and sweeps it 2 pixels
    // down: on a platform top its rules base it there. It was standing
    // already, so this is no landing: no pose, dust or tune.
    void Land(const NVec3& at)
    {
        NSpatialComponent& spatial = *game.player->spatial;
        spatial.current.position = at;
        game.player->physics->OnSpawn(false);
        spatial.DoSweptMove(at, at + NVec3(0.0f, 2.0f, 0.0f));
    }

    bool InDynamicEntities(const NEntity* entity) const
    {
        for (const NEntity* listed : game.dynamicEntities)
            if (listed == entity)
                return true;
        return false;
    }
    template <class T>
    int CountDynamic() const
    {
        int n = 0;
        for (NEntity* entity : game.dynamicEntities)
            n += entity != nullptr && Cast<T>(entity) != nullptr ? 1 : 0;
        return n;
    }
    // The notes of the tunes of that priority, in the order they were played.
    std::vector<int> NotesOfPriority(int priority) const
    {
        std::vector<int> notes;
        for (const RecordingAudioObserver::Tune& tune : audio.Tunes)
            if (tune.priority == priority)
                notes.push_back(tune.notes);
        return notes;
    }
    int TunesOfPriority(int priority) const
    {
        int n = 0;
        for (const RecordingAudioObserver::Tune& tune : audio.Tunes)
            n += tune.priority == priority ? 1 : 0;
        return n;
    }

    SpeakerOnly speaker;
    RecordingAudioObserver audio;
    RecordingAchievements achievements;
};
