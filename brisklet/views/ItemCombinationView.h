// The item combination page: the player puts two owned reward items into two boxes; when the
// combination table names a result for the pair it shows in a third box, and a click on that box
// unlocks the result for the profile. While the profile's second mission is closed the page only
// shows four hint pictures, turned by go.
#pragma once

#include "brisklet/shell/User.h"
#include "brisklet/views/DCapAnim.h"
#include "brisklet/views/DCapAnimManager.h"
#include "brisklet/views/StageView.h"

#include <array>
#include <vector>

class RewardItem;

namespace Ovra
{
class Font;
}

namespace ViewManagement
{
// One reward item as the grid shows it.
struct Shop_Item
{
    float mScale = 0.9f;
    bool mCombinable = false;
    RewardItem* mItem = nullptr; // the profile's
};

// The unlock burst: a one-row strip played once over the new item's cell.
struct CombineEffect
{
    bool mActive;
    int mX; // top-left on the screen
    int mY;
    int mFrame;
    float mFrameTime; // seconds per cel
    Ovra::Image* mImage;

    CombineEffect(float theFrameTime, Ovra::Image* theImage)
        : mActive(false), mX(0), mY(0), mFrame(0), mFrameTime(theFrameTime), mImage(theImage)
    {
    }
};

class ItemCombinationView : public StageView
{
public:
    static constexpr int TABLE_SIZE = 27;
    static constexpr int NUM_TUTORIAL_PAGES = 4;
    static constexpr int NUM_PAGES = 4;
    static constexpr int RIGHT_BUTTON_ID = 10;
    static constexpr int LEFT_BUTTON_ID = 20;
    static constexpr int GO_BUTTON_ID = 39;
    // mResultBox from here up: item (mResultBox - NOT_OWNED_RESULT), not owned yet.
    static constexpr int NOT_OWNED_RESULT = 100;

    using CombinationTable = std::array<std::array<int, TABLE_SIZE>, TABLE_SIZE>;

    Shop_Item mShopItems[::User::NUM_REWARD_ITEMS];
    Ovra::Image* mItemLabels[::User::NUM_REWARD_ITEMS] = {};
    std::vector<Shop_Item*> mGrid; // grid order
    Ovra::Image* mPageBackground = nullptr;
    Ovra::Font* mPageFont = nullptr;
    Ovra::Image* mGoImage = nullptr;
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::Image* mSelectMarkImage = nullptr;
    Ovra::ButtonWidget* mGoButton = nullptr;
    Ovra::Image* mRightImage = nullptr;
    Ovra::Image* mRightOverImage = nullptr;
    Ovra::Image* mLeftImage = nullptr;
    Ovra::Image* mLeftOverImage = nullptr;
    Ovra::ButtonWidget* mRightButton = nullptr;
    Ovra::ButtonWidget* mLeftButton = nullptr;
    int mPage = 0;
    int mSelectedIndex = -1; // grid index
    int mFirstBox = -1;      // grid index, -1 empty
    int mSecondBox = -1;
    int mResultBox = -1; // -1 none; a grid index; or NOT_OWNED_RESULT + item
    int mShownLabel = -1;
    Ovra::Image* mTutorialPages[NUM_TUTORIAL_PAGES] = {};
    Ovra::Image* mHowToUseImage = nullptr;
    int mTutorialPage = 0;
    CombineEffect mCombineEffect;
    DCapAnimManager mCombAnims;
    DCapAnim mGrowAnimTemplate;

    // Every picture is the image cache's.
    ItemCombinationView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~ItemCombinationView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override;
    void ButtonClicked(int theId) override;
    void MouseUp(int theBtnNum, int x, int y) override;
    void MouseDown(int, int, int) override {}
    void MouseDrag(int, int) override {}
    void ButtonMouseEnter(int) override {}

    // The result item of the two boxes' items; -1 when a box is empty or the pair has none.
    int LookUpCombination() const;
    // Shows theItem in the result box; with theUnlock an item not owned yet joins the grid and
    // the profile.
    void TakeResult(int theItem, bool theUnlock);
    bool IsTutorialMode() const;

    // Row: the first item's table index, column: the second's (items 31 and 37 use 25 and 26).
    // 0: no result. Symmetric.
    static const CombinationTable& GetCombinationTable();
    // The table index of an item; -1 for an item without one.
    static int TableIndexOf(int theItem);

private:
    void DrawTutorial(Ovra::Graphics* g);
    void DrawGrid(Ovra::Graphics* g);
    void DrawBoxes(Ovra::Graphics* g);
    void DrawMessage(Ovra::Graphics* g);
    void DrawCombineEffect(Ovra::Graphics* g);
    void PickGridItem(int x, int y);
    // The item of a grid index; null outside the grid.
    RewardItem* GridItem(int theIndex) const;
};
} // namespace ViewManagement
