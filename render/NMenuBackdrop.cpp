/*
 * Recolours the console band's four vertices once the base constructor has built them; if the
 * colour stream cannot be locked, the base colours stay.
 */
#include "render/NMenuBackdrop.h"

#include "render/NVertBuf.h"

#include <cstring>

NMenuBackdrop::NMenuBackdrop()
{
    static const uint8_t Colours[4][4] = {{0, 0, 0, 128}, {0, 0, 0, 128}, {0, 0, 0, 192}, {0, 0, 0, 192}};
    const int stream = vertexBuffer->getStreamNumByUsage(StreamUsage_Color);
    if (void* const colours = vertexBuffer->lockStream(stream, true, false)) {
        memcpy(colours, Colours, sizeof Colours);
        vertexBuffer->unlockStream(stream);
    }
}
