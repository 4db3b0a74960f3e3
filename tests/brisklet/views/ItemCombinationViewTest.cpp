// The item combination page: the combination table, the grid built from the profile and its
// drawing, picking items into the boxes by mouse, the result box and its unlock effect, the
// message lines, the page buttons and the hint pages shown while the second mission is closed.
#include "tests/brisklet/views/StageScreenTestSupport.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/User.h"
#include "brisklet/views/ItemCombinationView.h"
#include "brisklet/views/StageBlogView.h"
#include "ovraappframework/widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ovratest
{
namespace
{
using ViewManagement::ItemCombinationView;

// The size of every test item picture, used for the expected positions in the grid and the boxes.
constexpr int ITEM_WIDTH = 45;
constexpr int ITEM_HEIGHT = 35;

class ItemCombinationViewTest : public StageScreenTest
{
protected:
    ItemCombinationView* mView = nullptr;
    std::vector<std::unique_ptr<SizedImage>> mItemImages;
    std::map<const Ovra::Image*, int> mItemOfImage;
    std::unique_ptr<RecordingImageFont> mMessageFont;
    std::unique_ptr<RecordingImageFont> mPageFont;
    Ovra::Font* mPreviousFont = nullptr;
    SizedImage mEffectImage{120, 10};
    SizedImage mGrowImage{800, 80};

    // Each reward item gets its own 45 x 35 picture, mapped back to its index so drawn calls can
    // be named. Setting mission state 1 to 1 keeps the page out of its hint pages unless a test
    // clears it.
    void SetUp() override
    {
        StageScreenTest::SetUp();
        mView = mStage->mItemCombinationView;
        for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
        {
            mItemImages.push_back(std::make_unique<SizedImage>(ITEM_WIDTH, ITEM_HEIGHT));
            TheUser().mRewardItems[i].mImage = mItemImages.back().get();
            mItemOfImage[mItemImages.back().get()] = i;
        }
        mMessageFont = std::make_unique<RecordingImageFont>(mApp.get());
        mPageFont = std::make_unique<RecordingImageFont>(mApp.get());
        mPreviousFont = Ovra::FONT_RESULT_16;
        // FONT_RESULT_16 is a global; it is swapped for the recording font here and restored in
        // TearDown.
        Ovra::FONT_RESULT_16 = mMessageFont.get();
        mView->mPageFont = mPageFont.get();
        // 12 columns across 120 pixels give 10-pixel effect cels. The grow strip's 8 columns
        // across 800 pixels give 100-pixel cels.
        mEffectImage.mNumCols = 12;
        mView->mCombineEffect.mImage = &mEffectImage;
        mGrowImage.mFilePath = "grow";
        mGrowImage.mNumCols = 8;
        mView->mGrowAnimTemplate.mImage = &mGrowImage;
        TheUser().mMissionStates[1] = 1;
    }

    void TearDown() override
    {
        Ovra::FONT_RESULT_16 = mPreviousFont;
        StageScreenTest::TearDown();
    }

    // An item counts as owned when mAvailable is false. Everything else is first reset to
    // available.
    void Own(const std::vector<int>& theItems)
    {
        for (RewardItem& anItem : TheUser().mRewardItems)
            anItem.mAvailable = true;
        for (int anItem : theItems)
            TheUser().mRewardItems[anItem].mAvailable = false;
    }

    void OwnAllBut(const std::set<int>& theMissing)
    {
        std::vector<int> anOwned;
        for (int i = 0; i < ::User::NUM_REWARD_ITEMS; ++i)
            if (!theMissing.contains(i))
                anOwned.push_back(i);
        Own(anOwned);
    }

    // State 4 brings up the combination page. Calling it again after Deactivate makes the page
    // build its grid and buttons anew.
    void Show() { mStage->SetState(4); }

    void DrawFrame()
    {
        mScreen.mCalls.clear();
        mMessageFont->mDrawn.clear();
        mPageFont->mDrawn.clear();
        mView->Draw(mGraphics.get());
    }

    std::vector<int> GridItems() const
    {
        std::vector<int> anItems;
        for (const ViewManagement::Shop_Item* anEntry : mView->mGrid)
            anItems.push_back(anEntry->mItem->mId);
        return anItems;
    }

    int GridIndexOf(int theItem) const
    {
        for (size_t i = 0; i < mView->mGrid.size(); ++i)
            if (mView->mGrid[i]->mItem->mId == theItem)
                return static_cast<int>(i);
        return -1;
    }

    // A press well inside the hit area of the page's cell.
    void ClickCell(int theCell) { mView->MouseUp(1, 30 + 86 * (theCell % 5), 100 + 81 * (theCell / 5)); }

    // Picks an item on its page into a box.
    void Pick(int theItem)
    {
        // Twenty cells to a page: grid entry 43 is on page 2, cell 3.
        const int n = GridIndexOf(theItem);
        ASSERT_GE(n, 0) << theItem;
        mView->mPage = n / 20;
        ClickCell(n % 20);
    }

    std::vector<std::string> MessageLines() const
    {
        std::vector<std::string> aLines;
        // Message lines start at (510, 100) and step down 20 pixels per line; each line's position
        // is checked as it is read.
        for (size_t k = 0; k < mMessageFont->mDrawn.size(); ++k)
        {
            const RecordingImageFont::Text& aText = mMessageFont->mDrawn[k];
            EXPECT_EQ(aText.mX, 510);
            EXPECT_EQ(aText.mY, 100 + 20 * static_cast<int>(k));
            aLines.push_back(aText.mText);
        }
        return aLines;
    }

    // The reward items drawn with their destination rectangle and tint.
    struct DrawnItem
    {
        int mItem;
        Ovra::TRectangle<int> mRect;
        bool mTinted;
        bool operator==(const DrawnItem&) const = default;
    };
    std::vector<DrawnItem> DrawnItems(const std::string& theOp) const
    {
        std::vector<DrawnItem> anItems;
        for (const ImageCall& aCall : mScreen.CallsOf(theOp))
        {
            auto aFound = mItemOfImage.find(aCall.mSrcImage);
            if (aFound == mItemOfImage.end())
                continue;
            Ovra::TRectangle<int> aRect = aCall.mRect;
            // A Blt does not scale, so its destination is rebuilt from the draw position and the
            // source size.
            if (theOp == "Blt")
                aRect = Ovra::TRectangle<int>(static_cast<int>(aCall.mX), static_cast<int>(aCall.mY),
                                              aCall.mSrcRect.mWidth, aCall.mSrcRect.mHeight);
            // The tint (200, 200, 200, 80) marks an item drawn greyed out; any other item must be
            // drawn in white.
            const bool aTinted = aCall.mColor == Ovra::Color(200, 200, 200, 80);
            EXPECT_TRUE(aTinted || aCall.mColor == Ovra::Color::White);
            anItems.push_back({aFound->second, aRect, aTinted});
        }
        return anItems;
    }

    std::vector<std::string> DrawnFiles() const
    {
        std::vector<std::string> aFiles;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage)
                aFiles.push_back(aCall.mSrcImage->mFilePath);
        return aFiles;
    }
};

// Every result listed row by row, both ways round; every other cell is 0.
TEST(ItemCombinationTableTest, HoldsTheListedRowsAndNothingElse)
{
    // The expected table is listed both ways round. The 66 non-zero cells are 33 pairs.
    const std::map<int, std::map<int, int>> aRows = {
        {0, {{1, 38}, {2, 50}, {6, 58}, {9, 42}, {11, 54}, {16, 46}}},
        {1, {{0, 38}, {4, 39}, {10, 40}, {13, 41}}},
        {2, {{0, 50}, {4, 51}, {10, 52}, {13, 53}}},
        {3, {{18, 26}}},
        {4, {{1, 39}, {2, 51}, {6, 59}, {9, 43}, {11, 55}, {16, 47}}},
        {5, {{26, 32}}},
        {6, {{0, 58}, {4, 59}, {10, 60}, {13, 61}}},
        {7, {{20, 27}}},
        {9, {{0, 42}, {4, 43}, {10, 44}, {13, 45}}},
        {10, {{1, 40}, {2, 52}, {6, 60}, {9, 44}, {11, 56}, {16, 48}}},
        {11, {{0, 54}, {4, 55}, {10, 56}, {13, 57}}},
        {12, {{23, 28}}},
        {13, {{1, 41}, {2, 53}, {6, 61}, {9, 45}, {11, 57}, {16, 49}}},
        {14, {{26, 33}}},
        {15, {{22, 29}}},
        {16, {{0, 46}, {4, 47}, {10, 48}, {13, 49}}},
        {18, {{3, 26}}},
        {19, {{26, 34}}},
        {20, {{7, 27}}},
        {22, {{15, 29}}},
        {23, {{12, 28}}},
        {24, {{26, 35}}},
        {25, {{26, 36}}},
        {26, {{5, 32}, {14, 33}, {19, 34}, {24, 35}, {25, 36}}},
    };
    const ItemCombinationView::CombinationTable& aTable = ItemCombinationView::GetCombinationTable();
    int aFilled = 0;
    for (int a = 0; a < ItemCombinationView::TABLE_SIZE; ++a)
        for (int b = 0; b < ItemCombinationView::TABLE_SIZE; ++b)
        {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            int anExpected = 0;
            if (auto aRow = aRows.find(a); aRow != aRows.end())
                if (auto aCell = aRow->second.find(b); aCell != aRow->second.end())
                    anExpected = aCell->second;
            EXPECT_EQ(aTable[a][b], anExpected);
            // Every cell must equal its mirror cell, so the order of the two items never matters.
            EXPECT_EQ(aTable[a][b], aTable[b][a]);
            aFilled += aTable[a][b] != 0;
        }
    EXPECT_EQ(aFilled, 66);
}

TEST(ItemCombinationTableTest, ItemsMapToTheirTableIndex)
{
    // Items 0 to 24 are their own index, 31 maps to 25 and 37 to 26. Every other item, including
    // 25, 26 and -1, maps to -1.
    const std::pair<int, int> aCases[] = {{0, 0},   {24, 24}, {31, 25}, {37, 26}, {25, -1},
                                          {26, -1}, {30, -1}, {38, -1}, {61, -1}, {-1, -1}};
    for (const auto& [anItem, anIndex] : aCases)
        EXPECT_EQ(ItemCombinationView::TableIndexOf(anItem), anIndex) << anItem;
}

TEST_F(ItemCombinationViewTest, BoxesLookUpTheTableInEitherOrder)
{
    struct Case
    {
        int mFirst, mSecond;
        int mResult;
    };
    // The lookup returns the result item, or -1 for an empty cell. For 5 + 5, row 5 holds only
    // column 26, so the result is -1.
    const Case aCases[] = {
        {4, 11, 55},
        {11, 4, 55},
        {0, 11, 54},
        {11, 0, 54},
        {5, 5, -1},
        {0, 3, -1},
        // Not combinable, so only reachable with the boxes set directly.
        {31, 37, 36},
        {37, 5, 32},
    };
    OwnAllBut({});
    Show();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mFirst << " + " << c.mSecond);
        mView->mFirstBox = GridIndexOf(c.mFirst);
        mView->mSecondBox = GridIndexOf(c.mSecond);
        EXPECT_EQ(mView->LookUpCombination(), c.mResult);
    }
    mView->mSecondBox = -1;
    EXPECT_EQ(mView->LookUpCombination(), -1);
}

TEST_F(ItemCombinationViewTest, GridShowsOwnedCombinableItemsFirstScaledAndTheOthersTinted)
{
    Own({30, 4, 21, 0, 18, 26, 8});
    Show();
    // Owned items with a table entry come first, in item order, then the rest in item order. Here
    // that gives 0, 4, 18, then 8, 21, 26, 30.
    EXPECT_EQ(GridItems(), (std::vector<int>{0, 4, 18, 8, 21, 26, 30}));
    DrawFrame();
    // Centred in the 86 x 90 cell at (45 - 86) / 2, (35 - 90) / 2, then scaled about the centre.
    auto aCell = [](int c, int dx, int dy, int w, int h)
    { return Ovra::TRectangle<int>(19 + 86 * (c % 5) + 20 + dx, 80 + 90 * (c / 5) + 27 + dy, w, h); };
    // Items 21 and 26 are drawn at 22 x 17, 18 and 30 at 36 x 28, and the others at 40 x 31. The
    // items past the combinable ones are tinted.
    const std::vector<DrawnItem> anExpected = {
        {0, aCell(0, 2, 1, 40, 31), false},  {4, aCell(1, 2, 1, 40, 31), false},
        {18, aCell(2, 4, 3, 36, 28), false}, {8, aCell(3, 2, 1, 40, 31), true},
        {21, aCell(4, 11, 8, 22, 17), true}, {26, aCell(5, 11, 8, 22, 17), true},
        {30, aCell(6, 4, 3, 36, 28), true},
    };
    EXPECT_EQ(DrawnItems("StretchBlt"), anExpected);

    // Everything owned: the others follow in item order; the last page holds the last two.
    OwnAllBut({});
    Show();
    // With everything owned, 22 combinable items come first, entries 0 to 21 ending with item 24.
    // Items 8 and 17, which have no table entry, follow.
    ASSERT_EQ(mView->mGrid.size(), 62u);
    EXPECT_EQ(GridItems()[21], 24);
    EXPECT_EQ(GridItems()[22], 8);
    EXPECT_EQ(GridItems()[23], 17);
    EXPECT_EQ(GridItems()[61], 61);
    // Page 3 holds entries 60 and 61, so item 61 sits in cell 1.
    mView->mPage = 3;
    DrawFrame();
    const std::vector<DrawnItem> aLastPage = DrawnItems("StretchBlt");
    ASSERT_EQ(aLastPage.size(), 2u);
    EXPECT_EQ(aLastPage[1].mItem, 61);
    EXPECT_EQ(aLastPage[1].mRect, aCell(1, 2, 1, 40, 31));
}

TEST_F(ItemCombinationViewTest, ActivateMakesGoAndPageButtonsAndEmptiesTheBoxes)
{
    OwnAllBut({});
    Show();
    mView->mFirstBox = 3;
    mView->mResultBox = 5;
    mView->mPage = 2;
    // Deactivating and showing the page again must discard the boxes and page set beforehand.
    mView->Deactivate();
    Show();
    using Button = std::tuple<int, int, int, int, int, bool>;
    std::vector<Button> aButtons;
    for (const Ovra::ButtonWidget* aButton : mView->GetMadeButtons())
        aButtons.emplace_back(aButton->mId, aButton->mX, aButton->mY, aButton->mWidth, aButton->mHeight,
                              aButton->mNoAutoDraw);
    // The test pictures are 4 x 3.
    EXPECT_EQ(aButtons,
              (std::vector<Button>{
                  {39, 786, 587, 4, 3, false}, {10, 90, 460, 4, 3, true}, {20, 30, 460, 4, 3, true}}));
    EXPECT_EQ(std::tie(mView->mFirstBox, mView->mSecondBox, mView->mResultBox, mView->mPage),
              std::make_tuple(-1, -1, -1, 0));

    // Drawn by the page itself, over everything else.
    DrawFrame();
    ASSERT_GE(mScreen.mCalls.size(), 2u);
    // The page draws the right and then the left page picture as its last two calls, so they
    // appear over everything else.
    const ImageCall& aRight = mScreen.mCalls[mScreen.mCalls.size() - 2];
    const ImageCall& aLeft = mScreen.mCalls.back();
    EXPECT_EQ(aRight.mSrcImage, mView->mRightImage);
    EXPECT_EQ(std::make_pair(aRight.mX, aRight.mY), std::make_pair(90.0, 460.0));
    EXPECT_EQ(aLeft.mSrcImage, mView->mLeftImage);
}

TEST_F(ItemCombinationViewTest, PicksFillTheFirstBoxThenReplaceTheSecondAndABoxClickEmptiesAll)
{
    OwnAllBut({});
    Show();
    App().mPlayed.clear();
    struct Step
    {
        int mItem; // picked; -1: click the first box, -2: the second
        int mFirst, mSecond, mResult;
        int mSound;
    };
    const int i4 = GridIndexOf(4), i11 = GridIndexOf(11), i0 = GridIndexOf(0), i55 = GridIndexOf(55);
    const Step aSteps[] = {
        {4, i4, -1, -1, 2},   {11, i4, i11, i55, 2}, {0, i4, i0, -1, 2},   {8, i4, i0, -1, -1},
        {-2, -1, -1, -1, 11}, {11, i11, -1, -1, 2},  {-1, -1, -1, -1, 11},
    };
    for (const Step& s : aSteps)
    {
        SCOPED_TRACE(s.mItem);
        App().mPlayed.clear();
        if (s.mItem == -1)
            mView->MouseUp(1, 170, 565);
        else if (s.mItem == -2)
            mView->MouseUp(1, 447, 480);
        else
            Pick(s.mItem);
        EXPECT_EQ(std::tie(mView->mFirstBox, mView->mSecondBox, mView->mResultBox),
                  std::make_tuple(s.mFirst, s.mSecond, s.mResult));
        EXPECT_EQ(App().mPlayed, s.mSound < 0 ? std::vector<int>{} : std::vector<int>{s.mSound});
        // Every pick shows its item's label, even one that goes into no box; a box click clears
        // it.
        EXPECT_EQ(mView->mShownLabel, s.mItem >= 0 ? s.mItem : -1);
    }
}

TEST_F(ItemCombinationViewTest, GridHitEdgesAndCellTwenty)
{
    OwnAllBut({});
    Show();
    struct Case
    {
        int mPage, x, y;
        int mIndex; // picked, -1 none
        int mLabel;
    };
    // Grid entries 0..7 are items 0..7, 10 item 11, 15 item 16, 20 item 23; from 25 on the
    // entry is the item, not combinable.
    const Case aCases[] = {
        {0, 19, 80, 0, 0},     {0, 449, 100, 4, 4},   {0, 450, 100, 5, 5},   {0, 454, 100, 5, 5},
        {0, 455, 100, -1, -1}, {0, 30, 332, 10, 11},  {0, 30, 333, 15, 16},  {0, 30, 405, 15, 16},
        {0, 30, 406, -1, -1},  {0, 454, 405, 20, 23}, {1, 454, 405, -1, 40}, {0, 170, 479, -1, -1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.mPage << ": " << c.x << ", " << c.y);
        mView->mPage = c.mPage;
        mView->mFirstBox = mView->mSelectedIndex = -1;
        mView->MouseUp(1, c.x, c.y);
        EXPECT_EQ(mView->mSelectedIndex, c.mIndex);
        EXPECT_EQ(mView->mShownLabel, c.mLabel);
    }
    // Cell 20 of the last page is past the grid.
    mView->mPage = 3;
    mView->mFirstBox = -1;
    mView->MouseUp(1, 454, 405);
    EXPECT_EQ(mView->mFirstBox, -1);
    EXPECT_EQ(mView->mShownLabel, -1);
}

TEST_F(ItemCombinationViewTest, MessageLinesFollowTheBoxes)
{
    OwnAllBut({55});
    Show();
    const std::vector<std::string> aBothEmpty = {"Try to put a Item into", "the left blank Box."};
    DrawFrame();
    EXPECT_EQ(MessageLines(), aBothEmpty);
    ASSERT_EQ(mPageFont->mDrawn.size(), 1u);
    // The page number is drawn 1-based, so page 0 shows "1" at (68, 505).
    EXPECT_EQ(std::tie(mPageFont->mDrawn[0].mText, mPageFont->mDrawn[0].mX, mPageFont->mDrawn[0].mY),
              std::make_tuple(std::string("1"), 68, 505));

    struct Case
    {
        std::vector<int> mPicks;
        std::vector<std::string> mLines;
    };
    const Case aCases[] = {
        {{4}, {"Try to put a Item into ", "the other blank Box."}},
        {{4, 4}, {"Sorry, that is not the", "correct item!"}},
        {{4, 11}, {"Left click on the ", "answer box, you can", "unlock the new reward", "item."}},
        {{0, 11}, {"You already have made", "this item."}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mLines.front());
        // Each case begins with a click at (200, 500) on the first box, which empties the boxes.
        mView->MouseUp(1, 200, 500);
        for (int anItem : c.mPicks)
            Pick(anItem);
        DrawFrame();
        EXPECT_EQ(MessageLines(), c.mLines);
    }
}

TEST_F(ItemCombinationViewTest, OwnedResultShowsItsGridEntryAndTheResultBoxChangesNothing)
{
    OwnAllBut({});
    Show();
    Pick(0);
    Pick(11);
    const int n54 = GridIndexOf(54);
    // An owned result is held as its grid index.
    EXPECT_EQ(mView->mResultBox, n54);
    mView->mPage = 0;
    DrawFrame();
    const std::vector<DrawnItem> aBoxes = DrawnItems("Blt");
    const std::vector<DrawnItem> anExpected = {
        {0, {170 + 20, 480 + 27, ITEM_WIDTH, ITEM_HEIGHT}, false},
        {11, {360 + 20, 480 + 27, ITEM_WIDTH, ITEM_HEIGHT}, false},
        {54, {590 + 20, 480 + 27, ITEM_WIDTH, ITEM_HEIGHT}, false},
    };
    EXPECT_EQ(aBoxes, anExpected);

    // Clicking the box of an owned result unlocks nothing, starts no effect and leaves the page as
    // it was.
    mView->MouseUp(1, 687, 565);
    EXPECT_EQ(mView->mResultBox, n54);
    EXPECT_EQ(mView->mGrid.size(), 62u);
    EXPECT_FALSE(mView->mCombineEffect.mActive);
    EXPECT_EQ(mView->mPage, 0);
}

TEST_F(ItemCombinationViewTest, UnlockingAppendsTheResultTurnsToItsPageAndPlaysTheEffect)
{
    // 22 combinable items and 18 others: the result becomes grid entry 40.
    std::vector<int> anOwned;
    for (int i = 0; i < 40; ++i)
        if (i != 55)
            anOwned.push_back(i);
    Own(anOwned);
    Show();
    ASSERT_EQ(mView->mGrid.size(), 40u);
    Pick(4);
    Pick(11);
    // An unowned result is held as 100 plus its item, so item 55 gives 155. It is drawn tinted in
    // the result box.
    EXPECT_EQ(mView->mResultBox, 155);
    DrawFrame();
    const std::vector<DrawnItem> aTinted = DrawnItems("Blt");
    ASSERT_EQ(aTinted.size(), 3u);
    EXPECT_EQ(aTinted[2], (DrawnItem{55, {610, 507, ITEM_WIDTH, ITEM_HEIGHT}, true}));
    EXPECT_TRUE(TheUser().mRewardItems[55].mAvailable) << "nothing unlocked before the result box is clicked";

    // The click on the result box makes item 55 owned and appends it as grid entry 40. The page
    // turns to 40 / 20 = 2 and the effect starts at (14, 75).
    mView->MouseUp(1, 590, 480);
    EXPECT_EQ(mView->mResultBox, 40);
    EXPECT_EQ(GridItems().back(), 55);
    EXPECT_FALSE(TheUser().mRewardItems[55].mAvailable);
    EXPECT_EQ(mView->mPage, 2);
    EXPECT_TRUE(mView->mCombineEffect.mActive);
    EXPECT_EQ(std::make_pair(mView->mCombineEffect.mX, mView->mCombineEffect.mY), std::make_pair(14, 75));

    // A cel every fourth update; the twelfth step ends it on cel 0.
    std::vector<int> aCels;
    for (int aCount = 1; aCount <= 50; ++aCount)
    {
        mApp->mUpdateCount = aCount;
        DrawFrame();
        int aCel = -1;
        for (const ImageCall& aCall : mScreen.CallsOf("Blt"))
            if (aCall.mSrcImage == &mEffectImage)
            {
                EXPECT_EQ(std::make_pair(aCall.mX, aCall.mY), std::make_pair(14.0, 75.0));
                // The effect cels are 10 pixels wide, so the source x divided by 10 is the cel
                // number.
                aCel = aCall.mSrcRect.mX / 10;
            }
        aCels.push_back(aCel);
    }
    std::vector<int> anExpected;
    for (int aCount = 1; aCount <= 50; ++aCount)
        anExpected.push_back(aCount < 48 ? aCount / 4 : aCount == 48 ? 0 : -1);
    EXPECT_EQ(aCels, anExpected);

    // Owned now: the next visit lists it with the others, in item order.
    mView->Deactivate();
    Show();
    // Once the page is rebuilt, item 55 is placed with the other non-combinable items in item
    // order, which still puts it at entry 40.
    EXPECT_EQ(GridIndexOf(55), 40);
}

// The page outlives a profile: a new game or a deleted player replaces it.
TEST_F(ItemCombinationViewTest, ReplacedProfileIsTheOneShownAndUnlocked)
{
    OwnAllBut({});
    Show();
    mView->Deactivate();
    delete mApp->mUser;
    // The old profile is deleted and a new one made in its place. The next Show must read the grid
    // and the unlock from this one.
    mApp->mUser = new User(mApp.get(), &mApp->mImageCache);
    TheUser().mMissionStates[1] = 1;
    Own({4, 11});
    Show();
    EXPECT_EQ(GridItems(), (std::vector<int>{4, 11}));
    Pick(4);
    Pick(11);
    // (600, 500) is inside the result box, so this click unlocks item 55 in the new profile.
    mView->MouseUp(1, 600, 500);
    EXPECT_FALSE(TheUser().mRewardItems[55].mAvailable);
    EXPECT_EQ(GridItems(), (std::vector<int>{4, 11, 55}));
}

TEST_F(ItemCombinationViewTest, LabelOfThePickedItemIsDrawnLargerUntilTheNextClick)
{
    OwnAllBut({});
    Show();
    // Item 8's label picture is Sc009, one past its index.
    EXPECT_EQ(mView->mItemLabels[8]->mFilePath, "Artwork/Sc/Sc009");
    SizedImage aLabel(10, 5);
    mView->mItemLabels[8] = &aLabel;
    Pick(8); // shown, though it cannot go into a box
    EXPECT_EQ(mView->mFirstBox, -1);
    mView->mPage = 0;
    DrawFrame();
    std::vector<ImageCall> aLabels;
    for (const ImageCall& aCall : mScreen.mCalls)
        if (aCall.mSrcImage == &aLabel)
            aLabels.push_back(aCall);
    // At (550, 320) scaled 1.2 about (570, 330).
    ASSERT_EQ(aLabels.size(), 1u);
    // The 10 x 5 label is drawn at (550, 320), scaled by 1.2 about (570, 330). x = 570 - 20 x 1.2
    // = 546 and y = 330 - 10 x 1.2 = 318, giving a size of 12 x 6. The graphics scale is back to 1
    // afterwards.
    EXPECT_EQ(aLabels[0].mRect, Ovra::TRectangle<int>(546, 318, 12, 6));
    EXPECT_EQ(mGraphics->mScaleX, 1.0f);

    // A click that picks nothing hides the label.
    mView->MouseUp(1, 700, 300);
    DrawFrame();
    for (const ImageCall& aCall : mScreen.mCalls)
        EXPECT_NE(aCall.mSrcImage, &aLabel);
}

TEST_F(ItemCombinationViewTest, PageButtonsStopAtTheFirstAndLastPage)
{
    OwnAllBut({});
    Show();
    mView->mSelectedIndex = 3;
    std::vector<int> aPages;
    // Button 10 turns to the next page and 20 to the previous one, stopping at 0 and 3. Each press
    // clears the selection and plays no sound.
    for (int anId : {20, 10, 10, 10, 10, 20, 20, 20, 20})
    {
        mView->mSelectedIndex = 3;
        mView->ButtonClicked(anId);
        aPages.push_back(mView->mPage);
        EXPECT_EQ(mView->mSelectedIndex, -1);
    }
    EXPECT_EQ(aPages, (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0, 0}));
    EXPECT_TRUE(App().mPlayed.empty());
}

TEST_F(ItemCombinationViewTest, GoLeadsToTheBlog)
{
    OwnAllBut({});
    Show();
    // Go sets the stage to phase 1, switches to the blog view and releases the page's buttons,
    // including the go button.
    mView->ButtonClicked(39);
    EXPECT_EQ(mStage->mPhase, 1);
    EXPECT_EQ(mStage->GetCurrentView(), static_cast<ViewManagement::StageView*>(mStage->mBlogView));
    EXPECT_TRUE(mView->GetMadeButtons().empty());
    EXPECT_EQ(mView->mGoButton, nullptr);
}

TEST_F(ItemCombinationViewTest, ClosedSecondMissionShowsFourHintPagesTurnedByGo)
{
    // With the second mission closed, the page shows hint pages instead of message lines.
    TheUser().mMissionStates[1] = 0;
    OwnAllBut({});
    Show();
    ASSERT_TRUE(mView->IsTutorialMode());

    // The grow strip plays once at (630, 50); the how-to-use picture takes its place.
    const std::string aPage1 = "Artwork/tutorial/ItemCombination01";
    DrawFrame();
    std::vector<std::string> aFiles = DrawnFiles();
    ASSERT_EQ(aFiles.size(), 2u);
    EXPECT_EQ(aFiles[0], aPage1);
    EXPECT_EQ(aFiles[1], "grow");
    EXPECT_EQ(mScreen.mCalls[0].mX, 0.0);
    // Centred on (630, 50): 100-pixel cels as high as the menu picture (3 here).
    EXPECT_EQ(std::make_pair(mScreen.mCalls[1].mX, mScreen.mCalls[1].mY), std::make_pair(580.0, 48.0));
    for (int i = 2; i <= 100; ++i)
        DrawFrame();
    EXPECT_EQ(DrawnFiles(), (std::vector<std::string>{aPage1, "grow"}));
    // The 101st frame is the first to show the how-to-use picture, at (600, 50), in place of the
    // strip.
    DrawFrame();
    EXPECT_EQ(DrawnFiles(), (std::vector<std::string>{aPage1, "Artwork/tutorial/howtouse2.png"}));
    EXPECT_EQ(std::make_pair(mScreen.mCalls[1].mX, mScreen.mCalls[1].mY), std::make_pair(600.0, 50.0));
    EXPECT_TRUE(mMessageFont->mDrawn.empty());

    // The page buttons and the grid still take clicks.
    mView->ButtonClicked(10);
    EXPECT_EQ(mView->mPage, 1);
    mView->ButtonClicked(20);
    Pick(4);
    EXPECT_EQ(mView->mFirstBox, GridIndexOf(4));

    for (int aPage = 2; aPage <= 4; ++aPage)
    {
        // Each go press turns to the next hint page while the stage stays in phase 4. The press
        // after page 4 leaves for phase 1.
        mView->ButtonClicked(39);
        DrawFrame();
        EXPECT_EQ(DrawnFiles().front(), "Artwork/tutorial/ItemCombination0" + std::to_string(aPage));
        EXPECT_EQ(mStage->mPhase, 4);
    }
    mView->ButtonClicked(39);
    EXPECT_EQ(mStage->mPhase, 1);

    // The next visit starts the pages again.
    Show();
    EXPECT_EQ(mView->mTutorialPage, 0);
    DrawFrame();
    EXPECT_EQ(DrawnFiles(), (std::vector<std::string>{aPage1, "grow"}));
}
} // namespace
} // namespace ovratest
