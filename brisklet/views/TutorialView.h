// A shop-floor screen with the tutorial's window pictures, keyed for the floating windows. It
// draws the floor without its background and animation layers. Nothing in the game makes one.
#pragma once

#include "brisklet/views/StageView.h"

#include <vector>

namespace ViewManagement
{
// A rectangle that tracks whether the mouse is over it.
struct HoverArea
{
    int mKind = 0;
    int mHover = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mX = 0;
    int mY = 0;
    int mCenterX = 0;
    int mCenterY = 0;
    bool mPressed = false;

    HoverArea(int theWidth, int theHeight, int x, int y, int theKind);
    // Strictly inside: the edges are outside.
    bool Contains(int x, int y) const;
    // Outside also drops a press.
    bool UpdateHover(int x, int y);
};

class TutorialView : public StageView
{
public:
    static constexpr int NUM_WINDOW_IMAGES = 37;

    using StageView::StageView;
    // Deletes the window pictures it loaded.
    ~TutorialView() override;

    // The stage view's, then the window pictures, loaded on the first Activate only.
    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    // The shop floor without its background: nothing covers the black.
    Ovra::Image* GetBackdrop() const override { return nullptr; }
    // The caller owns the picture.
    void LoadBackground(Ovra::Image** theBackground) override;

private:
    bool mWindowsLoaded = false;
    std::vector<Ovra::Image*> mWindowImages; // owned, in load order
};
} // namespace ViewManagement
