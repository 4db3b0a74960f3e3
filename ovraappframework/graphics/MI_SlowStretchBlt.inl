// The filtered stretch body, included once per kind of source. The includer defines
// MI_SLOW_STRETCH_NAME (the function made here) and MI_SRC_PIXEL (the element type of the
// source's pixel array), and has SafeInt, StretchTap, StretchBuffer, RowPixels (a row as
// 0xAARRGGBB pixels) and GetStretchSpanFuncs in scope.
//
// Two passes through accumulators of blue, green, red and alpha: source rows into the
// horizontal buffer (weights out of 257), then its rows into the vertical buffer
// (weights out of 256); each destination pixel takes the sums shifted right by 16.

static void MI_SLOW_STRETCH_NAME(uint32_t* theDestBits, int theDestImageWidth,
                                 const Ovra::TRectangle<int>& theDestRect, const MI_SRC_PIXEL* thePixels,
                                 const uint32_t* theColorTable, int theSrcImageWidth, int theSrcImageHeight,
                                 const Ovra::TRectangle<double>& theSrcRect)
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
    if (sw < 1 || sh < 1)
        return;

    const int aBufferWidth = aDestWidth + 4;
    const int aBufferHeight = aDestHeight + 4;
    StretchBuffer aHorzBuffer(aBufferWidth, sh);
    StretchBuffer aVertBuffer(aBufferWidth, aBufferHeight);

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
    const Ovra::StretchSpanFuncs& aSpans = GetStretchSpanFuncs();
    std::vector<uint32_t> aRowPixels;
    for (int r = 0; r < sh; r++)
    {
        const MI_SRC_PIXEL* aRow = thePixels + static_cast<ptrdiff_t>(y0 + r) * theSrcImageWidth + x0;
        const uint32_t* aPixels = RowPixels(aRow, theColorTable, sw, aRowPixels);
        aSpans.mAccumulateColumns(aHorzBuffer.Row(r), aBufferWidth, aPixels, aColumns.data(),
                                  static_cast<int>(aColumns.size()));
    }

    // Vertical pass over the buffer columns that the destination reads.
    auto anAddRow = [&](uint32_t* theTarget, const uint32_t* theSource, uint32_t theWeight)
    { aSpans.mAddWeightedRow(theTarget + 4, theSource + 4, aDestWidth * 4, theWeight); };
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
                anAddRow(aVertBuffer.Row(r0), aHorzBuffer.Row(j), static_cast<uint32_t>(256 * aScale));
                continue;
            }
            anAddRow(aVertBuffer.Row(r0), aHorzBuffer.Row(j), static_cast<uint32_t>((r1 - d0) * 256));
            OVRA_ASSERT_TEXT(r1 < aBufferHeight, "d2 <= aNewPixelsEnd");
            if (r1 >= aBufferHeight)
                continue;
            anAddRow(aVertBuffer.Row(r1), aHorzBuffer.Row(j), static_cast<uint32_t>((d1 - r1) * 256));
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
            uint32_t* d = aVertBuffer.Row(r);
            anAddRow(d, aHorzBuffer.Row(aFirst), aWeight);
            anAddRow(d, aHorzBuffer.Row(aSecond), 256 - aWeight);
        }
    }

    // Out: blended with the sample's own alpha.
    const uint32_t* aDestEnd =
        theDestBits + static_cast<ptrdiff_t>(theDestImageWidth) * (theDestRect.mY + aDestHeight - 1) +
        theDestRect.mX + aDestWidth;
    for (int r = 0; r < aDestHeight; r++)
    {
        uint32_t* aDestPixels =
            theDestBits + static_cast<ptrdiff_t>(theDestRect.mY + r) * theDestImageWidth + theDestRect.mX;
        OVRA_ASSERT_TEXT(aDestPixels + aDestWidth <= aDestEnd, "aDestPixels < aDestEnd");
        aSpans.mStoreSums(aDestPixels, aVertBuffer.Row(r + 1) + 4, aDestWidth);
    }
}
