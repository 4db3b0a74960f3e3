/*
 * Places and sizes a widget against a reference widget. Each set flag bit rewrites one of four
 * working values (left, top, width, height), which start as the widget's current rectangle. The
 * result is applied by a single Resize at the end.
 */
#include "ovraappframework/widgets/Widget.h"

namespace Ovra
{
void Widget::Layout(int theFlags, Widget* theRefWidget, int theLeftAdjust, int theTopAdjust,
                    int theWidthAdjust, int theHeightAdjust)
{
    // A null reference leaves the widget where it is, and Resize is not called.
    if (theRefWidget == nullptr)
        return;

    // A parent's rectangle is already the origin of this widget's coordinates.
    const bool isParent = theRefWidget == mParent;
    // Any reference other than the parent has its Left and Top used unchanged, as coordinates in
    // the same space as mX and mY.
    const int aRefLeft = isParent ? 0 : theRefWidget->Left();
    const int aRefTop = isParent ? 0 : theRefWidget->Top();
    const int aRefWidth = theRefWidget->Width();
    const int aRefHeight = theRefWidget->Height();
    const int aRefRight = aRefLeft + aRefWidth;
    const int aRefBottom = aRefTop + aRefHeight;

    int aLeft = mX;
    int aTop = mY;
    int aWidth = mWidth;
    int aHeight = mHeight;

    // Ascending bits: sizes before the placements that use them, placements before
    // growing and centring.
    for (int aBit = 0x1; aBit <= LAYOUT_CENTER_Y; aBit <<= 1)
    {
        if ((theFlags & aBit) == 0)
            continue;
        switch (aBit)
        {
        case LAYOUT_MATCH_WIDTH:
            aWidth = aRefWidth + theWidthAdjust;
            break;
        case LAYOUT_MATCH_HEIGHT:
            aHeight = aRefHeight + theHeightAdjust;
            break;
        case LAYOUT_SET_X:
            aLeft = theLeftAdjust;
            break;
        case LAYOUT_SET_Y:
            aTop = theTopAdjust;
            break;
        case LAYOUT_SET_WIDTH:
            aWidth = theWidthAdjust;
            break;
        case LAYOUT_SET_HEIGHT:
            aHeight = theHeightAdjust;
            break;
        case LAYOUT_ABOVE:
            // Uses the height in effect when this bit is reached, so a height matched or set by an
            // earlier bit counts. Example: reference top 100, height 30 and adjust -5 give a top
            // of 65.
            aTop = aRefTop - aHeight + theTopAdjust;
            break;
        case LAYOUT_BELOW:
            aTop = aRefBottom + theTopAdjust;
            break;
        case LAYOUT_RIGHT_OF:
            aLeft = aRefRight + theLeftAdjust;
            break;
        case LAYOUT_LEFT_OF:
            aLeft = aRefLeft - aWidth + theLeftAdjust;
            break;
        case LAYOUT_ALIGN_LEFT:
            aLeft = aRefLeft + theLeftAdjust;
            break;
        case LAYOUT_ALIGN_RIGHT:
            aLeft = aRefRight - aWidth + theLeftAdjust;
            break;
        case LAYOUT_ALIGN_TOP:
            aTop = aRefTop + theTopAdjust;
            break;
        case LAYOUT_ALIGN_BOTTOM:
            aTop = aRefBottom - aHeight + theTopAdjust;
            break;
        case LAYOUT_GROW_TO_REF_RIGHT:
            // Grows from the left already chosen. Example: reference right 200, left 50 and adjust
            // -10 give a width of 140.
            aWidth = aRefRight - aLeft + theWidthAdjust;
            break;
        case LAYOUT_GROW_TO_REF_LEFT:
            aWidth = aRefLeft - aLeft + theWidthAdjust;
            break;
        case LAYOUT_GROW_TO_REF_TOP:
            aHeight = aRefTop - aTop + theHeightAdjust;
            break;
        case LAYOUT_GROW_TO_REF_BOTTOM:
            aHeight = aRefBottom - aTop + theHeightAdjust;
            break;
        case LAYOUT_CENTER_X:
            // Integer division truncates toward zero. Example: reference left 10, reference width
            // 101 and own width 40 give 61 / 2 + 10 = 40. A widget wider than the reference
            // follows the same rule: (30 - 40) / 2 = -5.
            aLeft = (aRefWidth - aWidth) / 2 + aRefLeft + theLeftAdjust;
            break;
        case LAYOUT_CENTER_Y:
            aTop = (aRefHeight - aHeight) / 2 + aRefTop + theTopAdjust;
            break;
        default:
            break;
        }
    }

    // Resize gets all four values, even when no bit changed any of them.
    Resize(aLeft, aTop, aWidth, aHeight);
}
} // namespace Ovra
