// Developer tools that stay in the shipped program: the developer keys, the frame-rate,
// mouse-position and demo-time overlays, screenshots and the video statistics box.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/display/TextureData.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/foundation/ModVal.h"
#include "ovraappframework/foundation/PerfTimer.h"
#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/media/SoundManager.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WaveOut.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

namespace Ovra
{
// This sound is played asynchronously after a successful Alt+R reparse.
const char* const DEV_CLICK_SOUND = "c:\\windows\\media\\Windows XP Menu Command.wav";

namespace
{
// The overlay width is fixed in pixels; the height follows the font.
constexpr int OVERLAY_WIDTH = 50;
// This is the gap in pixels between an overlay and the screen's right and bottom edges.
constexpr int OVERLAY_MARGIN = 10;

// The number N of a name "imageN.png", or nothing; numbers from INT_MAX up are ignored so that
// the next number still fits.
std::optional<int> ScreenshotNumber(const std::string& theName)
{
    const std::string aPrefix = "image";
    const std::string aSuffix = ".png";
    // The length check demands at least one character between prefix and suffix, so "image.png" is
    // rejected.
    if (theName.size() <= aPrefix.size() + aSuffix.size() ||
        theName.compare(0, aPrefix.size(), aPrefix) != 0 ||
        theName.compare(theName.size() - aSuffix.size(), aSuffix.size(), aSuffix) != 0)
        return std::nullopt;
    std::string aDigits = theName.substr(aPrefix.size(), theName.size() - aPrefix.size() - aSuffix.size());
    long long aNumber = 0;
    // Example: "image12.png" gives 12, while "image1a.png" and "image-3.png" give nothing.
    for (char c : aDigits)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        aNumber = aNumber * 10 + (c - '0');
        // The bound is checked after each digit, so aNumber stays below INT_MAX before the next
        // multiply and the long long cannot overflow. Any result is at most INT_MAX - 1, so the
        // caller can add one.
        if (aNumber >= INT_MAX)
            return std::nullopt;
    }
    return static_cast<int>(aNumber);
}

// An opaque, volatile overlay image whose pixels live in a display surface.
DDImage* MakeOverlayImage(DDInterface* theDisplay, Font* theFont)
{
    auto* anImage = new DDImage(theDisplay);
    // The image is four pixels taller than the font, and PaintOverlay draws the text at x 2.
    anImage->Create(OVERLAY_WIDTH, theFont->GetHeight() + 4);
    anImage->ForceTransparencyMode(false, false);
    anImage->SetVolatile(true);
    anImage->mWantsNoBits = false;
    anImage->mWantDDSurface = true;
    anImage->DiscardBits();
    return anImage;
}

void PaintOverlay(Image* theImage, Font* theFont, const std::string& theText)
{
    // The whole image is cleared to black before white text is drawn with its baseline at the
    // font's ascent, so each call fully replaces the old text.
    Graphics g(theImage);
    g.SetFont(theFont);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, theImage->mWidth, theImage->mHeight);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(theText, 2, theFont->GetAscent());
    // Only a MemoryImage carries the change counter, and it is raised so the new pixels count as
    // changed.
    if (auto* aMemoryImage = dynamic_cast<MemoryImage*>(theImage))
        ++aMemoryImage->mBitsChangedCount;
}

std::string GroupedKB(int64_t theBytes)
{
    // Bytes become whole kilobytes, truncated: 1536 bytes give "1". The value is narrowed to int
    // before grouping.
    return GroupThousands(static_cast<int>(theBytes / 1024));
}
} // namespace

// Returns true only for F8, F10 and F11; R, F3, F2 and any other key return false.
bool OvraAppBase::DebugKeyDown(int theKey)
{
    // In playback the key table holds the demo's keys: the live modifiers count.
    bool isShift = mDemoPlaying ? mShiftDown : mWidgetManager->mKeyDown[VK_SHIFT];
    bool isCtrl = mDemoPlaying ? mCtrlDown : mWidgetManager->mKeyDown[VK_CONTROL];
    bool isAlt = mDemoPlaying ? mAltDown : mWidgetManager->mKeyDown[VK_MENU];

    switch (theKey)
    {
    case 'R':
        if (!isAlt)
            return false;
        // Alt+R re-reads the mod values. On success a click sounds; on failure every entry of the
        // key-down table is cleared.
        if (ReparseModValues())
            PlaySoundA(DEV_CLICK_SOUND, nullptr, SND_ASYNC);
        else
        {
            for (bool& aKey : mWidgetManager->mKeyDown)
                aKey = false;
        }
        return false;
    case VK_F3:
        if (isShift)
        {
            // A hidden overlay shows in its mode first; a shown one goes to the next mode.
            if (mShowOverlay)
                mOverlayMode = (mOverlayMode + 1) % 2;
            mShowOverlay = true;
        }
        else
        {
            // Plain F3 toggles visibility without touching the mode. With Shift, a shown overlay
            // in mode 0 goes to mode 1, and the next Shift+F3 goes back to 0.
            mShowOverlay = !mShowOverlay;
        }
        mWidgetManager->MarkAllDirty();
        // Showing the overlay restarts the frame count. mOverlayRestart makes the next DrawFPS
        // paint at once with 0 instead of waiting a second.
        if (mShowOverlay)
        {
            mOverlayTimer.Start();
            mOverlayFrames = 0;
            mOverlayFPS = 0;
            mOverlayRestart = true;
        }
        return false;
    case VK_F8:
        if (isShift)
        {
            // Shift+F8 flips 3D acceleration and reports the new state in a box; plain F8 shows
            // the statistics box.
            Set3DAcceleration(!Is3DAccelerated(), true);
            MsgBox(StrFormat("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", 0);
        }
        else
        {
            ShowVideoStats();
        }
        return true;
    case VK_F10:
        // Ctrl+F10 switches the clock between 0.25 and 1.0, and any other speed also goes to 0.25.
        // Shift+F10 sets step mode 0 and resets the frame clock; plain F10 sets step mode 1.
        if (isCtrl)
            mClockSpeed = mClockSpeed == 0.25 ? 1.0 : 0.25;
        else if (isShift)
        {
            mStepMode = 0;
            ResetFrameClock(false);
        }
        else
            mStepMode = 1;
        return true;
    // Shift+F11 dumps the image list; plain F11 saves a screenshot.
    case VK_F11:
        if (isShift)
            DumpImageList();
        else
            TakeScreenshot();
        return true;
    case VK_F2:
        // The first F2 starts perf collection; a second F2 stops it and shows the results. The
        // frame clock is reset on both presses.
        if (!PerfIsCollecting())
        {
            ResetFrameClock(false);
            PerfStartCollection(false);
        }
        else
        {
            PerfStopCollection();
            MsgBox(PerfGetResults(), "Perf Results", 0);
            ResetFrameClock(false);
        }
        return false;
    default:
        return false;
    }
}

void OvraAppBase::RenderOverlay()
{
    // Mode 0 shows frames per second and any other mode the last mouse position. Both paint into
    // the same mOverlayImage.
    if (mOverlayMode == 0)
        DrawFPS();
    else
        DrawMousePos(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    // The demo clock has its own image and is drawn in either mode while a demo plays.
    if (mDemoPlaying)
        DrawDemoTime();
}

void OvraAppBase::DrawFPS()
{
    if (mDDInterface == nullptr)
        return;
    // Every call counts a frame, but the rate is recomputed only once at least a second has
    // passed, or at once after a restart.
    ++mOverlayFrames;
    if (mOverlayTimer.GetDuration() < 1000 && !mOverlayRestart)
        return;
    mOverlayTimer.Stop();
    if (mOverlayRestart)
    {
        mOverlayRestart = false;
        mOverlayFPS = 0;
    }
    else
    {
        // Frames per elapsed millisecond are scaled to seconds and rounded: 60 frames in 1200 ms
        // give 50.
        mOverlayFPS = static_cast<int>(mOverlayFrames * 1000 / mOverlayTimer.GetDuration() + 0.5);
    }
    mOverlayTimer.Start();
    mOverlayFrames = 0;

    // Font and image are made on first use and kept. The shared image is sized from whichever font
    // made it first, the FPS font or the mouse font.
    if (mFPSFont == nullptr)
        mFPSFont = new SysFont("Tahoma", 8);
    if (mOverlayImage == nullptr)
        mOverlayImage = MakeOverlayImage(mDDInterface, mFPSFont);
    mOverlayText = StrFormat("FPS: %d", mOverlayFPS);
    PaintOverlay(mOverlayImage, mFPSFont, mOverlayText);
}

void OvraAppBase::DrawMousePos(int x, int y)
{
    if (mDDInterface == nullptr)
        return;
    if (mMousePosFont == nullptr)
        mMousePosFont = new SysFont("Tahoma", 8);
    if (mOverlayImage == nullptr)
        mOverlayImage = MakeOverlayImage(mDDInterface, mMousePosFont);
    mOverlayText = StrFormat("%d,%d", x, y);
    PaintOverlay(mOverlayImage, mMousePosFont, mOverlayText);
}

void OvraAppBase::DrawDemoTime()
{
    if (mDDInterface == nullptr)
        return;
    uint32_t aNow = GetTickCount();
    // The clock repaints at most once per 1000 / mClockSpeed real milliseconds, which is every
    // 4000 ms at speed 0.25.
    if (mDemoTimeDrawn && aNow - mDemoTimeDrawTick < 1000 / mClockSpeed)
        return;
    mDemoTimeDrawn = true;
    mDemoTimeDrawTick = aNow;

    // This is the remaining demo time. Example: 6000 updates left at 10 ms each give 60 seconds,
    // shown as 00:01:00. The 64-bit cast keeps the product from overflowing.
    int aSeconds = static_cast<int>(static_cast<int64_t>(mDemoEndUpdate - mUpdateCount) * mStepMillis / 1000);
    if (mDemoTimeFont == nullptr)
        mDemoTimeFont = new SysFont("Tahoma", 8);
    if (mDemoTimeImage == nullptr)
        mDemoTimeImage = MakeOverlayImage(mDDInterface, mDemoTimeFont);
    mDemoTimeText = StrFormat("%02d:%02d:%02d", aSeconds / 3600, (aSeconds / 60) % 60, aSeconds % 60);
    PaintOverlay(mDemoTimeImage, mDemoTimeFont, mDemoTimeText);
}

void OvraAppBase::DrawOverlayOnScreen()
{
    // Both images are drawn only while the overlay is shown and the widget manager has a screen
    // image.
    if (!mShowOverlay || mWidgetManager->mImage == nullptr)
        return;
    Graphics g(mWidgetManager->mImage);
    int anOverlayHeight = 0;
    if (mOverlayImage != nullptr)
    {
        anOverlayHeight = mOverlayImage->mHeight;
        // The overlay sits in the bottom-right corner, OVERLAY_MARGIN in from both edges.
        g.DrawImage(mOverlayImage, mWidth - mOverlayImage->mWidth - OVERLAY_MARGIN,
                    mHeight - mOverlayImage->mHeight - OVERLAY_MARGIN);
    }
    // The demo clock is stacked 15 pixels above the overlay. When no overlay image exists yet, it
    // sits 15 pixels up from the bottom edge.
    if (mDemoPlaying && mDemoTimeImage != nullptr)
        g.DrawImage(mDemoTimeImage, mWidth - mDemoTimeImage->mWidth - OVERLAY_MARGIN,
                    mHeight - anOverlayHeight - mDemoTimeImage->mHeight - 15);
}

void OvraAppBase::TakeScreenshot()
{
    if (mDDInterface == nullptr || mDDInterface->mDrawSurface == nullptr)
        return;

    // The suffix is joined onto the folder name itself; it does not make a subfolder.
    std::string aFolder = GetAppDataFolder() + "_screenshots";
    CreateDirectories(aFolder);
    aFolder += "/";

    // The new number is one above the highest existing imageN.png. With image3.png and image7.png
    // present it writes image8.png; gaps are never reused, and a folder with no matches gives
    // image1.png.
    int aHighest = 0;
    WIN32_FIND_DATAA aFound;
    HANDLE aFind = FindFirstFileA((aFolder + "*.png").c_str(), &aFound);
    if (aFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::optional<int> aNumber = ScreenshotNumber(aFound.cFileName);
            if (aNumber && *aNumber > aHighest)
                aHighest = *aNumber;
        } while (FindNextFileA(aFind, &aFound));
        FindClose(aFind);
    }
    std::string aFileName = aFolder + "image" + std::to_string(aHighest + 1) + ".png";

    DDImage aFrame(mDDInterface);
    {
        // The draw surface is read under the display lock, and the PNG is written only after the
        // lock is released.
        AutoCrit aLock(mDDInterface->mCritSect);
        aFrame.SetSurface(mDDInterface->mDrawSurface);
        aFrame.GetBits();
        aFrame.ReleaseSurface();
    }
    // If no bits were read, no file is written.
    if (aFrame.mBits == nullptr)
        return;
    ImageLib::WritePNGBits(aFileName, aFrame.mBits, aFrame.mWidth, aFrame.mHeight);
    ResetFrameClock(false);
}

void OvraAppBase::ShowVideoStats()
{
    DWORD aTotal = 0;
    DWORD aFree = 0;
    // Without a display object, or if the query fails, both memory figures stay 0.
    if (mDDInterface != nullptr && mDDInterface->mDD7 != nullptr)
    {
        DDSCAPS2 aCaps = {};
        aCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        if (mDDInterface->mDD7->GetAvailableVidMem(&aCaps, &aTotal, &aFree) != DD_OK)
            aTotal = aFree = 0;
    }

    // Formats 1, 2, 4 and 8: their counts and sizes.
    struct FormatTotal
    {
        PixelFormat mFormat;
        const char* mName;
        int mCount;
        int64_t mBytes;
    };
    FormatTotal aFormats[] = {{PixelFormat_A8R8G8B8, "A8R8G8B8", 0, 0},
                              {PixelFormat_A4R4G4B4, "A4R4G4B4", 0, 0},
                              {PixelFormat_R5G6B5, "R5G6B5", 0, 0},
                              {PixelFormat_Palette8, "Palette8", 0, 0}};
    // Every image with texture data adds to the total, but only the four listed formats get their
    // own line.
    int64_t aTextureTotal = 0;
    int aNumImages = 0;
    {
        // The loading thread makes and frees images meanwhile.
        std::optional<AutoCrit> aLock;
        // The lock is taken only when a display object exists. Holding it in a std::optional
        // releases it at the end of the enclosing block.
        if (mDDInterface != nullptr)
            aLock.emplace(mDDInterface->mCritSect);
        aNumImages = static_cast<int>(mMemoryImageSet.size());
        for (MemoryImage* anImage : mMemoryImageSet)
        {
            TextureData* aData = anImage->mTextureData;
            if (aData == nullptr)
                continue;
            aTextureTotal += aData->mTextureMemory;
            for (FormatTotal& aFormat : aFormats)
            {
                if (aData->mPixelFormat == aFormat.mFormat)
                {
                    ++aFormat.mCount;
                    aFormat.mBytes += aData->mTextureMemory;
                }
            }
        }
    }

    // Recommended is checked before Supported, so a system that is both shows Recommended.
    const char* aSystem = Is3DRecommended() ? "Recommended" : (Is3DSupported() ? "Supported" : "Unsupported");
    std::string aText = StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n",
                                  Is3DAccelerated() ? "On" : "Off", aSystem);
    aText += StrFormat("Num Images: %d\r\n", aNumImages);
    aText += StrFormat("Num Sounds: %d\r\n", mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0);
    // Used memory is total minus free, widened first so the subtraction happens in 64 bits.
    aText += StrFormat("Video Memory: %s/%s KB\r\n", GroupedKB(static_cast<int64_t>(aTotal) - aFree).c_str(),
                       GroupedKB(aTotal).c_str());
    aText += StrFormat("Texture Memory: %s KB\r\n", GroupedKB(aTextureTotal).c_str());
    for (const FormatTotal& aFormat : aFormats)
        aText +=
            StrFormat("%s: %d - %s KB\r\n", aFormat.mName, aFormat.mCount, GroupedKB(aFormat.mBytes).c_str());
    MsgBox(aText, "Video Stats", 0);
}
} // namespace Ovra
