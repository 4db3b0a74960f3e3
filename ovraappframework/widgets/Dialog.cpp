/*
 * Builds, lays out, draws and drives a message box that can also block its caller. The constructor
 * creates zero, one or two DialogButtons from the button mode and labels them from the global
 * strings. AddedToManager and RemovedFromManager move those buttons into and out of the widget
 * manager along with the dialog, ZOrderChanged keeps them in front of it, and Resize places them
 * along the bottom edge. EnsureFonts creates the fonts through the application host when they are
 * first needed, and both GetPreferredHeight and Draw call it so they share one vertical layout of
 * header, body, footer and button row. A button click stores its id in mResult and forwards it to
 * the listener; WaitForResult runs the application loop until that happens and uses the shared
 * Life record to detect that the dialog was deleted.
 */
#include "ovraappframework/widgets/Dialog.h"

#include "ovraappframework/app/OvraAppBase.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/DialogButton.h"
#include "ovraappframework/widgets/DialogListener.h"
#include "ovraappframework/widgets/WidgetHost.h"
#include "ovraappframework/widgets/WidgetManager.h"

namespace Ovra
{
// Each constructor copies these labels, so changing them affects only dialogs built afterwards.
std::string gDialogYesString = "YES";
std::string gDialogNoString = "NO";
std::string gDialogOkString = "OK";
std::string gDialogCancelString = "CANCEL";

namespace
{
// Indices into the dialog's colour table. SetColor also passes indices 3 and 4 to the buttons as
// their colours 0 and 1.
enum DialogColors
{
    COLOR_HEADER = 0,
    COLOR_LINES = 1,
    COLOR_FOOTER = 2,
    COLOR_BUTTON_TEXT = 3,
    COLOR_BUTTON_TEXT_HILITE = 4,
    COLOR_BKG = 5,
    COLOR_OUTLINE = 6,
};

// The default table when a button image is given; each row holds three components, in DialogColors
// order.
const int DEFAULT_COLORS[7][3] = {{255, 255, 255}, {255, 255, 0},   {255, 255, 255}, {255, 255, 255},
                                  {255, 255, 255}, {80, 80, 80},    {255, 255, 255}};
// Used when the buttons have no image. It differs from DEFAULT_COLORS only in rows 3 and 4, the
// button label colours.
const int DEFAULT_COLORS_PLAIN_BUTTONS[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0},
                                                {0, 0, 0},       {80, 80, 80},  {255, 255, 255}};

// Whom the dialog asks for a font before it is attached: the application.
WidgetHost* FontHost(WidgetManager* theManager)
{
    // The manager's own application is used first and gOvraAppBase is the fallback, so the result
    // is null only when both are null.
    if (theManager != nullptr && theManager->mApp != nullptr)
        return theManager->mApp;
    return gOvraAppBase;
}

// The low bound is checked first, so if theHigh is below theLow, values under theLow give theLow
// and all other values give theHigh.
int Clamp(int theValue, int theLow, int theHigh)
{
    if (theValue < theLow)
        return theLow;
    if (theValue > theHigh)
        return theHigh;
    return theValue;
}
} // namespace

Dialog::Dialog(Image* theComponentImage, Image* theButtonComponentImage, int theId, bool isModal,
               const std::string& theDialogHeader, const std::string& theDialogLines,
               const std::string& theDialogFooter, int theButtonMode)
    : mDialogListener(gOvraAppBase), mComponentImage(theComponentImage), mYesButton(nullptr), mNoButton(nullptr),
      mDialogHeader(theDialogHeader), mDialogFooter(theDialogFooter), mButtonMode(theButtonMode),
      mHeaderFont(nullptr), mLinesFont(nullptr), mTextAlign(0), mExtraLineSpacing(0), mButtonHeight(24),
      mContentInsets(24, 24, 24, 24), mSpaceAfterHeader(10), mDragging(false), mDragMouseX(0), mDragMouseY(0),
      mId(theId), mIsModal(isModal), mResult(DIALOG_NO_RESULT), mButtonHorzSpacing(8), mButtonSideMargin(0),
      mLife(std::make_shared<Life>())
{
    // Modes 1 and 2 get two buttons with ids 1000 and 1001. Mode 3 gets one button labelled with
    // the footer text. Mode 0 and any other value get no buttons, so both pointers stay null.
    if (theButtonMode == BUTTONS_YES_NO || theButtonMode == BUTTONS_OK_CANCEL)
    {
        mYesButton = new DialogButton(theButtonComponentImage, DIALOG_ID_YES, this);
        mNoButton = new DialogButton(theButtonComponentImage, DIALOG_ID_NO, this);
        const bool isYesNo = theButtonMode == BUTTONS_YES_NO;
        mYesButton->mLabel = isYesNo ? gDialogYesString : gDialogOkString;
        mNoButton->mLabel = isYesNo ? gDialogNoString : gDialogCancelString;
    }
    else if (theButtonMode == BUTTONS_FOOTER)
    {
        mYesButton = new DialogButton(theButtonComponentImage, DIALOG_ID_YES, this);
        mYesButton->mLabel = mDialogFooter;
    }

    mDialogLines = theDialogLines;
    // The button row is as tall as the button image; without an image it keeps the default height
    // of 24.
    if (theButtonComponentImage != nullptr)
        mButtonHeight = theButtonComponentImage->GetHeight();

    mHasAlpha = true;
    mHasTransparencies = true;
    mPriority = 1;

    // The second argument is the number of rows in the table.
    SetColors(theButtonComponentImage != nullptr ? DEFAULT_COLORS : DEFAULT_COLORS_PLAIN_BUTTONS, 7);
}

Dialog::~Dialog()
{
    // The record is marked dead and given the last result, so a WaitForResult still on the stack
    // can return that result after this object is gone.
    mLife->mAlive = false;
    mLife->mResult = mResult;
    for (DialogButton* aButton : {mYesButton, mNoButton})
    {
        // A button still standing in the tree would be left dangling there.
        if (aButton != nullptr && aButton->mParent != nullptr)
            aButton->mParent->RemoveWidget(aButton);
        delete aButton;
    }
    // Both fonts are owned here; the setters store duplicates, so deleting them never frees a font
    // the caller passed in.
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::EnsureFonts()
{
    // The host is looked up only when a font is missing. With no host both fonts stay null, and
    // callers then skip the text they would have measured or drawn.
    WidgetHost* aHost = nullptr;
    if (mHeaderFont == nullptr || mLinesFont == nullptr)
        aHost = FontHost(mWidgetManager);
    if (aHost == nullptr)
        return;
    if (mHeaderFont == nullptr)
        mHeaderFont = aHost->CreateSysFont("Arial Unicode MS", 14, 0, false, false, false);
    if (mLinesFont == nullptr)
        mLinesFont = aHost->CreateSysFont("Arial Unicode MS", 12, 0, false, false, false);
}

void Dialog::SetButtonFont(Font* theFont)
{
    // One copy first: theFont may be a button's own, which its SetFont deletes.
    Font* aFont = theFont != nullptr ? theFont->Duplicate() : nullptr;
    if (mYesButton != nullptr)
        mYesButton->SetFont(aFont);
    if (mNoButton != nullptr)
        mNoButton->SetFont(aFont);
    delete aFont;
}

void Dialog::SetHeaderFont(Font* theFont)
{
    // Copied before the old font goes: theFont may be mHeaderFont itself.
    Font* aFont = theFont != nullptr ? theFont->Duplicate() : nullptr;
    // The old font is deleted only after theFont has been duplicated, so passing mHeaderFont
    // itself is fine.
    delete mHeaderFont;
    mHeaderFont = aFont;
    MarkDirty();
}

void Dialog::SetLinesFont(Font* theFont)
{
    Font* aFont = theFont != nullptr ? theFont->Duplicate() : nullptr;
    delete mLinesFont;
    mLinesFont = aFont;
    MarkDirty();
}

// Measures the height that Draw fills at theWidth: the insets, the header, the body wrapped to
// Draw's text width, the footer and the button row. Example: with content insets of 24, zero
// background insets, no text and 24-pixel buttons, the result is 48 + 8 + 24 = 80.
int Dialog::GetPreferredHeight(int theWidth)
{
    EnsureFonts();

    int aHeight = mContentInsets.mTop + mContentInsets.mBottom + mBackgroundInsets.mTop + mBackgroundInsets.mBottom;
    bool needSpace = false;

    if (!mDialogHeader.empty())
    {
        // Draw moves down by the ascent less the padding and then by the height less the ascent,
        // so the total matches this line.
        if (mHeaderFont != nullptr)
            aHeight += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        needSpace = true;
    }

    if (!mDialogLines.empty())
    {
        if (needSpace)
            aHeight += mSpaceAfterHeader;
        if (mLinesFont != nullptr)
        {
            // This Graphics is built on null and is used here only to carry the body font into
            // GetWordWrappedHeight.
            Graphics g(nullptr);
            g.SetFont(mLinesFont);
            // This is the same width Draw gives WriteWordWrapped: the inner width less a 2-pixel
            // margin on each side.
            const int aTextWidth = theWidth - mContentInsets.mLeft - mContentInsets.mRight -
                                   mBackgroundInsets.mLeft - mBackgroundInsets.mRight - 4;
            aHeight += GetWordWrappedHeight(&g, aTextWidth, mDialogLines,
                                            mLinesFont->GetLineSpacing() + mExtraLineSpacing);
        }
        needSpace = true;
    }

    // In footer-button mode the footer text is the button's label, so it takes no line of its own.
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER)
    {
        if (needSpace)
            aHeight += 8;
        if (mHeaderFont != nullptr)
            aHeight += mHeaderFont->GetLineSpacing();
        needSpace = true;
    }

    // mYesButton exists in every mode that has buttons, so its presence stands for the whole
    // button row.
    if (mYesButton != nullptr)
    {
        if (needSpace)
            aHeight += 8;
        // The row takes 8 pixels above the buttons plus the button height.
        aHeight += 8 + mButtonHeight;
    }

    return aHeight;
}

bool Dialog::IsModal()
{
    return mIsModal;
}

int Dialog::WaitForResult(bool autoKill)
{
    // The dialog may be deleted by a step (a handler that kills it): the shared record
    // outlives it and keeps its last result.
    std::shared_ptr<Life> aLife = mLife;
    const int anId = mId;
    OvraAppBase* anApp = gOvraAppBase;
    // Each pass runs one application step. The loop ends when LoopStep returns false, when the
    // dialog has died, when it has left the manager, or when a button has set a result.
    while (anApp != nullptr && anApp->LoopStep(nullptr))
    {
        // aLife is tested first, so after the dialog has been deleted neither mWidgetManager nor
        // mResult is read.
        if (!aLife->mAlive || mWidgetManager == nullptr || mResult != DIALOG_NO_RESULT)
            break;
    }
    // A deleted dialog returns the result its destructor saved, and autoKill is skipped.
    if (!aLife->mAlive)
        return aLife->mResult;
    if (autoKill && anApp != nullptr)
        anApp->KillDialog(anId);
    return mResult;
}

// Whenever the dialog joins a manager, its buttons join that same manager as top-level widgets
// rather than as children.
void Dialog::AddedToManager(WidgetManager* theWidgetManager)
{
    Widget::AddedToManager(theWidgetManager);
    if (mYesButton != nullptr)
        theWidgetManager->AddWidget(mYesButton);
    if (mNoButton != nullptr)
        theWidgetManager->AddWidget(mNoButton);
}

// This mirrors AddedToManager, so the buttons leave the manager together with the dialog.
void Dialog::RemovedFromManager(WidgetManager* theWidgetManager)
{
    Widget::RemovedFromManager(theWidgetManager);
    if (mYesButton != nullptr)
        theWidgetManager->RemoveWidget(mYesButton);
    if (mNoButton != nullptr)
        theWidgetManager->RemoveWidget(mNoButton);
}

void Dialog::ZOrderChanged()
{
    // After any change to the dialog's z-order, each button is put back in front of it; without a
    // manager there is nothing to reorder.
    Widget::ZOrderChanged();
    if (mWidgetManager == nullptr)
        return;
    if (mYesButton != nullptr)
        mWidgetManager->PutInFront(mYesButton, this);
    if (mNoButton != nullptr)
        mWidgetManager->PutInFront(mNoButton, this);
}

void Dialog::SetColor(int theIdx, const Color& theColor)
{
    Widget::SetColor(theIdx, theColor);
    // Only colours 3 and 4 concern the buttons. Colour 3 becomes button colour 0 and colour 4
    // becomes button colour 1, which DialogButton::Draw uses for the label when the mouse is away
    // and when it is over the button.
    if (theIdx != COLOR_BUTTON_TEXT && theIdx != COLOR_BUTTON_TEXT_HILITE)
        return;
    const int aButtonIdx = theIdx == COLOR_BUTTON_TEXT ? 0 : 1;
    if (mYesButton != nullptr)
        mYesButton->SetColor(aButtonIdx, theColor);
    if (mNoButton != nullptr)
        mNoButton->SetColor(aButtonIdx, theColor);
}

void Dialog::Resize(int theX, int theY, int theWidth, int theHeight)
{
    Widget::Resize(theX, theY, theWidth, theHeight);
    // The buttons are placed after the base resize so that they use the new position and size.
    LayoutButtons();
}

void Dialog::LayoutButtons()
{
    // The buttons are siblings in the manager, not children, so their coordinates include the
    // dialog's mX and mY.
    const int anInnerWidth = mWidth - mContentInsets.mLeft - mContentInsets.mRight - mBackgroundInsets.mLeft -
                             mBackgroundInsets.mRight;
    const int aButtonY = mY + mHeight - mContentInsets.mBottom - mBackgroundInsets.mBottom - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr)
    {
        // Two buttons share the inner width less the side margins and the gap. Example: mWidth
        // 300, content insets 24, background insets 0, margin 0 and spacing 8 give an inner width
        // of 252, so each button is (252 − 8) / 2 = 122 wide and the second starts 130 pixels
        // after the first.
        const int aButtonWidth = (anInnerWidth - 2 * mButtonSideMargin - mButtonHorzSpacing) / 2;
        const int aYesX = mX + mBackgroundInsets.mLeft + mContentInsets.mLeft + mButtonSideMargin;
        mYesButton->Resize(aYesX, aButtonY, aButtonWidth, mButtonHeight);
        mNoButton->Resize(aYesX + aButtonWidth + mButtonHorzSpacing, aButtonY, aButtonWidth, mButtonHeight);
    }
    else if (mYesButton != nullptr)
    {
        // A single button spans the whole inner width and ignores mButtonSideMargin.
        mYesButton->Resize(mX + mContentInsets.mLeft + mBackgroundInsets.mLeft, aButtonY, anInnerWidth,
                           mButtonHeight);
    }
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();

    // With an image, the background is one tiled box inside the background insets. Without one, an
    // outline and fill are drawn 12 pixels in from the edges, with strips of Color(0, 0, 0, 128)
    // along the right and bottom margins.
    if (mComponentImage != nullptr)
    {
        g->DrawImageTiledBox(TRectangle<int>(mBackgroundInsets.mLeft, mBackgroundInsets.mTop,
                                             mWidth - mBackgroundInsets.mLeft - mBackgroundInsets.mRight,
                                             mHeight - mBackgroundInsets.mTop - mBackgroundInsets.mBottom),
                             mComponentImage);
    }
    else
    {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColor(COLOR_BKG));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    }

    int y = mContentInsets.mTop + mBackgroundInsets.mTop;

    if (!mDialogHeader.empty() && mHeaderFont != nullptr)
    {
        // WriteCenteredLine is given a baseline, so y first moves down by the ascent less its
        // padding. Afterwards it moves by the rest of the font height plus the header gap.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_HEADER));
        WriteCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }

    if (mLinesFont != nullptr)
    {
        g->SetFont(mLinesFont);
        g->SetColor(GetColor(COLOR_LINES));
        // The body's x position and width match the measurement in GetPreferredHeight, so the
        // wrapping agrees.
        const TRectangle<int> aRect(mBackgroundInsets.mLeft + mContentInsets.mLeft + 2, y,
                                    mWidth - mContentInsets.mLeft - mContentInsets.mRight -
                                        mBackgroundInsets.mLeft - mBackgroundInsets.mRight - 4,
                                    0);
        y += WriteWordWrapped(g, aRect, mDialogLines, mLinesFont->GetLineSpacing() + mExtraLineSpacing, mTextAlign);
    }

    // The footer sits 8 pixels plus one header line below the body, the same amount
    // GetPreferredHeight reserves for it.
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && mHeaderFont != nullptr)
    {
        y += 8 + mHeaderFont->GetLineSpacing();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_FOOTER));
        WriteCenteredLine(g, y, mDialogFooter);
    }
}

void Dialog::MouseDown(int x, int y, int theBtnNum, int theClickCount)
{
    // Only the first click of a series starts a drag. The press point, in dialog coordinates, is
    // kept as the grip offset.
    if (theClickCount == 1)
    {
        WidgetHost* aHost = FontHost(mWidgetManager);
        if (aHost != nullptr)
            aHost->SetCursor(CURSOR_DRAGGING);
        mDragging = true;
        mDragMouseX = x;
        mDragMouseY = y;
    }
    Widget::MouseDown(x, y, theBtnNum, theClickCount);
}

void Dialog::MouseDown(int x, int y, int theClickCount)
{
    Widget::MouseDown(x, y, theClickCount);
}

void Dialog::MouseUp(int x, int y, int theBtnNum, int theClickCount)
{
    // Ending a drag puts back the pointer cursor that was replaced when the press began.
    if (mDragging)
    {
        WidgetHost* aHost = FontHost(mWidgetManager);
        if (aHost != nullptr)
            aHost->SetCursor(CURSOR_POINTER);
        mDragging = false;
    }
    Widget::MouseUp(x, y, theBtnNum, theClickCount);
}

void Dialog::MouseUp(int x, int y, int theClickCount)
{
    Widget::MouseUp(x, y, theClickCount);
}

void Dialog::MouseUp(int x, int y)
{
    Widget::MouseUp(x, y);
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || mWidgetManager == nullptr)
        return;

    // mX + x is the mouse position in manager coordinates; subtracting the grip keeps the same
    // point of the dialog under the mouse.
    int aNewX = mX + x - mDragMouseX;
    int aNewY = mY + y - mDragMouseY;

    // The dialog may stick out at most 8 pixels past any edge of the manager. Example: with a
    // manager 800 wide and a dialog 300 wide, a target x of 560 gives 860 > 808, so x becomes 508.
    if (aNewX < -8)
        aNewX = -8;
    else if (aNewX + mWidth > mWidgetManager->mWidth + 8)
        aNewX = mWidgetManager->mWidth - mWidth + 8;

    if (aNewY < -8)
        aNewY = -8;
    else if (aNewY + mHeight > mWidgetManager->mHeight + 8)
        aNewY = mWidgetManager->mHeight - mHeight + 8;

    // The grip is worked out again against the clamped position and held between 8 and the size
    // less 9. Example: a mouse at 860 over a dialog at 508 gives 352, which is held to 291.
    mDragMouseX = Clamp(mX + x - aNewX, 8, mWidth - 9);
    mDragMouseY = Clamp(mY + y - aNewY, 8, mHeight - 9);

    Move(aNewX, aNewY);
}

void Dialog::ButtonPress(int theId)
{
    // Ids other than 1000 and 1001 are ignored. A press only notifies the listener and leaves
    // mResult unchanged.
    if (theId != DIALOG_ID_YES && theId != DIALOG_ID_NO)
        return;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, theId);
}

void Dialog::ButtonClicked(int theId)
{
    if (theId != DIALOG_ID_YES && theId != DIALOG_ID_NO)
        return;
    // The result is stored before the listener runs. If the listener deletes the dialog, the
    // destructor still passes the result to WaitForResult through the Life record.
    mResult = theId;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonClicked(mId, theId);
}

// Ticks while a button is held down are ignored.
void Dialog::ButtonDownTick(int) {}
} // namespace Ovra
