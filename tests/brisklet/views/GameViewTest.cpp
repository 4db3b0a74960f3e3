// The game view base: numbers in the Board's digits, prices, mouse tracking and the buttons a
// view puts on the Board, with their release through the safe-delete queue.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <climits>
#include <utility>

using namespace ovratest;
using ViewManagement::GameView;

namespace
{
typedef Ovra::TRectangle<int> Rect;

// Builds a plain GameView on the shared app and Board, and destroys it before the base fixture
// tears them down.
class GameViewTest : public ViewTest
{
protected:
    std::unique_ptr<GameView> mView;

    void SetUp() override
    {
        ViewTest::SetUp();
        mView = std::make_unique<GameView>(mApp.get(), mBoard.get());
    }
    void TearDown() override
    {
        mView.reset();
        ViewTest::TearDown();
    }
};

// At scale 1, digits are 27 pixels apart starting at x, each drawn from its full 27 x 34 picture.
// A single-digit value starts 14 pixels to the right instead, at 114. A minus sign is never drawn.
TEST_F(GameViewTest, DrawNumberPlacesEachDigitOfTheAbsoluteValue)
{
    struct Digit
    {
        int mDigit;
        int mX;
    };
    struct Case
    {
        int mValue;
        float mScale;
        std::vector<Digit> mDigits;
        int mWidth, mHeight;
    };
    // At scale 2, both the size and the pitch double to 54 x 68. For 1234, the digits are placed
    // at 100, 154, 208 and 262.
    const Case aCases[] = {
        {-305, 1.0f, {{3, 100}, {0, 127}, {5, 154}}, 27, 34},
        {7, 1.0f, {{7, 114}}, 27, 34},
        {0, 1.0f, {{0, 114}}, 27, 34},
        {-7, 1.0f, {{7, 114}}, 27, 34},
        // 0.6 x 27 and 0.6 x 34 are truncated, so is the pitch 0.6 x 27 = 16.2.
        {10, 0.6f, {{1, 100}, {0, 116}}, 16, 20},
        {1234, 2.0f, {{1, 100}, {2, 154}, {3, 208}, {4, 262}}, 54, 68},
        // The most negative value keeps its digits and its sign is dropped like any other.
        {INT_MIN,
         1.0f,
         {{2, 100}, {1, 127}, {4, 154}, {7, 181}, {4, 208}, {8, 235}, {3, 262}, {6, 289}, {4, 316}, {8, 343}},
         27,
         34},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mValue << " at scale " << c.mScale);
        mScreen.mCalls.clear();
        mView->DrawNumber(mGraphics.get(), c.mValue, 100, 50, c.mScale);
        ASSERT_EQ(mScreen.mCalls.size(), c.mDigits.size());
        for (size_t i = 0; i < c.mDigits.size(); ++i)
        {
            const ImageCall& aCall = mScreen.mCalls[i];
            EXPECT_EQ(aCall.mOp, "StretchBlt");
            EXPECT_EQ(DigitOf(aCall.mSrcImage), c.mDigits[i].mDigit) << i;
            EXPECT_EQ(aCall.mRect, Rect(c.mDigits[i].mX, 50, c.mWidth, c.mHeight)) << i;
            // Only the destination rectangle scales; the source is always the whole digit picture.
            EXPECT_EQ(aCall.mSrcRect, Rect(0, 0, 27, 34)) << i;
        }
    }
}

TEST_F(GameViewTest, DrawNumberSkipsADigitWithoutAPictureAndKeepsThePitch)
{
    // With the picture for 0 gone, 3050 draws only 3 at x 0 and 5 at x 54. The 5 keeps its place
    // as the third digit, 2 x 27.
    mBoard->mDigitImages[0] = nullptr;
    mView->DrawNumber(mGraphics.get(), 3050, 0, 0, 1.0f);
    ASSERT_EQ(mScreen.mCalls.size(), 2u);
    EXPECT_EQ(DigitOf(mScreen.mCalls[0].mSrcImage), 3);
    EXPECT_EQ(mScreen.mCalls[0].mRect.mX, 0);
    EXPECT_EQ(DigitOf(mScreen.mCalls[1].mSrcImage), 5);
    EXPECT_EQ(mScreen.mCalls[1].mRect.mX, 54);

    // A view on a Board whose digits never loaded draws nothing.
    for (Ovra::Image*& aDigit : mBoard->mDigitImages)
        aDigit = nullptr;
    mScreen.mCalls.clear();
    mView->DrawNumber(mGraphics.get(), 42, 0, 0, 1.0f);
    EXPECT_TRUE(mScreen.mCalls.empty());
}

// Records the text drawn with it and the colour it was drawn in.
class RecordingSysFont : public Ovra::SysFont
{
public:
    // Records each drawn string with its colour. The font name and size only satisfy the base
    // constructor.
    std::vector<std::pair<std::string, Ovra::Color>> mDrawn;
    RecordingSysFont() : Ovra::SysFont("DejaVu Sans", 18) {}
    // Ignores the position and clip, so the test checks only text and colour.
    void DrawString(Ovra::Graphics*, int, int, const std::string& theString, const Ovra::Color& theColor,
                    const Ovra::TRectangle<int>&) override
    {
        mDrawn.emplace_back(theString, theColor);
    }
};

TEST_F(GameViewTest, PricesAreDrawnInTheScriptFontAndThePriceColour)
{
    auto* aFont = new RecordingSysFont();
    // The app's script font is replaced by the recording one before the prices are drawn.
    delete mApp->mScriptFont;
    mApp->mScriptFont = aFont;
    // A negative number is drawn as written, "-12". The money form prefixes "$", giving "$250".
    // Both use the price colour (172, 65, 62, 255).
    mView->DrawPriceNumber(mGraphics.get(), -12, 5, 6);
    mView->DrawPriceMoney(mGraphics.get(), 250, 5, 6);
    const Ovra::Color aPrice(172, 65, 62, 255);
    ASSERT_EQ(aFont->mDrawn.size(), 2u);
    EXPECT_EQ(aFont->mDrawn[0].first, "-12");
    EXPECT_EQ(aFont->mDrawn[1].first, "$250");
    EXPECT_EQ(aFont->mDrawn[0].second, aPrice);
    EXPECT_EQ(aFont->mDrawn[1].second, aPrice);
    // After drawing, the graphics context is left with the script font selected.
    EXPECT_EQ(mGraphics->GetFont(), aFont);
}

TEST_F(GameViewTest, TrackMouseTakesOnlyPositionsOnTheScreen)
{
    struct Case
    {
        int mX, mY;
        bool mTaken;
    };
    // A position is taken only when 0 <= x < width and 0 <= y < height. The screen here is 800 x
    // 600, so 799 and 599 are the last positions taken.
    const Case aCases[] = {
        {0, 0, true},    {799, 599, true}, {800, 10, false}, {10, 600, false},
        {-1, 10, false}, {10, -1, false},  {400, 300, true},
    };
    mApp->mWidth = 800;
    mApp->mHeight = 600;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.mX << ", " << c.mY << ")");
        mView->mMouseX = 5;
        mView->mMouseY = 6;
        // The previous position is set to -100 so the test can show it is overwritten on every
        // call.
        mView->mPrevMouseX = mView->mPrevMouseY = -100;
        mView->TrackMouse(c.mX, c.mY);
        // The previous position takes the old current one even when the new position is rejected.
        EXPECT_EQ(mView->mPrevMouseX, 5);
        EXPECT_EQ(mView->mPrevMouseY, 6);
        EXPECT_EQ(mView->mMouseX, c.mTaken ? c.mX : 5);
        EXPECT_EQ(mView->mMouseY, c.mTaken ? c.mY : 6);
    }
}

// Logs the calls the dispatchers route to it.
class LoggingView : public GameView
{
public:
    std::vector<std::string> mLog;
    using GameView::GameView;
    void MouseUp(int theBtnNum, int x, int y) override
    {
        mLog.push_back("MouseUp " + std::to_string(theBtnNum) + " " + std::to_string(x) + " " +
                       std::to_string(y));
    }
    // Logs the view's current mouse position too, which shows whether tracking happened before the
    // drag handler ran.
    void MouseDrag(int x, int y) override
    {
        mLog.push_back("MouseDrag " + std::to_string(x) + " " + std::to_string(y) + " current " +
                       std::to_string(mMouseX) + " " + std::to_string(mMouseY));
    }
};

TEST_F(GameViewTest, DragTracksTheMouseFirstAndTheLastPositionReleaseUsesThePrevious)
{
    LoggingView aView(mApp.get(), mBoard.get());
    // After the drag, the current position is (30, 40) and the previous one is (10, 20). The
    // release at the last position therefore reports (10, 20).
    aView.TrackMouse(10, 20);
    aView.DispatchMouseDrag(30, 40);
    aView.DispatchMouseUpAtLastPosition(1);
    EXPECT_EQ(aView.mLog, (std::vector<std::string>{"MouseDrag 30 40 current 30 40", "MouseUp 1 10 20"}));
}

TEST_F(GameViewTest, ButtonFactoriesPutAHandCursorButtonOnTheBoardWithTheBoardListening)
{
    SizedImage anUp(50, 60), anOver(50, 60), aDown(50, 60);
    // AddButton uses the rectangle it is given. AddImageButton sizes the button from its up
    // picture, 50 x 60 here, and without a picture it has size 0 x 0.
    Ovra::ButtonWidget* aSized = mView->AddButton(7, &anUp, &anOver, &aDown, 10, 20, 30, 40);
    Ovra::ButtonWidget* aFitted = mView->AddImageButton(8, &anUp, &anOver, &aDown, 15, 25);
    Ovra::ButtonWidget* anEmpty = mView->AddImageButton(9, nullptr, nullptr, nullptr, 1, 2);

    const struct
    {
        Ovra::ButtonWidget* mButton;
        int mId;
        Rect mRect;
    } aCases[] = {{aSized, 7, Rect(10, 20, 30, 40)},
                  {aFitted, 8, Rect(15, 25, 50, 60)},
                  {anEmpty, 9, Rect(1, 2, 0, 0)}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.mId);
        EXPECT_EQ(c.mButton->mId, c.mId);
        // Every factory button has the Board as both listener and parent, and wants the hand
        // cursor.
        EXPECT_EQ(c.mButton->mButtonListener, mBoard.get());
        EXPECT_EQ(c.mButton->mParent, mBoard.get());
        EXPECT_TRUE(c.mButton->mWantsHandCursor);
        EXPECT_EQ(c.mButton->GetRect(), c.mRect);
    }
    EXPECT_EQ(aSized->mButtonImage, &anUp);
    EXPECT_EQ(aSized->mOverImage, &anOver);
    EXPECT_EQ(aSized->mDownImage, &aDown);
    EXPECT_EQ(mBoard->mWidgets.size(), 3u);
    // Releasing the view's buttons and running the app's delete queue removes and deletes the
    // three buttons.
    mView->RemoveBoardWidgets();
    mApp->ProcessSafeDeleteList();
}

// A button that counts its deletion.
class CountedButton : public Ovra::ButtonWidget
{
public:
    // Points at a counter owned by whoever makes the button. The counter must outlive the button,
    // since the destructor increments it.
    int* mDeleted;
    CountedButton(int theId, Ovra::ButtonListener* theListener, int* theDeleted)
        : Ovra::ButtonWidget(theId, theListener), mDeleted(theDeleted)
    {
    }
    ~CountedButton() override { ++*mDeleted; }
};

// Its Activate makes a button; its Deactivate, also run by that button's click, clears the Board.
class OneButtonView : public GameView
{
public:
    int mDeleted = 0;
    int mClicked = 0;
    Ovra::ButtonWidget* mButton = nullptr;
    using GameView::GameView;

    // Button 59 covers (10, 540) to (50, 580), so the click at (20, 550) in the later test lands
    // on it.
    void Activate() override { mButton = AddButton(59, nullptr, nullptr, nullptr, 10, 540, 40, 40); }
    void Deactivate() override { RemoveBoardWidgets(); }
    void ButtonClicked(int theId) override
    {
        mClicked = theId;
        Deactivate();
    }

protected:
    // AddButton creates its buttons through this override, which is how deletions reach mDeleted.
    Ovra::ButtonWidget* CreateButton(int theId) override
    {
        return new CountedButton(theId, mBoard, &mDeleted);
    }
};

// Forwards its buttons' clicks to the current view, as the game's Board does.
class ForwardingBoard : public RecordingBoard
{
public:
    using RecordingBoard::RecordingBoard;
    void ButtonClicked(int theId) override
    {
        // Clicks are forwarded only while a view is current. The test clears mCurrentView before
        // the view goes out of scope.
        if (mCurrentView)
            mCurrentView->DispatchButtonClicked(theId);
    }
};

TEST_F(GameViewTest, AViewDeactivatedByItsOwnButtonsClickDeletesTheButtonOnlyAfterTheClick)
{
    ForwardingBoard aBoard(mApp.get());
    Ovra::WidgetManager* aManager = mApp->mWidgetManager;
    // The widget manager and the Board are sized to the 800 x 600 screen, and the window is marked
    // focused, before any mouse events are sent.
    aManager->Resize(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    aManager->mWindowHasFocus = true;
    aBoard.Resize(0, 0, 800, 600);
    aManager->AddWidget(&aBoard);
    {
        OneButtonView aView(mApp.get(), &aBoard);
        aBoard.SetCurrentView(&aView);
        ASSERT_EQ(aBoard.mWidgets.size(), 1u);

        // Move, press and release go through the widget manager. The release reaches
        // ButtonClicked, which deactivates the view while still inside the button's own click.
        aManager->MouseMove(20, 550);
        aManager->MouseDown(20, 550, 1);
        aManager->MouseUp(20, 550, 1);
        EXPECT_EQ(aView.mClicked, 59);
        EXPECT_TRUE(aBoard.mWidgets.empty());
        EXPECT_TRUE(aView.GetMadeButtons().empty());
        // Still alive after its click returned; the queue deletes it.
        EXPECT_EQ(aView.mDeleted, 0);
        mApp->ProcessSafeDeleteList();
        EXPECT_EQ(aView.mDeleted, 1);
        aBoard.mCurrentView = nullptr;
    }
    aManager->RemoveWidget(&aBoard);
}

TEST_F(GameViewTest, ReleasedButtonsGoThroughTheQueueOnceWhateverTheDeactivations)
{
    struct Case
    {
        const char* mName;
        int mActivates;
        int mDeactivates;
        int mDeletedAfter;
    };
    // Deactivating a second time queues nothing more. Two activations make two buttons and release
    // both. Deactivating without activating queues nothing.
    const Case aCases[] = {
        {"one visit", 1, 1, 1},
        {"deactivated twice", 1, 2, 1},
        {"activated twice", 2, 1, 2},
        {"never activated", 0, 1, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        OneButtonView aView(mApp.get(), mBoard.get());
        for (int i = 0; i < c.mActivates; ++i)
            aView.Activate();
        EXPECT_EQ(static_cast<int>(mBoard->mWidgets.size()), c.mActivates);
        for (int i = 0; i < c.mDeactivates; ++i)
            aView.Deactivate();
        EXPECT_TRUE(mBoard->mWidgets.empty());
        EXPECT_EQ(mApp->mSafeDeleteList.size(), static_cast<size_t>(c.mDeletedAfter));
        mApp->ProcessSafeDeleteList();
        EXPECT_EQ(aView.mDeleted, c.mDeletedAfter);
    }
}

TEST_F(GameViewTest, AKeptButtonOnlyLeavesTheBoardAndTheDestructorDeletesWhatIsStillHeld)
{
    int aDeletedByView = 0;
    {
        OneButtonView aView(mApp.get(), mBoard.get());
        aView.Activate();
        Ovra::ButtonWidget* aKept = aView.mButton;
        // KeepButton makes Deactivate take the button off the Board without queueing it. The test
        // then deletes the button itself.
        aView.KeepButton(aKept);
        aView.Deactivate();
        mApp->ProcessSafeDeleteList();
        EXPECT_EQ(aView.mDeleted, 0);
        EXPECT_EQ(aKept->mParent, nullptr);
        delete aKept;
        EXPECT_EQ(aView.mDeleted, 1);

        // A view destroyed while its buttons are on the Board takes them off and deletes them.
        aView.Activate();
        // The counter is redirected to a variable outside the block, because aView.mDeleted is
        // destroyed along with the view.
        static_cast<CountedButton*>(aView.mButton)->mDeleted = &aDeletedByView;
    }
    // Destroying the view while its button is on the Board removes the button and deletes it.
    EXPECT_EQ(aDeletedByView, 1);
    EXPECT_TRUE(mBoard->mWidgets.empty());
}
} // namespace
