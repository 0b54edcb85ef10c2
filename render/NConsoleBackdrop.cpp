/*
 * Builds the console band as one static quad of four coloured vertices and two triangles, and
 * gives its shader a scale matrix. SetHeight rewrites that matrix, and SetParam hands it out as
 * "wvpMat", passing every other parameter to the base informant.
 */
#include "render/NConsoleBackdrop.h"

#include "core/NVecMath.h"
#include "render/NShaderParams.h"

namespace
{
// Vertex 0 and 1 on the top edge, 2 and 3 at the far edge; left, then right.
const float Positions[4][3] = {{-1, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {1, 1, 0}};
// RGBA bytes: black along the top edge and dark grey along the far edge, with alpha 192 on the
// right-hand vertices 1 and 3.
const uint8_t Colours[4][4] = {{0, 0, 0, 255}, {0, 0, 0, 192}, {32, 32, 32, 255}, {32, 32, 32, 192}};
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};
}

NConsoleBackdrop::NConsoleBackdrop()
{
    const NVertStr streams[2] = {
        NVertStr{Positions, sizeof Positions[0], StreamUsage_Position, false},
        NVertStr{Colours, sizeof Colours[0], StreamUsage_Color, false},
    };
    BuildStaticBuffers(streams, 4, Indices, 6);
}

NConsoleBackdrop::~NConsoleBackdrop()
{
    DeleteBuffers();
}

void NConsoleBackdrop::SetHeight(float height)
{
    // Scaling y by -height maps the quad's rows 0..1 to 0..-height, e.g. height 200 puts the far
    // edge at y = -200; z is flattened to 0.
    heightMatrix = CreateScaleMatrix(NVec3(1.0f, -height, 0.0f));
}

bool NConsoleBackdrop::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    if (mapping->GetName() == WvpMat) {
        mapping->SetMatrixValue(heightMatrix);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
