// The page between days on which the player buys supplies for the six supply stations. Nothing
// is written to the stage or the profile until go; a first visit slides three hint pages in.
#pragma once

#include "brisklet/views/StageView.h"

namespace ViewManagement
{
class PetShopView : public StageView
{
public:
    static constexpr int NUM_ROWS = 6;
    static constexpr int MAX_QUANTITY = 99;
    static constexpr int BACK_BUTTON_ID = 11;
    static constexpr int FIRST_UP_BUTTON_ID = 19;
    static constexpr int FIRST_DOWN_BUTTON_ID = 25;
    static constexpr int GO_BUTTON_ID = 31;

    TutorialWindow mShopTutorialWindows[2];
    Ovra::Image* mGoImage = nullptr; // owned, as every picture but the backdrop
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::Image* mUpImage = nullptr;
    Ovra::Image* mDownImage = nullptr;
    Ovra::Image* mUpOverImage = nullptr;
    Ovra::Image* mDownOverImage = nullptr;
    Ovra::ButtonWidget* mGoButton = nullptr;
    Ovra::ButtonWidget* mUpButtons[NUM_ROWS] = {};
    Ovra::ButtonWidget* mDownButtons[NUM_ROWS] = {};
    Ovra::Image* mPageBackdrop = nullptr; // the image cache's
    Ovra::Image* mBackButtonImage = nullptr;
    Ovra::Image* mBackButtonOverImage = nullptr;
    Ovra::ButtonWidget* mBackButton = nullptr;
    int mUnitPrices[NUM_ROWS] = {85, 85, 85, 90, 90, 90};
    int mTotal = 0;
    int mTutorialStep = 0; // 0 not started, 1..3 a page shown (buttons blocked), 4 done
    int mTutorialAdvance = 0;
    int mQuantities[NUM_ROWS] = {};

    PetShopView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~PetShopView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mPageBackdrop; }
    void MouseUp(int theBtnNum, int x, int y) override;
    void ButtonClicked(int theId) override;

    // Whether the row (0-based) is for sale at the profile's mission.
    bool IsRowOpen(int theRow) const;
    // The price of everything chosen.
    int ComputeTotal() const;
    void UpdateTutorial(Ovra::Graphics* g);

private:
    bool IsPageShown() const { return mTutorialStep >= 1 && mTutorialStep <= 3; }
    void Buy();
};
} // namespace ViewManagement
