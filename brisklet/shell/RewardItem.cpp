/*
 * Fills a reward item's identity and parameters and sets its picture, which must not be null.
 */
#include "brisklet/shell/RewardItem.h"

#include "ovraappframework/foundation/Assert.h"

void RewardItem::Set(int theId, int theKind, int theA, int theB)
{
    mId = theId;
    mKind = theKind;
    mParamA = theA;
    mParamB = theB;
}

void RewardItem::SetImage(Ovra::Image* theImage)
{
    OVRA_ASSERT_TEXT(theImage != nullptr, "img_");
    mImage = theImage;
}
