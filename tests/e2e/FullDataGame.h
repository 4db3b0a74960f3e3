// The headless game driver on the full-size sample data, whose pictures have the sizes the game
// draws them at, on a 32-bit screen that keeps their colours as they are; and a player past the
// first missions and their hints, so each screen shows its own pictures and nothing over them.
#pragma once

#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/User.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <filesystem>

namespace ovratest
{
// Reward item: a cage for one pet of the first kind.
constexpr int DOG_CAGE_ITEM = 3;

inline void SeasonedPlayer(::User& theUser)
{
    theUser.mIsNewUser = 0;
    for (int32_t& aShown : theUser.mTutorialShown)
        aShown = 1;
    for (int i = 0; i <= 2; ++i)
        theUser.mMissionStates[i] = 1;
    for (int anItem : {1, 2, DOG_CAGE_ITEM})
        theUser.mRewardItems[anItem].mAvailable = false;
}

class FullDataDriverTest : public GameDriverTest
{
protected:
    void SetUp() override
    {
        GameDriverTest::SetUp();
        for (const auto& anEntry : std::filesystem::directory_iterator(mData.Path()))
            std::filesystem::remove_all(anEntry.path());
        std::filesystem::copy(OVRA_SAMPLE_DATA_FULL, mData.Path(), std::filesystem::copy_options::recursive);
        KeepFolderTimes(OVRA_SAMPLE_DATA_FULL, mData.Path());
        platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
    }

    void TearDown() override
    {
        platform::ClearForcedDesktopFormat();
        GameDriverTest::TearDown();
    }
};
} // namespace ovratest
