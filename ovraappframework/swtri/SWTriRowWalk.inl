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

// The rows of a quad drawn as two triangles whose long edges lie on the left, walked
// together: on every row theLeft's span comes before theRight's (or meets or crosses it).
// Two spans that meet and carry on one another's values (the same gradients, and
// theRight's first values those that theLeft's would reach there) go out as one span of
// theLeft's. Calls theSpan(pixels, count, values, right), right telling whose gradients
// the span steps by, and leaves theLeft and theRight at the row after the last.
template <class PIXEL, int N, class SPAN>
void WalkQuadRows(SWTriRows& theLeft, SWTriRows& theRight, bool theSameGradients, int32_t theCount,
                  int32_t theLeftShortX, int32_t theLeftShortSlope, int32_t theRightShortX,
                  int32_t theRightShortSlope, SPAN&& theSpan)
{
    PIXEL* aRow = static_cast<PIXEL*>(theLeft.mRow);
    const uint32_t aPixelsPerRow = theLeft.mPixelsPerRow;
    int32_t aLeftX = theLeft.mLongX, aRightX = theRight.mLongX;
    const int32_t aLeftSlope = theLeft.mLongSlope, aRightSlope = theRight.mLongSlope;
    const int32_t aLeftLow = theLeft.mColumnLow, aLeftHigh = theLeft.mColumnHigh;
    const int32_t aRightLow = theRight.mColumnLow, aRightHigh = theRight.mColumnHigh;
    std::array<uint32_t, N> aLeftValues, aLeftSteps, aLeftGradients;
    std::array<uint32_t, N> aRightValues, aRightSteps, aRightGradients;
    for (int i = 0; i < N; ++i)
    {
        aLeftValues[i] = theLeft.mLongValues[i];
        aLeftSteps[i] = theLeft.mLongSteps[i];
        aLeftGradients[i] = theLeft.mGradients[i];
        aRightValues[i] = theRight.mLongValues[i];
        aRightSteps[i] = theRight.mLongSteps[i];
        aRightGradients[i] = theRight.mGradients[i];
    }

    // The rows' pixels are asked for ahead of their drawing, the first rows' at once: a quad
    // seldom lies in the cache, and its rows are too short for the processor's own fetching
    // to learn their stride in time.
    constexpr int32_t AHEAD = 2;
    auto aFetch = [&](int32_t theRow, int32_t theFirst, int32_t theEnd)
    {
        const char* aFirst = reinterpret_cast<const char*>(aRow + theRow * aPixelsPerRow + theFirst);
        const char* aLast = reinterpret_cast<const char*>(aRow + theRow * aPixelsPerRow + theEnd) - 1;
        for (; aFirst < aLast + 64; aFirst += 64)
            __builtin_prefetch(aFirst, 1);
    };
    const int32_t aQuadFirst = std::max(swtri::CeilFixed(aLeftX), aLeftLow) >> 16;
    const int32_t aQuadEnd = std::max(std::min(swtri::CeilFixed(theRightShortX), aRightHigh) >> 16, aQuadFirst);
    // Small quads' rows are asked for too late to gain.
    const bool aFetches = theCount > 4 * AHEAD;
    for (int32_t r = 0; aFetches && r < AHEAD; ++r)
        aFetch(r, aQuadFirst, aQuadEnd);

    for (int32_t aRowsLeft = theCount; aRowsLeft > 0; --aRowsLeft)
    {
        if (aFetches && aRowsLeft > AHEAD)
            aFetch(AHEAD, aQuadFirst, aQuadEnd);
        const int32_t aStart = std::max(swtri::CeilFixed(aLeftX), aLeftLow);
        const int32_t anEnd = std::min(swtri::CeilFixed(theLeftShortX), aLeftHigh);
        const int32_t aSpan = swtri::Diff(anEnd, aStart) >> 16;
        const int32_t aRightStart = std::max(swtri::CeilFixed(aRightX), aRightLow);
        const int32_t aRightEnd = std::min(swtri::CeilFixed(theRightShortX), aRightHigh);
        const int32_t aRightSpan = swtri::Diff(aRightEnd, aRightStart) >> 16;
        std::array<uint32_t, N> aValues, aRightFirst;
        const int32_t aPrestep = swtri::Diff(aStart, aLeftX);
        const int32_t aRightPrestep = swtri::Diff(aRightStart, aRightX);
        bool aJoined = theSameGradients && aSpan > 0 && aRightSpan > 0 && anEnd == aRightStart;
        for (int i = 0; i < N; ++i)
        {
            aValues[i] =
                aLeftValues[i] +
                static_cast<uint32_t>(swtri::MulShift(static_cast<int32_t>(aLeftGradients[i]), aPrestep, 16));
            aRightFirst[i] = aRightValues[i] +
                             static_cast<uint32_t>(swtri::MulShift(static_cast<int32_t>(aRightGradients[i]),
                                                                   aRightPrestep, 16));
            aJoined &= aRightFirst[i] == aValues[i] + static_cast<uint32_t>(aSpan) * aLeftGradients[i];
        }
        if (aJoined)
            theSpan(aRow + (aStart >> 16), aSpan + aRightSpan, aValues.data(), false);
        else
        {
            if (aSpan > 0)
                theSpan(aRow + (aStart >> 16), aSpan, aValues.data(), false);
            if (aRightSpan > 0)
                theSpan(aRow + (aRightStart >> 16), aRightSpan, aRightFirst.data(), true);
        }
        aLeftX = swtri::Add(aLeftX, aLeftSlope);
        aRightX = swtri::Add(aRightX, aRightSlope);
        theLeftShortX = swtri::Add(theLeftShortX, theLeftShortSlope);
        theRightShortX = swtri::Add(theRightShortX, theRightShortSlope);
        aRow += aPixelsPerRow;
        for (int i = 0; i < N; ++i)
        {
            aLeftValues[i] += aLeftSteps[i];
            aRightValues[i] += aRightSteps[i];
        }
    }

    theLeft.mRow = aRow;
    theRight.mRow = aRow;
    theLeft.mLongX = aLeftX;
    theRight.mLongX = aRightX;
    for (int i = 0; i < N; ++i)
    {
        theLeft.mLongValues[i] = aLeftValues[i];
        theRight.mLongValues[i] = aRightValues[i];
    }
}
