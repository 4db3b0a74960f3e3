// What a window shows of a primary surface and where the pointer is in it: a windowed primary
// takes screen coordinates and holds exactly the client area, wherever the window stands; a
// virtual mode's picture is scaled into a full-screen window, which the program then sees as
// the picture's size, with every pointer position mapped back into it.
#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawStandIn.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/sdl/SdlEventSamples.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Every message KeepingProc received, in order. SetUp clears it, and so does each full-screen case
// before its pump, so LastMouseMove only sees the current batch.
std::vector<MSG> gMessages;

// Records each message, with time and point zeroed because nothing reads them, then passes it to
// DefWindowProcA so default handling still takes place.
LRESULT KeepingProc(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam)
{
    gMessages.push_back({theWindow, theMessage, theWParam, theLParam, 0, {0, 0}});
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// A captioned popup; the windowed test checks that its client origin lies OVRA_FRAME_BORDER in
// from the window's left edge and OVRA_FRAME_BORDER plus OVRA_FRAME_CAPTION down from its top.
const DWORD WINDOWED_STYLE = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Releases the held object when it goes out of scope. Tests that release early also set mObject to
// nullptr, so the destructor does not release a second time.
template <typename T> struct Ref
{
    T* mObject = nullptr;
    ~Ref()
    {
        if (mObject != nullptr)
            mObject->Release();
    }
};

class SdlWindowPictureTest : public ::testing::Test
{
protected:
    platform::FakeClock mClock{1000};
    // A fresh DirectDraw object for each test, released by Ref when the fixture is destroyed.
    Ref<IDirectDraw> mDD;

    void SetUp() override
    {
        // Overwrite flag 0 keeps any video driver already named in the environment; otherwise the
        // dummy driver means no display is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::SetPresenterDriver("null");
        platform::SetClock(&mClock);
        // RegisterClassA refuses a name that is already registered, so the class is registered on
        // the first SetUp only and kept for the rest of the process.
        static bool sRegistered = false;
        if (!sRegistered)
        {
            WNDCLASSA aClass{0,       KeepingProc, 0,       0,       nullptr,
                             nullptr, nullptr,     nullptr, nullptr, "PictureWindow"};
            ASSERT_NE(RegisterClassA(&aClass), 0);
            sRegistered = true;
        }
        gMessages.clear();
        ASSERT_EQ(DirectDrawCreate(nullptr, &mDD.mObject, nullptr), DD_OK);
    }

    void TearDown() override
    {
        platform::SetClock(nullptr);
        platform::ClearPresenterDriver();
    }

    // A width of 0 leaves the size flags off, as a primary surface needs. Flip caps add one back
    // buffer. On failure the EXPECT reports it and nullptr is returned.
    IDirectDrawSurface* MakeSurface(DWORD theCaps, DWORD theWidth = 0, DWORD theHeight = 0)
    {
        DDSURFACEDESC aDesc;
        std::memset(&aDesc, 0, sizeof(aDesc));
        aDesc.dwSize = sizeof(aDesc);
        aDesc.dwFlags = DDSD_CAPS | (theWidth != 0 ? DDSD_WIDTH | DDSD_HEIGHT : 0);
        aDesc.dwWidth = theWidth;
        aDesc.dwHeight = theHeight;
        aDesc.ddsCaps.dwCaps = theCaps;
        if (theCaps & DDSCAPS_FLIP)
        {
            aDesc.dwFlags |= DDSD_BACKBUFFERCOUNT;
            aDesc.dwBackBufferCount = 1;
        }
        IDirectDrawSurface* aSurface = nullptr;
        EXPECT_EQ(mDD.mObject->CreateSurface(&aDesc, &aSurface, nullptr), DD_OK);
        return aSurface;
    }

    // A system-memory surface whose 32-bit pixel (x, y) is (y << 12) | x, so a pixel names its place.
    IDirectDrawSurface* MakeNamedSurface(int theWidth, int theHeight)
    {
        // For example, pixel (123, 456) holds 456 * 4096 + 123 = 1867899. Twelve bits leave room
        // for x values up to 4095 without overlapping y.
        IDirectDrawSurface* aSurface =
            MakeSurface(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, static_cast<DWORD>(theWidth),
                        static_cast<DWORD>(theHeight));
        DDSURFACEDESC aDesc;
        std::memset(&aDesc, 0, sizeof(aDesc));
        aDesc.dwSize = sizeof(aDesc);
        EXPECT_EQ(aSurface->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
        // Rows are addressed through lPitch, because a row may be padded beyond width * 4 bytes.
        for (int y = 0; y < theHeight; ++y)
            for (int x = 0; x < theWidth; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(aDesc.lpSurface) + y * aDesc.lPitch)[x] =
                    static_cast<uint32_t>((y << 12) | x);
        aSurface->Unlock(nullptr);
        return aSurface;
    }

    // Scans from the newest entry and returns the signed x, y of the latest WM_MOUSEMOVE, or {-1,
    // -1} when the batch has none.
    static POINT LastMouseMove()
    {
        for (auto anItr = gMessages.rbegin(); anItr != gMessages.rend(); ++anItr)
            if (anItr->message == WM_MOUSEMOVE)
                return {GET_X_LPARAM(anItr->lParam), GET_Y_LPARAM(anItr->lParam)};
        return {-1, -1};
    }

    static void Pump()
    {
        MSG aMessage;
        while (PeekMessageA(&aMessage, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&aMessage);
    }
};

TEST_F(SdlWindowPictureTest,
       AWindowedPrimaryTakesScreenCoordinatesAndShowsTheClientAreaWhereverTheWindowStands)
{
    // A 32-bit desktop lets the presenter's pixels compare directly with the 32-bit names that
    // MakeNamedSurface writes.
    platform::ForceDesktopFormat(platform::DesktopFormat::X8R8G8B8);
    // The frame's border and caption lie around the client area.
    HWND aWindow = CreateWindowExA(0, "PictureWindow", "", WINDOWED_STYLE, 150, 90, 806, 628, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(aWindow, nullptr);
    // The cast yields nullptr unless the window's presenter is the null one chosen in SetUp, and
    // GetLastPixel is only available on that type.
    auto* aPresenter = dynamic_cast<platform::NullPresenter*>(platform::FindPresenter(aWindow));
    ASSERT_NE(aPresenter, nullptr);
    // The normal level makes the primary a windowed one, which is addressed in screen coordinates.
    ASSERT_EQ(mDD.mObject->SetCooperativeLevel(aWindow, DDSCL_NORMAL), DD_OK);
    Ref<IDirectDrawSurface> aPrimary{MakeSurface(DDSCAPS_PRIMARYSURFACE)};
    Ref<IDirectDrawSurface> aDraw{MakeNamedSurface(800, 600)};

    struct Case
    {
        int mWindowX, mWindowY; // of the window rectangle, frame included
    };
    // At the screen's corner, in its middle, and partly off its left and top edges.
    const Case CASES[] = {{-3, -25}, {150, 90}, {-400, -200}};
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << aCase.mWindowX << ", " << aCase.mWindowY);
        // SWP_NOSIZE keeps the 806x628 frame, so only the client origin moves from case to case.
        SetWindowPos(aWindow, nullptr, aCase.mWindowX, aCase.mWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        POINT anOrigin = {0, 0};
        ClientToScreen(aWindow, &anOrigin);
        EXPECT_EQ(anOrigin.x, aCase.mWindowX + OVRA_FRAME_BORDER);
        EXPECT_EQ(anOrigin.y, aCase.mWindowY + OVRA_FRAME_BORDER + OVRA_FRAME_CAPTION);
        // The whole picture, given where the client area is on the screen.
        RECT aDest = {anOrigin.x, anOrigin.y, anOrigin.x + 800, anOrigin.y + 600};
        ASSERT_EQ(aPrimary.mObject->Blt(&aDest, aDraw.mObject, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        // Corners and one inside point; for example, (799, 599) has to read back as 599 * 4096 +
        // 799.
        for (POINT aPoint : {POINT{0, 0}, POINT{799, 0}, POINT{0, 599}, POINT{799, 599}, POINT{123, 456}})
            EXPECT_EQ(aPresenter->GetLastPixel(aPoint.x, aPoint.y),
                      static_cast<uint32_t>((aPoint.y << 12) | aPoint.x))
                << aPoint.x << ", " << aPoint.y;

        // Reading back from the screen (the software cursor saves what lies under it) reads
        // the same place.
        Ref<IDirectDrawSurface> aSaved{MakeSurface(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 4, 4)};
        // Four by four pixels at client offset (10, 20), so the first pixel copied back has to be
        // 20 * 4096 + 10 = 81930.
        RECT aScreenRect = {anOrigin.x + 10, anOrigin.y + 20, anOrigin.x + 14, anOrigin.y + 24};
        ASSERT_EQ(aSaved.mObject->Blt(nullptr, aPrimary.mObject, &aScreenRect, DDBLT_WAIT, nullptr), DD_OK);
        DDSURFACEDESC aDesc;
        std::memset(&aDesc, 0, sizeof(aDesc));
        aDesc.dwSize = sizeof(aDesc);
        ASSERT_EQ(aSaved.mObject->Lock(nullptr, &aDesc, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(*static_cast<uint32_t*>(aDesc.lpSurface), static_cast<uint32_t>((20 << 12) | 10));
        aSaved.mObject->Unlock(nullptr);
    }
    // The primary is released and the Ref emptied before the window is destroyed, so the Ref's
    // destructor has nothing left to release.
    aPrimary.mObject->Release();
    aPrimary.mObject = nullptr;
    DestroyWindow(aWindow);
    // Puts the desktop format back so later tests see the default.
    platform::ClearForcedDesktopFormat();
}

TEST_F(SdlWindowPictureTest, AFullScreenModeIsTheWindowsPictureAndPointerPositionsMapIntoIt)
{
    HWND aWindow = CreateWindowExA(WS_EX_TOPMOST, "PictureWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(aWindow, nullptr);
    auto* aPresenter = dynamic_cast<platform::NullPresenter*>(platform::FindPresenter(aWindow));
    ASSERT_NE(aPresenter, nullptr);
    // A wide screen: the 4:3 picture stands at (107, 0, 1066, 800).
    aPresenter->SetClientSize(1280, 800);
    // Exclusive full-screen, then an 800x600 32-bit mode, which the window is expected to report
    // as its size.
    ASSERT_EQ(mDD.mObject->SetCooperativeLevel(aWindow, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(mDD.mObject->SetDisplayMode(800, 600, 32), DD_OK);
    // A flipping primary with the one back buffer that MakeSurface asks for.
    Ref<IDirectDrawSurface> aPrimary{MakeSurface(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX)};
    ASSERT_NE(aPrimary.mObject, nullptr);

    // The client area reports the mode's 800x600, not the presenter's 1280x800, and sits at the
    // screen origin.
    RECT aClient = {0, 0, 0, 0};
    ASSERT_TRUE(GetClientRect(aWindow, &aClient));
    EXPECT_EQ(aClient.right, 800);
    EXPECT_EQ(aClient.bottom, 600);
    POINT anOrigin = {0, 0};
    ClientToScreen(aWindow, &anOrigin);
    EXPECT_EQ(anOrigin.x, 0);
    EXPECT_EQ(anOrigin.y, 0);

    struct Case
    {
        int mX, mY;               // in the window
        int mPictureX, mPictureY; // in the picture
    };
    // Worked case: (1200, 10) lies on the right bar, past 107 + 1066 = 1173, so x clamps to 799,
    // while y gives 10 * 0.75 = 7.5, which truncates to 7.
    const Case CASES[] = {
        {640, 400, 400, 300},                // the middle
        {107, 0, 0, 0},                      // the picture's corners
        {1172, 799, 799, 599}, {0, 0, 0, 0}, // on the bars: the nearest edge
        {50, 400, 0, 300},     {1279, 799, 799, 599}, {1200, 10, 799, 7},
    };
    // Synthetic SDL events are pushed at this SDL window and, once pumped, come out as window
    // messages.
    SDL_Window* aSdlWindow = platform::GetSdlWindow(aWindow);
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(testing::Message() << aCase.mX << ", " << aCase.mY);
        // The motion and the button press carry the same window position, so both resulting
        // messages have to map to the same picture point.
        ASSERT_TRUE(platform::PushSdlMotion(aSdlWindow, aCase.mX, aCase.mY));
        ASSERT_TRUE(platform::PushSdlButton(aSdlWindow, 1, true, aCase.mX, aCase.mY, 1));
        // Cleared after the events are pushed but before they are pumped, so the batch holds only
        // this case's messages and not the previous case's button release.
        gMessages.clear();
        Pump();
        POINT aMove = LastMouseMove();
        EXPECT_EQ(aMove.x, aCase.mPictureX);
        EXPECT_EQ(aMove.y, aCase.mPictureY);
        // Every press in the batch has to carry the mapped point, and at least one press has to
        // arrive.
        bool aPressed = false;
        for (const MSG& aMessage : gMessages)
            if (aMessage.message == WM_LBUTTONDOWN)
            {
                aPressed = true;
                EXPECT_EQ(GET_X_LPARAM(aMessage.lParam), aCase.mPictureX);
                EXPECT_EQ(GET_Y_LPARAM(aMessage.lParam), aCase.mPictureY);
            }
        EXPECT_TRUE(aPressed);
        // The cursor thread's position too.
        POINT aPointer = {-1, -1};
        // The position kept for the cursor thread has to be in picture coordinates as well.
        ASSERT_TRUE(platform::GetLastPointerPos(&aPointer));
        EXPECT_EQ(aPointer.x, aCase.mPictureX);
        EXPECT_EQ(aPointer.y, aCase.mPictureY);
        // Releasing the button makes the next case's press a fresh one; its messages are cleared
        // by the next case before counting.
        ASSERT_TRUE(platform::PushSdlButton(aSdlWindow, 1, false, aCase.mX, aCase.mY, 1));
        Pump();
    }

    // Without the mode's primary the window is its own size again.
    aPrimary.mObject->Release();
    aPrimary.mObject = nullptr;
    // After the primary is released and the normal level restored, the client width is no longer
    // the mode's 800.
    ASSERT_EQ(mDD.mObject->SetCooperativeLevel(aWindow, DDSCL_NORMAL), DD_OK);
    ASSERT_TRUE(GetClientRect(aWindow, &aClient));
    EXPECT_NE(aClient.right, 800);
    DestroyWindow(aWindow);
}

TEST_F(SdlWindowPictureTest, VideoStaysWhileAnyWindowOfTheProgramIsLeft)
{
    // A screen-mode switch: the hidden window stays while the main one is replaced.
    HWND aHidden = CreateWindowExA(0, "PictureWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND aFirst = CreateWindowExA(0, "PictureWindow", "", WINDOWED_STYLE, 10, 10, 806, 628, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(aFirst, nullptr);
    // With the hidden window still open, destroying the only other window must leave SDL video
    // running.
    EXPECT_TRUE(DestroyWindow(aFirst));
    EXPECT_EQ(platform::GetVideoDriverName(), "dummy");
    HWND aSecond = CreateWindowExA(WS_EX_TOPMOST, "PictureWindow", "", WS_POPUP, 0, 0, 800, 600, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(aSecond, nullptr);
    // A window created after the switch still gets its own SDL window.
    EXPECT_NE(platform::GetSdlWindow(aSecond), nullptr);
    DestroyWindow(aSecond);
    DestroyWindow(aHidden);
    // Once every window is gone, the empty driver name shows that video has been shut down.
    EXPECT_EQ(platform::GetVideoDriverName(), "");
}
} // namespace
