/*
 * Loads the tutorial's window pictures once and keeps each in two places: a load-order list that
 * the destructor deletes, and a key map for the floating windows. It draws the shop floor layer by
 * layer over no background. HoverArea is a small rectangle that records mouse-over and press state
 * for a point.
 */
#include "brisklet/views/TutorialView.h"

#include "brisklet/shell/GameApp.h"
#include "ovraappframework/display/DDImage.h"

namespace ViewManagement
{
namespace
{
// Pairs a floating-window key with the picture path loaded for it.
struct WindowImage
{
    int mKey;
    const char* mPath;
};

// In load order; two keys show the same file.
constexpr WindowImage WINDOW_IMAGES[TutorialView::NUM_WINDOW_IMAGES] = {
    {1011, "Image/Window1_1_1"},  {1012, "Image/Window1_1_2"},  {1002, "Image/Window1_2"},
    {1003, "Image/Window1_3"},    {1006, "Image/Window1_6"},    {1008, "Image/Window1_8"},
    {2001, "Image/Window2_1"},    {2002, "Image/Window2_2"},    {2003, "Image/Window2_3"},
    {2004, "Image/Window2_4"},    {2005, "Image/Window2_5"},    {2006, "Image/Window2_5_2"},
    {2007, "Image/Window2_6"},    {2071, "Image/Window2_6_1a"}, {2072, "Image/Window2_6_1a"},
    {2073, "Image/Window2_6_1"},  {3001, "Image/Window3_1"},    {3002, "Image/Window3_2"},
    {3031, "Image/Window3_3_1"},  {3032, "Image/Window3_3_2"},  {3033, "Image/Window3_3_3"},
    {3041, "Image/Window3_4_1"},  {3051, "Image/Window5_1_1"},  {3052, "Image/Window5_1_2"},
    {3053, "Image/Window5_1_3"},  {4021, "Image/Window4_2_1"},  {4031, "Image/Window4_3_1"},
    {4061, "Image/Window4_6_1"},  {4111, "Image/Window4_11_1"}, {4112, "Image/Window4_11_2"},
    {4113, "Image/Window4_11_3"}, {4114, "Image/Window4_11_4"}, {4115, "Image/Window4_11_5"},
    {4116, "Image/Window4_11_6"}, {4117, "Image/Window4_11_7"}, {4118, "Image/Window4_11_8"},
    {4119, "Image/Window4_11_9"},
};
constexpr const char* BACKGROUND_PATH = "Image/bg_uk";
} // namespace

// The centre is computed once here, so later changes to position or size leave it stale; width 40
// at x 10 gives mCenterX 30.
HoverArea::HoverArea(int theWidth, int theHeight, int x, int y, int theKind)
    : mKind(theKind), mWidth(theWidth), mHeight(theHeight), mX(x), mY(y), mCenterX(theWidth / 2 + x),
      mCenterY(theHeight / 2 + y)
{
}

bool HoverArea::Contains(int x, int y) const
{
    // With mX 10 and width 40, x 10 and x 50 fall outside and 11 through 49 inside.
    return x > mX && x < mX + mWidth && y > mY && y < mY + mHeight;
}

bool HoverArea::UpdateHover(int x, int y)
{
    if (Contains(x, y))
    {
        mHover = 1;
        return true;
    }
    // Leaving the area clears hover and any press, so a press begun inside does not survive a move
    // out.
    mHover = 0;
    mPressed = false;
    return false;
}

TutorialView::~TutorialView()
{
    // The map only borrows the pictures, so it is emptied before they are deleted and no key is
    // left pointing at a deleted picture.
    mFloatingWindowImages.clear();
    for (Ovra::Image* anImage : mWindowImages)
        delete anImage;
}

void TutorialView::LoadBackground(Ovra::Image** theBackground)
{
    *theBackground = mApp->GetImage(BACKGROUND_PATH, true);
}

void TutorialView::Activate()
{
    StageView::Activate();
    // The flag stops later activations from loading and pushing the 37 pictures again, while the
    // base activation still runs every time.
    if (mWindowsLoaded)
        return;
    mWindowsLoaded = true;
    for (const WindowImage& aWindow : WINDOW_IMAGES)
    {
        Ovra::Image* anImage = mApp->GetImage(aWindow.mPath, true);
        mWindowImages.push_back(anImage);
        // Each key maps to the picture returned for its own entry, and the list gets one element
        // per entry, 37 in all.
        mFloatingWindowImages[aWindow.mKey] = anImage;
    }
}

void TutorialView::Deactivate()
{
    StageView::Deactivate();
}

void TutorialView::Draw(Ovra::Graphics* g)
{
    // Layers are drawn back to front, so later calls cover earlier ones, and the HUD, wait bars,
    // effects and customer requests end up on top.
    DrawSupplyShelf(g, true);
    DrawBedEquipment(g, 0, 0, 800, 600);
    DrawCages(g, false, false);
    DrawPets(g);
    DrawPetFX(g);
    DrawWaitingArea(g, false);
    DrawCustomers(g);
    DrawCarFX(g);
    DrawKeeper(g);
    DrawPetNeedBubbles(g);
    DrawBedMenus(g);
    DrawCustomerEvents(g);
    DrawHud(g);
    DrawWaitBars(g);
    DrawCustomerEvents(g);
    DrawFX(g);
    DrawCustomerRequests(g);
}
} // namespace ViewManagement
