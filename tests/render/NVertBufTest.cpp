/*
 * Checks NVertBuf under a GL context: how it finds a stream by usage, and which buffer access GL
 * reports while a stream is locked, depending on whether any stream is dynamic. The fixture builds
 * three-stream buffers over one shared array; heap buffers are released through
 * TestDrawing::Destroy, and a buffer on the stack through free().
 */
#include "GLTestEnvironment.h"
#include "TestDrawing.h"

#include "render/NVertBuf.h"
#include "render/NGLObject.h"
#include "render/NVertStr.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace
{
// Every buffer Make returns is heap-allocated and owned by the caller, and all its streams point
// at the same zero-filled array.
class NVertBufStreams : public RendererTest
{
protected:
    // Three streams of three vertices: two texture-coordinate sets and a
    // position; dynamicStream marks which one (if any) is dynamic.
    NVertBuf* Make(int dynamicStream)
    {
        NVertStr streams[3];
        // TexCoord0 appears at both 0 and 2, so a usage lookup has to return the first match, 0.
        const StreamUsage usages[3] = {StreamUsage_TexCoord0, StreamUsage_Position, StreamUsage_TexCoord0};
        for (int i = 0; i < 3; ++i) {
            streams[i].data = data;
            streams[i].elementSize = 12;
            streams[i].usage = usages[i];
            // A dynamicStream of -1 matches no index, so every stream stays static.
            streams[i].dynamic = i == dynamicStream;
        }
        return new NVertBuf(streams, 3, 3, false);
    }

    // The access GL reports for the stream while it is locked so.
    static GLint AccessWhileLocked(NVertBuf& buffer, int stream, bool writeOnly, bool flag)
    {
        // -1 signals a failed lock and can never equal a GL access enum.
        if (!buffer.lockStream(stream, writeOnly, flag))
            return -1;
        GLint access = -1;
        // The access is read from the locked stream's own GL buffer object.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<NGLObject*>(buffer.streams[stream])->glName);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_ACCESS, &access);
        // Unbinding leaves GL_ARRAY_BUFFER clear for whatever draws next.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        buffer.unlockStream(stream);
        return access;
    }

    // Nine floats give three 12-byte elements.
    float data[9] = {};
};
}

TEST_F(NVertBufStreams, UsageFindsTheFirstStreamAndMinusOneForNone)
{
    NVertBuf* buffer = Make(-1);
    EXPECT_EQ(buffer->getStreamNumByUsage(StreamUsage_TexCoord0), 0);
    EXPECT_EQ(buffer->getStreamNumByUsage(StreamUsage_Position), 1);
    EXPECT_EQ(buffer->getStreamNumByUsage(StreamUsage_Normal), -1);
    TestDrawing::Destroy(buffer);

    // A buffer with no streams still answers lookups, with -1.
    NVertBuf empty(nullptr, 0, 0, false);
    EXPECT_EQ(empty.getStreamNumByUsage(StreamUsage_Position), -1);
    empty.free();
}

TEST_F(NVertBufStreams, WriteOnlyLocksOnlyWithADynamicStream)
{
    const struct
    {
        int dynamicStream;
        bool writeOnly;
        GLint access;
    } cases[] = {
        {1, true, GL_WRITE_ONLY},
        {1, false, GL_READ_WRITE},
        {-1, true, GL_READ_WRITE},
        {-1, false, GL_READ_WRITE},
    };
    // Write-only access is granted only when the buffer has a dynamic stream; without one, both
    // requests give GL_READ_WRITE.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dynamicStream << " " << c.writeOnly);
        NVertBuf* buffer = Make(c.dynamicStream);
        // The buffer-wide flag is true exactly when one of streams 0 to 2 was made dynamic.
        EXPECT_EQ(buffer->dynamic, c.dynamicStream >= 0);
        // Any stream of a buffer with a dynamic stream locks the dynamic way.
        EXPECT_EQ(AccessWhileLocked(*buffer, 2, c.writeOnly, true), c.access);
        TestDrawing::Destroy(buffer);
    }
}
