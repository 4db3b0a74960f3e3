// The help screen: seven picture pages over a common background, leafed through with previous
// and next or the seven page marks on the background, closed back to the main menu. SetMode
// shows one of two four-page sets instead (item combination, store set-up), pages 0 to 3,
// whose close puts the current stage into that phase.
#pragma once

#include "brisklet/views/GameView.h"

namespace ViewManagement
{
class HelpView : public GameView
{
public:
    enum
    {
        BUTTON_CLOSE = 54,
        BUTTON_PREV = 55,
        BUTTON_NEXT = 56
    };
    enum
    {
        SET_MAIN = 0,
        SET_COMBINATION = 1,
        SET_SETUP = 2
    };
    static constexpr int NUM_PAGES = 7;
    static constexpr int NUM_SET_PAGES = 4;

    int mPage = 1;
    Ovra::Image* mBackgroundImage = nullptr; // all pictures are the image cache's
    Ovra::Image* mOverlayImage = nullptr;
    Ovra::Image* mPageImages[9] = {};
    Ovra::Image* mCombinationPageImages[NUM_SET_PAGES] = {};
    Ovra::Image* mSetupPageImages[NUM_SET_PAGES] = {};
    Ovra::ButtonWidget* mNextButton = nullptr;
    Ovra::ButtonWidget* mPrevButton = nullptr;
    Ovra::ButtonWidget* mCloseButton = nullptr;
    int mHelpSet = SET_MAIN;
    int mPageCount = NUM_PAGES;
    Ovra::Image* mPrevImage = nullptr;
    Ovra::Image* mPrevOverImage = nullptr;
    Ovra::Image* mCloseImage = nullptr;
    Ovra::Image* mCloseOverImage = nullptr;
    Ovra::Image* mNextImage = nullptr;
    Ovra::Image* mNextOverImage = nullptr;

    HelpView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : GameView(theApp, theBoard) {}

    void MouseUp(int theBtnNum, int x, int y) override;
    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void ButtonClicked(int theId) override;

    // SET_MAIN, SET_COMBINATION or SET_SETUP; a set starts at its first page.
    void SetMode(int theSet);
    int FirstPage() const { return mHelpSet == SET_MAIN ? 1 : 0; }
    int LastPage() const { return FirstPage() + mPageCount - 1; }

private:
    void FetchImages();
    // Previous hidden on the first page, next on the last.
    void ShowArrowsForPage();
};
} // namespace ViewManagement
