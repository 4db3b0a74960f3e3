// A widget that hosts the movie control without a window: the control paints into an
// offscreen image whenever it reports a change, gets the left button and the pointer as
// window messages, sets the application's cursor, and pauses while the application window
// has no focus. Without a control (none installed) the widget draws only its background.
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/widgets/Widget.h"
#include "platform/win32/OleControl.h"

#include <string>

namespace Ovra
{
class ControlSite;
class DDImage;
class DDInterface;
class FlashListener;
class FlashSink;
class Image;
class WidgetHost;

class FlashWidget : public Widget
{
public:
    int mState; // 0 not started or paused, 1 playing, 2 ended
    int mId;
    FlashListener* mFlashListener;
    HMODULE mFlashLibrary;
    ControlSite* mControlSite;
    FlashSink* mFlashSink;
    IShockwaveFlash* mFlashInterface;
    IOleObject* mOleObject;
    IOleInPlaceObjectWindowless* mWindowlessObject;
    int mCOMCount; // live site and sink objects that point here
    DDImage* mImage;
    int mPauseCount;
    bool mPausedForFocus;
    TRectangle<int> mDirtyRect; // in the coordinates the control was given
    bool mFlashDirty;
    int mFlashCursor;
    bool mAutoPause;
    Image* mBkgImage;
    TRectangle<int> mBkgImageSrcRect;
    Color mBkgColor;

    FlashWidget(int theId, FlashListener* theFlashListener);
    FlashWidget(const FlashWidget&) = delete;
    FlashWidget& operator=(const FlashWidget&) = delete;
    ~FlashWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SysColorChanged() override;
    using Widget::Resize;
    void Resize(int theX, int theY, int theWidth, int theHeight) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override;
    void MouseDrag(int x, int y) override;
    virtual void DrawBackground(Graphics* g);

    bool StartAnimation(const std::string& theFileName);
    void PauseAnimation();
    void ResumeAnimation();
    void RewindAnimation();
    void GotoFrame(int theFrameNum);
    void Back();
    void Forward();
    bool IsPlaying();
    int GetCurrentFrame();
    void SetQuality(int theQuality);
    std::string GetCurrentLabel(const std::string& theTimeline);
    void CallFrameLabel(const std::string& theTimeline, const std::string& theLabel);
    std::string GetFlashVariable(const std::string& theName);
    void SetFlashVariable(const std::string& theName, const std::string& theValue);

    static double GetFlashVersion();

protected:
    WidgetHost* GetHost();
    DDInterface* GetDisplay();
    bool HostHasFocus();
    void SendMouse(UINT theMessage, WPARAM theWParam, int x, int y);
    void CursorChanged();
    void SetAppCursor(HCURSOR theOverride, int theCursorNum);
};
} // namespace Ovra
