/*
 * Draws the button's label centred in the widget, in the hover colour or the normal colour, with
 * underline rows beneath it. When the pointer enters or leaves, the whole widget is repainted.
 */
#include "ovraappframework/widgets/HyperlinkWidget.h"

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"

namespace Ovra
{
HyperlinkWidget::HyperlinkWidget(int theId, ButtonListener* theButtonListener)
    : ButtonWidget(theId, theButtonListener), mColor(255, 255, 255), mOverColor(255, 255, 255),
      mUnderlineSize(1), mUnderlineOffset(3)
{
    mWantsHandCursor = true;
}

HyperlinkWidget::~HyperlinkWidget() = default;

void HyperlinkWidget::Draw(Graphics* g)
{
    if (mFont == nullptr)
        mFont = CreateDefaultFont();
    if (mFont == nullptr)
        return;

    const int aWidth = mFont->StringWidth(mLabel);
    const int aLabelX = (mWidth - aWidth) / 2;
    // The baseline sits halfway between the ascent and the widget height, less one. For example,
    // ascent 12 and height 20 give y 15.
    const int aLabelY = (mFont->GetAscent() + mHeight) / 2 - 1;

    g->SetColor(mIsOver ? mOverColor : mColor);
    g->SetFont(mFont);
    g->DrawString(mLabel, aLabelX, aLabelY);
    // Each underline row is one pixel high and as wide as the label. The first row starts
    // mUnderlineOffset rows below the baseline.
    for (int i = 0; i < mUnderlineSize; i++)
        g->FillRect(aLabelX, aLabelY + mUnderlineOffset + i, aWidth, 1);
}

void HyperlinkWidget::MouseEnter()
{
    ButtonWidget::MouseEnter();
    MarkDirtyFull();
}

void HyperlinkWidget::MouseLeave()
{
    ButtonWidget::MouseLeave();
    MarkDirtyFull();
}
} // namespace Ovra
