/*
 * Development dialogs with a plain frame and a caption. DevDialog sizes itself in dialog units
 * plus the caption and frame, and places child widgets in its client area through UnitRect.
 * JumpToTimeDialog takes a line of text from an edit box, storing it and setting mAccepted on Ok
 * or Enter. MarkerListDialog lists lines, each with an integer, and stores the integer of the line
 * that is double-clicked. Both close through End(0), so a caller tells the outcome from mAccepted
 * or mPicked.
 */
#include "ovraappframework/app/DevDialog.h"

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/SysFont.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "ovraappframework/widgets/EditWidget.h"
#include "ovraappframework/widgets/ScrollbarWidget.h"

namespace Ovra
{
namespace
{
constexpr int SCROLLBAR_WIDTH = 16;
constexpr int LIST_MARGIN = 10;
} // namespace

// The caption font is owned here and deleted by the destructor; its height plus 6 gives the
// caption strip.
DevDialog::DevDialog(const std::string& theTitle, int theX, int theY, int theWidth, int theHeight)
    : mTitle(theTitle), mCaptionFont(new SysFont("Tahoma", 8))
{
    mCaptionHeight = mCaptionFont->GetHeight() + 6;
    // The width and height in units cover only the client area, so the frame on both sides and the
    // caption are added; the position is converted without them.
    Resize(UnitsToPixelsX(theX), UnitsToPixelsY(theY), UnitsToPixelsX(theWidth) + 2 * FRAME,
           UnitsToPixelsY(theHeight) + mCaptionHeight + 2 * FRAME);
}

DevDialog::~DevDialog()
{
    delete mCaptionFont;
}

TRectangle<int> DevDialog::GetClientRect() const
{
    return TRectangle<int>(FRAME, FRAME + mCaptionHeight, mWidth - 2 * FRAME,
                           mHeight - mCaptionHeight - 2 * FRAME);
}

TRectangle<int> DevDialog::UnitRect(int theX, int theY, int theWidth, int theHeight) const
{
    TRectangle<int> aClient = GetClientRect();
    // Unit coordinates start at the client area's top-left, below the caption and inside the
    // frame.
    return TRectangle<int>(aClient.mX + UnitsToPixelsX(theX), aClient.mY + UnitsToPixelsY(theY),
                           UnitsToPixelsX(theWidth), UnitsToPixelsY(theHeight));
}

void DevDialog::Draw(Graphics* g)
{
    g->SetColor(Color(64, 64, 64));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(10, 36, 106));
    g->FillRect(FRAME, FRAME, mWidth - 2 * FRAME, mCaptionHeight);
    g->SetFont(mCaptionFont);
    g->SetColor(Color(255, 255, 255));
    // The baseline is 3 px plus the ascent below the caption's top, so the text's top sits 3 px
    // into the strip.
    g->DrawString(mTitle, FRAME + 4, FRAME + 3 + mCaptionFont->GetAscent());
    g->SetColor(Color(212, 208, 200));
    g->FillRect(GetClientRect());
}

JumpToTimeDialog::JumpToTimeDialog() : DevDialog("Jump To Time", 10, 10, 200, 50)
{
    mEdit = new EditWidget(100, this);
    mEdit->mMaxChars = 499;
    mEdit->Resize(UnitRect(5, 5, 190, 15));
    AddWidget(mEdit);
    mOk = new ButtonWidget(1, this);
    mOk->mLabel = "Ok";
    mOk->Resize(UnitRect(30, 25, 60, 15));
    AddWidget(mOk);
    mCancel = new ButtonWidget(2, this);
    mCancel->mLabel = "Cancel";
    mCancel->Resize(UnitRect(100, 25, 60, 15));
    AddWidget(mCancel);
}

JumpToTimeDialog::~JumpToTimeDialog()
{
    for (Widget* aWidget :
         {static_cast<Widget*>(mEdit), static_cast<Widget*>(mOk), static_cast<Widget*>(mCancel)})
    {
        RemoveWidget(aWidget);
        delete aWidget;
    }
}

void JumpToTimeDialog::SetInitialText(const std::string& theText)
{
    mEdit->SetText(theText, true);
    mEdit->mSelectAnchor = 0;
    // Anchor at 0 and cursor at the end select the whole text, so typing replaces it.
    mEdit->mCursorPos = static_cast<int>(mEdit->mText.size());
}

void JumpToTimeDialog::Ok()
{
    mText = mEdit->mText;
    // Only Ok sets mAccepted; Cancel ends without it and leaves mText as it was.
    mAccepted = true;
    End(0);
}

Widget* JumpToTimeDialog::GetFirstFocus()
{
    return mEdit;
}

void JumpToTimeDialog::EditTextEntered(int, const std::string&)
{
    // Enter in the edit box accepts just as Ok does, whatever the text.
    Ok();
}

void JumpToTimeDialog::ButtonClicked(int theId)
{
    // Id 1 is Ok; any other id, Cancel's 2 included, ends without accepting.
    if (theId == 1)
        Ok();
    else
        End(0);
}

MarkerListDialog::MarkerListDialog()
    : DevDialog("Marker List", 10, 10, 200, 200), mListFont(new SysFont("Tahoma", 8))
{
    TRectangle<int> aClient = GetClientRect();
    TRectangle<int> anArea(aClient.mX + LIST_MARGIN, aClient.mY + LIST_MARGIN,
                           aClient.mWidth - 2 * LIST_MARGIN, aClient.mHeight - 2 * LIST_MARGIN);
    // The scrollbar is created with the list as its listener and linked back to it, then placed
    // along the list's right edge. The list is narrowed by the bar's width.
    mList = new ListWidget(100, mListFont, this);
    mScrollbar = new ScrollbarWidget(0, mList);
    mList->mScrollbar = mScrollbar;
    mList->Resize(anArea.mX, anArea.mY, anArea.mWidth - SCROLLBAR_WIDTH, anArea.mHeight);
    mScrollbar->LayoutBar(anArea.mX + anArea.mWidth - SCROLLBAR_WIDTH, anArea.mY, SCROLLBAR_WIDTH,
                          anArea.mHeight);
    // Starts with nothing to scroll; the page size is the number of lines the list fits after its
    // resize.
    mScrollbar->SetMaxValue(0);
    mScrollbar->SetPageSize(mList->mLinesPerPage);
    AddWidget(mList);
    AddWidget(mScrollbar);
}

MarkerListDialog::~MarkerListDialog()
{
    // Both widgets are detached before deletion, and the list font goes last because the list
    // draws with it.
    RemoveWidget(mScrollbar);
    RemoveWidget(mList);
    delete mScrollbar;
    delete mList;
    delete mListFont;
}

void MarkerListDialog::AddItem(const std::string& theLine, int theData)
{
    mList->AddLine(theLine, false);
    // Line i and mItemData[i] stay paired only because both are appended together here.
    mItemData.push_back(theData);
}

Widget* MarkerListDialog::GetFirstFocus()
{
    return mList;
}

void MarkerListDialog::ListClicked(int, int theIdx, int theClickCount)
{
    // Only a double click on a line with data picks; single clicks and out-of-range indexes do
    // nothing.
    if (theClickCount != 2 || theIdx < 0 || theIdx >= static_cast<int>(mItemData.size()))
        return;
    mPicked = mItemData[theIdx];
    End(0);
}
} // namespace Ovra
