// The cursor stand-in: mask planes to SDL's bits, system cursors by number, what shows, and
// the pointer position the event pump keeps for other threads.
#include "platform/ddraw/DDPresenter.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
using platform::CursorShape;

// Passes every message to DefWindowProcA, so the test window has no handling of its own.
LRESULT QuietProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

class SdlCursorTest : public ::testing::Test
{
protected:
    // Puts the arrow back as the current cursor and drops the presenter driver, so the cursor and
    // video state one test sets don't carry into the next.
    void TearDown() override
    {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        platform::ClearPresenterDriver();
    }
};
} // namespace

TEST_F(SdlCursorTest, MaskPlanesBecomeSdlDataAndMaskBits)
{
    // One row of 16 pixels (two bytes, already 16-bit aligned): each byte pair of the planes
    // holds one combination in all its bits.
    struct Case
    {
        const char* mName;
        uint8_t mAnd;
        uint8_t mXor;
        uint8_t mData;
        uint8_t mMask;
    };
    // Mask is NOT AND and data is NOT (AND XOR XOR). For the mixed case, AND 0xF0 gives mask 0x0F,
    // and 0xF0 XOR 0x3C = 0xCC gives data 0x33.
    const Case aCases[] = {
        {"black", 0x00, 0x00, 0xFF, 0xFF},
        {"white", 0x00, 0xFF, 0x00, 0xFF},
        {"transparent", 0xFF, 0x00, 0x00, 0x00},
        {"inverted", 0xFF, 0xFF, 0xFF, 0x00},
        {"mixed", 0xF0, 0x3C, 0x33, 0x0F},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        // Only the first byte varies. The second is AND 0xFF with XOR 0x00, a transparent pair
        // that gives data 0 and mask 0.
        const uint8_t anAnd[2] = {aCase.mAnd, 0xFF};
        const uint8_t aXor[2] = {aCase.mXor, 0x00};
        HCURSOR aCursor = CreateCursor(nullptr, 3, 0, 16, 1, anAnd, aXor);
        ASSERT_NE(aCursor, nullptr);
        platform::CursorBits aBits;
        ASSERT_TRUE(platform::GetCursorBits(aCursor, &aBits));
        EXPECT_EQ(aBits.mData, (std::vector<uint8_t>{aCase.mData, 0x00}));
        EXPECT_EQ(aBits.mMask, (std::vector<uint8_t>{aCase.mMask, 0x00}));
        EXPECT_EQ(aBits.mHotX, 3);
        CursorShape aShape = CursorShape::Arrow;
        EXPECT_TRUE(platform::GetCursorShape(aCursor, &aShape));
        // Cursors made from planes report the Masks shape, not a system one.
        EXPECT_EQ(aShape, CursorShape::Masks);
        EXPECT_TRUE(DestroyCursor(aCursor));
    }

    // An 8-pixel row is padded to 16 bits in the planes but not in SDL's bits.
    const uint8_t anAnd[4] = {0x0F, 0xAA, 0xFF, 0xAA};
    const uint8_t aXor[4] = {0x00, 0x55, 0x00, 0x55};
    // Rows are 8 pixels wide and 2 high. Each plane row is two bytes, and its second byte, 0xAA or
    // 0x55, is padding that doesn't reach SDL. The mask bytes come from NOT 0x0F and NOT 0xFF.
    HCURSOR aNarrow = CreateCursor(nullptr, 0, 0, 8, 2, anAnd, aXor);
    platform::CursorBits aBits;
    ASSERT_TRUE(platform::GetCursorBits(aNarrow, &aBits));
    EXPECT_EQ(aBits.mMask, (std::vector<uint8_t>{0xF0, 0x00}));
    DestroyCursor(aNarrow);

    // A width of 12, a height of 0 and a missing AND plane are each refused with nullptr.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 12, 2, anAnd, aXor), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 8, 0, anAnd, aXor), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 8, 2, nullptr, aXor), nullptr);
}

TEST_F(SdlCursorTest, SystemCursorsAreSharedAndTheCurrentOneDecidesWhatShows)
{
    struct Case
    {
        LPCSTR mName;
        CursorShape mShape;
    };
    const Case aCases[] = {
        {IDC_ARROW, CursorShape::Arrow},       {IDC_IBEAM, CursorShape::IBeam},     {IDC_WAIT, CursorShape::Wait},
        {IDC_SIZENWSE, CursorShape::SizeNWSE}, {IDC_SIZENESW, CursorShape::SizeNESW}, {IDC_SIZEWE, CursorShape::SizeWE},
        {IDC_SIZENS, CursorShape::SizeNS},     {IDC_SIZEALL, CursorShape::SizeAll}, {IDC_NO, CursorShape::No},
    };
    // System cursors map to their shapes, return the same handle on every load, and can't be
    // destroyed.
    for (const Case& aCase : aCases)
    {
        HCURSOR aCursor = LoadCursorA(nullptr, aCase.mName);
        CursorShape aShape = CursorShape::Masks;
        ASSERT_TRUE(platform::GetCursorShape(aCursor, &aShape));
        EXPECT_EQ(aShape, aCase.mShape);
        EXPECT_EQ(LoadCursorA(nullptr, aCase.mName), aCursor);
        EXPECT_FALSE(DestroyCursor(aCursor));
    }
    // An id not among those above, or a non-null instance, gets no cursor.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);

    HCURSOR anArrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(anArrow);
    // The pointer shows only while a cursor is set and the ShowCursor count isn't negative.
    // SetCursor(nullptr) hides it and returns the previous cursor. One ShowCursor(FALSE) hides it
    // even with the arrow set, until ShowCursor(TRUE) brings the count back to 0.
    EXPECT_TRUE(platform::IsPointerShown());
    EXPECT_EQ(SetCursor(nullptr), anArrow);
    EXPECT_FALSE(platform::IsPointerShown());
    SetCursor(anArrow);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(platform::IsPointerShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(platform::IsPointerShown());

    // Destroying the current cursor leaves none.
    const uint8_t anAnd[2] = {0, 0};
    const uint8_t aXor[2] = {0, 0};
    HCURSOR aMade = CreateCursor(nullptr, 0, 0, 16, 1, anAnd, aXor);
    SetCursor(aMade);
    EXPECT_EQ(GetCursor(), aMade);
    EXPECT_TRUE(DestroyCursor(aMade));
    EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(SdlCursorTest, ThePumpKeepsThePointerPositionForOtherThreads)
{
    // The 0 flag keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::SetPresenterDriver("null");
    // The class is registered once per process, so running the test again reuses it.
    static bool sRegistered = false;
    if (!sRegistered)
    {
        WNDCLASSA aClass{0, QuietProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "CursorTestWindow"};
        ASSERT_NE(RegisterClassA(&aClass), 0);
        sRegistered = true;
    }
    HWND aWindow = CreateWindowExA(0, "CursorTestWindow", "", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(aWindow, nullptr);
    // A cursor shown while video runs, and video stopping under it, are both fine.
    HCURSOR aWait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(aWait);

    // A motion event is pushed to the SDL window behind aWindow. Draining and dispatching the
    // queue is what records the position.
    ASSERT_TRUE(platform::PushSdlMotion(platform::GetSdlWindow(aWindow), 123, 45));
    MSG aMessage;
    while (PeekMessageA(&aMessage, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&aMessage);
    POINT aPos = {0, 0};
    // Read on another thread, which is joined before the checks so aPos is filled when compared.
    std::thread([&aPos] { EXPECT_TRUE(platform::GetLastPointerPos(&aPos)); }).join();
    EXPECT_EQ(aPos.x, 123);
    EXPECT_EQ(aPos.y, 45);

    // The window and its video go away with the wait cursor still current. The arrow can then be
    // set and read back.
    DestroyWindow(aWindow);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}
