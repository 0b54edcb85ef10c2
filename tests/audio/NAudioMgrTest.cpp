#include <gtest/gtest.h>

#include <type_traits>

#include "audio/NAudioMgr.h"
#include "collision/NWalkComponent.h"

TEST(NAudioMgrTest, IsMadeOnceOnFirstUseAndMadeAfreshAfterDestruction)
{
    NAudioMgr* const first = NAudioMgr::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NAudioMgr::GetInstance(), first);
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::Instance, nullptr);
    EXPECT_NE(NAudioMgr::GetInstance(), nullptr);
    NAudioMgr::DestroyInstance();
}

TEST(NAudioMgrTest, UnknownSoundsPlayNothing)
{
    EXPECT_EQ(NAudioMgr::GetInstance()->PlaySound(NHashedString("Footstep_Right_1"), false),
              nullptr);
    EXPECT_EQ(NAudioMgr::GetInstance()->PlaySound(gNullStr, true), nullptr);
    EXPECT_FALSE(NAudioMgr::PlayOnceAtVolume(NHashedString("Talky"), 0.65f));
    NAudioMgr::DestroyInstance();
}

// The walk component cannot name the audio layer; the program installs the
// manager's one-shot player as its footstep hook, so the shapes must agree.
static_assert(std::is_same_v<decltype(&NAudioMgr::PlayOnceAtVolume), NWalkComponent::FootstepSoundFn>);
