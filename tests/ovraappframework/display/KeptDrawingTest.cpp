// A kept drawing against the same drawing done plainly, frame by frame over a background that
// changes each frame: what the screen shows, when it draws and when it copies.
#include "ovraappframework/display/KeptDrawing.h"
#include "DisplayFixture.h"
#include "ovraappframework/graphics/Graphics.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::Graphics;
using Ovra::KeptDrawing;
using Ovra::TRectangle;

const TRectangle<int> RECT(40, 30, 200, 150);

// Seeded pixels; opaque ones or alphas spread over 0..255.
std::vector<uint32_t> Pixels(int theCount, bool isOpaque, uint32_t theSeed)
{
    std::mt19937 aRandom(theSeed);
    std::vector<uint32_t> aPixels(static_cast<size_t>(theCount));
    for (uint32_t& aPixel : aPixels)
        aPixel = (aRandom() & 0xFFFFFFu) | (isOpaque ? 0xFF000000u : (aRandom() & 0xFFu) << 24);
    return aPixels;
}

// Pixels that differ; the sizes must match.
size_t Differing(const std::vector<uint32_t>& theOne, const std::vector<uint32_t>& theOther)
{
    EXPECT_EQ(theOne.size(), theOther.size());
    size_t aCount = 0;
    for (size_t i = 0; i < std::min(theOne.size(), theOther.size()); ++i)
        aCount += theOne[i] != theOther[i];
    return aCount;
}

class KeptDrawingTest : public DisplayTest, public ::testing::WithParamInterface<platform::DesktopFormat>
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        InitWindowed(GetParam());
        mFloor = MakeImage(64, 48, true, 1);
        mItem = MakeImage(24, 20, false, 2);
        mOtherItem = MakeImage(24, 20, false, 3);
    }

    void TearDown() override
    {
        mFloor.reset();
        mItem.reset();
        mOtherItem.reset();
        DisplayTest::TearDown();
    }

    std::unique_ptr<DDImage> MakeImage(int theWidth, int theHeight, bool isOpaque, uint32_t theSeed)
    {
        auto anImage = std::make_unique<DDImage>(mDisplay.get());
        std::vector<uint32_t> aPixels = Pixels(theWidth * theHeight, isOpaque, theSeed);
        anImage->SetBits(aPixels.data(), theWidth, theHeight, true);
        return anImage;
    }

    // The screen filled with a colour of theFrame, then theDraw through theKept (or plainly when
    // null), under a lock as a frame draws; the screen's pixels and the context's end state.
    std::vector<uint32_t> Frame(int theFrame, KeptDrawing* theKept,
                                const std::function<void(Graphics*)>& theDraw,
                                Ovra::GraphicsState* theEndState = nullptr)
    {
        DDImage* aScreen = mDisplay->GetScreenImage();
        const bool isLocked = aScreen->LockSurface();
        Graphics g(aScreen);
        g.SetFastStretch(true);
        g.SetColor(Color(theFrame * 53 % 256, theFrame * 101 % 256, theFrame * 29 % 256));
        g.FillRect(0, 0, aScreen->mWidth, aScreen->mHeight);
        g.SetColor(Color::White);
        if (theKept != nullptr)
            theKept->Draw(&g, RECT, theDraw);
        else
            theDraw(&g);
        if (theEndState != nullptr)
            *theEndState = g;
        if (isLocked)
            aScreen->UnlockSurface();
        return ReadSurface(aScreen->mSurface);
    }

    std::unique_ptr<DDImage> mFloor;
    std::unique_ptr<DDImage> mItem;
    std::unique_ptr<DDImage> mOtherItem; // of the item's size and change count
};

// A floor stretched over the rectangle, an item clipped to it, and the state left changed.
struct Scene
{
    DDImage* mFloor;
    DDImage* mItem;
    DDImage* mOtherItem;
    int mItemX = 60;
    int mItemY = 50;
    bool mItemFirst = false; // the item before the floor: nothing covers the rectangle first
    bool mClipped = true;    // the item cut to the rectangle

    void Draw(Graphics* g) const
    {
        if (mItemFirst)
            g->DrawImage(mItem, mItemX, mItemY);
        g->DrawImageStretched(mFloor, RECT.mX, RECT.mY, RECT.mWidth, RECT.mHeight);
        if (mClipped)
            g->SetClipRect(RECT);
        g->SetScale(0.75f, 0.75f, 100.0f, 80.0f);
        g->DrawImage(mItem, mItemX, mItemY);
        g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
        g->SetTintImages(true);
        g->SetColor(Color(10, 200, 30, 128));
        g->DrawImage(mItem, mItemX + 30, mItemY + 10);
    }
};

// Each frame's screen is what the plain drawing gives over the same background, whether the
// frame drew or copied; the counters tell which it did.
TEST_P(KeptDrawingTest, EachFrameShowsWhatThePlainDrawingShows)
{
    struct Case
    {
        const char* mName;
        // Applied before frames 1, 2, ...: what changes between frames.
        std::function<void(Scene&, int)> mChange;
        int mDraws; // over five frames
        int mCopies;
    };
    const Case aCases[] = {
        {"unchanged", [](Scene&, int) {}, 1, 4},
        {"item moved each frame", [](Scene& s, int theFrame) { s.mItemX = 60 + theFrame; }, 5, 0},
        {"item moved once", [](Scene& s, int theFrame) { s.mItemY = theFrame < 3 ? 50 : 70; }, 2, 3},
        {"item's pixels changed",
         [](Scene& s, int theFrame)
         {
             if (theFrame != 2)
                 return;
             std::vector<uint32_t> aPixels = Pixels(24 * 20, false, 7);
             s.mItem->SetBits(aPixels.data(), 24, 20, true);
         },
         2, 3},
        {"another picture of the same size",
         [](Scene& s, int theFrame)
         {
             if (theFrame == 2)
                 s.mItem = s.mOtherItem;
         },
         2, 3},
        {"a picture of the same size and changes made where the item stood",
         [this](Scene& s, int theFrame)
         {
             if (theFrame != 2)
                 return;
             DDImage* aPlace = mItem.release();
             aPlace->~DDImage();
             new (aPlace) DDImage(mDisplay.get());
             mItem.reset(aPlace);
             std::vector<uint32_t> aPixels = Pixels(24 * 20, false, 9);
             aPlace->SetBits(aPixels.data(), 24, 20, true);
             s.mItem = aPlace;
         },
         2, 3},
        {"nothing covers the rectangle first", [](Scene& s, int) { s.mItemFirst = true; }, 0, 0},
        {"an item reaches outside", [](Scene& s, int) { s.mClipped = false; }, 0, 0},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        mItem = MakeImage(24, 20, false, 2);
        Scene aScene{mFloor.get(), mItem.get(), mOtherItem.get()};
        KeptDrawing aKept;
        for (int aFrame = 0; aFrame < 5; ++aFrame)
        {
            SCOPED_TRACE(aFrame);
            aCase.mChange(aScene, aFrame);
            // Unclipped, the items land left of the rectangle.
            if (!aScene.mClipped)
                aScene.mItemX = 0;
            Ovra::GraphicsState aKeptEnd;
            Ovra::GraphicsState aPlainEnd;
            const std::vector<uint32_t> aShown = Frame(
                aFrame, &aKept, [&](Graphics* g) { aScene.Draw(g); }, &aKeptEnd);
            const std::vector<uint32_t> aPlain = Frame(
                aFrame, nullptr, [&](Graphics* g) { aScene.Draw(g); }, &aPlainEnd);
            ASSERT_EQ(Differing(aShown, aPlain), 0u);
            EXPECT_EQ(aKeptEnd.mClipRect, aPlainEnd.mClipRect);
            EXPECT_EQ(aKeptEnd.mColor, aPlainEnd.mColor);
            EXPECT_EQ(aKeptEnd.mTintImages, aPlainEnd.mTintImages);
            EXPECT_EQ(aKeptEnd.mScaleX, aPlainEnd.mScaleX);
        }
        EXPECT_EQ(aKept.mDraws, aCase.mDraws);
        EXPECT_EQ(aKept.mCopies, aCase.mCopies);
    }
}

// Dropped or released, it draws anew; switched off, it draws plainly and copies again once back
// on.
TEST_P(KeptDrawingTest, DroppedDrawsAnewSwitchedOffDrawsPlainly)
{
    Scene aScene{mFloor.get(), mItem.get(), mOtherItem.get()};
    KeptDrawing aKept;
    auto aDraw = [&](Graphics* g) { aScene.Draw(g); };
    Frame(0, &aKept, aDraw);
    Frame(1, &aKept, aDraw);
    EXPECT_EQ(aKept.mCopies, 1);
    aKept.Drop();
    EXPECT_EQ(Differing(Frame(2, &aKept, aDraw), Frame(2, nullptr, aDraw)), 0u);
    EXPECT_EQ(aKept.mDraws, 2);
    aKept.mEnabled = false;
    EXPECT_EQ(Differing(Frame(3, &aKept, aDraw), Frame(3, nullptr, aDraw)), 0u);
    EXPECT_EQ(aKept.mCopies, 1);
    aKept.mEnabled = true;
    EXPECT_EQ(Differing(Frame(4, &aKept, aDraw), Frame(4, nullptr, aDraw)), 0u);
    EXPECT_EQ(aKept.mDraws, 2);
    EXPECT_EQ(aKept.mCopies, 2);
    aKept.Release();
    EXPECT_EQ(Differing(Frame(5, &aKept, aDraw), Frame(5, nullptr, aDraw)), 0u);
    EXPECT_EQ(Differing(Frame(6, &aKept, aDraw), Frame(6, nullptr, aDraw)), 0u);
    EXPECT_EQ(aKept.mDraws, 3);
    EXPECT_EQ(aKept.mCopies, 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, KeptDrawingTest,
                         ::testing::Values(platform::DesktopFormat::R5G6B5,
                                           platform::DesktopFormat::X8R8G8B8));
} // namespace
} // namespace displaytest
