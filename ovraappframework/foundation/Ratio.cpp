#include "ovraappframework/foundation/Ratio.h"

#include <cstdint>

namespace Ovra
{
Ratio::Ratio() : mNumerator(1), mDenominator(1) {}

Ratio::Ratio(int theNumerator, int theDenominator)
{
    Set(theNumerator, theDenominator);
}

void Ratio::Set(int theNumerator, int theDenominator)
{
    if (theDenominator == 0)
    {
        mNumerator = 0;
        mDenominator = 1;
        return;
    }
    // Signs kept, so the divisor may be negative and the signs move between the terms.
    int aDivisor = theNumerator;
    int aNext = theDenominator;
    while (aNext != 0)
    {
        int aRemainder = aDivisor % aNext;
        aDivisor = aNext;
        aNext = aRemainder;
    }
    mNumerator = theNumerator / aDivisor;
    mDenominator = theDenominator / aDivisor;
}

bool Ratio::operator<(const Ratio& theOther) const
{
    // Products in 64 bits so that large terms cannot overflow.
    int64_t aLeft = int64_t(mNumerator) * theOther.mDenominator / mDenominator;
    if (aLeft < theOther.mNumerator)
        return true;
    int64_t aRight = int64_t(theOther.mNumerator) * mDenominator / theOther.mDenominator;
    return mNumerator < aRight;
}

int operator*(int theNumber, const Ratio& theRatio)
{
    return static_cast<int>(int64_t(theNumber) * theRatio.mNumerator / theRatio.mDenominator);
}
} // namespace Ovra
