/*
 * Builds and releases the square-target picture fixture. Setup runs the renderer first, then the
 * subclass's sources, then the content folder, the box recorder, a test application and the output
 * target. Teardown frees them and fails the test once for each recorded box.
 */
#include "ContentPictureTest.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

void ContentPictureTest::SetUp()
{
    RendererTest::SetUp();
    if (HasFatalFailure())
        return;
    AddSources();
    if (HasFatalFailure())
        return;
    NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
    boxes = std::make_unique<RecordingMessageBoxSink>();
    app = new TestApplication();
    app->SetSize(side, side);
    output = std::make_unique<NRenderTarget>(gNullStr, side, side, NTextureFormat_RGBA, false, false);
}

void ContentPictureTest::TearDown()
{
    if (renderer) {
        renderer->DestroyAllRenderPasses();
        renderer->DestroyAllRenderGroups();
    }
    if (output)
        output->free(false);
    output.reset();
    delete app;
    app = nullptr;
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
    // The boxes are read only after the shader, texture and stream managers are destroyed, so
    // boxes raised while they are torn down fail the test too.
    if (boxes)
        for (const auto& box : boxes->Boxes)
            ADD_FAILURE() << box.Title << ": " << box.Text;
    boxes.reset();
    NLogger::DestroyInstance();
    RendererTest::TearDown();
}
