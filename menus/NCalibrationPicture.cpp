/*
 * Builds and deletes the quad for a menu's calibration picture, and works out the underlay that
 * frames it. PictureGroup is asked each time a quad is added to or removed from the render group,
 * so both steps use the same group name while the game keeps it. FrameFor is pure arithmetic on
 * the picture's ratio and the core's calibration scale and offset, and AddFrame turns its result
 * into an underlay on the menu.
 */
#include "menus/NCalibrationPicture.h"

#include "app/NBaseGame.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuUnderlay.h"
#include "render/NCalibrationImageInterface.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"

#include <cstdint>

namespace
{
// With no game there is no group name, and the quad is then neither added to nor removed from a
// render group.
NHashedString PictureGroup()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultTitleScreenGroupName() : gNullStr;
}

// The quad spans clip space; its material places it.
const float Positions[4][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
const float TexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// These indices form two triangles, (0,2,1) and (1,2,3), over the four corners listed in
// Positions.
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};
}

NMesh* NCalibrationPicture::BuildQuad(NCalibrationImageInterface* material)
{
    NMesh* const quad = new NMesh();
    // The stride is the size of one row: three floats for a position and two for a texture
    // coordinate.
    const NVertStr streams[2] = {
        NVertStr{Positions, sizeof Positions[0], StreamUsage_Position, false},
        NVertStr{TexCoords, sizeof TexCoords[0], StreamUsage_TexCoord0, false},
    };
    quad->BuildStaticBuffers(streams, 4, Indices, 6);
    quad->material = material;
    quad->visible = false;
    const NHashedString group = PictureGroup();
    if (group != gNullStr)
        NRenderer::GetInstance()->AddRenderableToRenderGroup(quad, group);
    return quad;
}

void NCalibrationPicture::DeleteQuad(NMesh*& quad)
{
    if (quad == nullptr)
        return;
    const NHashedString group = PictureGroup();
    // Removal is skipped once the renderer instance is gone, while the buffers and the quad are
    // still freed.
    if (group != gNullStr && NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromRenderGroup(quad, group);
    delete quad->material;
    // The material pointer is cleared after its delete, so the quad holds no dangling pointer
    // while its buffers are released.
    quad->material = nullptr;
    quad->DeleteBuffers();
    delete quad;
    quad = nullptr;
}

NCalibrationPicture::Frame NCalibrationPicture::FrameFor(float imageRatio, float scale, float offset)
{
    // For example, ratio 4/3, scale 1 and offset 0 give a frame centred at (512, 384) that is 1184
    // wide and 896 tall.
    return Frame{512.0f, 384.0f - offset * 384.0f, scale * 768.0f * imageRatio + 160.0f, scale * 768.0f + 128.0f};
}

NMenuUnderlay* NCalibrationPicture::AddFrame(NGameMenu& menu, float imageRatio)
{
    NCore& core = NCore::Current();
    const Frame frame = FrameFor(imageRatio, core.GetDefaultCalibrationScale(), core.GetDefaultCalibrationOffset());
    NMenuUnderlay* const underlay = new NMenuUnderlay();
    underlay->SetLocation(Pin_Center, frame.x, frame.y);
    underlay->SetDimensions(frame.width, frame.height);
    menu.AddUnderlay(underlay);
    return underlay;
}
