/*
 * Tears down the render singletons, caches first and the log last.
 */
#include "support/RenderSingletons.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

void RenderSingletons::DestroyAll()
{
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    // Cleared after the device goes, so a later test can make a renderer again.
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
    NLogger::DestroyInstance();
}
