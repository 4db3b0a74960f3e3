/*
 * Draws the arrow button. It fills a grey face, then draws either a raised bevel (white top and
 * left edges, black and darker grey bottom and right) or, while pressed, one grey outline. Last it
 * draws a four-row triangle that moves one pixel right and down while pressed, so the face looks
 * pushed in.
 */
#include "ovraappframework/widgets/ScrollbuttonWidget.h"

#include "ovraappframework/graphics/Graphics.h"

namespace Ovra
{
namespace
{
const Color FACE_COLOR(212, 212, 212);
const Color INNER_EDGE_COLOR(132, 132, 132);
const Color DISABLED_ARROW_COLOR(132, 132, 132);
} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int theId, ButtonListener* theListener, int theArrowType)
    : ButtonWidget(theId, theListener), mHorizontal(false), mArrowType(theArrowType)
{
}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

void ScrollbuttonWidget::Draw(Graphics* g)
{
    const int w = mWidth;
    const int h = mHeight;

    g->SetColor(FACE_COLOR);
    g->FillRect(0, 0, w, h);

    // A press only shows while the pointer is still over the button and the button is enabled, so
    // dragging off a held button draws it raised again.
    const bool isPressed = mIsDown && mIsOver && !mDisabled;
    const int d = isPressed ? 1 : 0;
    if (!isPressed)
    {
        g->SetColor(Color::White);
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(Color::Black);
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(INNER_EDGE_COLOR);
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }
    else
    {
        g->SetColor(INNER_EDGE_COLOR);
        g->DrawRect(0, 0, w - 1, h - 1);
    }

    g->SetColor(mDisabled ? DISABLED_ARROW_COLOR : Color::Black);
    const bool isHorizontal = mHorizontal || mArrowType == 3 || mArrowType == 4;
    // Rows widen by two, from 1 to 7 pixels. For a 16 by 16 up arrow the rows lie at 6 to 9 and
    // cover column 7, then 6 to 8, 5 to 9 and 4 to 10, with the tip on top.
    for (int i = 0; i < 4; i++)
    {
        if (!isHorizontal)
        {
            const bool isUp = mId == 0 || mArrowType == 1;
            const int x = w / 2 - i - 1 + d;
            const int y = (h - 4) / 2 + (isUp ? i : 3 - i) + d;
            g->FillRect(x, y, 2 * i + 1, 1);
        }
        else
        {
            const bool isLeft = mId == 0 || mArrowType == 3;
            const int x = (w - 4) / 2 + (isLeft ? i : 3 - i) + d;
            const int y = h / 2 - i - 1 + d;
            g->FillRect(x, y, 1, 2 * i + 1);
        }
    }
}
} // namespace Ovra
