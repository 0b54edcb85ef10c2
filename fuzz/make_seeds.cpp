// Writes a small starting corpus for every fuzz target, using the engine's own
// writers so that the fuzzers begin from valid files:
//   make_seeds <folder>   creates <folder>/<target>/ for each target.

#include "content/NConfigFile.h"
#include "content/NDefFile.h"
#include "content/NINIFile.h"
#include "content/NPackFile.h"
#include "content/NXMLTools.h"
#include "entity/NSerialResource.h"
#include "fuzz/FuzzSupport.h"
#include "game/SaveRecord.h"
#include "render/NProgramCache.h"
#include "render/NImage.h"
#include "render/NM3D.h"
#include "render/NPrimGen.h"
#include "input/NControlBindingsFile.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
// Root corpus folder, set from the command line in main before any seeder runs; every TargetFolder
// path starts from it.
std::string gRoot;

std::string TargetFolder(const char* target)
{
    const std::string folder = gRoot + "/" + target + "/";
    // The result of mkdir is not checked, so an existing folder is reused; a folder that could not
    // be made only shows up later as failed writes.
    mkdir(folder.c_str(), 0777);
    return folder;
}

bool Seed(const std::string& folder, const char* name, const std::string& bytes)
{
    // The length is passed explicitly, so bytes after an embedded NUL reach the file, such as the
    // leading zero selector bytes below.
    return FuzzSupport::WriteFile(folder + name, bytes.data(), bytes.size());
}

// Collision meshes: a header, indices of the given element size, then a
// position stream and a normal stream.
std::string MeshBytes(uint8_t major, uint8_t minor, uint32_t indexSize)
{
    FuzzSupport::ByteWriter w;
    const uint32_t vertices = 3, indices = 3;
    // The tag, the major and minor numbers and two zero bytes come first, then three 32-bit words,
    // the last two being the vertex and index counts.
    w.Text(".m3d").U8(major).U8(minor).U8(0).U8(0).U32(2).U32(vertices).U32(indices);
    // Only a file of major 2 or later with a non-zero minor carries this extra byte, so v21.m3d
    // and wide.m3d get it and v20.m3d does not.
    if (major >= 2 && minor != 0)
        w.U8(0);
    // The element size decides the index width: three indices take 6 bytes at size 2 and 12 at
    // size 4.
    w.U32(indexSize);
    for (uint32_t i = 0; i < indices; ++i)
        indexSize == 4 ? w.U32(i) : w.U16(static_cast<uint16_t>(i));
    // Each stream opens with its number (0 here, 1 for the normals) and 12, which equals the three
    // 4-byte floats written per vertex.
    w.U32(0).U32(12);
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float f : positions)
        w.F32(f);
    w.U32(1).U32(12);
    for (uint32_t i = 0; i < vertices; ++i)
        w.F32(0).F32(0).F32(1);
    return w.Bytes();
}

bool SeedMeshes()
{
    const std::string folder = TargetFolder("m3d");
    bool ok = Seed(folder, "v21.m3d", MeshBytes(2, 1, 2));
    // The Seed call sits left of && ok, so it runs even after an earlier failure; ok only records
    // that something failed.
    ok = Seed(folder, "v20.m3d", MeshBytes(2, 0, 2)) && ok;
    ok = Seed(folder, "wide.m3d", MeshBytes(2, 1, 4)) && ok;
    // The stock shapes as the engine's mesh writer saves them; the cylinder
    // (position, normal, texture coordinate) also asks for tangents.
    struct Stock
    {
        const char* name;
        bool built;
        NPrimShape shape;
    };
    Stock stock[] = {{"quad.m3d"}, {"cylinder.m3d"}, {"capsule.m3d"}, {"sphere.m3d"}, {"torus.m3d"},
                     {"cube.m3d"}, {"geosphere.m3d"}};
    stock[0].built = NPrimGen::BuildFullscreenQuad(stock[0].shape, false);
    stock[1].built = NPrimGen::BuildCylinder(stock[1].shape, 6, 0.5f);
    stock[2].built = NPrimGen::BuildCappedCylinder(stock[2].shape, 5, 2, 1.0f);
    stock[3].built = NPrimGen::BuildSphere(stock[3].shape, 6, 4, 1.0f);
    stock[4].built = NPrimGen::BuildTorus(stock[4].shape, 6, 4, 0.5f, 1.0f);
    stock[5].built = NPrimGen::BuildCube(stock[5].shape);
    stock[6].built = NPrimGen::BuildGeoSphere(stock[6].shape, 0);
    for (const Stock& s : stock) {
        NM3DFileInfo info;
        ok = s.built && s.shape.Capture(info) && ok;
        // This is assigned after Capture, so the saved value is true for the cylinder alone,
        // picked out by address since the loop has no index.
        info.tangentFlag = &s == &stock[1];
        ok = SaveM3D((folder + s.name).c_str(), info) && ok;
    }
    return ok;
}

// Responses as a server sends them; the first byte picks the block size the
// target feeds the body in.
bool SeedHTTP()
{
    const std::string folder = TargetFolder("http");
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Bodies end four ways: by Content-Length (5 bytes, hello), by chunks, by the connection
    // closing, and in a ranged 206 reply.
    bool done = Seed(folder, "length.txt", "\x03" + ok + "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello");
    // The first chunk size carries an extension (;x=y), and a trailer line (T: 1) follows the
    // zero-size chunk; the body is 5 + 6 = 11 bytes.
    done = Seed(folder, "chunked.txt",
                "\x01" + ok + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n6\r\n world\r\n0\r\nT: 1\r\n\r\n") &&
           done;
    done = Seed(folder, "close.txt", "\x07" + ok + "Connection: close\r\n\r\nto the end") && done;
    // std::string(1, '\0') is needed because a literal starting with NUL converts to an empty
    // string and would lose the selector byte. Range 6-10 of 11 spans 5 bytes, matching
    // Content-Length and world.
    done = Seed(folder, "partial.txt",
                std::string(1, '\0') + "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 6-10/11\r\nContent-Length: 5\r\n\r\nworld") &&
           done;
    return done;
}

bool SeedINI()
{
    const std::string folder = TargetFolder("ini");
    // The table mixes a comment line, a key before any section, both = and : separators, blank
    // lines and CRLF line ends.
    const char text[] = "; start-up strings\r\nTitle: Grisum\r\n\r\n[General]\r\nYes = Yes\r\nNo: No\r\n"
                        "\r\n[Version]\r\nMajor: 1\r\nMinor: 4\r\n";
    NINIFile table;
    // sizeof text - 1 leaves the array's terminating NUL out of the parsed length.
    table.BuildINIFile(text, static_cast<int>(sizeof text - 1), false, false);
    // strings.ini passes through the engine's parser and writer. mixed-ends.ini stays raw bytes,
    // with a lone CR, a lone LF and CRLF, and it ends in the empty section [B]. Plain && means a
    // failed save skips it.
    return table.SaveINIFile((folder + "strings.ini").c_str()) &&
           Seed(folder, "mixed-ends.ini", "\xEF\xBB\xBF[A]\rk=v\nx: y\r\n[B]\n");
}

bool SeedXML()
{
    const std::string folder = TargetFolder("xml");
    const char text[] = "<?xml version=\"1.0\"?>\n<!-- a room -->\n<Room name=\"Start\" x='1'>"
                        "<Entity type=\"Coin\" x=\"4\"/><Tile id=\"7\">floor</Tile></Room>";
    NXMLFile document;
    // room.xml holds the writer's rendering of the tree that raw.xml keeps as typed, with its
    // declaration, comment and single-quoted attribute.
    if (!document.ParseTreesFromText(document.Trees, text, static_cast<int>(sizeof text - 1), nullptr))
        return false;
    FILE* out = fopen((folder + "room.xml").c_str(), "wb");
    if (!out)
        return false;
    const bool wrote = NXMLFile::WriteTreesToFile(document.Trees, out, 0);
    // fclose is evaluated first, so the file is closed whether or not the write succeeded.
    return fclose(out) == 0 && wrote && Seed(folder, "raw.xml", text);
}

bool SeedRooms()
{
    const std::string folder = TargetFolder("rooms");
    // The text is written raw, with several top-level elements side by side and no single root.
    return Seed(folder, "rooms.xml",
                "<entity name=\"coin\" type=\"treasure\" subtype=\"red\" boxwidth=\"4\" />"
                "<room x=\"0\" y=\"0\" title=\"Hall\" listening=\"1\" word=\"open\" dynhints=\"1\">"
                "<remap dx=\"1\" dy=\"0\" x=\"4\" y=\"4\" /><entity template=\"coin\" x=\"8\" />"
                "<entity type=\"teleport\" dx=\"3\" dy=\"4\" dynchar=\"A\" /></room>"
                "<replace x=\"5\" y=\"0\" newx=\"1\" cond=\"red\"><entity type=\"hazard\" /></replace>"
                "<select x=\"1\" y=\"2\" run=\"3\" /><anim x=\"4\" frames=\"2\" time=\"0.5\" />");
}

bool SeedConfig()
{
    const std::string folder = TargetFolder("config");
    int width = 0;
    float gamma = 0;
    bool fullscreen = false;
    NHashedString language;
    NVec4 mix;
    // prefs is declared after the variables whose addresses it is given, so it is destroyed before
    // them.
    NConfigFile prefs;
    // Language goes under gNullStr, outside any section; the rest cover int, float, bool and
    // vector values.
    prefs.RegisterConfigVariable(gNullStr, NHashedString("Language"), &language, NHashedString("English"));
    prefs.RegisterConfigVariable(NHashedString("Video"), NHashedString("Width"), &width, 640);
    prefs.RegisterConfigVariable(NHashedString("Video"), NHashedString("Gamma"), &gamma, 1.25f);
    prefs.RegisterConfigVariable(NHashedString("Video"), NHashedString("Fullscreen"), &fullscreen, true);
    prefs.RegisterConfigVariable(NHashedString("Audio"), NHashedString("Mix"), &mix, NVec4(1, 0.5f, 0.25f, 0));
    return prefs.SaveConfigFile((folder + "Config.ini").c_str());
}

bool SeedDefinitions()
{
    const std::string folder = TargetFolder("ndd");
    NDefFile definition;
    NDefFileNode& root = definition.Root;
    root.NodeName = NHashedString("Entity");
    // insert takes the value first and the key second: key Name, value Player.
    root.KeyValues.insert(NString("Player"), NHashedString("Name"));
    NDefFileNode event;
    event.NodeName = NHashedString("Event");
    event.KeyValues.insert(NString("OnTouch"), NHashedString("Name"));
    NDefFileNode action;
    action.NodeName = NHashedString("Action");
    action.KeyValues.insert(NString("add Self Coins 1"), NHashedString("Line"));
    event.Children.push(action);
    root.Children.push(event);
    NDefFile empty;
    // Plain && means a failed first save skips the empty file.
    return definition.SaveCooked((folder + "player.ndd").c_str()) &&
           empty.SaveCooked((folder + "empty.ndd").c_str());
}

bool SeedSavedState()
{
    const std::string folder = TargetFolder("nsd");
    NSerialResource store;
    NDefFileNode state;
    NDefFileNode part;
    part.NodeName = NHashedString("Delete");
    part.KeyValues.insert(NString("1"), NHashedString("Perm"));
    state.Children.push(part);
    store.SetSerialData(0x10, state);
    part.NodeName = NHashedString("Data");
    store.SetSerialData(0x2A, state);
    NSerialResource empty;
    return store.SaveToDisk((folder + "two.nsd").c_str()) && empty.SaveToDisk((folder + "empty.nsd").c_str());
}

// Texture headers have no writer in the engine: 128 bytes with the fields the
// reader looks at, then the level data.
std::string DDSBytes(uint32_t width, uint32_t height, uint32_t levels, uint32_t pixelFlags, const char* fourCC,
                     uint32_t bitCount, uint32_t dataBytes)
{
    FuzzSupport::ByteWriter w;
    w.Text("DDS ").U32(124).U32(levels > 1 ? 0x21007 : 0x1007).U32(height).U32(width).U32(0).U32(0).U32(levels);
    for (int i = 0; i < 11; ++i)
        w.U32(0);
    w.U32(32).U32(pixelFlags);
    if (fourCC)
        w.Text(fourCC);
    else
        w.U32(0);
    w.U32(bitCount);
    for (int i = 0; i < 4; ++i)
        w.U32(0);
    w.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    std::string bytes = w.Bytes();
    bytes.append(dataBytes, '\x5a');
    return bytes;
}

bool SeedTextures()
{
    const std::string folder = TargetFolder("dds");
    // DXT1 stores 8 bytes per 4x4 block, so the 8x8 level is 4 blocks (32) and the 4x4, 2x2 and
    // 1x1 levels take one block each (8). DXT5 uses 16 per block. rgb24 is 3 x 2 x 3 = 18, and
    // rgba32 is 32, then 8 for 2x1 and 4 for 1x1.
    return Seed(folder, "dxt1_chain.dds", DDSBytes(8, 8, 4, 0x4, "DXT1", 0, 32 + 8 + 8 + 8)) &&
           Seed(folder, "dxt5.dds", DDSBytes(4, 4, 1, 0x4, "DXT5", 0, 16)) &&
           Seed(folder, "rgb24.dds", DDSBytes(3, 2, 1, 0x40, nullptr, 24, 18)) &&
           Seed(folder, "rgba32_chain.dds", DDSBytes(4, 2, 3, 0x41, nullptr, 32, 32 + 8 + 4));
}

// A picture whose pixels and palette entries all differ.
NImage PatternImage(int width, int height, int bytesPerPixel, int indexBits)
{
    NImage image;
    image.init(width, height, bytesPerPixel, indexBits);
    // The fill runs only when getPalette is non-null. Each entry spans four bytes, and i * 5 wraps
    // past 255 when cast.
    if (uint8_t* palette = image.getPalette())
        for (int i = 0; i < image.getPaletteEntries() * 4; ++i)
            palette[i] = static_cast<uint8_t>(i * 5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, NColor8(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50),
                                         static_cast<uint8_t>((x + y) % image.getPaletteEntries()), 200));
    return image;
}

bool SeedImages()
{
    const std::string bitmaps = TargetFolder("bmp");
    // One-byte pixels with -1 match what the palette target passes for 8-bit indices. The other
    // seeds use 3 and 4 bytes per pixel, 4-bit indices and 16-bit indices.
    bool ok = PatternImage(3, 2, 3, -1).saveBMP((bitmaps + "rgb.bmp").c_str());
    ok = PatternImage(2, 3, 4, -1).saveBMP((bitmaps + "rgba.bmp").c_str()) && ok;
    ok = PatternImage(5, 2, 1, -1).saveBMP((bitmaps + "indexed.bmp").c_str()) && ok;
    // A width of 9 at 4 bits per index fills 4.5 bytes, so the last index sits alone in its byte.
    ok = PatternImage(9, 2, 1, 4).saveBMP((bitmaps + "sixteen.bmp").c_str()) && ok;
    ok = PatternImage(3, 2, 2, 16).saveBMP((bitmaps + "deep.bmp").c_str()) && ok;

    const std::string ncis = TargetFolder("nci");
    ok = PatternImage(3, 4, 3, -1).saveNCI((ncis + "rgb.nci").c_str()) && ok;
    ok = PatternImage(0, 2, 4, -1).saveNCI((ncis + "empty-rows.nci").c_str()) && ok;
    return ok;
}

bool SeedBindings()
{
    const std::string folder = TargetFolder("bindings");
    NControlConfig* const config = NControlConfig::GetInstance();
    NEngineControls::CreateControls();
    // empty.bnd is written after the controls exist but before any default bindings are set up.
    // defaults.bnd adds the defaults plus one analog input on the Menus control NavNext.
    bool ok = config->SaveControlFile((folder + "empty.bnd").c_str());
    NEngineControls::SetUpDefaultControlBindings();
    config->AddInputForControl(NEngineControls::Menus(), NHashedString("NavNext"), NDefinedInput::Analog(36, 0.5f));
    ok = config->SaveControlFile((folder + "defaults.bnd").c_str()) && ok;
    NControlConfig::DestroyInstance();
    return ok;
}

bool SeedPacks()
{
    const std::string folder = TargetFolder("pack");
    struct Entry
    {
        const char* name;
        const char* text;
    };
    const Entry entries[] = {
        {"Config.ini", "[Video]\r\nWidth: 640\r\n"},
        {"Defs/Player.ndd", ".ndd"},
        {"Empty.txt", ""},
    };
    NPackFile empty;
    // The empty pack is opened and closed with nothing added. The full pack gets a nested path and
    // a zero-length entry.
    bool ok = empty.OpenForWrite((folder + "empty.npk").c_str()) && empty.Close();

    NPackFile full;
    ok = full.OpenForWrite((folder + "three.npk").c_str()) && ok;
    for (const Entry& e : entries)
        ok = full.AddEntryFromData(e.name, e.text, static_cast<int>(std::char_traits<char>::length(e.text))) && ok;
    ok = full.Close() && ok;
    return ok;
}

// WAVE files: the engine has no writer, so the chunks are laid out here.
std::string WaveBytes(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t formatSize, bool listFirst,
                      uint32_t dataBytes)
{
    FuzzSupport::ByteWriter body;
    body.Text("WAVE");
    // The LIST chunk declares 3 bytes and gets a zero pad byte after abc, since RIFF chunks are
    // padded to an even length.
    if (listFirst)
        body.Text("LIST").U32(3).Text("abc").U8(0);
    // The first 16 bytes of the format chunk are its fixed fields. A larger formatSize is made up
    // with zero bytes below, so 18 adds 2 and 40 adds 24.
    body.Text("fmt ").U32(formatSize).U16(1).U16(channels).U32(rate);
    // For 44100 Hz, 2 channels and 16 bits, the byte rate is 44100 * 2 * 16 / 8 = 176400 and the
    // block size is 2 * 16 / 8 = 4.
    body.U32(rate * channels * bits / 8).U16(static_cast<uint16_t>(channels * bits / 8)).U16(bits);
    for (uint32_t i = 16; i < formatSize; ++i)
        body.U8(0);
    body.Text("data").U32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        body.U8(static_cast<uint8_t>(i * 37));
    FuzzSupport::ByteWriter file;
    // The RIFF size counts the body including WAVE: for stereo16.wav it is 4 + 24 + 72 = 100.
    file.Text("RIFF").U32(static_cast<uint32_t>(body.Bytes().size()));
    return file.Bytes() + body.Bytes();
}

// Play strings for the PC speaker, as the game writes them.
bool SeedPlayStrings()
{
    const std::string folder = TargetFolder("pcs");
    // tempo.txt adds the letters and signs the other two strings lack: T, P, O, R, <, >, # and b.
    bool ok = Seed(folder, "jump.txt", "64D5 E F");
    ok = Seed(folder, "cinematic.txt", "16A4 E D 8A3. D4 F 16E 8G 16E 4A.") && ok;
    ok = Seed(folder, "tempo.txt", "T40 8A3 A# B 16C4 8A3. P50 O2 <C >Db R8 32C6 C# 16D") && ok;
    return ok;
}

// Synthesiser tune files: the engine only reads them, so they are laid out here.
std::string TuneBytes(int32_t minor, bool loop)
{
    FuzzSupport::ByteWriter w;
    // There are three header words, the last being the minor number. A minor of 1 or more adds one
    // byte to each of the four records and a trailing word.
    w.U32(0).U32(1).U32(static_cast<uint32_t>(minor));
    for (uint32_t k = 0; k < 4; ++k) {
        w.U32(15 - k).U32(k);
        if (minor >= 1)
            w.U8(1);
    }
    struct Event
    {
        float time;
        uint8_t status, note, velocity, bend, control;
    };
    const Event events[] = {
        {0.0f, 0x80, 0x80 | 69, 0x80 | 127, 0, 0},  {0.0f, 0x81, 0x80 | 64, 0x80 | 100, 0x80 | 70, 0},
        {0.0f, 0x82, 0x80 | 45, 0x80 | 127, 0, 0},  {0.1f, 0x83, 0x80 | 36, 0x80 | 127, 0, 0},
        {0.2f, 136, 0x80 | 60, 0x80 | 90, 0, 0},    {0.3f, 0x80, 0, 0, 0, static_cast<uint8_t>(loop ? 0x81 : 0x80)},
    };
    // The count comes from the array, 6 events. Each event then takes 12 bytes: the time, five
    // single bytes and three zero bytes.
    w.U32(sizeof events / sizeof events[0]);
    for (const Event& e : events)
        w.F32(e.time).U8(e.status).U8(e.note).U8(e.velocity).U8(e.bend).U8(e.control).U8(0).U8(0).U8(0);
    // This word is 1 when looping and all ones otherwise. The loop choice also sets the last
    // event's control byte.
    if (minor >= 1)
        w.U32(loop ? 1 : 0xFFFFFFFFu);
    return w.Bytes();
}

bool SeedTunes()
{
    const std::string folder = TargetFolder("nms");
    bool ok = Seed(folder, "v10.nms", TuneBytes(0, false));
    ok = Seed(folder, "v11-loop.nms", TuneBytes(1, true)) && ok;
    ok = Seed(folder, "v11-end.nms", TuneBytes(1, false)) && ok;
    return ok;
}

bool SeedWaves()
{
    const std::string folder = TargetFolder("wav");
    // mono8.wav puts a LIST chunk before fmt and has an odd 33-byte data chunk.
    bool ok = Seed(folder, "stereo16.wav", WaveBytes(2, 44100, 16, 16, false, 64));
    ok = Seed(folder, "mono8.wav", WaveBytes(1, 22050, 8, 18, true, 33)) && ok;
    ok = Seed(folder, "ext40.wav", WaveBytes(1, 11025, 16, 40, false, 20)) && ok;
    return ok;
}
}

// Effect texts: a leading 0 marks a description, a leading 1 a pass state file.
bool SeedEffects()
{
    const std::string folder = TargetFolder("effect");
    // The leading NUL is built as in SeedHTTP. The description holds two techniques, one of them
    // unnamed. The state file covers render states, attributes, uniforms and a section named after
    // the image uniform.
    return Seed(folder, "description.txt",
                std::string(1, '\0') +
                    "<?xml version=\"1.0\"?>\n<technique name=\"Main\">\n  <pass name=\"P0\"/>\n  "
                    "<pass name=\"P1\"/>\n</technique>\n<technique><pass name=\"X\"/></technique>\n") &&
           Seed(folder, "state.txt",
                std::string(1, '\1') +
                    "[RenderStates]\nAlphaBlendEnable = True\nSrcBlend = SrcAlpha\nDestBlend = InvSrcAlpha\n"
                    "AlphaFunc = Greater\nAlphaRef = 128\nCullMode = CW\n[Attributes]\ninPos = POSITION\n"
                    "inUV = TEXCOORD0\n[Uniforms]\nimage = texture,1,material\nwvpMat = matrix,1,rendinst\n"
                    "tint = vector\n[image]\nMinFilter = Linear\nMipFilter = Point\nBorderColor = 0xFF00FF00\n"
                    "AddressU = Clamp\n");
}

// Font glyph tables in both forms: a header with a count and the 56-byte
// metrics block (the font height first), then one record per glyph.
std::string GlyphTableBytes(bool tagged, int32_t count, const char* codes)
{
    FuzzSupport::ByteWriter w;
    if (tagged)
        w.Text("font").U32(0);
    // The count is written as given rather than counted from codes. short.uv claims 9 glyphs but
    // holds 2 records.
    w.U32(uint32_t(count)).U32(11);
    // The height fills the first 4 bytes of the metrics block, so 52 zeros finish it. With the
    // count, the header is 60 bytes, or 68 with the tag.
    for (int i = 4; i < 56; ++i)
        w.U8(0);
    for (const char* c = codes; *c; ++c) {
        w.U8(uint8_t(*c));
        if (tagged)
            w.U8(0);
        // A record is the code (two bytes when tagged) plus 28 bytes, so 29 or 30 per glyph, the
        // sizes the uv target divides by.
        w.U32(6).F32(0.0f).F32(0.0f).F32(0.05f).F32(0.1f).U32(1).U32(uint32_t(-1));
    }
    return w.Bytes();
}

bool SeedGlyphTables()
{
    const std::string folder = TargetFolder("uv");
    return Seed(folder, "tagged.uv", GlyphTableBytes(true, 5, "Abc d")) &&
           Seed(folder, "untagged.uv", GlyphTableBytes(false, 4, "efgh")) &&
           Seed(folder, "short.uv", GlyphTableBytes(true, 9, "ij"));
}

// Save files: an empty run and one with treasure and visited rooms.
bool SeedSaves()
{
    const std::string folder = TargetFolder("save");
    SaveRecord empty;
    SaveRecord played;
    played.campaignPath = "Campaigns/Demo.xml";
    played.deaths = 3;
    played.lessHardMode = true;
    played.treasureIds.push(4);
    played.treasureIds.push(9);
    played.visitedRooms.push(POINT{0, 0});
    played.visitedRooms.push(POINT{-1, 2});
    return Seed(folder, "empty.gsg", empty.Encode()) && Seed(folder, "played.gsg", played.Encode());
}

// Program caches as the renderer writes them: one empty, one with two programs.
bool SeedProgramCaches()
{
    const std::string folder = TargetFolder("programs");
    NProgramCache::Entries entries;
    entries[3].format = 0x8741;
    entries[3].bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    entries[0x8000000000000001ull].format = 1;
    entries[0x8000000000000001ull].bytes = std::vector<uint8_t>(40, 0x5a);
    const std::vector<uint8_t> two = NProgramCache::Serialise(0x0123456789abcdefull, entries);
    const std::vector<uint8_t> none = NProgramCache::Serialise(7, {});
    return Seed(folder, "two.bin", std::string(two.begin(), two.end())) &&
           Seed(folder, "empty.bin", std::string(none.begin(), none.end()));
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gRoot = argv[1];
    mkdir(gRoot.c_str(), 0777);

    bool ok = SeedPacks();
    // Each seeder sits left of && ok, so every one is attempted whatever failed before.
    ok = SeedMeshes() && ok;
    ok = SeedINI() && ok;
    ok = SeedHTTP() && ok;
    ok = SeedXML() && ok;
    ok = SeedRooms() && ok;
    ok = SeedConfig() && ok;
    ok = SeedDefinitions() && ok;
    ok = SeedSavedState() && ok;
    ok = SeedTextures() && ok;
    ok = SeedImages() && ok;
    ok = SeedWaves() && ok;
    ok = SeedBindings() && ok;
    ok = SeedPlayStrings() && ok;
    ok = SeedTunes() && ok;
    ok = SeedEffects() && ok;
    ok = SeedGlyphTables() && ok;
    ok = SeedSaves() && ok;
    ok = SeedProgramCaches() && ok;
    if (!ok)
        fprintf(stderr, "make_seeds: some seeds could not be written\n");
    return ok ? 0 : 1;
}
