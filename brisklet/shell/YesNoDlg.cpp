/*
 * The constructor takes the box and button pictures from the image cache under ids counting up
 * from FIRST_IMAGE_ID and places OK and Cancel. Each Draw grows the scale by 0.05 about the point
 * 400,300 and shows the question only at full size. A click on either button reports the answer,
 * then removes the dialog.
 */
#include "brisklet/shell/YesNoDlg.h"

#include "brisklet/shell/DialogButton.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
namespace
{
using ViewManagement::CENTRED;
constexpr int QUESTION_X = 250;
constexpr int QUESTION_WIDTH = 269;
} // namespace

YesNoDlg::YesNoDlg(GameApp* theApp) : mApp(theApp), mScale(0.5f), mCallback(nullptr)
{
    int anId = FIRST_IMAGE_ID;
// The ids follow the order of the lines in YesNoImages.def, so reordering that file changes which
// id each picture gets.
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) FIELD = mApp->mImageCache.GetImage(anId++, PATH);
#include "brisklet/shell/YesNoImages.def"
    mOkButton = AddDialogButton(this, this, BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 261, 233);
    mCancelButton = AddDialogButton(this, this, BUTTON_CANCEL, mCancelImage, mCancelOverImage,
                                    mCancelOverImage, 380, 233);
}

YesNoDlg::~YesNoDlg()
{
    RemoveAllWidgets(true, true);
}

void YesNoDlg::Draw(Graphics* g)
{
    // Starting from 0.5, the box reaches full size after about ten draws.
    if (mScale < 1.0)
        mScale = static_cast<float>(mScale + 0.05);
    g->SetScale(mScale, mScale, 400, 300);
    g->SetFont(mApp->mScriptFont);
    g->DrawImage(mBoxImage, 144, 82);
    if (mScale >= 1.0)
    {
        // With mScale at 1 this gives 175.
        const int y = static_cast<int>((1.0 - mScale) * 175.0 + 175.0);
        const std::string aText = "^AC4062^" + mMessage;
        WriteString(g, aText, QUESTION_X, y, QUESTION_WIDTH, CENTRED, true, 0, static_cast<int>(aText.size()));
    }
    mOkButton->DrawAtOwnPosition(g);
    mCancelButton->DrawAtOwnPosition(g);
    g->SetScale(1, 1, 0, 0);
}

void YesNoDlg::ButtonClicked(int theId)
{
    if (theId != BUTTON_OK && theId != BUTTON_CANCEL)
        return;
    // The callback runs before the dialog leaves the widget manager.
    if (mCallback != nullptr)
        mCallback(mApp, theId == BUTTON_OK);
    if (mParent != nullptr)
        mApp->mWidgetManager->RemoveWidget(this);
}
} // namespace Ovra
