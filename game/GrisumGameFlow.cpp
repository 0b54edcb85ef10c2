// The campaign flow: a new game from the title (the campaign menu when there
// is a choice, else straight to the difficulty), a campaign started in its
// difficulty with the intro or continued at its saved checkpoint, the pause
// key in rooms with a sigil picture, and the edit mode switched on and off.

#include "game/GrisumGame.h"

#include "app/NConsoleOutput.h"
#include "collision/NSpatialComponent.h"
#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "core/NText.h"
#include "game/CampaignFile.h"
#include "game/CampaignMenu.h"
#include "game/DifficultyMenu.h"
#include "game/IntroCinematic.h"
#include "game/Player.h"
#include "game/SigilMenu.h"
#include "menus/NMenuMgr.h"

namespace
{
void OpenMenu(NGameMenu* menu) { NMenuMgr::GetInstance()->OpenMenu(menu, MenuNav_Forward); }
} // namespace

bool GrisumGame::OnNewGameStart()
{
    NUtilVector<NString> campaigns;
    NStreamMgr::GetInstance()->ListFiles(campaigns, "*.gam", false);
    if (campaigns.count == 0)
    {
        // Nothing to play: the title stays, and the player is told why.
        static const char* const text = "No campaign file (\".gam\") was found in the game's content, so a new "
                                        "game cannot start.";
        NLogger::ReportProblem(text);
        NMessageBox::Show(text, GetProjectName(), MessageBox_Error);
        return false;
    }
    NBaseGame::OnNewGameStart();
    if (campaigns.count < 2)
    {
        campaignPath = campaigns[0];
        continueCampaign = false;
        OpenMenu(new DifficultyMenu());
    }
    else
    {
        OpenMenu(new CampaignMenu());
    }
    // The menu just opened goes over the title; an answer of true would make
    // the title close every menu, this one with it.
    return false;
}

bool GrisumGame::OnSelectedCampaign(const NString& path, bool continueGame)
{
    campaignPath = path;
    continueCampaign = continueGame;
    if (continueGame)
        return OnSelectedDifficulty(false);
    OpenMenu(new DifficultyMenu());
    return true;
}

bool GrisumGame::OnSelectedDifficulty(bool hard)
{
    // The save is judged before anything changes: a run continued from
    // anything but a save it loads would start at the checkpoint an earlier
    // run left.
    if (continueCampaign)
    {
        if (player == nullptr)
            return false;
        player->ClearStatsForNewGame();
        if (!player->LoadGame())
            return false;
    }

    // 1. A clean slate.
    hardMode = hard;
    NMenuMgr::GetInstance()->CloseAll(MenuNav_Forward);
    ResetGame(false);

    // 2. and 3. The campaign's files.
    CampaignFile campaign;
    campaign.Read(campaignPath.c_str());
    campaign.LoadDefinitions(campaignPath.c_str(), tilesetsXML, entitiesXML, roomsXML);

    // 4. and 5. The run (a continued one loaded above), the map and the
    // room to start in.
    if (!continueCampaign && player != nullptr)
        player->ClearStatsForNewGame();
    // Without a map the campaign starts in an empty world, not in the rooms
    // of the campaign played before.
    if (campaign.map.IsEmpty())
        world.Reset();
    world.OpenMapFile(campaign.map.c_str());
    world.startRoomX = campaign.startX;
    world.startRoomY = campaign.startY;
    if (continueCampaign)
    {
        world.curRoomX = player->checkpointRoom[0];
        world.curRoomY = player->checkpointRoom[1];
    }
    else
    {
        world.curRoomX = campaign.startX;
        world.curRoomY = campaign.startY;
        // A map that read with rooms but without the start room (a changed
        // byte can move a room) drops the player through an empty room for
        // ever; a map without rooms has said so already.
        if (world.totalRoomCount > 0 && world.FindRoom(campaign.startX, campaign.startY) == nullptr)
            NConsoleOutput::Report(Text("Campaign \"%s\": its start room (%d, %d) is not on its map \"%s\"; the run "
                                        "starts there in an empty room.",
                                        campaignPath.c_str(), campaign.startX, campaign.startY, campaign.map.c_str()));
    }
    CompileRoom();
    if (player != nullptr)
    {
        if (!continueCampaign)
            player->CheckpointAtRespawn();
        player->spatial->current.velocity = NVec3();
        player->PlaceAtCheckpoint();
    }
    world.fullTitle = campaign.fullTitle;
    world.subtitle = campaign.subtitle;
    world.devTeam = campaign.devTeam;
    world.devLogo = campaign.devLogo;
    world.campaignFile = campaignPath;

    if (continueCampaign)
    {
        ToggleGameAssetVisibility(true);
        return true;
    }
    IntroCinematic::Campaign intro;
    intro.devTeam = campaign.devTeam;
    intro.fullTitle = campaign.fullTitle;
    intro.subtitle = campaign.subtitle;
    intro.devLogo = campaign.devLogo;
    IntroCinematic::Start(intro);
    return true;
}

void GrisumGame::HandlePause()
{
    const GrisumRoom* const room = world.FindRoom(world.curRoomX, world.curRoomY);
    if (room != nullptr && !room->onpause.IsEmpty())
    {
        OpenMenu(new SigilMenu(room->onpause, room->onpause ^ "sigil_end"));
        return;
    }
    NBaseGame::HandlePause();
}

void GrisumGame::ToggleEditMode()
{
    NBaseGame::ToggleEditMode();
    ToggleGameAssetVisibility(true);
    ApplyEditModePasses();
    if (!editMode)
    {
        // Leaving: the edited world is kept as the newest autosave and read
        // back, and the run starts over in the room being edited.
        world.Autosave();
        if (player != nullptr)
            player->ClearStatsForNewGame();
        world.Autoload();
        CompileRoom();
        if (player != nullptr)
        {
            player->CheckpointAtRespawn();
            player->spatial->current.velocity = NVec3();
            player->PlaceAtCheckpoint();
        }
    }
    else
    {
        // Entering: the editor works on the stock definitions.
        tilesetsXML.LoadXMLFile("Tilesets.xml", false);
        entitiesXML.LoadXMLFile("Entities.xml", false);
    }
}
