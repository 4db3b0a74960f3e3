// The travel blog: its text file, the candidate texts and picks, the wrapping and typing of
// the entries, the page's pictures and the buttons.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodayHitsView.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "platform/win32/CrtRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

namespace ovratest
{
namespace
{
using ViewManagement::StageBlogView;

// ReadBlogTexts reads the file line by line. Each '#' ends a text made of the characters since the
// line start or the previous '#'. What follows the last '#' is dropped, and a missing file gives
// no texts.
TEST(BlogTextFile, EveryHashEndsATextOfItsLine)
{
    struct Case
    {
        const char* mName;
        std::string mContent;
        std::vector<std::string> mTexts;
    };
    const Case aCases[] = {
        {"the part after the last hash is dropped", "a#b#c\n", {"a", "b"}},
        {"no hash, no text", "abc\n", {}},
        {"two hashes, two empty texts", "##\n", {"", ""}},
        {"a CR before the LF is not part of the line", "a#\r\nb\r#\r\n", {"a", "b\r"}},
        {"blanks are kept", " x # y#\n", {" x ", " y"}},
        {"a text never continues on the next line", "ab\ncd#\n", {"cd"}},
        {"the last line needs no LF", "a#\nb#", {"a", "b"}},
    };
    // Each case writes the same file name, replacing the previous content.
    TempDir aDir;
    for (const Case& aCase : aCases)
    {
        const std::string aPath = aDir.Write("blog.txt", aCase.mContent);
        EXPECT_EQ(StageBlogView::ReadBlogTexts(aPath), aCase.mTexts) << aCase.mName;
    }
    EXPECT_TRUE(StageBlogView::ReadBlogTexts(aDir / "missing.txt").empty());
}

// Candidates takes a mission and the number of texts read. Mission 0 gets texts 0 to 5, and later
// missions add more in the table's order; for example, mission 3 adds 22. Mission 100 (a tutorial)
// and mission 36 get all 35.
TEST(BlogTextFile, CandidatesGrowWithTheMissionInTableOrder)
{
    const std::vector<int> aFirst = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(StageBlogView::Candidates(0, 37), aFirst);
    std::vector<int> aThird = aFirst;
    aThird.push_back(22);
    EXPECT_EQ(StageBlogView::Candidates(3, 37), aThird);

    auto aTail = [](int theMission, size_t theCount)
    {
        const std::vector<int> aList = StageBlogView::Candidates(theMission, 37);
        return std::vector<int>(aList.end() - static_cast<std::ptrdiff_t>(theCount), aList.end());
    };
    EXPECT_EQ(aTail(29, 2), (std::vector<int>{31, 15}));
    EXPECT_EQ(aTail(30, 3), (std::vector<int>{31, 32, 15}));

    // A tutorial lesson gets all 35, in table order.
    const std::vector<int> aTutorial = StageBlogView::Candidates(100, 37);
    ASSERT_EQ(aTutorial.size(), 35u);
    EXPECT_EQ(std::set<int>(aTutorial.begin(), aTutorial.end()).size(), 35u);
    EXPECT_EQ(*std::max_element(aTutorial.begin(), aTutorial.end()), 34);
    EXPECT_EQ(aTutorial[6], 22);
    EXPECT_EQ(aTutorial.back(), 16);

    // With fewer than 35 texts there are no candidates at all.
    EXPECT_TRUE(StageBlogView::Candidates(36, 34).empty()) << "fewer texts than candidates";
    EXPECT_EQ(StageBlogView::Candidates(36, 35).size(), 35u);
}

// A line is cut at its first blank at index 23 or later, and the blank is dropped. Blanks at 10,
// 25 and 50 in 60 characters give 0..24 (25 characters), then 26..49 (24 characters, where 50 is
// index 24 of that line), then 51..59 (9 characters).
TEST(BlogTextFile, EntriesWrapAtTheFirstBlankFromTwentyThreeOn)
{
    std::string aText(60, 'x');
    for (int aBlank : {10, 25, 50})
        aText[aBlank] = ' ';
    std::vector<size_t> aLengths;
    for (const std::string& aLine : StageBlogView::WrapEntry(aText))
        aLengths.push_back(aLine.size());
    EXPECT_EQ(aLengths, (std::vector<size_t>{25, 24, 9}));
    // A blank at 22 is too early; the one at 23 cuts.
    const std::string anEdge = std::string(22, 'a') + " " + "b" + " " + "cc";
    EXPECT_EQ(StageBlogView::WrapEntry(anEdge),
              (std::vector<std::string>{std::string(22, 'a') + " b", "cc"}));
    EXPECT_EQ(StageBlogView::WrapEntry("short one"), std::vector<std::string>{"short one"});
    // An empty text still wraps to one empty line.
    EXPECT_EQ(StageBlogView::WrapEntry(""), std::vector<std::string>{""});
}

// Runs the stage with the blog as its view, with 37 texts named "text i" so a picked entry's index
// can be parsed back. The global FONT_RESULT_16 is replaced by a recording font and restored in
// TearDown, because the font is shared by the whole program.
class StageBlogViewTest : public StageScreenTest
{
protected:
    StageBlogView* mView = nullptr;
    std::unique_ptr<RecordingImageFont> mTextFont;
    Ovra::Font* mPreviousFont = nullptr;

    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mBlogView;
        mView->mBlogTexts.clear();
        for (int i = 0; i < 37; ++i)
            mView->mBlogTexts.push_back("text " + std::to_string(i));
        mTextFont = std::make_unique<RecordingImageFont>(mApp.get());
        mPreviousFont = Ovra::FONT_RESULT_16;
        Ovra::FONT_RESULT_16 = mTextFont.get();
        TheUser().mIsNewUser = 0;
        TheUser().mTutorialShown[2] = 1;
        // A fixed seed makes the random picks the same on every run.
        platform::CrtSRand(7);
    }

    void TearDown() override
    {
        Ovra::FONT_RESULT_16 = mPreviousFont;
        StageScreenTest::TearDown();
    }

    // Activates with fixed entries and an endless sparkle.
    void ShowEntries(const std::string& theFirst, const std::string& theSecond)
    {
        // The entries are written after Activate, so they replace whatever texts Activate picked.
        mView->Activate();
        mView->mEntryTexts[0] = theFirst;
        mView->mEntryTexts[1] = theSecond;
        MakeEndless(mView->mTextParticles);
    }

    // Clears the text and image recorders so each check sees a single Draw.
    void DrawOnce()
    {
        Mark(mView->mTextParticles);
        mTextFont->mDrawn.clear();
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
    }

    std::vector<std::pair<std::string, std::pair<int, int>>> Texts() const
    {
        std::vector<std::pair<std::string, std::pair<int, int>>> aTexts;
        for (const RecordingImageFont::Text& aText : mTextFont->mDrawn)
            aTexts.push_back({aText.mText, {aText.mX, aText.mY}});
        return aTexts;
    }

    // Returns the first call that drew this image, or null.
    const ImageCall* Drawn(const Ovra::Image* theImage) const
    {
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage == theImage)
                return &aCall;
        return nullptr;
    }

    // Matches on the image's file path and skips calls with no source image.
    const ImageCall* DrawnPath(const std::string& thePath) const
    {
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage && aCall.mSrcImage->mFilePath == thePath)
                return &aCall;
        return nullptr;
    }

    std::vector<int> ButtonIds() const
    {
        std::vector<int> anIds;
        for (Ovra::ButtonWidget* aButton : mView->GetMadeButtons())
            anIds.push_back(aButton->mId);
        return anIds;
    }
};

TEST_F(StageBlogViewTest, PicksTwoDifferentCandidatesOrANewProfilesFirstTexts)
{
    for (int i = 0; i < 20; ++i)
    {
        mView->Activate();
        EXPECT_NE(mView->mEntryTexts[0], mView->mEntryTexts[1]);
        for (const std::string& anEntry : mView->mEntryTexts)
        {
            // Skips the five characters of "text " to read the index.
            const int aText = std::stoi(anEntry.substr(5));
            EXPECT_TRUE(aText >= 0 && aText <= 5) << anEntry;
        }
        mView->Deactivate();
    }

    // A new profile gets texts 35 and 36, and its new-user flag is cleared, so the next activation
    // picks at random again.
    TheUser().mIsNewUser = 1;
    mView->Activate();
    EXPECT_EQ(mView->mEntryTexts[0], "text 35");
    EXPECT_EQ(mView->mEntryTexts[1], "text 36");
    EXPECT_EQ(TheUser().mIsNewUser, 0);
    mView->Deactivate();
    mView->Activate();
    EXPECT_NE(mView->mEntryTexts[0], "text 35");
    mView->Deactivate();

    // A short file: no candidates and no first-blog texts, so empty entries.
    mView->mBlogTexts.resize(34);
    mView->Activate();
    EXPECT_EQ(mView->mEntryTexts[0], "");
    EXPECT_EQ(mView->mEntryTexts[1], "");
    mView->Deactivate();
    TheUser().mIsNewUser = 1;
    mView->Activate();
    EXPECT_EQ(mView->mEntryTexts[0], "");
    mView->Deactivate();
}

// Each Draw shows one more wrapped character, starting from none. Lines are at x 145, from y 55
// and 22 pixels apart. The sparkle is at 125 plus 10 per character typed on the line, 5 pixels
// below the line. Entry 0's 29 characters take draws 1 to 29, and entry 1 at x 515 starts on draw
// 30.
TEST_F(StageBlogViewTest, TypesOneCharacterPerDrawWithTheSparkleAtTheTypingPoint)
{
    // Entry 0 wraps into 25 and 4 characters.
    const std::string aFirst = std::string(25, 'a') + " bbbb";
    ShowEntries(aFirst, "xy");
    using Texts_ = std::vector<std::pair<std::string, std::pair<int, int>>>;

    DrawOnce();
    EXPECT_EQ(Texts(), (Texts_{{"", {145, 55}}}));
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'f', 125, 60}));
    for (int c = 1; c < 25; ++c)
        DrawOnce();
    EXPECT_EQ(Texts(), (Texts_{{std::string(24, 'a'), {145, 55}}}));
    DrawOnce(); // c = 25: the line whole, the sparkle at its end
    EXPECT_EQ(Texts(), (Texts_{{std::string(25, 'a'), {145, 55}}}));
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'f', 125 + 250, 60}));
    DrawOnce(); // c = 26: the next line's first character
    EXPECT_EQ(Texts(), (Texts_{{std::string(25, 'a'), {145, 55}}, {"b", {145, 77}}}));
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'f', 135, 82}));
    for (const RecordingImageFont::Text& aText : mTextFont->mDrawn)
        EXPECT_FLOAT_EQ(aText.mContextScale, 0.9f);
    EXPECT_FLOAT_EQ(mGraphics->mScaleX, 1.0f) << "Draw ends at scale 1.0";

    for (int c = 27; c < 30; ++c)
        DrawOnce();
    DrawOnce(); // c = 30: entry 1's first character
    EXPECT_EQ(Texts().back(), (std::make_pair(std::string("x"), std::make_pair(515, 55))));
    // Entry 1's sparkle counts from 445, so one typed character puts it at 455.
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'f', 125 + 320 + 10, 60}));

    DrawOnce();
    DrawOnce(); // c = 32: all typed
    EXPECT_EQ(Texts(), (Texts_{{std::string(25, 'a'), {145, 55}}, {"bbbb", {145, 77}}, {"xy", {515, 55}}}));
    // Once both entries are typed, the sparkle is stopped on every Draw.
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'s', 0, 0}));
    DrawOnce();
    EXPECT_EQ(Seen(mView->mTextParticles), (Burst{'s', 0, 0})) << "stopped in every Draw";
    EXPECT_FLOAT_EQ(mGraphics->mScaleX, 1.0f);
}

// Eight 24-character words joined by blanks wrap into eight lines, with each cut at the blank at
// index 24. All eight are drawn, plus the empty second entry, which makes nine texts. The eighth
// line is at y 55 + 22 * 7 = 209.
TEST_F(StageBlogViewTest, AnEntryOfMoreThanSixLinesIsDrawnWhole)
{
    std::string aLong;
    for (int i = 0; i < 8; ++i)
        aLong += std::string(24, 'a' + i) + " ";
    aLong.pop_back();
    ShowEntries(aLong, "");
    for (int i = 0; i < 300; ++i)
        DrawOnce();
    EXPECT_EQ(mTextFont->mDrawn.size(), 9u);
    EXPECT_EQ(mTextFont->mDrawn[7].mText, std::string(24, 'h'));
    EXPECT_EQ(mTextFont->mDrawn[7].mY, 55 + 22 * 7);
}

// The balloon decoration stays at (577, 211). Its alpha falls from 255 to 127 over about 100 draws
// and climbs back to 255 within 220.
TEST_F(StageBlogViewTest, DecorationsPulseBetweenHalfAndFullBrightness)
{
    ShowEntries("", "");
    std::vector<int> anAlphas;
    for (int i = 0; i < 220; ++i)
    {
        DrawOnce();
        const ImageCall* aBalloon = Drawn(mView->mDecorImages[0]);
        ASSERT_NE(aBalloon, nullptr);
        EXPECT_EQ(static_cast<int>(aBalloon->mX), 577);
        EXPECT_EQ(static_cast<int>(aBalloon->mY), 211);
        anAlphas.push_back(aBalloon->mColor.mAlpha);
    }
    EXPECT_EQ(anAlphas[0], 255);
    EXPECT_EQ(anAlphas[1], 253);
    const auto aLowest = std::min_element(anAlphas.begin(), anAlphas.end());
    EXPECT_EQ(*aLowest, 127);
    EXPECT_NEAR(aLowest - anAlphas.begin(), 100, 1);
    EXPECT_EQ(*std::max_element(aLowest, anAlphas.end()), 255) << "back up to full";
}

TEST_F(StageBlogViewTest, EntryPictureIsScaledTurnedAndPlacedByCountryAndSection)
{
    struct Case
    {
        int mCountry;
        int mSection;
        const char* mPicture;
        float mX, mY;
    };
    const Case aCases[] = {
        {0, 3, "Artwork/Travel Blog UI/text7", 490, 215},
        {0, 4, "Artwork/Travel Blog UI/text8", 490, 215},
        {5, 1, "Artwork/Travel Blog UI/text15", 190, 260},
        {7, 5, "Artwork/Travel Blog UI/text4", 190, 260},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mPicture);
        mStage->mCountryIndex = aCase.mCountry;
        mStage->mMission->mSection = aCase.mSection;
        ShowEntries("", "");
        DrawOnce();
        const ImageCall* aCall = DrawnPath(aCase.mPicture);
        ASSERT_NE(aCall, nullptr);
        EXPECT_EQ(aCall->mOp, "BltMatrix");
        EXPECT_NEAR(aCall->mMatrix.m[0][0], 0.78 * std::cos(0.38), 1e-5);
        // The framework's rotation turns positive angles with y pointing down.
        EXPECT_NEAR(aCall->mMatrix.m[1][0], -0.78 * std::sin(0.38), 1e-5);
        EXPECT_NEAR(aCall->mMatrix.m[0][1], 0.78 * std::sin(0.38), 1e-5);
        EXPECT_NEAR(aCall->mMatrix.m[0][2], aCase.mX, 1e-3);
        EXPECT_NEAR(aCall->mMatrix.m[1][2], aCase.mY, 1e-3);
        mView->Deactivate();
    }
    // Puts the country back, since the stage is shared with later code in this test.
    mStage->mCountryIndex = 0;
}

TEST_F(StageBlogViewTest, OutsideTheEightCountriesOnlyTheBackgroundIsDrawn)
{
    mStage->mCountryIndex = StageManagement::TUTORIAL_COUNTRY;
    ShowEntries("abc", "def");
    DrawOnce();
    // For the tutorial country exactly one picture is drawn and no text at all.
    EXPECT_EQ(mScreen.CallsOf("Blt").size() + mScreen.CallsOf("BltMatrix").size(), 1u);
    EXPECT_TRUE(mTextFont->mDrawn.empty());
    mStage->mCountryIndex = 0;
}

// The interior button (15) is made only when mission state 1 is set. Otherwise its grey picture is
// drawn at (502, 528) in its place.
TEST_F(StageBlogViewTest, InteriorButtonOnlyOnceMissionOneIsOpenElseItsGreyPicture)
{
    TheUser().mMissionStates[1] = 0;
    ShowEntries("", "");
    EXPECT_EQ(ButtonIds(), (std::vector<int>{12, 13, 11, 16}));
    DrawOnce();
    const ImageCall* aGrey = Drawn(mView->mInteriorGreyImage);
    ASSERT_NE(aGrey, nullptr);
    EXPECT_EQ(static_cast<int>(aGrey->mX), 502);
    EXPECT_EQ(static_cast<int>(aGrey->mY), 528);
    mView->Deactivate();

    TheUser().mMissionStates[1] = 1;
    ShowEntries("", "");
    EXPECT_EQ(ButtonIds(), (std::vector<int>{12, 13, 15, 11, 16}));
    DrawOnce();
    EXPECT_EQ(Drawn(mView->mInteriorGreyImage), nullptr);
}

TEST_F(StageBlogViewTest, HintShowsUntilTheFirstDayIsStarted)
{
    TheUser().mTutorialShown[2] = 0;
    ShowEntries("", "");
    DrawOnce();
    const ImageCall* aHint = DrawnPath("Artwork/tutor/tut_sup8.png");
    ASSERT_NE(aHint, nullptr);
    EXPECT_EQ(static_cast<int>(aHint->mX), 0);
    EXPECT_EQ(static_cast<int>(aHint->mY), 340);
    // On the first frame the hint is drawn fully transparent, at (0, 340).
    EXPECT_EQ(aHint->mColor.mAlpha, 0) << "fades in";

    App().mPlayed.clear();
    mView->ButtonMouseEnter(12);
    // Hovering the button with id 12 plays sound 10.
    EXPECT_EQ(App().mPlayed, std::vector<int>{10});

    TheUser().mMoney = 1234;
    mStage->GetKeeper()->mTargets = {3, 4};
    mStage->GetKeeper()->mTargetCell = 4;
    // Go copies the user's cash to the stage and clears the keeper's targets and target cell (-1).
    // It leads to phase 6 and marks the blog hint (index 2) as seen.
    mView->ButtonClicked(StageBlogView::GO_BUTTON_ID);
    EXPECT_EQ(mStage->mMoney, 1234);
    EXPECT_TRUE(mStage->GetKeeper()->mTargets.empty());
    EXPECT_EQ(mStage->GetKeeper()->mTargetCell, -1);
    EXPECT_EQ(mStage->mPhase, 6);
    EXPECT_EQ(TheUser().mTutorialShown[2], 1);
}

// Buttons 12, 13 and 15 lead to phases 2, 3 and 5, and the page opened each time is flagged as
// coming from the blog. The flag is reset after each case so the next one starts clear.
TEST_F(StageBlogViewTest, OpenedPagesKnowTheyCameFromTheBlog)
{
    struct Case
    {
        int mButton;
        int mPhase;
    };
    for (const Case& aCase : {Case{12, 2}, Case{13, 3}, Case{15, 5}})
    {
        SCOPED_TRACE(aCase.mButton);
        mStage->SetState(1);
        ASSERT_EQ(mStage->GetCurrentView(), mView);
        mView->ButtonClicked(aCase.mButton);
        EXPECT_EQ(mStage->mPhase, aCase.mPhase);
        EXPECT_EQ(mStage->GetCurrentView()->mOpenedFromBlog, 1);
        mStage->GetCurrentView()->mOpenedFromBlog = 0;
    }
    mStage->SetState(1);
    // The board state is set to -1 first, so the check shows that back really set it to the world
    // map.
    mBoard->mState = -1;
    mView->ButtonClicked(StageBlogView::BACK_BUTTON_ID);
    EXPECT_EQ(mBoard->mState, Ovra::Board::STATE_WORLD_MAP);
}
} // namespace
} // namespace ovratest
