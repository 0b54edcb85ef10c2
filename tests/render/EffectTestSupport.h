#pragma once
// Effect files for the GL tests: a temporary content folder the tests write
// descriptions, GLSL and state files into, with message boxes recorded and
// the effect and texture caches emptied after every test.

#include "GLTestEnvironment.h"

#include "render/NGLObjectShader.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EffectFiles
{
// Attributes inPos (POSITION), inColor (COLOR), inUV (TEXCOORD0); passes the
// colour and uv on.
extern const char* const VertexSource;
// The vertex colour.
extern const char* const ColourSource;
// The state file section binding the three attributes.
extern const char* const AttributeSection;

// A description with the techniques and their passes, in order.
std::string Description(const std::vector<std::pair<std::string, std::vector<std::string>>>& techniques);
}

class EffectTest : public RendererTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a content file (name relative to the content folder).
    void Write(const std::string& name, const std::string& text);
    // Writes the three files of one pass of effect base.
    void WritePass(const std::string& base, const std::string& technique, const std::string& pass,
                   const std::string& vertex, const std::string& fragment, const std::string& state);
    // Compiles name into effect, remembering it for release at the end.
    NGLObjectShader* Compile(const char* name);

    static NGLObjectTechniquePass* PassOf(NGLObjectShader* effect, uint32_t technique, uint32_t pass);

    std::unique_ptr<TempUserFolder> folder;
    std::unique_ptr<RecordingMessageBoxSink> boxes;
    std::vector<void*> compiled;
};
