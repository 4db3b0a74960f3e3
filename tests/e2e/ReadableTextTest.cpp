// Text a player reads, through the real game on the sample data: each screen is shown with its
// text and again with the text's font drawing nothing, and the pixels that differ are the text.
// The text lies on its box, every pixel under it contrasts with the text's colour, and the day
// summary's figures keep apart from each other.
#include "tests/e2e/FramedGame.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/ChangeUserDialog.h"
#include "brisklet/shell/MainMenuView.h"
#include "brisklet/shell/PopUpRewardDlg.h"
#include "brisklet/shell/StartGameDialog.h"
#include "brisklet/shell/YesNoDlg.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/PetShopView.h"
#include "brisklet/views/StageBlogView.h"
#include "brisklet/views/TodaySummaryView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

using namespace ovratest;

namespace
{
typedef std::vector<uint32_t> Pixels;

// theFont's copy that measures as it does and draws nothing.
template <class TFont> class Unseen : public TFont
{
public:
    explicit Unseen(const TFont& theFont) : TFont(theFont) {}
    void DrawString(Ovra::Graphics*, int, int, const std::string&, const Ovra::Color&,
                    const Ovra::TRectangle<int>&) override
    {
    }
};

double Luminance(uint32_t theRgb)
{
    double aSum = 0;
    const double WEIGHTS[] = {0.0722, 0.7152, 0.2126}; // blue, green, red
    for (int i = 0; i < 3; ++i)
    {
        const double c = ((theRgb >> (8 * i)) & 0xFF) / 255.0;
        aSum += WEIGHTS[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return aSum;
}

// 1 for the same luminance, 21 for black on white.
double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a) + 0.05;
    const double lb = Luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

struct Box
{
    int mLeft = 800, mTop = 600, mRight = -1, mBottom = -1; // right and bottom inclusive
    bool Empty() const { return mRight < mLeft; }
    void Add(int x, int y)
    {
        mLeft = std::min(mLeft, x);
        mTop = std::min(mTop, y);
        mRight = std::max(mRight, x);
        mBottom = std::max(mBottom, y);
    }
    bool Within(const Box& theOuter) const
    {
        return mLeft >= theOuter.mLeft && mTop >= theOuter.mTop && mRight <= theOuter.mRight &&
               mBottom <= theOuter.mBottom;
    }
    bool Meets(const Box& theOther) const
    {
        return !Empty() && !theOther.Empty() && mLeft <= theOther.mRight && theOther.mLeft <= mRight &&
               mTop <= theOther.mBottom && theOther.mTop <= mBottom;
    }
};

std::ostream& operator<<(std::ostream& theStream, const Box& theBox)
{
    return theStream << "(" << theBox.mLeft << ", " << theBox.mTop << ") - (" << theBox.mRight << ", "
                     << theBox.mBottom << ")";
}

Box Rect(int x, int y, int theWidth, int theHeight)
{
    Box aBox;
    aBox.Add(x, y);
    aBox.Add(x + theWidth - 1, y + theHeight - 1);
    return aBox;
}

// The pixels of theWith that theWithout does not have.
Box TextBounds(const Pixels& theWith, const Pixels& theWithout)
{
    Box aBox;
    for (size_t i = 0; i < theWith.size(); ++i)
        if (theWith[i] != theWithout[i])
            aBox.Add(static_cast<int>(i % 800), static_cast<int>(i / 800));
    return aBox;
}

// The text's colour is its pixel that stands out most from what it covers; every pixel the text
// covers contrasts with that colour by theRatio at least.
::testing::AssertionResult Readable(const Pixels& theWith, const Pixels& theWithout, double theRatio)
{
    uint32_t aColour = 0;
    double aBest = 0;
    int aCount = 0;
    for (size_t i = 0; i < theWith.size(); ++i)
    {
        if (theWith[i] == theWithout[i])
            continue;
        ++aCount;
        const double aContrast = Contrast(theWith[i], theWithout[i]);
        if (aContrast > aBest)
        {
            aBest = aContrast;
            aColour = theWith[i];
        }
    }
    if (aCount == 0)
        return ::testing::AssertionFailure() << "no text drawn";
    for (size_t i = 0; i < theWith.size(); ++i)
    {
        if (theWith[i] == theWithout[i])
            continue;
        const double aContrast = Contrast(aColour, theWithout[i]);
        if (aContrast < theRatio)
            return ::testing::AssertionFailure()
                   << "text " << std::hex << aColour << " on " << theWithout[i] << std::dec << " at ("
                   << i % 800 << ", " << i / 800 << "): contrast " << aContrast << " below " << theRatio;
    }
    return ::testing::AssertionSuccess() << aCount << " pixels of text " << std::hex << aColour;
}

// WCAG's least contrast for text.
constexpr double LEAST_CONTRAST = 4.5;

// Kept for a look at it: written only when OVRA_KEEP_SCREENS names a folder.
void SaveForLooking(const Pixels& thePixels, const std::string& theName)
{
    const char* aFolder = std::getenv("OVRA_KEEP_SCREENS");
    if (aFolder == nullptr)
        return;
    ImageLib::Image anImage;
    anImage.mWidth = 800;
    anImage.mHeight = 600;
    anImage.mBits = new uint32_t[thePixels.size()];
    for (size_t i = 0; i < thePixels.size(); ++i)
        anImage.mBits[i] = thePixels[i] | 0xFF000000u;
    ImageLib::WritePNGImage(std::string(aFolder) + "/" + theName + ".png", &anImage);
}

// A run of the game whose script takes turns: each turn acts, then waits for the frames it asks.
class ShotGame : public FramedGame
{
public:
    struct Turn
    {
        std::function<void(ShotGame&)> mAct;
        int mFrames; // shown after the act before the next turn
        bool mShot;  // the last of those frames is kept
    };
    std::vector<Turn> mTurns;
    std::vector<Pixels> mShots;
    // Run every update before the turns, to hold what moves by itself.
    std::function<void(ShotGame&)> mHold;

    ShotGame()
    {
        mOnFrame = [this](FramedGame&)
        {
            if (!mActed)
                return;
            ++mFramesShown;
            if (mTurn < mTurns.size() && mTurns[mTurn].mShot && mFramesShown == mTurns[mTurn].mFrames)
            {
                Ovra::DDImage* aScreen = mDDInterface->GetScreenImage();
                const uint32_t* aBits = aScreen->GetBits();
                Pixels aShot(aBits, aBits + 800 * 600);
                for (uint32_t& p : aShot)
                    p &= 0xFFFFFF;
                mShots.push_back(std::move(aShot));
            }
        };
        mScript = [this](StartedGame&)
        {
            if (mHold)
                mHold(*this);
            if (mTurn < mTurns.size() && !mActed)
            {
                mTurns[mTurn].mAct(*this);
                mActed = true;
                mFramesShown = 0;
            }
            else if (mTurn < mTurns.size() && mFramesShown >= mTurns[mTurn].mFrames)
            {
                ++mTurn;
                mActed = false;
            }
            else if (mTurn == mTurns.size())
                Quit();
        };
    }

private:
    size_t mTurn = 0;
    bool mActed = false;
    int mFramesShown = 0;
};

class ReadableTextTest : public GameDriverTest
{
protected:
    static void Run(ShotGame& theGame)
    {
        theGame.Init();
        theGame.Start();
        EXPECT_TRUE(theGame.mImageMisses.empty()) << theGame.mImageMisses.front();
    }

    // Turns that show the screen theOpen makes with its text and then without: theFont, a
    // TMade, is replaced meanwhile by its copy that draws nothing.
    template <class TFont, class TMade = TFont>
    static void WithAndWithout(ShotGame& theGame, TFont*& theFont, std::function<void(ShotGame&)> theOpen,
                               int theFrames = 14)
    {
        auto aKept = std::make_shared<TFont*>(nullptr);
        theGame.mTurns.push_back({theOpen, theFrames, true});
        theGame.mTurns.push_back({[&theFont, aKept](ShotGame&)
                                  {
                                      *aKept = theFont;
                                      theFont = new Unseen<TMade>(dynamic_cast<TMade&>(*theFont));
                                  },
                                  2, true});
        theGame.mTurns.push_back({[&theFont, aKept](ShotGame&)
                                  {
                                      delete theFont;
                                      theFont = *aKept;
                                  },
                                  1, false});
    }
};

struct DialogCase
{
    const char* mName;
    std::function<void(ShotGame&)> mOpen;
    std::function<Box(ShotGame&)> mBox; // the picture the text is written on, on the screen
    std::function<void(ShotGame&)> mClose;
};

Box PictureAt(Ovra::Widget* theDialog, Ovra::Image* thePicture, int x, int y)
{
    return Rect(theDialog->mX + x, theDialog->mY + y, thePicture->GetWidth(), thePicture->GetHeight());
}

void Remove(ShotGame& g, Ovra::Widget* theDialog)
{
    if (theDialog != nullptr && theDialog->mParent != nullptr)
        g.mWidgetManager->RemoveWidget(theDialog);
}

// Every question the game asks with the yes/no dialog, the bankrupt notice, the new item's note
// and the player list, each in the script face.
TEST_F(ReadableTextTest, ScriptFaceTextLiesOnItsDialogsBoxAndContrastsWithIt)
{
    auto aQuestion = [](const char* theQuestion)
    {
        return DialogCase{theQuestion, [=](ShotGame& g) { g.OpenYesNoDlg(theQuestion, nullptr, true); },
                          [](ShotGame& g) { return PictureAt(g.mYesNoDlg, g.mYesNoDlg->mBoxImage, 144, 82); },
                          [](ShotGame& g) { Remove(g, g.mYesNoDlg); }};
    };
    Ovra::PopUpRewardDlg* aPopUp = nullptr;
    const DialogCase CASES[] = {
        aQuestion("Do you want to return to menu ?"),
        aQuestion("Do u want to restart this user ?"),
        aQuestion("Restart level?"),
        aQuestion("Return to main menu?"),
        aQuestion("Are you sure you want to delete this player ?"),
        {"bankrupt",
         [](ShotGame& g) { g.OpenStartGameDialog(nullptr, Ovra::StartGameDialog::MODE_BANKRUPT); },
         [](ShotGame& g)
         {
             Ovra::Image* aBox = g.mStartGameDialog->mBoxImage;
             return PictureAt(g.mStartGameDialog, aBox, (800 - aBox->GetWidth()) / 2,
                              (600 - aBox->GetHeight()) / 2);
         },
         [](ShotGame& g) { Remove(g, g.mStartGameDialog); }},
        {"new item",
         [&](ShotGame& g)
         {
             aPopUp = new Ovra::PopUpRewardDlg(&g);
             aPopUp->mKind = Ovra::PopUpRewardDlg::KIND_ITEM;
             aPopUp->mIndex = 5;
             aPopUp->Resize(0, 0, 800, 600);
             g.mWidgetManager->AddWidget(aPopUp);
             g.mWidgetManager->BringToFront(aPopUp);
         },
         [&](ShotGame&) { return PictureAt(aPopUp, aPopUp->mNewItemImage, 144, 82); },
         [&](ShotGame& g)
         {
             Remove(g, aPopUp);
             delete aPopUp;
             aPopUp = nullptr;
         }},
        {"players",
         [](ShotGame& g)
         {
             g.mPlayerNames[1] = "WWWWWWWWWWWW";
             g.Click(618 + 5, 550 + 5); // the menu's change player button
         },
         [](ShotGame& g)
         {
             Ovra::ChangeUserDialog* aDialog =
                 dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView)->mChangeUserDialog;
             Ovra::Image* aBack = aDialog->mBackImage;
             return PictureAt(aDialog, aBack, (800 - aBack->GetWidth()) / 2,
                              (600 - aBack->GetHeight()) / 2 + 25);
         },
         [](ShotGame& g) {
             Remove(g,
                    dynamic_cast<ViewManagement::MainMenuView*>(g.mBoard->mCurrentView)->mChangeUserDialog);
         }},
    };
    // A player who has played: a new one's restart button covers the bankrupt notice.
    MakePlayer("abc", [](::User& theUser) { theUser.mIsNewUser = 0; });
    ShotGame aGame;
    std::vector<Box> aBoxes;
    aGame.mTurns.push_back({[](ShotGame& g) { g.ClickTitleLink(); }, 3, false});
    for (const DialogCase& c : CASES)
    {
        WithAndWithout(aGame, aGame.mScriptFont, c.mOpen);
        aGame.mTurns.push_back({[&](ShotGame& g)
                                {
                                    aBoxes.push_back(c.mBox(g));
                                    c.mClose(g);
                                },
                                1, false});
    }
    Run(aGame);
    ASSERT_EQ(aGame.mShots.size(), 2 * std::size(CASES));
    for (size_t i = 0; i < std::size(CASES); ++i)
    {
        SCOPED_TRACE(CASES[i].mName);
        const Pixels& aWith = aGame.mShots[2 * i];
        const Pixels& aWithout = aGame.mShots[2 * i + 1];
        SaveForLooking(aWith, "dialog-" + std::to_string(i));
        const Box aText = TextBounds(aWith, aWithout);
        ASSERT_FALSE(aText.Empty());
        EXPECT_TRUE(aText.Within(aBoxes[i])) << aText << " outside " << aBoxes[i];
        EXPECT_TRUE(Readable(aWith, aWithout, LEAST_CONTRAST));
    }
}

// Every country's blog page with two entries typed out: the dark red entries lie on the page's
// paper, clear of its band and title; the sample texts' widest entries keep to their columns.
TEST_F(ReadableTextTest, BlogEntriesContrastWithEveryCountrysPage)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    ShotGame aGame;
    StageManagement::Stage* aStage = nullptr;
    aGame.mHold = [&](ShotGame&)
    {
        if (aStage == nullptr)
            return;
        ViewManagement::StageBlogView* aView = aStage->mBlogView;
        ViewManagement::gBlogTypedChars = 10000;
        aView->mDecorAlpha = 1.0f;
        aView->mDecorFadeIn = false;
        if (aView->mTextParticles != nullptr)
            aView->mTextParticles->Stop(true);
    };
    aGame.mTurns.push_back({[](ShotGame& g) { g.ClickTitleLink(); }, 3, false});
    for (int aCountry = 0; aCountry < ::User::NUM_COUNTRIES; ++aCountry)
        WithAndWithout<Ovra::Font, Ovra::ImageFont>(
            aGame, Ovra::FONT_RESULT_16,
            [&, aCountry](ShotGame& g)
            {
                g.mUser->mTutorialShown[::User::BLOG_HINT_FLAG] = 1;
                aStage = g.PutStageInPlay(aCountry, 1, PHASE_BLOG);
                aStage->mBlogView->mEntryTexts[0] = "Our very first day abroad: the shop is ready.";
                aStage->mBlogView->mEntryTexts[1] = "Note 3: to the river bank. We saw warm rain on the way.";
            });
    // The two sample texts with the widest lines side by side, then the left one alone, then none:
    // each keeps to its column.
    auto anEntries = [&](bool theLeft, bool theRight)
    {
        return [&, theLeft, theRight](ShotGame&)
        {
            ViewManagement::StageBlogView* aView = aStage->mBlogView;
            std::vector<std::pair<int, std::string>> aTexts;
            for (const std::string& aText : aView->mBlogTexts)
            {
                int aWidest = 0;
                for (const std::string& aLine : ViewManagement::StageBlogView::WrapEntry(aText))
                    aWidest = std::max(aWidest, Ovra::FONT_RESULT_16->StringWidth(aLine));
                aTexts.emplace_back(aWidest, aText);
            }
            ASSERT_GE(aTexts.size(), 2u);
            std::sort(aTexts.rbegin(), aTexts.rend());
            aView->mEntryTexts[0] = theLeft ? aTexts[0].second : "";
            aView->mEntryTexts[1] = theRight ? aTexts[1].second : "";
        };
    };
    aGame.mTurns.push_back({anEntries(true, true), 2, true});
    aGame.mTurns.push_back({anEntries(true, false), 2, true});
    aGame.mTurns.push_back({anEntries(false, false), 2, true});
    Run(aGame);
    ASSERT_EQ(aGame.mShots.size(), 2u * ::User::NUM_COUNTRIES + 3);
    for (int aCountry = 0; aCountry < ::User::NUM_COUNTRIES; ++aCountry)
    {
        SCOPED_TRACE(aCountry);
        SaveForLooking(aGame.mShots[2 * aCountry], "blog-" + std::to_string(aCountry));
        EXPECT_TRUE(Readable(aGame.mShots[2 * aCountry], aGame.mShots[2 * aCountry + 1], LEAST_CONTRAST));
    }
    const Pixels* aWidest = &aGame.mShots[2 * ::User::NUM_COUNTRIES];
    SaveForLooking(aWidest[0], "blog-widest");
    const Box aLeft = TextBounds(aWidest[1], aWidest[2]);
    const Box aRight = TextBounds(aWidest[0], aWidest[1]);
    ASSERT_FALSE(aLeft.Empty());
    ASSERT_FALSE(aRight.Empty());
    // At least most of a blank between them.
    EXPECT_LT(aLeft.mRight + 8, aRight.mLeft) << aLeft << " reaches " << aRight;
    EXPECT_TRUE(Readable(aWidest[0], aWidest[2], LEAST_CONTRAST));
}

// The day summary, passed and not, revealed one step at a time: each step's figures stand apart
// from every other step's and from the labels on the page.
TEST_F(ReadableTextTest, SummaryFiguresKeepApartAndContrastWithTheirPage)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    ShotGame aGame;
    StageManagement::Stage* aStage = nullptr;
    float aStep = 0.0f;
    aGame.mHold = [&](ShotGame&)
    {
        if (aStage == nullptr)
            return;
        ViewManagement::TodaySummaryView* aView = aStage->mTodaySummaryView;
        aView->mElapsed = 40000; // past the reveal's schedule
        aView->mRevealStep = aStep;
        for (ViewManagement::ParticleSystem* aSystem : aView->mParticles)
            if (aSystem != nullptr)
                aSystem->Stop(true);
    };
    constexpr int STEPS = 14;
    aGame.mTurns.push_back({[](ShotGame& g) { g.ClickTitleLink(); }, 3, false});
    for (bool aPassed : {false, true})
    {
        aGame.mTurns.push_back({[&, aPassed](ShotGame& g)
                                {
                                    aStage = nullptr;
                                    g.mUser->mMissionNumber = 11;
                                    g.mUser->mMoney = 23456;
                                    g.mUser->mSuppliesBought = 90;
                                    g.mBoard->SelectCountry(2, 2);
                                    StageManagement::Stage* s = g.mBoard->mStageSet->GetCurrentStage();
                                    s->mMoney = aPassed ? s->GetPassLine() + 34567 : s->GetPassLine() - 1;
                                    s->mDay = 3;
                                    s->mDayPetsSold = 12;
                                    s->mDayCustomersServed = 345;
                                    s->mDayIncome = 12345;
                                    s->mDaySupplyCost = 678;
                                    s->mDaySupplyBalance = -678;
                                    aStep = 0.0f;
                                    s->SetState(PHASE_DAY_SUMMARY);
                                    aStage = s;
                                },
                                1, false});
        for (int i = 0; i < STEPS; ++i)
            aGame.mTurns.push_back({[&, i](ShotGame&) { aStep = static_cast<float>(i); }, 4, true});
    }
    Run(aGame);
    ASSERT_EQ(aGame.mShots.size(), 2u * STEPS);
    for (int aPage = 0; aPage < 2; ++aPage)
    {
        SCOPED_TRACE(aPage == 0 ? "day" : "passed");
        const Pixels* aShots = &aGame.mShots[STEPS * aPage];
        SaveForLooking(aShots[STEPS - 1], std::string("summary-") + (aPage == 0 ? "day" : "passed"));
        std::vector<Box> aFigures;
        for (int i = 1; i < STEPS; ++i)
        {
            aFigures.push_back(TextBounds(aShots[i], aShots[i - 1]));
            EXPECT_FALSE(aFigures.back().Empty()) << "step " << i;
        }
        for (size_t i = 0; i < aFigures.size(); ++i)
            for (size_t j = i + 1; j < aFigures.size(); ++j)
                EXPECT_FALSE(aFigures[i].Meets(aFigures[j])) << "step " << i + 1 << " " << aFigures[i]
                                                             << " meets step " << j + 1 << " " << aFigures[j];
        EXPECT_TRUE(Readable(aShots[STEPS - 1], aShots[0], LEAST_CONTRAST));
    }
}

// The supplies shop with every row open: prices, stock, costs and the cash figures in the script
// face contrast with the page and the backdrop below it.
TEST_F(ReadableTextTest, SupplyShopFiguresContrastWithThePage)
{
    MakePlayer("abc");
    ShotGame aGame;
    aGame.mTurns.push_back({[](ShotGame& g) { g.ClickTitleLink(); }, 3, false});
    WithAndWithout(aGame, aGame.mScriptFont,
                   [](ShotGame& g)
                   {
                       g.mUser->mMissionNumber = 24;
                       g.mUser->mTutorialShown[0] = 1;
                       g.mUser->mMoney = 12345;
                       StageManagement::Stage* aStage = g.PutStageInPlay(4, 5, PHASE_PET_SHOP);
                       for (int i = 0; i < ViewManagement::PetShopView::NUM_ROWS; ++i)
                           aStage->mPetShopView->mQuantities[i] = 10 + i;
                   });
    Run(aGame);
    ASSERT_EQ(aGame.mShots.size(), 2u);
    SaveForLooking(aGame.mShots[0], "shop");
    EXPECT_TRUE(Readable(aGame.mShots[0], aGame.mShots[1], LEAST_CONTRAST));
}

// The item combination page's hint, in dark red beside the boxes.
TEST_F(ReadableTextTest, CombinationHintContrastsWithItsPage)
{
    MakePlayer("abc");
    ShotGame aGame;
    aGame.mTurns.push_back({[](ShotGame& g) { g.ClickTitleLink(); }, 3, false});
    WithAndWithout<Ovra::Font, Ovra::ImageFont>(aGame, Ovra::FONT_RESULT_16,
                                                [](ShotGame& g)
                                                {
                                                    g.mUser->mMissionNumber = 12;
                                                    g.mUser->mMissionStates[1] = 1; // past its lessons
                                                    g.PutStageInPlay(2, 3, PHASE_ITEM_COMBINATION);
                                                });
    Run(aGame);
    ASSERT_EQ(aGame.mShots.size(), 2u);
    EXPECT_TRUE(Readable(aGame.mShots[0], aGame.mShots[1], LEAST_CONTRAST));
}
} // namespace
