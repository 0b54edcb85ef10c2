// The saved control bindings, loaded over the engine's default controls the
// way start-up loads them. A refused file must leave the defaults exactly in
// force; bindings that loaded must save and load again unchanged.

#include "core/NCore.h"
#include "fuzz/FuzzSupport.h"
#include "input/NControlBindingsFile.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"

#include <cstdlib>

namespace
{
class DefaultsApp : public NCore
{
public:
    void SetUpDefaultControlBindings() override { NEngineControls::SetUpDefaultControlBindings(); }
};

DefaultsApp gApp;
std::string gDefaults;

NControlConfig* Config()
{
    if (gDefaults.empty())
    {
        NCore::Instance = &gApp;
        NEngineControls::CreateControls();
        NControlConfig::GetInstance()->ResetToDefaults();
        gDefaults = NControlBindingsFile::Write(*NControlConfig::GetInstance());
    }
    return NControlConfig::GetInstance();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    NControlConfig* const config = Config();
    const std::string path = FuzzSupport::WriteTempFile("input.bnd", bytes, size);
    config->LoadControlFile(path.c_str());
    const std::string loaded = NControlBindingsFile::Write(*config);

    NControlBindingsFile file;
    if (file.Parse(bytes, size) != NControlBindingsFile::Result::Loaded)
    {
        if (loaded != gDefaults)
            abort(); // a refused file changed the bindings
        return 0;
    }
    const std::string saved = FuzzSupport::TempFolder() + "saved.bnd";
    if (!config->SaveControlFile(saved.c_str()))
        abort();
    config->LoadControlFile(saved.c_str());
    if (NControlBindingsFile::Write(*config) != loaded)
        abort(); // bindings that loaded did not survive a round trip
    return 0;
}
