// Saved state is written with each name in the spelling it was first interned
// in. The serial tag "Delete" shares its name with the logic word "delete",
// which the logic tests of this binary use in lower case; interning the tag's
// own spelling before any test runs makes saved bytes the same in any order.

#include <gtest/gtest.h>

#include "core/NHashedString.h"

namespace
{
class SavedStateSpellings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const char* name : {"Delete", "Data", "Datum", "Dead", "Name", "Coins"})
            NHashedString{name};
    }
};

::testing::Environment* const gSavedStateSpellings = ::testing::AddGlobalTestEnvironment(new SavedStateSpellings);
} // namespace
