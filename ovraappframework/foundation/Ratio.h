// An integer fraction kept in lowest terms; aspect ratios of the application and display.
#pragma once

namespace Ovra
{
class Ratio
{
public:
    int mNumerator;
    int mDenominator;

    Ratio();
    Ratio(int theNumerator, int theDenominator);

    // A denominator of 0 has no meaning as a ratio and stores 0/1.
    void Set(int theNumerator, int theDenominator);
    bool operator<(const Ratio& theOther) const;
};

// theNumber scaled by the ratio, truncated toward zero.
int operator*(int theNumber, const Ratio& theRatio);
} // namespace Ovra
