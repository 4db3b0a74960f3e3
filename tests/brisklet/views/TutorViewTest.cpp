// The tutorial view: its panels stepping toward their targets and drawn there, its pointers
// drawn and dropped with the view's activation, and the return-to-menu question.
#include "tests/brisklet/stage/TutorStageTestSupport.h"

#include "brisklet/shell/YesNoDlg.h"
#include "ovraappframework/widgets/WidgetManager.h"

using namespace ovratest;
using namespace StageManagement;

namespace
{
class QuestionApp : public DayApp
{
public:
    struct Question
    {
        std::string mMessage;
        Ovra::YesNoCallback mCallback;
        bool mToFront;
    };
    std::vector<Question> mQuestions;

    void OpenYesNoDlg(const std::string& theMessage, Ovra::YesNoCallback theCallback,
                      bool theToFront) override
    {
        mQuestions.push_back({theMessage, theCallback, theToFront});
        DayApp::OpenYesNoDlg(theMessage, theCallback, theToFront);
    }
};

class TutorViewTest : public TutorFixture
{
protected:
    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<QuestionApp>(); }
    QuestionApp& Questions() { return static_cast<QuestionApp&>(*mApp); }

    void TearDown() override
    {
        if (mApp->mYesNoDlg && mApp->mYesNoDlg->mParent)
            mApp->mWidgetManager->RemoveWidget(mApp->mYesNoDlg);
        delete mApp->mYesNoDlg;
        mApp->mYesNoDlg = nullptr;
        TutorFixture::TearDown();
    }
    // Where the screen recorded the panel's picture, draw by draw.
    std::vector<int> DrawnXOf(const Ovra::Image* theImage)
    {
        std::vector<int> anXs;
        for (const ImageCall& aCall : mScreen.CallsOf("Blt"))
            if (aCall.mSrcImage == theImage)
                anXs.push_back(static_cast<int>(aCall.mX));
        return anXs;
    }
};

// Each DrawOverlay moves the panel in slot 1 four pixels toward its target before drawing it. For
// 900 to 400 the gap is 500, which is 125 steps, so draws 123 to 125 leave it at 408, 404 and 400.
// After 130 draws it is still at 400. For 402 to 400 it goes 398, 402, 398 and so on, so six draws
// end on 402, 398, 402.
TEST_F(TutorViewTest, APanelStepsFourPixelsADrawingAndStopsOnItsTarget)
{
    StartLesson(1);
    struct Case
    {
        int mStart;
        int mTarget;
        int mDraws;
        std::vector<int> mLastXs; // of the last three drawings
    };
    const Case aCases[] = {
        {900, 400, 125, {408, 404, 400}},
        {900, 400, 130, {400, 400, 400}},
        {-400, 0, 101, {-4, 0, 0}},
        {9000, 4000, 1250, {4008, 4004, 4000}},
        // Not a multiple of 4 away: it never settles.
        {402, 400, 6, {402, 398, 402}},
    };
    Ovra::Image* anImage = mApp->mImageCache.GetImageByPath("Artwork/tutor/Window1_3.png");
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mStart);
        View().SetSlidingWindow(anImage, c.mStart, 50, c.mTarget, 1);
        std::vector<int> anXs;
        for (int i = 0; i < c.mDraws; ++i)
        {
            // The calls are cleared before every draw, so after the loop mScreen holds only the
            // last draw, which DrawnXOf reads.
            mScreen.mCalls.clear();
            View().DrawOverlay(mGraphics.get());
            anXs.push_back(View().mTutorialWindows[1].mX);
        }
        EXPECT_EQ(std::vector<int>(anXs.end() - 3, anXs.end()), c.mLastXs);
        // The first draw has already taken one step, so the first recorded x is one step from the
        // start: for -400 toward 0 it is -396.
        EXPECT_EQ(anXs.front(), c.mStart + (c.mTarget > c.mStart ? 4 : -4));
        // Drawn where it now stands, when that is on the screen.
        if (anXs.back() < 800)
        {
            EXPECT_EQ(DrawnXOf(anImage), std::vector<int>{anXs.back()});
        }
    }
    // A slot without a picture draws nothing.
    View().mTutorialWindows[0].mImage = nullptr;
    View().SetSlidingWindow(nullptr, 0, 0, 400, 1);
    mScreen.mCalls.clear();
    View().DrawOverlay(mGraphics.get());
    EXPECT_TRUE(mScreen.mCalls.empty());
}

// After one Update in lesson 3 the stage has a pointer. Each overlay draw advances its mElapsed by
// 5 and draws its image with a matrix in white. Deactivate empties the view's animations and
// clears both stage pointers.
TEST_F(TutorViewTest, ThePointerIsDrawnWhiteThroughItsTransformAndGoesWithTheActivation)
{
    StartLesson(3);
    Update();
    DCapAnim* aPointer = mStage->mPointer;
    ASSERT_NE(aPointer, nullptr);
    const int anElapsed = aPointer->mElapsed;
    mScreen.mCalls.clear();
    View().DrawOverlay(mGraphics.get());
    EXPECT_EQ(aPointer->mElapsed, anElapsed + 5);
    const std::vector<ImageCall> aDraws = mScreen.CallsOf("BltMatrix");
    ASSERT_FALSE(aDraws.empty());
    EXPECT_EQ(aDraws[0].mSrcImage, aPointer->mImage);
    EXPECT_EQ(aDraws[0].mColor, Ovra::Color::White);

    View().Deactivate();
    EXPECT_TRUE(View().mAnims.mAnims.empty());
    EXPECT_EQ(mStage->mPointer, nullptr);
    EXPECT_EQ(mStage->mPointer2, nullptr);
}

// The first menu click asks one question, not in front, with ReturnToMenuAnswer as its callback.
// The dialog is at 40, 89 and is 800 by 600. A second click records a second question, but the
// widget manager still holds a single YesNoDlg, parented to the manager.
TEST_F(TutorViewTest, TheMenuButtonAsksNotInFrontAndASecondClickReplacesTheQuestion)
{
    StartLesson(1);
    Update();
    View().DispatchButtonClicked(ViewManagement::MENU_BUTTON_ID);
    ASSERT_EQ(Questions().mQuestions.size(), 1u);
    EXPECT_EQ(Questions().mQuestions[0].mMessage, "Do you want to return to menu ?");
    EXPECT_FALSE(Questions().mQuestions[0].mToFront);
    EXPECT_EQ(Questions().mQuestions[0].mCallback, &ViewManagement::Tutor_View::ReturnToMenuAnswer);
    Ovra::YesNoDlg* aFirst = mApp->mYesNoDlg;
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(std::make_tuple(aFirst->mX, aFirst->mY, aFirst->mWidth, aFirst->mHeight),
              std::make_tuple(40, 89, 800, 600));
    // The day is not paused.
    EXPECT_EQ(mStage->mDayOver, 0);
    // While the question is open, one Update still advances the day by exactly one tick.
    const int aTick = mStage->mDayTick;
    Update();
    EXPECT_EQ(mStage->mDayTick, aTick + 1);

    View().DispatchButtonClicked(ViewManagement::MENU_BUTTON_ID);
    ASSERT_EQ(Questions().mQuestions.size(), 2u);
    int aDialogs = 0;
    for (Ovra::Widget* aWidget : mApp->mWidgetManager->mWidgets)
        aDialogs += dynamic_cast<Ovra::YesNoDlg*>(aWidget) != nullptr;
    EXPECT_EQ(aDialogs, 1);
    EXPECT_EQ(mApp->mYesNoDlg->mParent, static_cast<Ovra::WidgetContainer*>(mApp->mWidgetManager));
}

// The answer is given by calling the callback directly with false. Step, cage count, pointer
// position and the single animation must all be unchanged. A click at 700, 20 followed by an
// Update still moves the lesson on to step 14.
TEST_F(TutorViewTest, AnsweringNoLeavesTheLessonAsItWas)
{
    StartLesson(3);
    Update();
    // A cage count of 3 is set here so that any reset by the answer would show.
    Player().mCageItems[0] = 3;
    const int aStep = Step();
    const int aPointerX = mStage->mPointer->mX;
    ViewManagement::Tutor_View::ReturnToMenuAnswer(mApp.get(), false);
    EXPECT_EQ(Step(), aStep);
    EXPECT_EQ(Player().mCageItems[0], 3);
    EXPECT_EQ(mStage->mPointer->mX, aPointerX);
    EXPECT_EQ(View().mAnims.mAnims.size(), 1u);
    ClickAt(700, 20);
    Update();
    EXPECT_EQ(Step(), 14);
}
} // namespace
