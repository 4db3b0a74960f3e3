/*
 * Hosts a windowless ActiveX movie control inside a widget. The constructor creates the control,
 * activates it in place against a ControlSite, makes it transparent and connects a FlashSink for
 * events. Draw has the control paint into an off-screen image over the widget's background, then
 * copies that image out. Mouse input is forwarded as window messages in absolute coordinates, and
 * the control's cursor is mirrored into the host. mState is 0 stopped or paused, 1 playing and 2
 * ended. mPauseCount nests pauses, and Update pauses while the host lacks focus and reports when
 * the movie ends.
 */
#include "ovraappframework/widgets/FlashWidget.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ControlSite.h"
#include "ovraappframework/widgets/FlashListener.h"
#include "ovraappframework/widgets/FlashSink.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/sdl/SdlCursor.h"
#include "platform/win32/Modules.h"

namespace Ovra
{
namespace
{
// Indexed by SetQuality's 0 to 2.
const char* const QUALITY_NAMES[] = {"Low", "Medium", "High"};

// The text a BSTR-taking call needs, freed at the end of the statement's scope.
class Bstr
{
public:
    explicit Bstr(const std::string& theText) : mText(platform::AllocBstr(theText)) {}
    ~Bstr() { SysFreeString(mText); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return mText; }

private:
    BSTR mText;
};

// Takes ownership of a string the control returned: the text is copied and then the original is
// freed.
std::string TakeBstr(BSTR theText)
{
    std::string aText = platform::BstrToString(theText);
    SysFreeString(theText);
    return aText;
}
} // namespace

FlashWidget::FlashWidget(int theId, FlashListener* theFlashListener)
    : mState(0), mId(theId), mFlashListener(theFlashListener), mFlashLibrary(nullptr), mControlSite(nullptr),
      mFlashSink(nullptr), mFlashInterface(nullptr), mOleObject(nullptr), mWindowlessObject(nullptr),
      mCOMCount(0), mImage(nullptr), mPauseCount(0),
      // The first update without focus takes the pause, so focus pauses and resumes pair up.
      mPausedForFocus(false), mFlashDirty(true), mFlashCursor(0), mAutoPause(true), mBkgImage(nullptr),
      mBkgColor(0, 0, 0, 0)
{
    // COM must be initialised on this thread before any control is created.
    CoInitialize(nullptr);

    // The widget holds one reference to the site, released in the destructor. The control receives
    // the site as its client site below.
    mControlSite = new ControlSite();
    mControlSite->AddRef();
    mControlSite->Init(this);

    // A library found beside the program is used first. When it is absent, the registered class is
    // created instead.
    mFlashLibrary = LoadLibraryA("flash.ocx");
    if (mFlashLibrary != nullptr)
    {
        auto aGetClassObject =
            reinterpret_cast<DllGetClassObjectProc>(GetProcAddress(mFlashLibrary, "DllGetClassObject"));
        IClassFactory* aFactory = nullptr;
        if (aGetClassObject != nullptr &&
            aGetClassObject(CLSID_ShockwaveFlash, IID_IClassFactory, reinterpret_cast<void**>(&aFactory)) ==
                S_OK &&
            aFactory != nullptr)
        {
            aFactory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&mOleObject));
            aFactory->Release();
        }
    }
    else
    {
        CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                         reinterpret_cast<void**>(&mOleObject));
    }
    // When creation fails, only the site exists. Every method checks the interface pointers it
    // uses before calling them.
    if (mOleObject == nullptr)
        return;

    IOleClientSite* aClientSite = nullptr;
    mControlSite->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&aClientSite));
    // The client site is set before in-place activation so the control can find its container.
    mOleObject->SetClientSite(aClientSite);

    mOleObject->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&mFlashInterface));
    if (mFlashInterface != nullptr)
        mFlashInterface->put_WMode(Bstr("Transparent"));

    mOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, aClientSite, 0, nullptr, nullptr);
    if (aClientSite != nullptr)
        aClientSite->Release();

    // SendMouse needs this interface. If it stays null, mouse input is silently dropped.
    mOleObject->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&mWindowlessObject));

    // Created last because Init finds the connection point through mFlashInterface.
    mFlashSink = new FlashSink();
    mFlashSink->AddRef();
    mFlashSink->Init(this);
}

FlashWidget::~FlashWidget()
{
    delete mImage;
    mImage = nullptr;
    if (mWindowlessObject != nullptr)
        mWindowlessObject->Release();
    if (mFlashInterface != nullptr)
        mFlashInterface->Release();
    // A site or sink the control still holds must not reach this widget once it is gone.
    FlashSink* aLiveSink = nullptr;
    if (mFlashSink != nullptr)
    {
        // DeInit makes the control drop its reference to the sink before the widget releases its
        // own. A non-zero count afterwards means something else still holds the sink.
        mFlashSink->DeInit();
        if (mFlashSink->Release() != 0)
            aLiveSink = mFlashSink;
    }
    if (mOleObject != nullptr)
    {
        // Closed before release so the control lets go of its client site.
        mOleObject->Close(OLECLOSE_NOSAVE);
        mOleObject->Release();
    }
    ControlSite* aLiveSite = nullptr;
    if (mControlSite != nullptr && mControlSite->Release() != 0)
        aLiveSite = mControlSite;
    OVRA_ASSERT(mCOMCount == 0);
    if (aLiveSink != nullptr)
        aLiveSink->mFlashWidget = nullptr;
    if (aLiveSite != nullptr)
        aLiveSite->mFlashWidget = nullptr;
    // The library is freed last, after every interface obtained from it has been released.
    if (mFlashLibrary != nullptr)
        FreeLibrary(mFlashLibrary);
}

// Uses the manager's application, or the global application when the widget has no manager.
WidgetHost* FlashWidget::GetHost()
{
    if (mWidgetManager != nullptr)
        return mWidgetManager->mApp;
    return gOvraAppBase;
}

DDInterface* FlashWidget::GetDisplay()
{
    if (mWidgetManager != nullptr)
        return mWidgetManager->mApp != nullptr ? mWidgetManager->mApp->GetDDInterface() : nullptr;
    return DDInterface::GetCurrent();
}

bool FlashWidget::HostHasFocus()
{
    WidgetHost* aHost = GetHost();
    // Having no host counts as being focused, so Update never pauses because a host is missing.
    return aHost == nullptr || aHost->HasFocus();
}

bool FlashWidget::StartAnimation(const std::string& theFileName)
{
    if (mFlashInterface == nullptr)
        return false;
    mFlashInterface->put_Movie(Bstr(GetFullPath(theFileName)));
    // While paused, the movie is loaded but not started. ResumeAnimation plays it when the last
    // pause ends, since mState is still set to 1.
    if (mPauseCount == 0 && mFlashInterface->Play() != S_OK)
        return false;
    // When the pointer is already over the widget, a synthetic move tells the new movie where it
    // is. The manager's last position is converted to widget coordinates.
    if (mWidgetManager != nullptr && mIsOver)
    {
        const TPoint<int> aPos = GetAbsPos();
        MouseMove(mWidgetManager->mLastMouseX - aPos.mX, mWidgetManager->mLastMouseY - aPos.mY);
    }
    mState = 1;
    return true;
}

void FlashWidget::PauseAnimation()
{
    // Pauses nest, and only the first one stops the control. An ended movie (state 2) keeps its
    // state and is not stopped.
    mPauseCount++;
    if (mState != 2)
        mState = 0;
    if (mPauseCount == 1 && mFlashInterface != nullptr && mState != 2)
        mFlashInterface->StopPlay();
}

void FlashWidget::ResumeAnimation()
{
    mPauseCount--;
    // Only the last resume restarts play, and never for an ended movie. Calls must pair with
    // PauseAnimation.
    if (mPauseCount == 0 && mFlashInterface != nullptr && mState != 2)
    {
        mState = 1;
        mFlashInterface->Play();
    }
}

void FlashWidget::RewindAnimation()
{
    if (mFlashInterface == nullptr)
        return;
    // Each navigation call starts playing again right after moving, whatever mPauseCount holds.
    mFlashInterface->Rewind();
    mFlashInterface->Play();
}

void FlashWidget::GotoFrame(int theFrameNum)
{
    if (mFlashInterface == nullptr)
        return;
    mFlashInterface->GotoFrame(theFrameNum);
    mFlashInterface->Play();
}

void FlashWidget::Back()
{
    if (mFlashInterface == nullptr)
        return;
    mFlashInterface->Back();
    mFlashInterface->Play();
}

void FlashWidget::Forward()
{
    if (mFlashInterface == nullptr)
        return;
    mFlashInterface->Forward();
    mFlashInterface->Play();
}

bool FlashWidget::IsPlaying()
{
    if (mFlashInterface == nullptr)
        return false;
    VARIANT_BOOL isPlaying = 0;
    mFlashInterface->IsPlaying(&isPlaying);
    return isPlaying != 0;
}

int FlashWidget::GetCurrentFrame()
{
    if (mFlashInterface == nullptr)
        return -1;
    // Stays -1 when the call leaves it untouched.
    LONG aFrame = -1;
    mFlashInterface->CurrentFrame(&aFrame);
    return aFrame;
}

void FlashWidget::SetQuality(int theQuality)
{
    // For example, 1 sends "Medium". Values outside 0 to 2 are ignored.
    if (mFlashInterface == nullptr || theQuality < 0 || theQuality > 2)
        return;
    mFlashInterface->put_Quality2(Bstr(QUALITY_NAMES[theQuality]));
}

std::string FlashWidget::GetCurrentLabel(const std::string& theTimeline)
{
    if (mFlashInterface == nullptr)
        return std::string();
    BSTR aLabel = nullptr;
    mFlashInterface->TCurrentLabel(Bstr(theTimeline), &aLabel);
    return TakeBstr(aLabel);
}

void FlashWidget::CallFrameLabel(const std::string& theTimeline, const std::string& theLabel)
{
    if (mFlashInterface != nullptr)
        mFlashInterface->TCallLabel(Bstr(theTimeline), Bstr(theLabel));
}

std::string FlashWidget::GetFlashVariable(const std::string& theName)
{
    if (mFlashInterface == nullptr)
        return std::string();
    BSTR aValue = nullptr;
    mFlashInterface->GetVariable(Bstr(theName), &aValue);
    return TakeBstr(aValue);
}

void FlashWidget::SetFlashVariable(const std::string& theName, const std::string& theValue)
{
    if (mFlashInterface != nullptr)
        mFlashInterface->SetVariable(Bstr(theName), Bstr(theValue));
}

double FlashWidget::GetFlashVersion()
{
    // Creates a temporary control from the registered class only, separate from this widget's own
    // control.
    CoInitialize(nullptr);
    IOleObject* anObject = nullptr;
    if (CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                         reinterpret_cast<void**>(&anObject)) != S_OK ||
        anObject == nullptr)
        return 0.0;
    IShockwaveFlash* aFlash = nullptr;
    if (anObject->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&aFlash)) != S_OK ||
        aFlash == nullptr)
    {
        anObject->Release();
        return 0.0;
    }
    LONG aVersion = 0;
    aFlash->get_FlashVersion(&aVersion);
    aFlash->Release();
    anObject->Release();
    // Dividing by 65536 makes the high 16 bits the integer part. For example, 589824 / 65536 gives
    // 9.0.
    return aVersion / 65536.0;
}

void FlashWidget::Update()
{
    // Without focus, the widget pauses once and skips end detection and redraws until focus
    // returns. mPausedForFocus stops that pause from being taken twice or released without having
    // been taken.
    if (mAutoPause)
    {
        if (!HostHasFocus())
        {
            if (!mPausedForFocus)
            {
                PauseAnimation();
                mPausedForFocus = true;
            }
            return;
        }
        if (mPausedForFocus)
        {
            ResumeAnimation();
            mPausedForFocus = false;
        }
    }

    // A movie in state 1 that the control no longer reports as playing has ended. State 2 then
    // keeps PauseAnimation and ResumeAnimation from touching the control.
    if (mState == 1 && mFlashInterface != nullptr)
    {
        VARIANT_BOOL isPlaying = 0;
        mFlashInterface->IsPlaying(&isPlaying);
        if (isPlaying == 0)
        {
            mState = 2;
            if (mFlashListener != nullptr && mPauseCount == 0)
                mFlashListener->FlashAnimationEnded(mId);
        }
    }

    // A redraw is requested on every update while the image is stale; Draw clears the flag.
    if (mFlashDirty)
        MarkDirty();
}

void FlashWidget::Resize(int theX, int theY, int theWidth, int theHeight)
{
    Widget::Resize(theX, theY, theWidth, theHeight);
    mDirtyRect = TRectangle<int>(theX, theY, theWidth, theHeight);

    // The off-screen image that Draw copies out is rebuilt at the new size on every resize.
    delete mImage;
    mImage = new DDImage(GetDisplay());
    mImage->Create(mWidth, mHeight);
    mImage->ForceTransparencyMode(false, false);

    if (mOleObject == nullptr)
        return;
    IOleInPlaceObject* anInPlace = nullptr;
    mOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&anInPlace));
    if (anInPlace != nullptr)
    {
        const TRectangle<int> aRect = GetRect();
        // Converts width and height to the right and bottom edges a RECT expects; for example, x
        // 10 and width 100 give right 110. The same rectangle is passed as both position and clip.
        const RECT aWinRect = {aRect.mX, aRect.mY, aRect.mX + aRect.mWidth, aRect.mY + aRect.mHeight};
        anInPlace->SetObjectRects(&aWinRect, &aWinRect);
        anInPlace->Release();
    }
}

void FlashWidget::Draw(Graphics* g)
{
    if (mImage == nullptr)
        return;
    if (mFlashDirty)
    {
        {
            Graphics anImageG(mImage);
            DrawBackground(&anImageG);
        }
        // A missing surface or DC returns without drawing and leaves mFlashDirty set, so the next
        // Draw tries again.
        IDirectDrawSurface* aSurface = mImage->GetSurface();
        if (aSurface == nullptr)
            return;
        HDC aDC = nullptr;
        if (aSurface->GetDC(&aDC) != DD_OK || aDC == nullptr)
            return;
        IViewObject* aView = nullptr;
        if (mOleObject != nullptr)
            mOleObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&aView));
        if (aView != nullptr)
        {
            const TPoint<int> aPos = GetAbsPos();
            // Subtracting the absolute position turns mDirtyRect into image coordinates. The
            // region can be deleted right away because SelectClipRgn copies it.
            HRGN aClip = CreateRectRgn(mDirtyRect.mX - aPos.mX, mDirtyRect.mY - aPos.mY,
                                       mDirtyRect.mX - aPos.mX + mDirtyRect.mWidth,
                                       mDirtyRect.mY - aPos.mY + mDirtyRect.mHeight);
            SelectClipRgn(aDC, aClip);
            DeleteObject(aClip);
            const RECT aBounds = {0, 0, mWidth, mHeight};
            aView->Draw(DVASPECT_CONTENT, 1, nullptr, nullptr, nullptr, aDC, &aBounds, nullptr, nullptr, 0);
            aView->Release();
        }
        aSurface->ReleaseDC(aDC);
        // The control painted the surface: older copies of the pixels are stale.
        mImage->DeleteNonSurfaceData();
        mFlashDirty = false;
    }
    g->DrawImage(mImage, 0, 0);
}

void FlashWidget::DrawBackground(Graphics* g)
{
    // A background colour with zero alpha is skipped. A background image with an empty source
    // rectangle is drawn whole.
    if (mBkgColor.mAlpha != 0)
    {
        g->SetColor(mBkgColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (mBkgImage != nullptr)
    {
        if (mBkgImageSrcRect.mWidth != 0 && mBkgImageSrcRect.mHeight != 0)
            g->DrawImage(mBkgImage, 0, 0, mBkgImageSrcRect);
        else
            g->DrawImage(mBkgImage, 0, 0);
    }
}

void FlashWidget::SysColorChanged()
{
    mFlashDirty = true;
    mDirtyRect = GetRect();
    MarkDirty();
}

void FlashWidget::SendMouse(UINT theMessage, WPARAM theWParam, int x, int y)
{
    if (mWindowlessObject == nullptr)
        return;
    const TPoint<int> aPos = GetAbsPos();
    // Packs the position the way mouse messages expect: x in the low 16 bits and y in the high 16
    // bits. For example, (5, 3) on a widget at (100, 200) gives 105 | 203 << 16.
    const LPARAM aLParam = static_cast<LPARAM>(((x + aPos.mX) & 0xFFFF) | ((y + aPos.mY) << 16));
    LRESULT aResult = 0;
    mWindowlessObject->OnWindowMessage(theMessage, theWParam, aLParam, &aResult);
}

void FlashWidget::SetAppCursor(HCURSOR theOverride, int theCursorNum)
{
    WidgetHost* aHost = GetHost();
    if (aHost == nullptr)
        return;
    aHost->SetOverrideCursor(theOverride);
    aHost->SetCursor(theCursorNum);
}

void FlashWidget::CursorChanged()
{
    // The control sets the system cursor itself. The arrow means there is no special cursor, so
    // the host's pointer is restored. Any other cursor becomes the host's override, with the hand
    // cursor number.
    HCURSOR aCursor = ::GetCursor();
    if (aCursor == LoadCursorA(nullptr, IDC_ARROW))
    {
        mFlashCursor = 0;
        SetAppCursor(nullptr, CURSOR_POINTER);
    }
    else if (aCursor != nullptr)
    {
        SetAppCursor(aCursor, CURSOR_HAND);
        mFlashCursor = 1;
    }
}

void FlashWidget::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    SendMouse(WM_MOUSEMOVE, 0, x, y);
    if (mIsOver)
        CursorChanged();
}

void FlashWidget::MouseDown(int x, int y, int theBtnNum, int)
{
    // Only the left button is forwarded.
    if (theBtnNum != 0)
        return;
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    CursorChanged();
}

void FlashWidget::MouseUp(int x, int y, int theBtnNum, int)
{
    if (theBtnNum != 0)
        return;
    SendMouse(WM_LBUTTONUP, 0, x, y);
    CursorChanged();
}

void FlashWidget::MouseDrag(int x, int y)
{
    // Drags are forwarded with the left-button flag, and only while the manager reports that
    // button held.
    if (mWidgetManager == nullptr || !mWidgetManager->IsLeftButtonDown())
        return;
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, x, y);
    CursorChanged();
}

void FlashWidget::MouseLeave()
{
    Widget::MouseLeave();
    // A move to (-1, -1), outside the movie, tells the control the pointer has left. The host's
    // pointer is then restored directly.
    MouseMove(-1, -1);
    SetAppCursor(nullptr, CURSOR_POINTER);
}
} // namespace Ovra
