/*
 * Sets up the content renderer fixture after the renderer: the content folder is added and boxes
 * are recorded. Teardown fails the test once per recorded box, then empties the caches, sources
 * and log, with the renderer last.
 */
#include "ContentRendererTest.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

void ContentRendererTest::SetUp()
{
    RendererTest::SetUp();
    if (HasFatalFailure())
        return;
    NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
    boxes = std::make_unique<RecordingMessageBoxSink>();
}

void ContentRendererTest::TearDown()
{
    if (boxes) {
        for (const auto& box : boxes->Boxes)
            ADD_FAILURE() << box.Title << ": " << box.Text;
    }
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    boxes.reset();
    NStreamMgr::DestroyInstance();
    NLogger::DestroyInstance();
    RendererTest::TearDown();
}
