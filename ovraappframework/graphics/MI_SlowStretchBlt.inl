// The filtered stretch body, included once per kind of source. The includer defines
// MI_SLOW_STRETCH_NAME (the function made here) and MI_SRC_PIXEL (the element type of the
// source's pixel array), and has SafeInt, StretchTap, StretchShare and RowPixels (a row as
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
    const double aSrcX = theSrcRect.mX;
    const double aSrcY = theSrcRect.mY;
    const double aSrcWidth = theSrcRect.mWidth;
    const double aSrcHeight = theSrcRect.mHeight;

    // The source pixels the area touches, kept inside the image.
    const double aFloorX = std::floor(aSrcX);
    const double aFloorY = std::floor(aSrcY);
    int x0 = SafeInt(aFloorX, 0, theSrcImageWidth);
    int y0 = SafeInt(aFloorY, 0, theSrcImageHeight);
    const int sw =
        std::min(SafeInt(std::ceil(aSrcX - aFloorX + aSrcWidth), 0, theSrcImageWidth), theSrcImageWidth - x0);
    const int sh = std::min(SafeInt(std::ceil(aSrcY - aFloorY + aSrcHeight), 0, theSrcImageHeight),
                            theSrcImageHeight - y0);
    auto aDestRow = [&](int theRow)
    {
        return theDestBits + static_cast<ptrdiff_t>(theDestRect.mY + theRow) * theDestImageWidth +
               theDestRect.mX;
    };
    if (sw < 1 || sh < 1)
    {
        for (int r = 0; isOntoClear && r < aDestHeight; r++)
            std::fill_n(aDestRow(r), aDestWidth, 0u);
        return;
    }

    const int aBufferWidth = aDestWidth + 4;
    const int aBufferHeight = aDestHeight + 4;

    // Horizontal pass: each source column's share of the buffer columns, set up once.
    std::vector<StretchTap> aColumns;
    if (aDestWidth <= aSrcWidth)
    {
        const double aScale = aDestWidth / aSrcWidth;
        const double aBase = (x0 - aSrcX) * aScale + 1.0;
        for (int i = 0; i < sw; i++)
        {
            const double d0 = i * aScale + aBase;
            const double d1 = d0 + aScale;
            const int c0 = SafeInt(d0, -1, aBufferWidth);
            const int c1 = SafeInt(d1, -1, aBufferWidth);
            if (c0 == c1)
                aColumns.push_back({i, c0, static_cast<uint32_t>(257 * aScale), i, -1, 0});
            else
                aColumns.push_back({i, c0, static_cast<uint32_t>((c1 - d0) * 257), i, c0 + 1,
                                    static_cast<uint32_t>((d1 - c1) * 257)});
        }
    }
    else
    {
        const double aStep = aDestWidth == 1 ? aSrcWidth : (aSrcWidth - 1.0) / (aDestWidth - 1);
        for (int c = 1; c <= aDestWidth; c++)
        {
            const double sx = (c - 1) * aStep + aSrcX;
            const double aWhole = std::trunc(sx);
            const uint32_t aWeight = static_cast<uint32_t>((1.0 - (sx - aWhole)) * 257);
            const int aFirst = std::clamp(SafeInt(aWhole, -1, theSrcImageWidth) - x0, 0, sw - 1);
            const int aSecond = std::min(aFirst + 1, sw - 1);
            aColumns.push_back({aFirst, c, aWeight, aSecond, c, 257 - aWeight});
        }
    }

    // Only a source area reaching far before the image has shares past the buffer; they are
    // dropped.
    for (const StretchTap& aColumn : aColumns)
        OVRA_ASSERT_TEXT(aColumn.mTarget0 < aBufferWidth && aColumn.mTarget1 < aBufferWidth,
                         "d <= aNewHorzPixelsEnd");

    // Vertical pass set-up: each buffer row's shares of the horizontal rows. Only rows 1 to
    // the destination height are read out.
    std::vector<StretchShare> aShares;
    auto anAddRow = [&](int theRow, int theSource, uint32_t theWeight)
    {
        if (theRow >= 1 && theRow <= aDestHeight)
            aShares.push_back({theRow, theSource, theWeight});
    };
    if (aDestHeight <= aSrcHeight)
    {
        const double aScale = aDestHeight / aSrcHeight;
        const double aBase = (y0 - aSrcY) * aScale + 1.0;
        for (int j = 0; j < sh; j++)
        {
            const double d0 = j * aScale + aBase;
            const double d1 = d0 + aScale;
            const int r0 = SafeInt(std::floor(d0), -1, aBufferHeight);
            const int r1 = SafeInt(std::floor(d1), -1, aBufferHeight);
            OVRA_ASSERT_TEXT(r0 >= 0 && r0 < aBufferHeight, "d1 <= aNewPixelsEnd");
            if (r0 < 0 || r0 >= aBufferHeight)
                continue;
            if (r0 == r1)
            {
                anAddRow(r0, j, static_cast<uint32_t>(256 * aScale));
                continue;
            }
            anAddRow(r0, j, static_cast<uint32_t>((r1 - d0) * 256));
            OVRA_ASSERT_TEXT(r1 < aBufferHeight, "d2 <= aNewPixelsEnd");
            if (r1 >= aBufferHeight)
                continue;
            anAddRow(r1, j, static_cast<uint32_t>((d1 - r1) * 256));
        }
    }
    else
    {
        const double aStep = aDestHeight == 1 ? aSrcHeight : (aSrcHeight - 1.0) / (aDestHeight - 1);
        const double aFraction = aSrcY - std::trunc(aSrcY);
        for (int r = 1; r <= aDestHeight; r++)
        {
            const double sy = (r - 1) * aStep + aFraction;
            const double aWhole = std::trunc(sy);
            const uint32_t aWeight = static_cast<uint32_t>((1.0 - (sy - aWhole)) * 256);
            const int aFirst = std::clamp(SafeInt(aWhole, -1, sh), 0, sh - 1);
            const int aSecond = std::min(aFirst + 1, sh - 1);
            anAddRow(r, aFirst, aWeight);
            anAddRow(r, aSecond, 256 - aWeight);
        }
    }
    // Rounding can put a row's share before the previous row's last one.
    std::stable_sort(aShares.begin(), aShares.end(),
                     [](const StretchShare& theA, const StretchShare& theB)
                     { return theA.mRow < theB.mRow; });

    // Enlarging both ways with the usual weights (no source area before the image), the
    // sums fit the kernels' 16-bit forms; each row's two shares then stand side by side.
    const bool isInterpolating = !(aDestWidth <= aSrcWidth);
    bool isNarrow = isInterpolating && aDestHeight > aSrcHeight;
    for (size_t i = 0; isNarrow && i < aColumns.size(); i++)
        isNarrow = aColumns[i].mWeight0 <= 257 && aColumns[i].mWeight1 <= 257 - aColumns[i].mWeight0;
    for (size_t i = 0; isNarrow && i < aShares.size(); i++)
        isNarrow =
            aShares[i].mWeight <= 256 && (i % 2 == 0 || aShares[i].mWeight <= 256 - aShares[i - 1].mWeight);

    // Horizontal rows on demand, the last two kept: the rows a destination row reads start
    // at or after those of the row before, so each is made about once.
    const size_t aRowSize = static_cast<size_t>(aBufferWidth) * 4;
    std::vector<uint32_t> aHorzRows(isNarrow ? 0 : 2 * aRowSize);
    std::vector<int16_t> aNarrowRows(isNarrow ? 2 * aRowSize : 0);
    std::vector<int32_t> aNarrowSources;
    std::vector<uint32_t> aNarrowWeights;
    for (size_t i = 0; isNarrow && i < aColumns.size(); i++)
    {
        aNarrowSources.insert(aNarrowSources.end(), {aColumns[i].mSource0, aColumns[i].mSource1});
        aNarrowWeights.push_back(aColumns[i].mWeight0 | (aColumns[i].mWeight1 << 16));
    }
    int aHorzSource[2] = {-1, -1};
    int aLastUsed = 0;
    std::vector<uint32_t> aRowPixels;
    auto aHorzRow = [&](int theSource) -> const void*
    {
        int k = aHorzSource[0] == theSource ? 0 : aHorzSource[1] == theSource ? 1 : -1;
        if (k < 0)
        {
            k = 1 - aLastUsed;
            const MI_SRC_PIXEL* aRow =
                thePixels + static_cast<ptrdiff_t>(y0 + theSource) * theSrcImageWidth + x0;
            const uint32_t* aPixels = RowPixels(aRow, theColorTable, sw, aRowPixels);
            if (isNarrow)
                theSpans.mInterpolateColumns16(aNarrowRows.data() + k * aRowSize, aPixels,
                                               aNarrowSources.data(), aNarrowWeights.data(), aDestWidth);
            else if (isInterpolating)
                // Column c + 1 from tap c alone: nothing to clear first.
                theSpans.mInterpolateColumns(aHorzRows.data() + k * aRowSize + 4, aPixels, aColumns.data(),
                                             aDestWidth);
            else
            {
                uint32_t* aSums = aHorzRows.data() + k * aRowSize;
                std::fill_n(aSums, aRowSize, 0u);
                theSpans.mAccumulateColumns(aSums, aBufferWidth, aPixels, aColumns.data(),
                                            static_cast<int>(aColumns.size()));
            }
            aHorzSource[k] = theSource;
        }
        aLastUsed = k;
        // Column 0 is never read; the narrow rows start at column 1.
        if (isNarrow)
            return aNarrowRows.data() + k * aRowSize;
        return aHorzRows.data() + k * aRowSize + 4;
    };
    auto aWide = [](const void* theRow) { return static_cast<const uint32_t*>(theRow); };
    auto aNarrow = [](const void* theRow) { return static_cast<const int16_t*>(theRow); };

    // Out, row by row: blended with the sample's own alpha.
    const uint32_t* aDestEnd =
        theDestBits + static_cast<ptrdiff_t>(theDestImageWidth) * (theDestRect.mY + aDestHeight - 1) +
        theDestRect.mX + aDestWidth;
    std::vector<uint32_t> aVertRow;
    size_t aShare = 0;
    for (int r = 0; r < aDestHeight; r++)
    {
        uint32_t* aDestPixels = aDestRow(r);
        OVRA_ASSERT_TEXT(aDestPixels + aDestWidth <= aDestEnd, "aDestPixels < aDestEnd");
        if (isOntoClear)
            std::fill_n(aDestPixels, aDestWidth, 0u);
        const size_t aFirst = aShare;
        while (aShare < aShares.size() && aShares[aShare].mRow == r + 1)
            aShare++;
        const size_t aCount = aShare - aFirst;
        if (aCount == 0)
            continue; // all sums 0: the pixels are left
        if (aCount <= 2)
        {
            // One share is a second of weight 0.
            const StretchShare& aTop = aShares[aFirst];
            const void* aTopSums = aHorzRow(aTop.mSource);
            const void* aBottomSums = aCount == 1 ? aTopSums : aHorzRow(aShares[aFirst + 1].mSource);
            const uint32_t aBottomWeight = aCount == 1 ? 0 : aShares[aFirst + 1].mWeight;
            if (isNarrow)
                theSpans.mStoreRows16(aDestPixels, aNarrow(aTopSums), aTop.mWeight, aNarrow(aBottomSums),
                                      aBottomWeight, aDestWidth);
            else
                theSpans.mStoreRows(aDestPixels, aWide(aTopSums), aTop.mWeight, aWide(aBottomSums),
                                    aBottomWeight, aDestWidth);
            continue;
        }
        aVertRow.assign(static_cast<size_t>(aDestWidth) * 4, 0u);
        for (size_t i = aFirst; i < aShare; i++)
            theSpans.mAddWeightedRow(aVertRow.data(), aWide(aHorzRow(aShares[i].mSource)), aDestWidth * 4,
                                     aShares[i].mWeight);
        theSpans.mStoreSums(aDestPixels, aVertRow.data(), aDestWidth);
    }
}
