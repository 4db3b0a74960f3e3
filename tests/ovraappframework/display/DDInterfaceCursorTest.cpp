// The software cursor on the null presenter's primary: saved and drawn areas, moves near
// and far, and a cursor thread racing presented frames.
#include "DisplayFixture.h"

#include "platform/win32/Screen.h"

#include <atomic>
#include <random>
#include <thread>

namespace displaytest
{
namespace
{
using Ovra::MemoryImage;

// Each test starts with a windowed X8R8G8B8 display and a patterned frame already presented. It
// checks the primary surface against that snapshot with the cursor overlaid.
class CursorTest : public DisplayTest
{
protected:
    // The display holds only a raw pointer to this image.
    std::unique_ptr<MemoryImage> mCursor;
    // The whole primary after the first present, not just the window area.
    std::vector<uint32_t> mBackground;
    // The row stride of the primary, which is wider than the window.
    int mPrimaryWidth = 0;
    // The client origin in screen coordinates, which maps window pixels onto the primary.
    POINT mOrigin = {0, 0};

    void SetUp() override
    {
        DisplayTest::SetUp();
        InitWindowed(platform::DesktopFormat::X8R8G8B8);
        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        mDisplay->mPrimarySurface->GetSurfaceDesc(&aDesc);
        mPrimaryWidth = static_cast<int>(aDesc.dwWidth);
        // The width and origin must be known before any expected image can be placed on the
        // primary.
        ClientToScreen(Window(), &mOrigin);
        // A background pattern in the draw surface, presented once without a cursor.
        std::vector<uint32_t> aPattern;
        for (int y = 0; y < mDisplay->mHeight; y++)
            for (int x = 0; x < mDisplay->mWidth; x++)
                aPattern.push_back(0x00010000u * (x & 0xFF) + 0x100u * (y & 0xFF) + ((x ^ y) & 0xFF));
        WriteSurface(mDisplay->mDrawSurface, aPattern);
        ASSERT_TRUE(mDisplay->Redraw(nullptr));
        mBackground = ReadSurface(mDisplay->mPrimarySurface);
    }

    void TearDown() override
    {
        // Detaches the cursor before its image is destroyed, because the display still points at
        // it.
        if (mDisplay)
            mDisplay->SetCursorImage(nullptr);
        mCursor.reset();
        DisplayTest::TearDown();
    }

    void MakeCursor(int theSize)
    {
        std::vector<uint32_t> aPixels;
        for (int i = 0; i < theSize * theSize; i++)
            aPixels.push_back(0xFF000000u | (0x10203u * static_cast<uint32_t>(i + 1)));
        mCursor = std::make_unique<MemoryImage>(&mHost);
        mCursor->SetBits(aPixels.data(), theSize, theSize, true);
        mDisplay->SetCursorImage(mCursor.get());
    }

    // The background with the cursor's pixels on top, centred on (x, y), cut to the window.
    std::vector<uint32_t> Expected(int theX, int theY) const
    {
        std::vector<uint32_t> anExpected = mBackground;
        const int aSize = mCursor->mWidth;
        // The cursor area is 64x64 and centred on the position, with a smaller cursor centred
        // inside it. A 32-pixel cursor at (100, 100) starts at 100 - 32 + 16 = 84.
        const int aLeft = theX - 32 + (64 - aSize) / 2, aTop = theY - 32 + (64 - aSize) / 2;
        for (int j = 0; j < aSize; j++)
            for (int i = 0; i < aSize; i++)
            {
                const int x = aLeft + i, y = aTop + j;
                // Pixels outside the window client area are left as background.
                if (x < 0 || y < 0 || x >= mDisplay->mWidth || y >= mDisplay->mHeight)
                    continue;
                // Window coordinates are shifted by the client origin into primary rows, and the
                // cursor pixel is converted to the display's native format.
                anExpected[(y + mOrigin.y) * mPrimaryWidth + x + mOrigin.x] =
                    MemoryImage::PixelToNative(mCursor->mBits[j * aSize + i], *mDisplay);
            }
        return anExpected;
    }

    void ExpectPrimary(const std::vector<uint32_t>& theExpected, const char* theWhat)
    {
        const std::vector<uint32_t> anActual = ReadSurface(mDisplay->mPrimarySurface);
        ASSERT_EQ(anActual.size(), theExpected.size());
        for (size_t i = 0; i < anActual.size(); i++)
            if (anActual[i] != theExpected[i])
            {
                // Reports only the first differing pixel, with its primary coordinates, to keep
                // failures short.
                ADD_FAILURE() << theWhat << ": pixel (" << i % mPrimaryWidth << ", " << i / mPrimaryWidth
                              << ") " << std::hex << anActual[i] << " != " << theExpected[i];
                return;
            }
    }
};

TEST_F(CursorTest, AtTheTopLeftCornerOnlyTheLowerRightQuarterIsSavedAndDrawn)
{
    MakeCursor(64);
    // A 64-pixel cursor at (0, 0) starts at (-32, -32), so only its lower-right 32x32 lies in the
    // window.
    mDisplay->SetCursorPos(0, 0);
    EXPECT_TRUE(mDisplay->mHasOldCursorArea);
    ExpectPrimary(Expected(0, 0), "corner");
    // The saved quarter sits at the area's lower right and holds the background.
    const std::vector<uint32_t> aSaved = ReadSurface(mDisplay->mOldCursorArea);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(aSaved[(32 + y) * 64 + 32 + x],
                      mBackground[(y + mOrigin.y) * mPrimaryWidth + x + mOrigin.x]);
}

TEST_F(CursorTest, SmallCursorIsCentredAndMovesLeaveNoTrace)
{
    MakeCursor(32);
    mDisplay->SetCursorPos(100, 100);
    ExpectPrimary(Expected(100, 100), "first draw at offset 16, 16");
    struct Step
    {
        int mX, mY;
        const char* mWhat;
    };
    // These steps mix moves whose old and new areas overlap with moves far enough that they do
    // not.
    const Step STEPS[] = {{103, 98, "a few pixels"},
                          {95, 110, "back and down"},
                          {400, 300, "far"},
                          {401, 300, "one pixel"},
                          {10, 5, "far, near the corner"}};
    for (const Step& aStep : STEPS)
    {
        mDisplay->SetCursorPos(aStep.mX, aStep.mY);
        ExpectPrimary(Expected(aStep.mX, aStep.mY), aStep.mWhat);
        // The cursor position is updated immediately when no redraw is in progress.
        EXPECT_EQ(mDisplay->mCursorX, aStep.mX);
    }
    // A presented frame draws it at the same place and leaves the draw surface clean.
    const std::vector<uint32_t> aDrawBefore = ReadSurface(mDisplay->mDrawSurface);
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    ExpectPrimary(Expected(10, 5), "after a frame");
    // A frame draws the cursor on the primary only, and the draw surface comes out unchanged.
    EXPECT_EQ(ReadSurface(mDisplay->mDrawSurface), aDrawBefore);
    EXPECT_TRUE(mDisplay->mHasOldCursorArea);
    mDisplay->SetCursorPos(300, 300);
    ExpectPrimary(Expected(300, 300), "moved after a frame");
}

TEST_F(CursorTest, AVideoMemoryFrameShowsTheCursor)
{
    // In this mode frames are drawn from the secondary surface.
    mDisplay->SetDrawToVideoMemory(true);
    ASSERT_TRUE(mDisplay->mVideoOnlyDraw);
    WriteSurface(mDisplay->mSecondarySurface, std::vector<uint32_t>(800 * 600, 0x00123456u));
    MakeCursor(8);
    // The next position is set directly, so that the frame picks it up instead of a SetCursorPos
    // call.
    mDisplay->mNextCursorX = 100;
    mDisplay->mNextCursorY = 50;
    const std::vector<uint32_t> aFrame = ReadSurface(mDisplay->mSecondarySurface);
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    const std::vector<uint32_t> aScreen = ReadSurface(mDisplay->mPrimarySurface);
    // The cursor's first pixel lands at (96, 46), centred on the position.
    const size_t anAt = static_cast<size_t>(46 + mOrigin.y) * mPrimaryWidth + 96 + mOrigin.x;
    // This is pixel 0 of the cursor from MakeCursor.
    EXPECT_EQ(aScreen[anAt] & 0xFFFFFF, 0x010203u);
    // The pixel just left of the cursor keeps the frame's colour.
    EXPECT_EQ(aScreen[anAt - 1] & 0xFFFFFF, 0x123456u);
    // The frame itself gets its pixels back.
    EXPECT_EQ(ReadSurface(mDisplay->mSecondarySurface), aFrame);
}

TEST_F(CursorTest, NoImageDrawsNothingAndSameImageIsNoChange)
{
    MakeCursor(32);
    // Setting the same image again reports no change, and clearing it reports a change.
    EXPECT_FALSE(mDisplay->SetCursorImage(mCursor.get()));
    EXPECT_TRUE(mDisplay->SetCursorImage(nullptr));
    mDisplay->mHasOldCursorArea = true;
    // Drawing with no cursor image clears the flag without touching the screen.
    mDisplay->DrawCursor(mDisplay->mPrimarySurface, true);
    EXPECT_FALSE(mDisplay->mHasOldCursorArea);
    mDisplay->SetCursorPos(200, 200);
    EXPECT_FALSE(mDisplay->mHasOldCursorArea);
    EXPECT_EQ(ReadSurface(mDisplay->mPrimarySurface), mBackground);
}

TEST_F(CursorTest, DuringARedrawOnlyThePositionIsRecorded)
{
    MakeCursor(32);
    // Stands in for a frame in progress, so that SetCursorPos only records the position.
    mDisplay->mInRedraw = true;
    mDisplay->SetCursorPos(50, 60);
    mDisplay->mInRedraw = false;
    EXPECT_EQ(mDisplay->mNextCursorX.load(), 50);
    EXPECT_EQ(mDisplay->mNextCursorY.load(), 60);
    // The drawn position stays at its initial value until a frame runs.
    EXPECT_EQ(mDisplay->mCursorX, 0);
    EXPECT_FALSE(mDisplay->mHasOldCursorArea);
    EXPECT_EQ(ReadSurface(mDisplay->mPrimarySurface), mBackground);
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    ExpectPrimary(Expected(50, 60), "drawn by the frame");
}

TEST_F(CursorTest, ACursorThreadRacingFramesEndsWithOneCursorAtTheLastPosition)
{
    MakeCursor(32);
    std::atomic<bool> isDone{false};
    std::thread aMover(
        [&]
        {
            // A fixed seed makes the mover's positions the same on every run.
            std::mt19937 aRandom(7);
            for (int i = 0; i < 400; i++)
                mDisplay->SetCursorPos(static_cast<int>(aRandom() % 800), static_cast<int>(aRandom() % 600));
            mDisplay->SetCursorPos(250, 150);
            isDone = true;
        });
    int aFrames = 0;
    // Keeps presenting until the mover has finished and at least three frames have run.
    while (!isDone || aFrames < 3)
    {
        ASSERT_TRUE(mDisplay->Redraw(nullptr));
        platform::PresentPendingFrames();
        aFrames++;
    }
    aMover.join();
    // After the join, one more frame draws the last recorded position, (250, 150).
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    ExpectPrimary(Expected(250, 150), "after the race");
}
} // namespace
} // namespace displaytest
