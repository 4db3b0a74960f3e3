#include "brisklet/views/ComicView.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/Stage.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"

namespace ViewManagement
{
namespace
{
constexpr int NEXT_BUTTON_X = 440;
constexpr int NEXT_BUTTON_Y = 520;
constexpr int NEXT_WIDTH = 130;
constexpr int NEXT_HEIGHT = 29;
} // namespace

ComicView::~ComicView()
{
    if (!mImagesLoaded)
        return;
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) delete FIELD;
#include "brisklet/views/ComicViewImages.def"
}

void ComicView::Activate()
{
    // Tried once: a missing picture is reported by the loader once and then draws nothing.
    if (!mImagesLoaded)
    {
        mImagesLoaded = true;
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) FIELD = mApp->GetImage(FILE, true);
#include "brisklet/views/ComicViewImages.def"
    }
    mNextButton = AddButton(NEXT_BUTTON_ID, mNextImage, mNextOverImage, mNextOverImage, NEXT_BUTTON_X, NEXT_BUTTON_Y,
                            NEXT_WIDTH, NEXT_HEIGHT);
}

void ComicView::Deactivate()
{
    // The click that led here may still be running in the button: it goes to the queue.
    RemoveBoardWidgets();
    mNextButton = nullptr;
}

void ComicView::Draw(Ovra::Graphics* g)
{
    g->DrawImage(mBackgroundImage, 0, 0);
}

void ComicView::ButtonClicked(int theId)
{
    if (theId == NEXT_BUTTON_ID && mStage)
        mStage->PlayNextMission();
}
} // namespace ViewManagement
