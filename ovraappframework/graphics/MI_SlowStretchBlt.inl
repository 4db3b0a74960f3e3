// The filtered stretch body, included once per kind of source. The includer defines
// MI_SLOW_STRETCH_NAME (the function made here) and MI_SRC_PIXEL (the element type of the
// source's pixel array), and has StretchGeometry, StretchTablesFor and RowPixels (a row as
// 0xAARRGGBB pixels) in scope.
//
// Two passes through accumulators of blue, green, red and alpha: source rows into
// horizontal rows (weights out of 257), then those rows into each destination row's sums
// (weights out of 256); each destination pixel takes the sums shifted right by 16. The
// sums are modulo 2^32, so neither pass needs a whole buffer: a destination row is made
// from the few horizontal rows it reads, made on demand, and blended out at once.
// isOntoClear: the destination area is taken as all 0 and every pixel of it is written.

static void MI_SLOW_STRETCH_NAME(uint32_t* theDestBits, int theDestImageWidth,
                                 const Ovra::TRectangle<int>& theDestRect, const MI_SRC_PIXEL* thePixels,
                                 const uint32_t* theColorTable, int theSrcImageWidth, int theSrcImageHeight,
                                 const Ovra::TRectangle<double>& theSrcRect,
                                 const Ovra::StretchSpanFuncs& theSpans, bool isOntoClear)
{
    const int aDestWidth = theDestRect.mWidth;
    const int aDestHeight = theDestRect.mHeight;
    if (aDestWidth <= 0 || aDestHeight <= 0)
        return;
    StretchTables& t = StretchTablesFor({theSrcRect.mX, theSrcRect.mY, theSrcRect.mWidth, theSrcRect.mHeight,
                                         theSrcImageWidth, theSrcImageHeight, aDestWidth, aDestHeight});
    auto aDestRow = [&](int theRow)
    {
        return theDestBits + static_cast<ptrdiff_t>(theDestRect.mY + theRow) * theDestImageWidth +
               theDestRect.mX;
    };
    if (t.mSpanWidth < 1 || t.mSpanHeight < 1)
    {
        for (int r = 0; isOntoClear && r < aDestHeight; r++)
            std::fill_n(aDestRow(r), aDestWidth, 0u);
        return;
    }
    const int sw = t.mSpanWidth;
    const bool isNarrow = t.mIsNarrow;
    const bool isInterpolating = t.mIsInterpolating;
    const StretchTap* aColumns = t.mColumns.data();
    const int aColumnCount = static_cast<int>(t.mColumns.size());
    const StretchShare* aShares = t.mShares.data();
    const size_t aShareCount = t.mShares.size();

    // Horizontal rows on demand, the last two kept: the rows a destination row reads start
    // at or after those of the row before, so each is made about once.
    const int aBufferWidth = aDestWidth + 4;
    const size_t aRowSize = static_cast<size_t>(aBufferWidth) * 4;
    const MI_SRC_PIXEL* aFirstRow = thePixels + static_cast<ptrdiff_t>(t.mY0) * theSrcImageWidth + t.mX0;
    int aHorzSource[2] = {-1, -1};
    int aLastUsed = 0;
    auto aHorzRow = [&](int theSource) -> const void*
    {
        int k = aHorzSource[0] == theSource ? 0 : aHorzSource[1] == theSource ? 1 : -1;
        if (k < 0)
        {
            k = 1 - aLastUsed;
            const uint32_t* aPixels =
                RowPixels(aFirstRow + static_cast<ptrdiff_t>(theSource) * theSrcImageWidth, theColorTable, sw,
                          t.mRowPixels);
            if (isNarrow)
                theSpans.mInterpolateColumns16(t.mNarrowRows.data() + k * aRowSize, aPixels,
                                               t.mNarrowSources.data(), t.mNarrowWeights.data(), aDestWidth);
            else if (isInterpolating)
                // Column c + 1 from tap c alone: nothing to clear first.
                theSpans.mInterpolateColumns(t.mHorzRows.data() + k * aRowSize + 4, aPixels, aColumns,
                                             aDestWidth);
            else
            {
                uint32_t* aSums = t.mHorzRows.data() + k * aRowSize;
                std::fill_n(aSums, aRowSize, 0u);
                theSpans.mAccumulateColumns(aSums, aBufferWidth, aPixels, aColumns, aColumnCount);
            }
            aHorzSource[k] = theSource;
        }
        aLastUsed = k;
        // Column 0 is never read; the narrow rows start at column 1.
        if (isNarrow)
            return t.mNarrowRows.data() + k * aRowSize;
        return t.mHorzRows.data() + k * aRowSize + 4;
    };
    auto aWide = [](const void* theRow) { return static_cast<const uint32_t*>(theRow); };
    auto aNarrow = [](const void* theRow) { return static_cast<const int16_t*>(theRow); };

    // Out, row by row: blended with the sample's own alpha.
    const uint32_t* aDestEnd =
        theDestBits + static_cast<ptrdiff_t>(theDestImageWidth) * (theDestRect.mY + aDestHeight - 1) +
        theDestRect.mX + aDestWidth;
    size_t aShare = 0;
    for (int r = 0; r < aDestHeight; r++)
    {
        uint32_t* aDestPixels = aDestRow(r);
        OVRA_ASSERT_TEXT(aDestPixels + aDestWidth <= aDestEnd, "aDestPixels < aDestEnd");
        const size_t aFirst = aShare;
        while (aShare < aShareCount && aShares[aShare].mRow == r + 1)
            aShare++;
        const size_t aCount = aShare - aFirst;
        // The narrow store onto a clear row writes it whole.
        const bool isStoredWhole = isOntoClear && isNarrow && aCount >= 1 && aCount <= 2;
        if (isOntoClear && !isStoredWhole)
            std::fill_n(aDestPixels, aDestWidth, 0u);
        if (aCount == 0)
            continue; // all sums 0: the pixels are left
        if (aCount <= 2)
        {
            // One share is a second of weight 0.
            const StretchShare& aTop = aShares[aFirst];
            const void* aTopSums = aHorzRow(aTop.mSource);
            const void* aBottomSums = aCount == 1 ? aTopSums : aHorzRow(aShares[aFirst + 1].mSource);
            const uint32_t aBottomWeight = aCount == 1 ? 0 : aShares[aFirst + 1].mWeight;
            if (isStoredWhole)
                theSpans.mStoreRows16OntoClear(aDestPixels, aNarrow(aTopSums), aTop.mWeight,
                                               aNarrow(aBottomSums), aBottomWeight, aDestWidth);
            else if (isNarrow)
                theSpans.mStoreRows16(aDestPixels, aNarrow(aTopSums), aTop.mWeight, aNarrow(aBottomSums),
                                      aBottomWeight, aDestWidth);
            else
                theSpans.mStoreRows(aDestPixels, aWide(aTopSums), aTop.mWeight, aWide(aBottomSums),
                                    aBottomWeight, aDestWidth);
            continue;
        }
        t.mVertRow.assign(static_cast<size_t>(aDestWidth) * 4, 0u);
        for (size_t i = aFirst; i < aShare; i++)
            theSpans.mAddWeightedRow(t.mVertRow.data(), aWide(aHorzRow(aShares[i].mSource)), aDestWidth * 4,
                                     aShares[i].mWeight);
        theSpans.mStoreSums(aDestPixels, t.mVertRow.data(), aDestWidth);
    }
}
