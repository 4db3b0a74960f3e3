// The walk over a triangle's rows by the top-left rule, included once inside each
// namespace that needs its own copy (the frame's, and each instruction set's kernels,
// which inline their span drawing into it). Uses the fixed-point helpers of SWTriFrame.inl.
//
// Calls theSpan(pixels, count, values) for every row's span that covers a pixel, values
// being the N interpolants at its first pixel, and leaves theRows at the row after the last.
template <class PIXEL, int N, class SPAN>
void WalkRows(SWTriRows& theRows, int32_t theCount, int32_t theShortX, int32_t theShortSlope, SPAN&& theSpan)
{
    // Kept in locals: stores to the pixels may not change them.
    PIXEL* aRow = static_cast<PIXEL*>(theRows.mRow);
    const uint32_t aPixelsPerRow = theRows.mPixelsPerRow;
    int32_t aLongX = theRows.mLongX;
    const int32_t aLongSlope = theRows.mLongSlope;
    const int32_t aColumnLow = theRows.mColumnLow;
    const int32_t aColumnHigh = theRows.mColumnHigh;
    const bool aLongOnLeft = theRows.mLongOnLeft;
    std::array<uint32_t, N> aLongValues, aLongSteps, aGradients;
    for (int i = 0; i < N; ++i)
    {
        aLongValues[i] = theRows.mLongValues[i];
        aLongSteps[i] = theRows.mLongSteps[i];
        aGradients[i] = theRows.mGradients[i];
    }

    for (int32_t aRowsLeft = theCount; aRowsLeft > 0; --aRowsLeft)
    {
        int32_t aStart = swtri::CeilFixed(aLongOnLeft ? aLongX : theShortX);
        int32_t anEnd = swtri::CeilFixed(aLongOnLeft ? theShortX : aLongX);
        aStart = std::max(aStart, aColumnLow);
        anEnd = std::min(anEnd, aColumnHigh);
        const int32_t aSpan = swtri::Diff(anEnd, aStart) >> 16;
        if (aSpan > 0)
        {
            std::array<uint32_t, N> aValues;
            const int32_t aSpanPrestep = swtri::Diff(aStart, aLongX);
            for (int i = 0; i < N; ++i)
                aValues[i] = aLongValues[i] + static_cast<uint32_t>(swtri::MulShift(
                                                  static_cast<int32_t>(aGradients[i]), aSpanPrestep, 16));
            theSpan(aRow + (aStart >> 16), aSpan, aValues.data());
        }
        aLongX = swtri::Add(aLongX, aLongSlope);
        theShortX = swtri::Add(theShortX, theShortSlope);
        aRow += aPixelsPerRow;
        for (int i = 0; i < N; ++i)
            aLongValues[i] += aLongSteps[i];
    }

    theRows.mRow = aRow;
    theRows.mLongX = aLongX;
    for (int i = 0; i < N; ++i)
        theRows.mLongValues[i] = aLongValues[i];
}
