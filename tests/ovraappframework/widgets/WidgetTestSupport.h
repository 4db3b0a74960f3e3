// Fixtures of the widget tests: one log that widgets, listeners and the host write to,
// widgets that log their callbacks, a recording host, and a manager with a screen.
#pragma once

#include "tests/ovraappframework/graphics/TestFont.h"
#include "tests/support/TempDir.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/widgets/ButtonListener.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/Widget.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace ovratest
{
typedef std::vector<std::string> Log;
typedef Ovra::TRectangle<int> Rect;

// "Name(1,2)", or "Name" without arguments.
inline std::string Fmt(const std::string& theName, std::initializer_list<int> theArgs = {})
{
    if (theArgs.size() == 0)
        return theName;
    std::string aText = theName + "(";
    bool isFirst = true;
    for (int anArg : theArgs)
    {
        aText += (isFirst ? "" : ",") + std::to_string(anArg);
        isFirst = false;
    }
    return aText + ")";
}

// A WidgetHost that records what widgets ask of it and answers from fields a test sets beforehand.
class RecordingHost : public Ovra::WidgetHost
{
public:
    // While null, SetCursor records nothing.
    Log* mLog = nullptr;
    bool mIs3D = false;
    // When false, CreateSysFont returns null, so a test can exercise a widget whose font request
    // fails.
    bool mGivesFont = true;
    // Counts every CreateSysFont call, failed ones included. The fields below keep only the last
    // request.
    int mFontRequests = 0;
    std::string mFace;
    int mPointSize = 0;
    // Stays -1 until a font has been asked for.
    int mCharSet = -1;
    bool mStyled = false; // bold, italic or underline asked for
    TestFont mFont;       // the fonts handed out are copies
    // Held in memory: GetClipboard returns the last text copied, empty before any copy.
    std::string mClipboard;
    bool mTabletPC = false;
    bool mExtendedChars = true;
    HWND mMainWindow = nullptr;
    int mAppWidth = 800;
    int mAppHeight = 600;

    void SetCursor(int theCursorNum) override
    {
        if (mLog != nullptr)
            mLog->push_back(Fmt("host.SetCursor", {theCursorNum}));
    }

    bool Is3DAccelerated() override { return mIs3D; }

    Ovra::Font* CreateSysFont(const std::string& theFace, int thePointSize, int theCharSet, bool bold,
                              bool italic, bool underline) override
    {
        mFontRequests++;
        mFace = theFace;
        mPointSize = thePointSize;
        mCharSet = theCharSet;
        mStyled = bold || italic || underline;
        // Each font is a fresh heap copy of mFont that the host keeps no pointer to, so the caller
        // must delete it.
        return mGivesFont ? new TestFont(mFont) : nullptr;
    }

    void CopyToClipboard(const std::string& theText) override { mClipboard = theText; }
    std::string GetClipboard() override { return mClipboard; }
    bool IsTabletPC() override { return mTabletPC; }
    bool AllowsExtendedChars() override { return mExtendedChars; }
    HWND GetMainWindow() override { return mMainWindow; }
    int GetAppWidth() override { return mAppWidth; }
    int GetAppHeight() override { return mAppHeight; }

    bool mHasFocus = true;
    HCURSOR mOverrideCursor = nullptr;
    Ovra::DDInterface* mDisplay = nullptr;
    bool HasFocus() override { return mHasFocus; }
    void SetOverrideCursor(HCURSOR theCursor) override { mOverrideCursor = theCursor; }
    Ovra::DDInterface* GetDDInterface() override { return mDisplay; }
};

// A widget class that logs its callbacks as "name.Callback(args)" and then runs the base
// class's. Mouse-down and mouse-up entries end in " down" while mIsDown is set and in
// " captured" while the manager's capture is on the widget.
template <class Base> class Logged : public Base
{
public:
    std::string mName;
    Log* mLog = nullptr;
    // When set, the destructor adds one, so a test can count deletions after its widget pointers
    // are gone.
    int* mDestroyCount = nullptr;
    int mUpdates = 0;
    // Runs after Base::Update, so it sees what the base's update changed.
    std::function<void()> mOnUpdate;
    // Runs after the entry is logged and before Base::MouseDown, so it can change state before the
    // base handles the click.
    std::function<void()> mOnMouseDown;
    std::function<void(Ovra::Graphics*)> mOnDraw;
    std::function<void(Ovra::Graphics*)> mOnDrawOverlay;
    // When set, it replaces the base's hit test for this widget.
    std::function<bool(int, int)> mPointVisible;

    // Forwards any arguments to Base's constructor, so one template serves widgets with different
    // constructors.
    template <class... Args> explicit Logged(Args&&... theArgs) : Base(std::forward<Args>(theArgs)...) {}
    ~Logged() override
    {
        if (mDestroyCount != nullptr)
            ++*mDestroyCount;
    }

    using Base::DrawOverlay;
    using Base::MouseDown;
    using Base::MouseUp;
    using Base::Resize;

    void Add(const std::string& theText)
    {
        if (mLog != nullptr)
            mLog->push_back(mName + "." + theText);
    }

    // Read before the base handler runs, so an entry shows the state the event found, such as
    // "b.MouseDown(5,5,1,1) down captured". The members are reached through this-> because they
    // belong to the dependent base.
    std::string State()
    {
        std::string aState;
        if (this->mIsDown)
            aState += " down";
        if (this->mWidgetManager != nullptr && this->mWidgetManager->mLastDownWidget == this)
            aState += " captured";
        return aState;
    }

    void Update() override
    {
        mUpdates++;
        Add("Update");
        Base::Update();
        if (mOnUpdate)
            mOnUpdate();
    }
    void Draw(Ovra::Graphics* g) override
    {
        // The graphics translation is logged cast to int, so the entry shows where the widget was
        // drawn.
        Add(Fmt("Draw", {static_cast<int>(g->mTransX), static_cast<int>(g->mTransY)}));
        if (mOnDraw)
            mOnDraw(g);
        Base::Draw(g);
    }
    void DrawOverlay(Ovra::Graphics* g, int thePriority) override
    {
        // Only logs and runs the hook; the base's DrawOverlay is not called.
        Add(Fmt("DrawOverlay", {thePriority, static_cast<int>(g->mTransX), static_cast<int>(g->mTransY)}));
        if (mOnDrawOverlay)
            mOnDrawOverlay(g);
    }
    void ZOrderChanged() override { Add("ZOrderChanged"); }
    void Resize(int x, int y, int theWidth, int theHeight) override
    {
        Add(Fmt("Resize", {x, y, theWidth, theHeight}));
        Base::Resize(x, y, theWidth, theHeight);
    }
    void GotFocus() override
    {
        Add("GotFocus");
        Base::GotFocus();
    }
    void LostFocus() override
    {
        Add("LostFocus");
        Base::LostFocus();
    }
    void KeyChar(char theChar) override
    {
        // The char widens to int, so where char is signed a byte above 0x7F logs as a negative
        // number.
        Add(Fmt("KeyChar", {theChar}));
        Base::KeyChar(theChar);
    }
    void KeyDown(int theKey) override
    {
        Add(Fmt("KeyDown", {theKey}));
        Base::KeyDown(theKey);
    }
    void KeyUp(int theKey) override
    {
        Add(Fmt("KeyUp", {theKey}));
        Base::KeyUp(theKey);
    }
    void MouseEnter() override
    {
        Add("MouseEnter");
        Base::MouseEnter();
    }
    void MouseLeave() override
    {
        Add("MouseLeave");
        Base::MouseLeave();
    }
    void MouseMove(int x, int y) override
    {
        Add(Fmt("MouseMove", {x, y}));
        Base::MouseMove(x, y);
    }
    void MouseDown(int x, int y, int theBtnNum, int theClickCount) override
    {
        Add(Fmt("MouseDown", {x, y, theBtnNum, theClickCount}) + State());
        if (mOnMouseDown)
            mOnMouseDown();
        Base::MouseDown(x, y, theBtnNum, theClickCount);
    }
    void MouseUp(int x, int y, int theBtnNum, int theClickCount) override
    {
        Add(Fmt("MouseUp", {x, y, theBtnNum, theClickCount}) + State());
        Base::MouseUp(x, y, theBtnNum, theClickCount);
    }
    void MouseUp(int x, int y) override
    {
        Add(Fmt("MouseUp", {x, y}) + State());
        Base::MouseUp(x, y);
    }
    void MouseDrag(int x, int y) override
    {
        Add(Fmt("MouseDrag", {x, y}));
        Base::MouseDrag(x, y);
    }
    void MouseWheel(int theDelta) override
    {
        Add(Fmt("MouseWheel", {theDelta}));
        Base::MouseWheel(theDelta);
    }
    bool IsPointVisible(int x, int y) override
    {
        return mPointVisible ? mPointVisible(x, y) : Base::IsPointVisible(x, y);
    }
};

// A plain widget that logs everything, and a button that does.
typedef Logged<Ovra::Widget> Probe;
typedef Logged<Ovra::ButtonWidget> LoggedButton;

class LoggingListener : public Ovra::ButtonListener
{
public:
    // Not checked for null, unlike the widgets' and the host's logs, so it must point to a live
    // log.
    Log* mLog;
    explicit LoggingListener(Log* theLog) : mLog(theLog) {}

    void ButtonPress(int theId, int theClickCount) override
    {
        mLog->push_back(Fmt("listener.ButtonPress", {theId, theClickCount}));
    }
    void ButtonClicked(int theId) override { mLog->push_back(Fmt("listener.ButtonClicked", {theId})); }
    void ButtonDownTick(int theId) override { mLog->push_back(Fmt("listener.ButtonDownTick", {theId})); }
    void ButtonMouseEnter(int theId) override { mLog->push_back(Fmt("listener.ButtonMouseEnter", {theId})); }
    void ButtonMouseLeave(int theId) override { mLog->push_back(Fmt("listener.ButtonMouseLeave", {theId})); }
    void ButtonMouseMove(int theId, int x, int y) override
    {
        mLog->push_back(Fmt("listener.ButtonMouseMove", {theId, x, y}));
    }
};

// A manager of 200 x 200 with a host, one shared log and widgets it owns. Every widget
// made here is taken out of the tree before it is destroyed, and no debug assertion may
// have fired by the end of the test.
class WidgetTest : public ::testing::Test
{
protected:
    Log mLog;
    RecordingHost mHost;
    AssertCatcher mAsserts;
    // Declared after mHost because it is built with the host's address; members are destroyed in
    // reverse order, so the manager goes before the host.
    Ovra::WidgetManager mManager{&mHost};
    std::vector<std::unique_ptr<Ovra::Widget>> mOwned;

    WidgetTest()
    {
        mHost.mLog = &mLog;
        // The manager's own rectangle and the one given as the second argument are both the 200 x
        // 200 screen.
        mManager.Resize(Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
    }

    void TearDown() override
    {
        mManager.RemoveAllWidgets(false, true);
        for (auto& aWidget : mOwned)
        {
            // Each owned widget is taken out of its parent and cleared of its children first, so
            // clearing mOwned never destroys a widget still held by a container.
            if (aWidget->mParent != nullptr)
                aWidget->mParent->RemoveWidget(aWidget.get());
            aWidget->RemoveAllWidgets(false, false);
        }
        mOwned.clear();
        // Any assertion recorded during the test fails it, even when every expectation passed.
        for (const AssertRecord& aRecord : mAsserts.Records())
            ADD_FAILURE() << "assertion " << aRecord.mExpression;
    }

    // A widget that lives until the end of the test.
    template <class T, class... Args> T* Make(Args&&... theArgs)
    {
        auto aWidget = std::make_unique<T>(std::forward<Args>(theArgs)...);
        // The raw pointer stays valid until TearDown, because mOwned keeps the widget.
        T* aRaw = aWidget.get();
        mOwned.push_back(std::move(aWidget));
        return aRaw;
    }

    // A logging widget at (x, y, w, h), added to theParent unless it is null.
    template <class T = Probe, class... Args>
    T* MakeLogged(const std::string& theName, Ovra::WidgetContainer* theParent, int x, int y, int w, int h,
                  Args&&... theArgs)
    {
        T* aWidget = Make<T>(std::forward<Args>(theArgs)...);
        aWidget->mName = theName;
        // Resized before the log is attached, so the first Resize is not logged, while AddWidget
        // below runs with the log in place and its callbacks are recorded.
        aWidget->Resize(x, y, w, h);
        aWidget->mLog = &mLog;
        if (theParent != nullptr)
            theParent->AddWidget(aWidget);
        return aWidget;
    }

    Probe* MakeProbe(const std::string& theName, Ovra::WidgetContainer* theParent, int x, int y, int w, int h)
    {
        return MakeLogged<Probe>(theName, theParent, x, y, w, h);
    }

    // Clears every dirty flag in the tree, the manager's own included.
    void CleanAll(Ovra::WidgetContainer* theContainer = nullptr)
    {
        if (theContainer == nullptr)
            theContainer = &mManager;
        theContainer->mDirty = false;
        // The recursion passes each child as a container, so grandchildren are cleared too.
        for (Ovra::Widget* aChild : theContainer->mWidgets)
            CleanAll(aChild);
    }
};
} // namespace ovratest
