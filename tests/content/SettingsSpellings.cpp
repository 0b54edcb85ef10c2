// A saved settings or INI file writes each name in the spelling it was first
// interned in, and the settings tests compare such files byte for byte, while
// the parsing tests of this binary deliberately spell the same section and
// setting names in other letter cases. Interning the settings' own spellings
// before any test runs makes every outcome the same in any order.

#include <gtest/gtest.h>

#include "core/NHashedString.h"

namespace
{
class SettingsSpellings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const char* name : {"Video", "Width", "Height", "Audio", "Volume", "Input", "Sensitivity", "Language",
                                 "Fullscreen", "Tint", "Version"})
            NHashedString{name};
    }
};

::testing::Environment* const gSettingsSpellings = ::testing::AddGlobalTestEnvironment(new SettingsSpellings);
} // namespace
