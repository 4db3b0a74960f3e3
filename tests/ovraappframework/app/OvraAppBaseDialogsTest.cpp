// The dialog registry, message boxes and the fatal box around them, the safe-delete queue,
// and a dialog's wait for its result driven by the real loop.
#include "TestApp.h"

#include "tests/ovraappframework/graphics/TestFont.h"

#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/Dialog.h"
#include "ovraappframework/widgets/DialogButton.h"
#include "ovraappframework/widgets/WidgetManager.h"
#include "platform/ddraw/NullPresenter.h"
#include "platform/win32/VirtualKeys.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Tests the application's dialog registry, message boxes and popups, and the safe-delete queue.
// DialogApp logs listener callbacks, counts dialog deletions and hooks each update that runs.
// AppDialogsTest gives every test a fresh 800 x 600 application and flushes the safe-delete queue
// before dropping it, so deferred deletions are counted. Loop-driven tests act from mOnUpdate at a
// chosen update count inside the real loop. Boxes are checked through the mBoxes records, and
// ResponderScope swaps the platform responder for the length of a scope.
typedef std::vector<std::string> Log;

// A widget that counts its own destruction through a shared int and can run a callback from its
// destructor, so a test can queue more work while the safe-delete walk is running.
class CountedWidget : public Widget
{
public:
    explicit CountedWidget(int* theDeleted, std::function<void()> theOnDelete = nullptr)
        : mDeleted(theDeleted), mOnDelete(std::move(theOnDelete))
    {
    }
    ~CountedWidget() override
    {
        // The counter must outlive the widget; tests that put a CountedWidget on the stack pass a
        // local int declared before it.
        ++*mDeleted;
        if (mOnDelete)
            mOnDelete();
    }

private:
    int* mDeleted;
    std::function<void()> mOnDelete;
};

// A Dialog that adds one to the application's counter when deleted, so tests can see exactly when
// a replaced or killed dialog is freed.
class CountedDialog : public Dialog
{
public:
    CountedDialog(int* theDeleted, int theId, bool isModal, const std::string& theHeader, const std::string& theLines,
                  const std::string& theFooter, int theMode)
        : Dialog(nullptr, nullptr, theId, isModal, theHeader, theLines, theFooter, theMode), mDeleted(theDeleted)
    {
    }
    ~CountedDialog() override { ++*mDeleted; }

private:
    int* mDeleted;
};

class DialogApp : public TestApp
{
public:
    Log mLog;
    int mDialogsDeleted = 0;
    TestFont mFont; // height 20, 2 of the ascent padding, line spacing 24
    // Runs after each loop step that reported an update, so a test can act at a counted update
    // inside the real loop.
    std::function<void()> mOnUpdate;
    // Runs after the click is logged, which lets a handler kill the dialog in the middle of its
    // own click.
    std::function<void(int)> mOnClicked;

    // Dialogs made through this factory are CountedDialogs, so mDialogsDeleted counts how many of
    // them have been deleted.
    Dialog* NewDialog(int theId, bool isModal, const std::string& theHeader, const std::string& theLines,
                      const std::string& theFooter, int theMode) override
    {
        return new CountedDialog(&mDialogsDeleted, theId, isModal, theHeader, theLines, theFooter, theMode);
    }
    using ButtonListener::ButtonPress;
    void ButtonPress(int theId) override { mLog.push_back("ButtonPress(" + std::to_string(theId) + ")"); }
    void ButtonClicked(int theId) override
    {
        mLog.push_back("ButtonClicked(" + std::to_string(theId) + ")");
        if (mOnClicked)
            mOnClicked(theId);
    }
    void ModalDialogOpened() override { mLog.push_back("ModalDialogOpened"); }
    void ModalDialogClosed() override { mLog.push_back("ModalDialogClosed"); }
    // Each system font the application asks for is a copy of mFont, so dialog sizes in these tests
    // follow its fixed metrics.
    Font* CreateSysFont(const std::string&, int, int, bool, bool, bool) override { return new TestFont(mFont); }
    bool UpdateStep() override
    {
        // The base step runs first, so the hook sees the state after the update; when no update
        // ran the hook is skipped and not counted.
        const bool anUpdated = TestApp::UpdateStep();
        if (anUpdated && mOnUpdate)
            mOnUpdate();
        return anUpdated;
    }
};

class AppDialogsTest : public AppTest
{
protected:
    std::unique_ptr<DialogApp> mApp;

    void SetUp() override
    {
        AppTest::SetUp();
        NewApp();
    }

    void TearDown() override
    {
        DropApp();
        AppTest::TearDown();
    }

    // An 800 x 600 application; the one before goes as Start would leave it.
    void NewApp()
    {
        // The old application is flushed and destroyed before the new one is made, so its queued
        // deletions still run against a live application.
        DropApp();
        mApp = std::make_unique<DialogApp>();
        mApp->mWidth = 800;
        mApp->mHeight = 600;
        // Both rectangles equal the window, so the coordinates Click sends reach widgets
        // unchanged.
        mApp->mWidgetManager->Resize(TRectangle<int>(0, 0, 800, 600), TRectangle<int>(0, 0, 800, 600));
    }

    void DropApp()
    {
        // Anything still queued is deleted while the application exists, as a running loop would
        // have done, so deletion counts stay correct.
        if (mApp)
            mApp->ProcessSafeDeleteList();
        mApp.reset();
    }

    // A press and release at the centre of a button.
    void Click(Widget* theButton)
    {
        // For a button at (224, 178, 172, 24) this gives (310, 190).
        const int x = theButton->mX + theButton->mWidth / 2;
        const int y = theButton->mY + theButton->mHeight / 2;
        // The move comes first so the manager knows which widget is under the cursor before the
        // press.
        mApp->mWidgetManager->MouseMove(x, y);
        mApp->mWidgetManager->MouseDown(x, y, 1);
        mApp->mWidgetManager->MouseUp(x, y, 1);
    }

    // Runs loop steps until the first idle sleep; returns the updates run.
    int UpdatesUntilIdle()
    {
        const int aBefore = mApp->mUpdateCount;
        const uint64_t aSlept = mClock.SleptMilliseconds();
        // Stops at the first step in which the clock recorded sleep time, that is, when the loop
        // went idle; 1000 steps bound a loop that never sleeps.
        for (int i = 0; i < 1000 && mClock.SleptMilliseconds() == aSlept; ++i)
            mApp->LoopStep(nullptr);
        return mApp->mUpdateCount - aBefore;
    }
};

// Restores the previous responder when it goes.
class ResponderScope
{
public:
    // SetMessageBoxResponder returns the responder it replaces, which is kept for the destructor.
    explicit ResponderScope(platform::MessageBoxResponder theResponder)
        : mPrevious(platform::SetMessageBoxResponder(std::move(theResponder)))
    {
    }
    // Also runs when a failed ASSERT returns early from the test, so the next test gets its
    // responder back.
    ~ResponderScope() { platform::SetMessageBoxResponder(mPrevious); }

private:
    platform::MessageBoxResponder mPrevious;
};
} // namespace

TEST_F(AppDialogsTest, AnUnsizedDialogIsCentredAtAFifthOfTheHeightAndHalfTheWidth)
{
    // Header and two buttons: 48 + 18 + 8 + 8 + 24.
    for (int aWidth : {800, 801})
    {
        mApp->mWidth = aWidth;
        // The second pass reopens id 1 and so replaces the first pass's dialog rather than adding
        // one.
        Dialog* aDialog = mApp->OpenDialog(1, false, "HEAD", "", "", BUTTONS_OK_CANCEL);
        EXPECT_EQ(aDialog->GetRect(), TRectangle<int>(200, 120, 400, 106)) << aWidth;
        // The yes button starts 24 in from the dialog's left and 58 below its top; 178 + 24 = 202
        // leaves 24 above the dialog's bottom at 226.
        EXPECT_EQ(aDialog->mYesButton->GetRect(), TRectangle<int>(224, 178, 172, 24)) << aWidth;
    }

    // A dialog with a width keeps its rectangle.
    Dialog* aSized = mApp->NewDialog(2, false, "HEAD", "", "", BUTTONS_NONE);
    // With a width set before AddDialog, the centring of the case above is skipped.
    aSized->Resize(10, 20, 300, 40);
    mApp->AddDialog(aSized);
    EXPECT_EQ(aSized->GetRect(), TRectangle<int>(10, 20, 300, 40));
    EXPECT_EQ(mApp->GetDialog(2), aSized);
    EXPECT_EQ(mApp->GetDialogCount(), 2);
    // Dialogs are listed in the order they were opened.
    EXPECT_EQ(mApp->mDialogList, (std::list<Dialog*>{mApp->GetDialog(1), aSized}));
}

TEST_F(AppDialogsTest, OpeningAnIdAgainReplacesTheDialogAndDeletesTheOldOneLater)
{
    Dialog* aFirst = mApp->OpenDialog(5, false, "ONE", "", "", BUTTONS_YES_NO);
    Dialog* aSecond = mApp->OpenDialog(5, false, "TWO", "", "", BUTTONS_YES_NO);
    EXPECT_NE(aFirst, aSecond);
    EXPECT_EQ(mApp->GetDialogCount(), 1);
    EXPECT_EQ(mApp->GetDialog(5), aSecond);
    EXPECT_EQ(mApp->mDialogList, std::list<Dialog*>{aSecond});
    // The replaced dialog leaves the widget tree at once, but its deletion waits for the queue.
    EXPECT_EQ(aFirst->mWidgetManager, nullptr);
    EXPECT_FALSE(mApp->mWidgetManager->HasWidget(aFirst->mYesButton));
    EXPECT_EQ(mApp->mDialogsDeleted, 0);

    // The replaced dialog is only freed here, one flush after the replacement.
    mApp->ProcessSafeDeleteList();
    EXPECT_EQ(mApp->mDialogsDeleted, 1);
    EXPECT_EQ(mApp->GetDialog(5), aSecond);
    EXPECT_EQ(mApp->GetDialog(6), nullptr);
}

TEST_F(AppDialogsTest, DialogButtonsBecomeTheApplicationsButtonIds)
{
    Dialog* aDialog = mApp->OpenDialog(7, false, "", "", "", BUTTONS_OK_CANCEL);
    // A dialog's yes button reports 2000 plus its id and its no button 3000 plus its id, as 2007
    // and 3007 show.
    Click(aDialog->mYesButton);
    Click(aDialog->mNoButton);
    EXPECT_EQ(mApp->mLog, (Log{"ButtonPress(2007)", "ButtonClicked(2007)", "ButtonPress(3007)", "ButtonClicked(3007)"}));

    mApp->mLog.clear();
    // Ids that are not the dialog's yes or no result are not passed on to the listener.
    mApp->DialogButtonPress(7, 1002);
    mApp->DialogButtonClicked(7, 999);
    EXPECT_TRUE(mApp->mLog.empty());
}

TEST_F(AppDialogsTest, KillingUnregistersRemovesAndDeletesAsAsked)
{
    struct Case
    {
        bool mRemove;
        bool mDelete;
        bool mInTree;
        int mDeleted;
    } aCases[] = {{true, true, false, 1}, {true, false, false, 0}, {false, true, false, 1}, {false, false, true, 0}};
    for (const Case& aCase : aCases)
    {
        mApp->mDialogsDeleted = 0;
        Dialog* aDialog = mApp->OpenDialog(3, false, "", "", "", BUTTONS_YES_NO);
        EXPECT_TRUE(mApp->KillDialog(3, aCase.mRemove, aCase.mDelete));
        EXPECT_EQ(mApp->GetDialog(3), nullptr);
        EXPECT_EQ(mApp->GetDialogCount(), 0);
        EXPECT_TRUE(mApp->mDialogList.empty());
        mApp->ProcessSafeDeleteList();
        EXPECT_EQ(mApp->mDialogsDeleted, aCase.mDeleted) << aCase.mRemove << aCase.mDelete;
        // A dialog the kill did not delete is the test's to free; it is detached from any parent
        // first.
        if (aCase.mDeleted == 0)
        {
            EXPECT_EQ(aDialog->mWidgetManager != nullptr, aCase.mInTree) << aCase.mRemove << aCase.mDelete;
            // Killing leaves the result undecided.
            EXPECT_EQ(aDialog->mResult, INT_MAX);
            if (aDialog->mParent != nullptr)
                aDialog->mParent->RemoveWidget(aDialog);
            delete aDialog;
        }
    }
    // With the default arguments, or with none, killing an id that is not registered returns
    // false.
    EXPECT_FALSE(mApp->KillDialog(3));
    EXPECT_FALSE(mApp->KillDialog(4, false, false));
}

TEST_F(AppDialogsTest, AModalDialogTakesTheInputFromTheWidgetsBelowUntilKilled)
{
    int aDeleted = 0;
    CountedWidget aBelow(&aDeleted);
    aBelow.Resize(0, 0, 800, 600);
    // The widget lives on the stack, so it is removed again before the test returns.
    mApp->mWidgetManager->AddWidget(&aBelow);

    Dialog* aDialog = mApp->OpenDialog(4, true, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(mApp->mWidgetManager->mBaseModalWidget, aDialog);
    EXPECT_EQ(mApp->mLog, Log{"ModalDialogOpened"});
    // The buttons stand above the modal dialog and still take clicks.
    Click(aDialog->mNoButton);
    // The no button decides 1001; the yes button decides 1000.
    EXPECT_EQ(aDialog->mResult, 1001);

    mApp->mLog.clear();
    EXPECT_TRUE(mApp->KillDialog(aDialog));
    EXPECT_EQ(mApp->mLog, Log{"ModalDialogClosed"});
    EXPECT_EQ(mApp->mWidgetManager->mBaseModalWidget, nullptr);
    // Closing the modal dialog unwinds the modal state completely.
    EXPECT_TRUE(mApp->mWidgetManager->mPreModalInfoList.empty());
    mApp->mWidgetManager->RemoveWidget(&aBelow);
}

TEST_F(AppDialogsTest, WaitForResultRunsTheLoopUntilAButtonDecides)
{
    Dialog* aDialog = mApp->OpenDialog(9, true, "", "Sure?", "", BUTTONS_YES_NO);
    int anUpdates = 0;
    // The real loop runs inside WaitForResult; the fifth update clicks no.
    mApp->mOnUpdate = [&]()
    {
        if (++anUpdates == 5)
            Click(aDialog->mNoButton);
    };
    EXPECT_EQ(aDialog->WaitForResult(true), 1001);
    // The wait returns right after the update that decided and runs no further update.
    EXPECT_EQ(anUpdates, 5);
    EXPECT_EQ(mApp->mLog, (Log{"ModalDialogOpened", "ButtonPress(3009)", "ButtonClicked(3009)", "ModalDialogClosed"}));
    // With auto-kill the dialog is unregistered and closed but freed only once the queue is
    // flushed.
    EXPECT_EQ(mApp->GetDialog(9), nullptr);
    mApp->ProcessSafeDeleteList();
    EXPECT_EQ(mApp->mDialogsDeleted, 1);
}

TEST_F(AppDialogsTest, WaitForResultEndsWhenTheDialogGoesOrTheApplicationStops)
{
    struct Case
    {
        const char* mName;
        std::function<void(DialogApp&, Dialog*)> mAtUpdate;
        int mResult;
        bool mAutoKill;
    } aCases[] = {
        // A handler that kills the dialog on its click deletes it inside the step.
        {"killed by the click's handler",
         [](DialogApp& theApp, Dialog* theDialog)
         {
             // The handler captures the application by reference; it is alive for the whole wait.
             theApp.mOnClicked = [&theApp](int) { theApp.KillDialog(9); };
             theApp.mWidgetManager->MouseMove(theDialog->mYesButton->mX + 2, theDialog->mYesButton->mY + 2);
             theApp.mWidgetManager->MouseDown(theDialog->mYesButton->mX + 2, theDialog->mYesButton->mY + 2, 1);
             theApp.mWidgetManager->MouseUp(theDialog->mYesButton->mX + 2, theDialog->mYesButton->mY + 2, 1);
         },
         1000, true},
        {"killed undecided", [](DialogApp& theApp, Dialog*) { theApp.KillDialog(9); }, INT_MAX, true},
        {"shut down", [](DialogApp& theApp, Dialog*) { theApp.Shutdown(); }, INT_MAX, false},
    };
    for (const Case& aCase : aCases)
    {
        // Each case gets a fresh application, so a killed dialog or a shutdown from the case
        // before cannot carry over.
        NewApp();
        Dialog* aDialog = mApp->OpenDialog(9, false, "", "", "", BUTTONS_YES_NO);
        int anUpdates = 0;
        mApp->mOnUpdate = [&]()
        {
            if (++anUpdates == 3)
                aCase.mAtUpdate(*mApp, aDialog);
        };
        // All three cases use a non-modal dialog, so the wait does not depend on modality.
        EXPECT_EQ(aDialog->WaitForResult(aCase.mAutoKill), aCase.mResult) << aCase.mName;
        EXPECT_EQ(anUpdates, 3) << aCase.mName;
        mApp->mOnClicked = nullptr;
    }
}

TEST_F(AppDialogsTest, MessageBoxesAreOwnedByTheWindowAndBracketedByThePopup)
{
    // The queued answers are used in order by the boxes that follow.
    mBoxes.Answer(IDNO);
    mBoxes.Answer(IDCANCEL);
    mBoxes.Answer(IDOK, 3);
    // The handle is never dereferenced; it is only checked as the owner of every box.
    mApp->mHWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300));
    EXPECT_EQ(mApp->MsgBox("Save?", "Quit", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(mApp->MsgBox(L"Sp\u00e4ter \u2713?", L"\u00dcber", MB_OKCANCEL), IDCANCEL);
    // A popup is captioned FATAL ERROR with the error icon, and a narrow popup stays narrow.
    mApp->Popup("Boom");
    mApp->Popup(L"Gr\u00fc\u00dfe \u2717");
    // Once the FATAL_ERROR string is set, the wide popup takes its caption from it.
    mApp->SetString("FATAL_ERROR", L"Fehler \u2717");
    mApp->Popup(L"again");

    std::vector<MessageBoxRecord> aBoxes = mBoxes.Boxes();
    ASSERT_EQ(aBoxes.size(), 5u);
    for (const MessageBoxRecord& aBox : aBoxes)
        EXPECT_EQ(aBox.mOwner, mApp->mHWnd);
    EXPECT_EQ(aBoxes[0].mCaption, "Quit");
    EXPECT_EQ(aBoxes[0].mText, "Save?");
    EXPECT_FALSE(aBoxes[0].mWide);
    EXPECT_TRUE(aBoxes[1].mWide);
    EXPECT_EQ(aBoxes[1].mWideText, u"Sp\u00e4ter \u2713?");
    EXPECT_EQ(aBoxes[1].mWideCaption, u"\u00dcber");
    EXPECT_EQ(aBoxes[1].mType, UINT(MB_OKCANCEL));
    EXPECT_EQ(aBoxes[2].mCaption, "FATAL ERROR");
    EXPECT_EQ(aBoxes[2].mText, "Boom");
    EXPECT_EQ(aBoxes[2].mType, UINT(MB_ICONERROR));
    EXPECT_TRUE(aBoxes[3].mWide);
    EXPECT_EQ(aBoxes[3].mWideCaption, u"FATAL ERROR");
    EXPECT_EQ(aBoxes[3].mWideText, u"Gr\u00fc\u00dfe \u2717");
    EXPECT_EQ(aBoxes[3].mType, UINT(MB_ICONERROR));
    EXPECT_EQ(aBoxes[4].mWideCaption, u"Fehler \u2717");
}

TEST_F(AppDialogsTest, AfterABoxTheTimeInItIsDroppedAndNoKeyOrMouseCaptureIsHeld)
{
    struct Case
    {
        const char* mName;
        bool mShuttingDown;
        std::function<void(DialogApp&)> mShow;
        size_t mBoxes;
    } aCases[] = {
        {"message box", false, [](DialogApp& theApp) { theApp.MsgBox("Wait", "Title", MB_OK); }, 1},
        {"popup", false, [](DialogApp& theApp) { theApp.Popup("Bad"); }, 1},
        {"popup after shutdown began", true, [](DialogApp& theApp) { theApp.Popup("Bad"); }, 0},
        {"wide popup after shutdown began", true, [](DialogApp& theApp) { theApp.Popup(L"Bad"); }, 0},
    };
    for (const Case& aCase : aCases)
    {
        NewApp();
        mBoxes.Clear();
        int aDeleted = 0;
        CountedWidget aCaptured(&aDeleted);
        aCaptured.Resize(0, 0, 100, 100);
        mApp->mWidgetManager->AddWidget(&aCaptured);
        // Warming up and then waiting for idle gives a settled loop, so the count at the end
        // measures only catch-up updates.
        for (int i = 0; i < 200; ++i)
            mApp->LoopStep(nullptr);
        UpdatesUntilIdle();

        mApp->mWidgetManager->MouseMove(10, 10);
        // The press captures the mouse on aCaptured, which the box must release.
        mApp->mWidgetManager->MouseDown(10, 10, 1);
        ASSERT_EQ(mApp->mWidgetManager->mDownButtons, 1);
        // Keys held when the box came up; their releases go to the box, not to the game.
        mApp->mWidgetManager->KeyDown('W');
        mApp->mWidgetManager->KeyDown(VK_SHIFT);
        mApp->mCtrlDown = true;
        mApp->mAltDown = true;
        ASSERT_TRUE(mApp->mWidgetManager->mKeyDown['W']);
        // In the shutdown cases the expected box count is zero.
        mApp->mShuttingDown = aCase.mShuttingDown;

        // Three seconds pass in the box.
        ResponderScope aResponder(
            [this](const platform::MessageBoxRequest&)
            {
                mClock.Advance(3000);
                return IDOK;
            });
        // Where no box is expected, the three seconds pass here instead, so dropping the elapsed
        // time is checked in those cases too.
        if (aCase.mShuttingDown)
            mClock.Advance(3000);
        aCase.mShow(*mApp);

        // Every held button, the last pressed widget, every key and the ctrl and alt flags are
        // cleared by showing the box.
        EXPECT_EQ(mApp->mWidgetManager->mDownButtons, 0) << aCase.mName;
        EXPECT_EQ(mApp->mWidgetManager->mLastDownWidget, nullptr) << aCase.mName;
        EXPECT_EQ(std::count(std::begin(mApp->mWidgetManager->mKeyDown), std::end(mApp->mWidgetManager->mKeyDown), true),
                  0)
            << aCase.mName;
        EXPECT_FALSE(mApp->mCtrlDown) << aCase.mName;
        EXPECT_FALSE(mApp->mAltDown) << aCase.mName;
        mApp->mShuttingDown = false;
        // The three seconds spent in the box are not made up as a burst of updates once the loop
        // runs again.
        EXPECT_EQ(UpdatesUntilIdle(), 0) << aCase.mName;
        mApp->mWidgetManager->RemoveWidget(&aCaptured);
    }
}

TEST_F(AppDialogsTest, TheScreenSaverShowsNoBoxAndAnswersOk)
{
    // A screen saver shows no box: both message box overloads answer IDOK and popups do nothing.
    mApp->mIsScreenSaver = true;
    EXPECT_EQ(mApp->MsgBox("text", "title", MB_YESNO), IDOK);
    EXPECT_EQ(mApp->MsgBox(L"text", L"title", MB_YESNO), IDOK);
    mApp->Popup("text");
    mApp->Popup(L"text");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(AppDialogsTest, InFullScreenTheBoxIsUpInAPopupOnlyWhileShown)
{
    const HWND aWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x300));
    platform::ResetDDrawStandIn();
    platform::RegisterDDrawModule();
    ASSERT_TRUE(platform::SetPresenterDriver("null"));
    auto* aPresenter = dynamic_cast<platform::NullPresenter*>(platform::OpenPresenter(aWindow, nullptr));
    ASSERT_NE(aPresenter, nullptr);
    aPresenter->SetDesktopSize(1024, 768);
    platform::ForceDesktopFormat(platform::DesktopFormat::R5G6B5);
    NewApp();
    mApp->mHWnd = aWindow;

    std::vector<bool> anInPopup;
    ResponderScope aResponder(
        [&](const platform::MessageBoxRequest&)
        {
            // The flag is recorded at the moment the box is shown, to tell the popup bracket apart
            // from its state afterwards.
            anInPopup.push_back(mApp->mInPopup);
            return IDOK;
        });
    for (bool isWindowed : {true, false})
    {
        mApp->mCurrentlyWindowed = isWindowed;
        ASSERT_EQ(mApp->InitDDInterface(), DDInterface::RESULT_OK) << mApp->mDDInterface->mErrorString;
        mApp->MsgBox("text", "title", MB_OK);
        EXPECT_FALSE(mApp->mInPopup);
        mApp->Popup(L"text");
        EXPECT_FALSE(mApp->mInPopup);
    }
    // In a window no box is bracketed, in full screen both are; after each box the flag is false
    // again.
    EXPECT_EQ(anInPopup, (std::vector<bool>{false, false, true, true}));
    mApp->Shutdown();
    DropApp();
    platform::ResetDDrawStandIn();
}

TEST_F(AppDialogsTest, AWidgetQueuedInANestedLoopGoesInsideItTheOuterOneAfter)
{
    int anOuterDeleted = 0;
    int anInnerDeleted = 0;
    bool anInnerGoneInside = false;
    bool anOuterKeptInside = false;
    bool isNested = false;
    mApp->mOnUpdate = [&]()
    {
        if (isNested)
        {
            // A size of one means only the outer widget is queued, so the inner widget is queued
            // once, behind it.
            if (anInnerDeleted == 0 && mApp->mSafeDeleteList.size() == 1)
                mApp->SafeDeleteWidget(new CountedWidget(&anInnerDeleted));
            return;
        }
        // After the nested loop has done its work, later outer updates do nothing.
        if (anOuterDeleted > 0 || anInnerGoneInside)
            return;
        mApp->SafeDeleteWidget(new CountedWidget(&anOuterDeleted));
        // A modal loop run from inside this update.
        isNested = true;
        // The nested loop runs until its own widget is gone, checking that a nested flush deletes
        // only what was queued inside it.
        for (int i = 0; i < 200 && anInnerDeleted == 0; ++i)
            mApp->LoopStep(nullptr);
        isNested = false;
        // Recorded right after the nested loop: the inner widget gone and the outer one still
        // waiting.
        anInnerGoneInside = anInnerDeleted == 1;
        anOuterKeptInside = anOuterDeleted == 0;
    };
    for (int i = 0; i < 200 && anOuterDeleted == 0; ++i)
        mApp->LoopStep(nullptr);
    EXPECT_TRUE(anInnerGoneInside);
    EXPECT_TRUE(anOuterKeptInside);
    EXPECT_EQ(anOuterDeleted, 1);
    EXPECT_TRUE(mApp->mSafeDeleteList.empty());
}

TEST_F(AppDialogsTest, AWidgetQueuedByADestructorGoesInTheSameWalk)
{
    int aDeleted = 0;
    mApp->SafeDeleteWidget(
        new CountedWidget(&aDeleted, [&]() { mApp->SafeDeleteWidget(new CountedWidget(&aDeleted)); }));
    // Queued by an outer pass that still runs: it waits.
    mApp->mUpdateAppDepth = 1;
    mApp->SafeDeleteWidget(new CountedWidget(&aDeleted));
    // At depth 2 nothing is deleted, not even the widget queued at depth 0.
    mApp->mUpdateAppDepth = 2;
    mApp->ProcessSafeDeleteList();
    EXPECT_EQ(aDeleted, 0);
    // At depth 0 all three go in one walk: the first widget, the one its destructor queued, and
    // the one queued at depth 1.
    mApp->mUpdateAppDepth = 0;
    mApp->ProcessSafeDeleteList();
    EXPECT_EQ(aDeleted, 3);
    EXPECT_TRUE(mApp->mSafeDeleteList.empty());
}
