// A campaign file and its content file read as the campaign flow reads them:
// the keys, missing files and keys as empty texts, start rooms read as
// numbers, names that would leave the content sources dropped, and the line
// for each problem that leaves the campaign short of what it names.

#include "game/CampaignFile.h"

#include "app/NConsoleOutput.h"
#include "content/NINIFile.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"

#include "support/RecordingConsoleLines.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Each test gets a new temporary user folder whose "content" subfolder is a folder source of the
// stream manager, so bare names such as "keys.gam" are looked up there.
class CampaignFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.IsValid());
        // The trailing slash lets file names be joined with a plain +, as in content + "c.gam".
        content = user.Path("content") + "/";
        std::filesystem::create_directories(content);
        NStreamMgr::GetInstance()->AddSourceFolder(content.c_str());
    }
    // Destroying the singleton after each test keeps one test's source folder out of the next
    // test's sources.
    void TearDown() override { NStreamMgr::DestroyInstance(); }

    // Binary mode keeps the "\r\n" line ends as written; the temporary stream is closed, and so
    // flushed, before the statement ends and before any Read.
    void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    TempUserFolder user{"grisum-campaign"};
    std::string content;
};
} // namespace

TEST_F(CampaignFileTest, EveryKeyOfBothFilesIsRead)
{
    // A negative StartX shows the start room is read as a signed number.
    Write(content + "c.gam", "FullTitle=Full\r\nSubtitle=Sub\r\nDevTeam=Team\r\nDevLogo=logo.bmp\r\nMap=maps/c.map\r\n"
                             "Content=c_content.ini\r\nRooms=c_rooms.xml\r\nStartX=-3\r\nStartY=7\r\n");
    // No field is checked for Tiles; Tilesets and Entities reach the campaign because its Content
    // key names this file.
    Write(content + "c_content.ini", "Tilesets=t.xml\r\nEntities=e.xml\r\nTiles=ignored.bmp\r\n");
    // The listing names a folder source's file with the folder in front;
    // a content name is read through the sources.
    for (const std::string& path : {content + "c.gam", std::string("c.gam")})
    {
        SCOPED_TRACE(path);
        CampaignFile campaign;
        // A failed ASSERT returns from the whole test, so no field check runs on a campaign that
        // was not read.
        ASSERT_TRUE(campaign.Read(path.c_str()));
        EXPECT_STREQ(campaign.fullTitle.c_str(), "Full");
        EXPECT_STREQ(campaign.subtitle.c_str(), "Sub");
        EXPECT_STREQ(campaign.devTeam.c_str(), "Team");
        EXPECT_STREQ(campaign.devLogo.c_str(), "logo.bmp");
        EXPECT_STREQ(campaign.map.c_str(), "maps/c.map");
        EXPECT_STREQ(campaign.content.c_str(), "c_content.ini");
        EXPECT_STREQ(campaign.rooms.c_str(), "c_rooms.xml");
        EXPECT_EQ(campaign.startX, -3);
        EXPECT_EQ(campaign.startY, 7);
        EXPECT_STREQ(campaign.tilesets.c_str(), "t.xml");
        EXPECT_STREQ(campaign.entities.c_str(), "e.xml");
    }
}

TEST_F(CampaignFileTest, MissingFilesAndKeysLeaveEmptyTextsAndTheRoomAtTheOrigin)
{
    Write(content + "keys.gam", "FullTitle=Only a title\r\nContent=gone.ini\r\n");
    CampaignFile campaign;
    // Set beforehand to show that a missing StartX puts the start room back at 0 rather than
    // keeping an earlier value.
    campaign.startX = 5;
    ASSERT_TRUE(campaign.Read("keys.gam"));
    EXPECT_STREQ(campaign.fullTitle.c_str(), "Only a title");
    EXPECT_TRUE(campaign.map.IsEmpty());
    EXPECT_TRUE(campaign.rooms.IsEmpty());
    EXPECT_TRUE(campaign.tilesets.IsEmpty()) << "the content file is missing";
    EXPECT_EQ(campaign.startX, 0);
    EXPECT_EQ(campaign.startY, 0);

    CampaignFile none;
    // Set beforehand to show that a failed Read clears the texts it would have filled.
    none.fullTitle = "left over";
    EXPECT_FALSE(none.Read("absent.gam"));
    EXPECT_TRUE(none.fullTitle.IsEmpty());
    EXPECT_FALSE(none.Read(""));
}

TEST_F(CampaignFileTest, NamesThatLeaveTheContentSourcesAreDropped)
{
    // A real file beside the content folder, which a path joined onto the
    // campaign's folder would reach.
    Write(user.Path("outside.xml"), "<room x=\"0\" y=\"0\" />");
    // "../" climbs out of the content folder; "sub\\e.xml" is the text sub\e.xml, with a
    // backslash, and is dropped as well.
    Write(content + "c_content.ini", "Tilesets=../outside.xml\r\nEntities=sub\\e.xml\r\n");
    // An absolute DevLogo, a Map that climbs out, and a Rooms key holding the absolute path of the
    // real outside.xml.
    Write(content + "mod.gam", "DevLogo=/tmp/logo.bmp\r\nMap=../outside.map\r\nContent=c_content.ini\r\n"
                               "Rooms=" + user.Path("outside.xml") + "\r\n");
    CampaignFile campaign;
    ASSERT_TRUE(campaign.Read("mod.gam"));
    EXPECT_TRUE(campaign.devLogo.IsEmpty());
    EXPECT_TRUE(campaign.map.IsEmpty());
    EXPECT_TRUE(campaign.rooms.IsEmpty());
    EXPECT_TRUE(campaign.tilesets.IsEmpty());
    EXPECT_TRUE(campaign.entities.IsEmpty());
    // Content names a file inside the sources, so it is kept, and its own Tilesets and Entities
    // values are still checked above.
    EXPECT_STREQ(campaign.content.c_str(), "c_content.ini");

    // A campaign path outside every folder source is not a content file.
    Write(user.Path("stray.gam"), "FullTitle=Stray\r\n");
    // One file reached three ways: its absolute path, the content folder followed by "..", and a
    // bare "../" name read through the sources.
    for (const std::string& path : {user.Path("stray.gam"), content + "../stray.gam", std::string("../stray.gam")})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(campaign.Read(path.c_str()));
        // stray.gam has a FullTitle, so an empty title shows its text was not read.
        EXPECT_TRUE(campaign.fullTitle.IsEmpty());
    }
}

TEST_F(CampaignFileTest, StartRoomsReadAsNumbersClampedToThirtyTwoBits)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Empty and non-numeric texts give 0, leading digits before other text are kept, and values
    // past the range of int stop at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"12", 12}, {"-4", -4}, {"", 0}, {"abc", 0}, {"7 rooms", 7}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CampaignFile::ParseCoordinate(NString(c.text)), c.value) << c.text;
}

TEST_F(CampaignFileTest, ACampaignThatGivesLessThanItNamesSaysSoInOneLine)
{
    Write(content + "c_content.ini", "Tilesets=t.xml\r\nEntities=e.xml\r\n");
    Write(content + "t.xml", "<select x=\"1\" />");
    Write(content + "e.xml", "<entity name=\"coin\" type=\"treasure\" />");
    Write(content + "c_rooms.xml", "<room x=\"0\" y=\"0\" title=\"Start\" />");
    // Cut off inside an attribute value, so this rooms file exists but is not well-formed XML.
    Write(content + "cut_rooms.xml", "<room x=\"0\" y=\"0\" title=\"Sta");
    // Appended to most cases; the missing content case writes its own Content key and leaves
    // StartX and StartY out.
    const std::string keys = "Content=c_content.ini\r\nStartX=0\r\nStartY=0\r\n";
    struct Case
    {
        const char* what;
        std::string gam;
        const char* map;                 // the map the campaign names
        // "1" where a file's tree count is above zero, in the order built below, so "110" means
        // only rooms did not load.
        const char* xml;                 // which of tilesets, entities, rooms hold elements
        std::vector<const char*> said;   // in the one line; none: no line
    };
    const Case cases[] = {
        {"whole", "Map=c.map\r\nRooms=c_rooms.xml\r\n" + keys, "c.map", "111", {}},
        {"no Map key", "Rooms=c_rooms.xml\r\n" + keys, "", "111",
         {"\"c.gam\" names no map", "\"Map\" key is missing or empty", "the world starts with no rooms"}},
        {"a garbled Map key", "Mbp=c.map\r\nRooms=c_rooms.xml\r\n" + keys, "", "111",
         {"\"c.gam\" names no map", "the world starts with no rooms"}},
        {"an empty Map key", "Map=\r\nRooms=c_rooms.xml\r\n" + keys, "", "111",
         {"\"c.gam\" names no map", "the world starts with no rooms"}},
        {"a Map outside the content", "Map=../c.map\r\nRooms=c_rooms.xml\r\n" + keys, "", "111",
         {"\"c.gam\"", "\"../c.map\", which is not a content file", "the world starts with no rooms"}},
        {"a damaged rooms file", "Map=c.map\r\nRooms=cut_rooms.xml\r\n" + keys, "c.map", "110",
         {"\"c.gam\"", "\"Rooms\" file is damaged (cut_rooms.xml: ", "the campaign plays without it"}},
        {"a missing rooms file", "Map=c.map\r\nRooms=gone_rooms.xml\r\n" + keys, "c.map", "110",
         {"\"c.gam\"", "\"Rooms\" file \"gone_rooms.xml\" is missing or empty", "the campaign plays without it"}},
        {"a missing content file", "Map=c.map\r\nRooms=c_rooms.xml\r\nContent=gone.ini\r\n", "c.map", "001",
         {"\"c.gam\"", "content file \"gone.ini\" could not be read", "no tilesets or entities files"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write(content + "c.gam", c.gam);
        RecordingConsoleLines console;
        // Standard error is captured so it can be compared with the lines the console recorded.
        testing::internal::CaptureStderr();
        CampaignFile campaign;
        const bool read = campaign.Read("c.gam");
        NXMLFile tilesets, entities, rooms;
        campaign.LoadDefinitions("c.gam", tilesets, entities, rooms);
        // Capture ends after LoadDefinitions, so a line from Read or from LoadDefinitions is in
        // said.
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(read) << "the campaign still starts";
        EXPECT_STREQ(campaign.map.c_str(), c.map);
        EXPECT_EQ(std::to_string(tilesets.Trees.count > 0) + std::to_string(entities.Trees.count > 0) +
                      std::to_string(rooms.Trees.count > 0),
                  c.xml);
        // One recorded line when fragments are listed and none otherwise; the captured text is
        // printed on failure.
        EXPECT_EQ(console.lines.size(), c.said.empty() ? 0u : 1u) << said;
        // Standard error holds exactly that line and a newline, or nothing.
        EXPECT_EQ(said, console.lines.empty() ? "" : console.lines[0] + "\n");
        for (const char* part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
}
