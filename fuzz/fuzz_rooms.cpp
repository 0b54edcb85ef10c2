// Rooms, entity and tileset definition files, collated into a world with a
// few rooms the way a campaign's XML is, then placed by the replace rules.

#include "content/NXMLTools.h"
#include "entity/NEntity.h"
#include "fuzz/FuzzSupport.h"
#include "game/GrisumWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    const FuzzSupport::ContentInput input("rooms.xml", bytes, size);
    NXMLFile document;
    if (!document.LoadXMLFile("rooms.xml", false))
        return 0;
    GrisumWorld world;
    for (int x = -1; x <= 1; ++x)
    {
        for (int y = 0; y <= 1; ++y)
            world.rooms[x][y].cells[x + 1][y][0] = 5;
    }
    world.CollateXMLFile(document);
    world.PropReplEntitiesToRooms();
    world.CalculateTreasure();
    world.CalculateRooms();
    for (const XMLDef_Entity& def : world.entityTemplates)
        delete world.GetEntity(def);
    return 0;
}
