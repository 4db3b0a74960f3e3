// The store set-up keeps the page under its list (backdrop, tabs and the reduced floor with its
// items) between frames: after each change a player makes (items placed, replaced and removed on
// every tab, a switch of screen mode, lost surfaces) a frame that copies the kept page shows, byte
// for byte, what the next frame drawn afresh shows.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/FXObject.h"
#include "brisklet/views/ItemSetupView.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace ovratest;
using ViewManagement::ItemSetupView;

namespace
{
class SetupPreviewTest : public GameDriverTest
{
protected:
    void TearDown() override
    {
        // The desktop format forced at the start of the test is cleared before the base teardown,
        // so the next test sees the default format, also when an ASSERT ended this test early.
        platform::ClearForcedDesktopFormat();
        GameDriverTest::TearDown();
    }

    // Only a button with a parent is on screen, so a made button that was not added is skipped;
    // the click goes to the middle of the first match, and a failure is reported when no button
    // matches.
    static void ClickButton(StartedGame& g, ItemSetupView* theView, int theId)
    {
        for (Ovra::ButtonWidget* aButton : theView->GetMadeButtons())
            if (aButton->mId == theId && aButton->mParent != nullptr)
            {
                g.Click(aButton->mX + aButton->mWidth / 2, aButton->mY + aButton->mHeight / 2);
                return;
            }
        ADD_FAILURE() << "no button " << theId;
    }

    static void ClickRow(StartedGame& g, int theRow)
    {
        // Aims 30 pixels right of and below a row's top left; for example, row 1 is clicked at
        // ROW_X + 30, ROW_Y + ROW_PITCH + 30.
        g.Click(ItemSetupView::ROW_X + 30, ItemSetupView::ROW_Y + ItemSetupView::ROW_PITCH * theRow + 30);
    }

    // A click on the reduced floor inside the cell.
    static void ClickCell(StartedGame& g, ItemSetupView* theView, int theCell)
    {
        // A negative x fails the assertion and skips the click; otherwise the click lands 3 pixels
        // inside the cell's top-left corner on the reduced floor.
        const Ovra::TPoint<int> p = theView->PreviewPosition(theCell);
        ASSERT_GE(p.mX, 0);
        g.Click(p.mX + 3, p.mY + 3);
    }

    // The screen's bytes as its surface holds them; empty when it cannot be locked.
    static std::vector<uint8_t> ScreenBytes(FramedGame& g)
    {
        Ovra::DDImage* aScreen = g.mDDInterface->GetScreenImage();
        if (aScreen == nullptr || !aScreen->LockSurface())
            return {};
        const DDSURFACEDESC& aDesc = aScreen->mLockedSurfaceDesc;
        // Only width times bytes per pixel is kept from each row and the pitch padding is left
        // out, so two copies compare byte for byte; at 32 bits and 800 pixels wide that is 3200
        // bytes a row, whatever lPitch is.
        const size_t aRowBytes =
            static_cast<size_t>(aScreen->mWidth) * (aDesc.ddpfPixelFormat.dwRGBBitCount / 8);
        std::vector<uint8_t> aPixels;
        if (aDesc.lpSurface != nullptr)
            for (int y = 0; y < aScreen->mHeight; ++y)
            {
                const uint8_t* aRow = static_cast<const uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch;
                aPixels.insert(aPixels.end(), aRow, aRow + aRowBytes);
            }
        // Unlocked on every path after a successful lock, also when lpSurface is null and the
        // result stays empty.
        aScreen->UnlockSurface();
        return aPixels;
    }
};

// One player action: mDo makes it, and mDone is polled on every frame until the game shows it took
// effect.
struct Change
{
    const char* mName;
    bool mChangesPage; // what the kept page shows (the tabs are on it)
    std::function<void(FramedGame&)> mDo;
    std::function<bool(FramedGame&)> mDone; // the change took effect
};

TEST_F(SetupPreviewTest, AKeptPageShowsWhatAFreshDrawShowsAfterEachChange)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    // Windowed on a 32-bit desktop: the switch to full screen changes the screen's format.
    platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
    // ScreenMode 0 in the game's registry key makes it start windowed, so the later switch to full
    // screen is a real change of mode and format.
    HKEY aKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
              ERROR_SUCCESS);
    const DWORD aWindowed = 0;
    RegSetValueExA(aKey, "ScreenMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&aWindowed),
                   sizeof(aWindowed));
    RegCloseKey(aKey);
    auto aGame = std::make_unique<FramedGame>();
    StageManagement::Stage* aStage = nullptr;
    ItemSetupView* aSetup = nullptr;
    User* aUser = nullptr;
    DWORD aWindowedBits = 0;

    // Gives the id of the item in row theRow, or -1 when the list is shorter, so a done-check for
    // a missing row never matches an empty slot (0).
    auto aListItem = [&](std::vector<RewardItem*>& theList, int theRow)
    { return static_cast<int>(theList.size()) > theRow ? theList[theRow]->mId : -1; };
    // The changes run in this order on the state the earlier ones leave: the removals undo the bed
    // and waiting area placed above. Only "first page" leaves the page as it was, so it alone does
    // not expect a redraw.
    const std::vector<Change> aChanges = {
        {"first page", false, [](FramedGame&) {}, [](FramedGame&) { return true; }},
        {"bed placed", true, [&](FramedGame& g) { ClickRow(g, 0); },
         [&](FramedGame&) { return aUser->mBedItems[0] == aListItem(aSetup->mBedList, 0); }},
        {"second bed placed", true, [&](FramedGame& g) { ClickRow(g, 1); },
         [&](FramedGame&) { return aUser->mBedItems[1] == aListItem(aSetup->mBedList, 1); }},
        {"chairs tab", true, [&](FramedGame& g) { ClickButton(g, aSetup, ItemSetupView::CHAIRS_TAB); },
         [&](FramedGame&) { return aSetup->mCategory == ItemSetupView::CHAIRS_TAB; }},
        {"waiting area placed", true, [&](FramedGame& g) { ClickRow(g, 0); },
         [&](FramedGame&) { return aUser->mDecorationItem == aListItem(aSetup->mChairList, 0); }},
        {"waiting area replaced", true, [&](FramedGame& g) { ClickRow(g, 1); },
         [&](FramedGame&) { return aUser->mDecorationItem == aListItem(aSetup->mChairList, 1); }},
        {"floor tab", true, [&](FramedGame& g) { ClickButton(g, aSetup, ItemSetupView::FLOOR_TAB); },
         [&](FramedGame&) { return aSetup->mCategory == ItemSetupView::FLOOR_TAB; }},
        {"floor spot placed", true, [&](FramedGame& g) { ClickRow(g, 0); },
         [&](FramedGame&)
         {
             const int anItem = aListItem(aSetup->mFloorList, 0);
             // A floor item may land in any of three slots, so any of them counts; anItem > 0
             // rules out -1 from a short list.
             return anItem > 0 && (aUser->mKeeperItem == anItem || aUser->mDecorationBonusItem == anItem ||
                                   aUser->mPetCareItem == anItem);
         }},
        {"bed removed", true, [&](FramedGame& g) { ClickCell(g, aSetup, aStage->mBedSlots[0].mCell); },
         [&](FramedGame&) { return aUser->mBedItems[0] == 0; }},
        {"waiting area removed", true,
         [&](FramedGame& g) { ClickCell(g, aSetup, aStage->mChairSlots[0].mCell); },
         [&](FramedGame&) { return aUser->mDecorationItem == 0; }},
        {"cages tab", true, [&](FramedGame& g) { ClickButton(g, aSetup, ItemSetupView::CAGES_TAB); },
         [&](FramedGame&) { return aSetup->mCategory == ItemSetupView::CAGES_TAB; }},
        {"cage placed", true, [&](FramedGame& g) { ClickRow(g, 0); },
         [&](FramedGame&) { return aUser->mCageItems[0] == aListItem(aSetup->mCageList, 0); }},
        {"full screen", true, [&](FramedGame& g) { g.SwitchScreenMode(false); },
         [&](FramedGame& g)
         {
             Ovra::DDImage* aScreen = g.mDDInterface->GetScreenImage();
             if (!aScreen->LockSurface())
                 return false;
             const DWORD aBits = aScreen->mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
             aScreen->UnlockSurface();
             // Done only once the game is no longer windowed and the screen's bit depth differs
             // from the 32 bits recorded while windowed.
             return !g.mWindowed && aBits != aWindowedBits;
         }},
        {"surfaces lost", true, [&](FramedGame&) { platform::LoseDDrawSurfaces(); },
         [&](FramedGame& g) { return !ScreenBytes(g).empty(); }},
    };

    // ENTER reaches the set-up view, and CHANGE makes the next change from the script. SETTLE,
    // KEPT and FRESH run in the frame hook: they wait for the change to settle, save a frame drawn
    // from the kept page, then compare it with a frame drawn afresh.
    enum Phase
    {
        ENTER,
        CHANGE,
        SETTLE,
        KEPT,
        FRESH,
    };
    Phase aPhase = ENTER;
    size_t aNext = 0;
    int aWait = 0;
    int aSettled = 0;
    int aCopies = 0;
    int aDraws = 0;
    std::vector<uint8_t> aKept;
    std::vector<std::string> aChecked;
    aGame->mScript = [&](StartedGame& theGame)
    {
        auto& g = static_cast<FramedGame&>(theGame);
        // aWait counts script calls since the last change began, and it is reset when a change is
        // made; 5000 calls without reaching the next change end the run with a failure.
        if (++aWait >= 5000)
        {
            ADD_FAILURE() << "stuck before " << (aNext < aChanges.size() ? aChanges[aNext].mName : "the end")
                          << " in phase " << aPhase;
            g.Quit();
            return;
        }
        if (aPhase == ENTER)
        {
            if (aWait == 1)
                g.ClickTitleLink();
            if (g.mBoard == nullptr)
                return;
            // The user is edited before PutStageInPlay, so the stage opens straight onto the item
            // set-up view that the assertions below expect.
            aUser = g.mUser;
            // Every item owned, none left to present, the hint pages seen.
            for (RewardItem& anItem : aUser->mRewardItems)
                anItem.mAvailable = false;
            aUser->mTutorialShown[3] = 1;
            aUser->mMissionNumber = 0;
            aStage = g.PutStageInPlay(0, 1, 5);
            aSetup = aStage->mItemSetupView;
            ASSERT_EQ(g.mBoard->mCurrentView, aSetup);
            ASSERT_GE(aSetup->BedCount(), 2);
            ASSERT_GE(aSetup->mBedList.size(), 2u);
            ASSERT_GE(aSetup->mChairList.size(), 2u);
            ASSERT_GE(aSetup->mFloorList.size(), 1u);
            ASSERT_GE(aSetup->mCageList.size(), 1u);
            Ovra::DDImage* aScreen = g.mDDInterface->GetScreenImage();
            ASSERT_TRUE(aScreen->LockSurface());
            // The windowed depth is recorded for the "full screen" check; with the forced X8R8G8B8
            // desktop it must be 32.
            aWindowedBits = aScreen->mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
            aScreen->UnlockSurface();
            ASSERT_TRUE(g.mWindowed);
            ASSERT_EQ(aWindowedBits, 32u);
            aPhase = CHANGE;
            return;
        }
        // Once a change is made, the frame hook owns the phases until it sets CHANGE again.
        if (aPhase != CHANGE)
            return;
        if (aNext == aChanges.size())
        {
            g.Quit();
            return;
        }
        // The draw count is taken before the change, so KEPT can tell whether the page was drawn
        // anew for it.
        aDraws = aSetup->mStill.mDraws;
        aChanges[aNext].mDo(g);
        aSettled = 0;
        aWait = 0;
        aPhase = SETTLE;
    };
    aGame->mOnFrame = [&](FramedGame& g)
    {
        // ENTER and CHANGE come before SETTLE, so the hook does nothing until a change has been
        // made.
        if (aPhase < SETTLE || aNext >= aChanges.size())
            return;
        const Change& aChange = aChanges[aNext];
        SCOPED_TRACE(aChange.mName);
        switch (aPhase)
        {
        case SETTLE:
            // The change done and its placement effect over.
            if (g.mBoard->mCurrentView != aSetup || !aChange.mDone(g) ||
                !aSetup->mFXObjects->mObjects.empty())
            {
                // Any unsettled frame restarts the count, so three frames in a row must pass with
                // the view current, the change done and no effects running.
                aSettled = 0;
                return;
            }
            if (++aSettled < 3)
                return;
            // Copies are counted from here, so KEPT expects exactly one more: the frame just drawn
            // came from the kept page.
            aCopies = aSetup->mStill.mCopies;
            aPhase = KEPT;
            return;
        case KEPT:
            // This frame copied the kept page.
            EXPECT_EQ(aSetup->mStill.mCopies, aCopies + 1);
            if (aChange.mChangesPage)
            {
                EXPECT_GT(aSetup->mStill.mDraws, aDraws) << "the page was not drawn anew";
            }
            aKept = ScreenBytes(g);
            ASSERT_FALSE(aKept.empty());
            // With the kept page off, the next frame draws the page afresh; FRESH turns it back on
            // only after that frame is on screen.
            aSetup->mStill.mEnabled = false;
            aPhase = FRESH;
            return;
        case FRESH:
        {
            aSetup->mStill.mEnabled = true;
            // The screen still holds the frame drawn without the kept page, since turning it back
            // on just above does not redraw.
            const std::vector<uint8_t> aFresh = ScreenBytes(g);
            // Both frames come after the same change, so a format switch gives them the same size;
            // a size difference means the screens are not comparable.
            ASSERT_EQ(aFresh.size(), aKept.size());
            size_t aDiffering = 0;
            for (size_t i = 0; i < aFresh.size(); ++i)
                aDiffering += aFresh[i] != aKept[i];
            EXPECT_EQ(aDiffering, 0u) << "bytes of the kept page differ from a fresh draw";
            // Only a change that got through all phases is recorded; the final comparison with
            // every name catches a change that never settled.
            aChecked.push_back(aChange.mName);
            ++aNext;
            aPhase = CHANGE;
            return;
        }
        default:
            return;
        }
    };
    aGame->Init();
    aGame->Start();
    std::vector<std::string> anAll;
    for (const Change& aChange : aChanges)
        anAll.push_back(aChange.mName);
    EXPECT_EQ(aChecked, anAll);
}
} // namespace
