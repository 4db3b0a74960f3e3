// The root of the widget tree. The application feeds it all mouse and keyboard input and
// window focus changes, asks it to update on every fixed step and to draw when a frame is
// due. It keeps hover, mouse capture, keyboard focus, the pop-up command widget, a stack
// of base-modal widgets and the deferred overlays of one draw. Top-level widgets are its
// children and use its coordinates; window mouse coordinates map into them by RemapMouse.
// Input is in WidgetManagerInput.cpp, modality, update and drawing in
// WidgetManagerDraw.cpp.
#pragma once

#include "ovraappframework/widgets/PreModalInfo.h"
#include "ovraappframework/widgets/WidgetContainer.h"

#include <list>
#include <utility>
#include <vector>

namespace Ovra
{
class MemoryImage;
class WidgetHost;

typedef std::vector<std::pair<Widget*, int>> DeferredOverlayVector;
typedef std::list<PreModalInfo> PreModalInfoList;

constexpr int WIDGET_KEY_COUNT = 255; // key codes 0 to 254 are tracked

class WidgetManager : public WidgetContainer
{
public:
    Widget* mDefaultTab;        // gets Tab characters typed with Ctrl held
    Graphics* mCurrentGraphics; // the draw in progress
    WidgetHost* mApp;           // may be null
    MemoryImage* mImage;        // the screen image
    Widget* mPopupCommandWidget;
    DeferredOverlayVector mDeferredOverlayWidgets;
    int mMinDeferredOverlayPriority; // INT_MAX when the queue is empty
    bool mWindowHasFocus;
    Widget* mFocusWidget;
    Widget* mLastDownWidget; // the mouse capture
    Widget* mOverWidget;
    Widget* mBaseModalWidget;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod;
    PreModalInfoList mPreModalInfoList; // the newest at the back
    TRectangle<int> mMouseDestRect;
    TRectangle<int> mMouseSourceRect;
    bool mMouseIn;
    int mLastMouseX; // manager coordinates
    int mLastMouseY;
    int mDownButtons;       // held on the captured widget: 1 left, 2 right, 4 middle
    int mActualDownButtons; // physically held
    bool mKeyDown[WIDGET_KEY_COUNT];
    int mWidgetFlags;

    explicit WidgetManager(WidgetHost* theApp);
    // Expects every widget removed.
    ~WidgetManager() override;

    void ForgetWidget(Widget* theWidget) override;
    void SetFocus(Widget* theWidget) override;

    // The manager becomes destination width + 2 x, height + 2 y.
    void Resize(const TRectangle<int>& theMouseDestRect, const TRectangle<int>& theMouseSourceRect);
    // Window to manager coordinates, truncating toward zero. An axis whose source extent
    // is 0 passes through unchanged.
    void RemapMouse(int& theX, int& theY);

    // The signed click counts: 1 and 2 left single and double, -1 and -2 right, 3 middle.
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int theClickCount);
    bool MouseUp(int x, int y, int theClickCount);
    bool MouseDrag(int x, int y);
    bool MouseExit(int x, int y);
    void MouseWheel(int theDelta);
    bool KeyChar(char theChar);
    bool KeyDown(int theKey);
    bool KeyUp(int theKey);
    // The application window gained or lost the input focus.
    void GotFocus();
    void LostFocus();

    void ReleaseMouseCapture();
    void MousePosition(int x, int y);
    void RecheckMouseOver();
    void MouseEnter(Widget* theWidget);
    void MouseLeave(Widget* theWidget);
    // A release for each button of theDownCode, at the last mouse position.
    void SendMouseUps(Widget* theWidget, int theDownCode);

    int GetWidgetFlags();
    // Disabled widgets included.
    Widget* GetAnyWidgetAt(int x, int y, int* theWidgetX, int* theWidgetY);
    // Null when the widget found is disabled.
    Widget* GetWidgetAt(int x, int y, int* theWidgetX, int* theWidgetY);
    bool IsLeftButtonDown();
    bool IsRightButtonDown();
    bool IsMiddleButtonDown();

    void SetPopupCommandWidget(Widget* theWidget);
    void RemovePopupCommandWidget();

    void SetBaseModal(Widget* theWidget, const FlagsMod& theBelowFlagsMod);
    void AddBaseModal(Widget* theWidget, const FlagsMod& theBelowFlagsMod);
    void AddBaseModal(Widget* theWidget);
    // Only the newest base-modal widget can be removed; records whose previous widget has
    // left the tree unwind with it.
    void RemoveBaseModal(Widget* theWidget);
    void InitModalFlags(ModalFlags* theModalFlags);

    // Return whether anything has been marked dirty.
    bool UpdateFrame();
    bool UpdateFrameF(float theFrac);
    // Draws the dirty visible top-level widgets; true when any was drawn.
    bool DrawScreen();
    // Every visible top-level widget, dirty or not; flags and the overlay queue untouched.
    void DrawWidgetsTo(Graphics* g);
    void DeferOverlay(Widget* theWidget, int thePriority);
    // Draws the queued overlays in ascending priority while the lowest left is below
    // theMaxPriority (the lowest present is always drawn).
    void FlushDeferredOverlays(int theMaxPriority);

private:
    // The mask bit of a signed click count.
    static int ButtonMask(int theClickCount);
};
} // namespace Ovra
