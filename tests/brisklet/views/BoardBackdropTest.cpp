// The Board's black clear under the current view: left out only where the view's backdrop covers
// the whole Board and copies over what lies below, so the frame is the same either way.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"

#include <random>

using namespace ovratest;

namespace
{
constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;

// A view whose Draw starts with its backdrop, as it says.
class BackdropView : public ViewManagement::GameView
{
public:
    Ovra::Image* mBackdrop = nullptr;
    using GameView::GameView;
    void Draw(Ovra::Graphics* g) override { g->DrawImage(mBackdrop, 0, 0); }
    Ovra::Image* GetBackdrop() const override { return mBackdrop; }
};

class BoardBackdropTest : public ViewTest
{
};

TEST_F(BoardBackdropTest, ClearLeftOutOnlyUnderAnOpaqueWholeBackdrop)
{
    struct Case
    {
        const char* mName;
        int mWidth, mHeight;
        uint32_t mCorner; // the backdrop's top-left pixel; the others are opaque
        bool mTint;       // images tinted by the context
        bool mCovered;
    };
    const Case CASES[] = {
        {"opaque, the Board's size", WIDTH, HEIGHT, 0xFF102030, false, true},
        {"opaque, larger", WIDTH + 5, HEIGHT + 2, 0xFF102030, false, true},
        {"one column short", WIDTH - 1, HEIGHT, 0xFF102030, false, false},
        {"one row short", WIDTH, HEIGHT - 1, 0xFF102030, false, false},
        {"a see-through corner", WIDTH, HEIGHT, 0x00102030, false, false},
        {"a half-transparent corner", WIDTH, HEIGHT, 0x80102030, false, false},
        {"tinted by the context", WIDTH, HEIGHT, 0xFF102030, true, false},
    };
    std::mt19937 aRandom(66);
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        Ovra::MemoryImage aBackdrop(nullptr);
        aBackdrop.Create(c.mWidth, c.mHeight);
        uint32_t* aPixels = aBackdrop.GetBits();
        for (int i = 0; i < c.mWidth * c.mHeight; ++i)
            aPixels[i] = 0xFF000000 | (aRandom() & 0xFFFFFF);
        aPixels[0] = c.mCorner;
        aBackdrop.MarkBitsChanged();

        BackdropView aView(mApp.get(), mBoard.get());
        aView.mBackdrop = &aBackdrop;
        mBoard->Resize(0, 0, WIDTH, HEIGHT);
        mBoard->mCurrentView = &aView;

        // The screen starts as noise: whatever the Board leaves uncovered shows it.
        Ovra::MemoryImage aScreen(nullptr);
        aScreen.Create(WIDTH, HEIGHT);
        uint32_t* aScreenPixels = aScreen.GetBits();
        for (int i = 0; i < WIDTH * HEIGHT; ++i)
            aScreenPixels[i] = 0xFF000000 | (aRandom() & 0xFFFFFF);
        aScreen.MarkBitsChanged();
        aScreen.ScanTransparency();
        Ovra::Graphics g(&aScreen);
        g.SetTintImages(c.mTint);
        EXPECT_EQ(mBoard->IsClearCovered(&g), c.mCovered);
        mBoard->Draw(&g);
        mBoard->mCurrentView = nullptr;

        // The frame is the cleared one: black wherever the backdrop leaves any of it.
        aScreenPixels = aScreen.GetBits();
        if (c.mCovered)
        {
            for (int i = 0; i < WIDTH * HEIGHT; ++i)
                ASSERT_EQ(aScreenPixels[i], aPixels[(i / WIDTH) * c.mWidth + i % WIDTH]) << "pixel " << i;
        }
        if (c.mWidth < WIDTH)
        {
            EXPECT_EQ(aScreenPixels[WIDTH - 1] & 0xFFFFFF, 0u);
        }
        if (c.mHeight < HEIGHT)
        {
            EXPECT_EQ(aScreenPixels[(HEIGHT - 1) * WIDTH] & 0xFFFFFF, 0u);
        }
        if (c.mCorner == 0x00102030)
        {
            EXPECT_EQ(aScreenPixels[0] & 0xFFFFFF, 0u);
        }
    }
}
} // namespace
