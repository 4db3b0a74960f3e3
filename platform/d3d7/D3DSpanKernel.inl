// The software device's span kernel, written once over a lane set V of 32-bit lanes (one
// pixel a lane) and included once per instruction set inside its own namespace, with
// D3D_TARGET the target attribute every function of that set carries. Channels go two to a
// lane, in its 16-bit halves: every product and sum of the stage and the blends stays below
// 2^16 there, and x / 255 for such sums is (x * 0x8081) >> 23 exactly.
//
// V offers: T, LANES, Set, Add, Sub, And, Or, AndNot (b without a's bits), Srl<N>, Sra<N>,
// Sll<N>, Srl16<N> (per half), Mul16 and MulHi16 (per half, unsigned), Min16 (per half,
// signed), AddSat8 (per byte, unsigned), Mul32 (low word), CmpEq, CmpGt (signed), Select,
// All, Load32, Store32, Load16, Store16, Gather32 and Gather16 (words at indexes that lie
// within the texture).

template <class V> struct SpanMath
{
    typedef typename V::T T;

    // Per 16-bit half, x / 255 for x below 65536 - 383.
    D3D_TARGET static T Div255(T x) { return V::template Srl16<7>(V::MulHi16(x, V::Set(0x80818081u))); }

    // Per half, (a * b + 127) / 255.
    D3D_TARGET static T MulDiv(T a, T b) { return Div255(V::Add(V::Mul16(a, b), V::Set(0x007F007Fu))); }

    // Blue and red of a colour word in the halves, then green and alpha.
    D3D_TARGET static T Low(T theColor) { return V::And(theColor, V::Set(0x00FF00FFu)); }
    D3D_TARGET static T High(T theColor) { return V::And(V::template Srl<8>(theColor), V::Set(0x00FF00FFu)); }
    D3D_TARGET static T Join(T theLow, T theHigh) { return V::Or(theLow, V::template Sll<8>(theHigh)); }

    [[gnu::always_inline]] D3D_TARGET static T Modulate(T theFirst, T theSecond)
    {
        return Join(MulDiv(Low(theFirst), Low(theSecond)), MulDiv(High(theFirst), High(theSecond)));
    }

    // The stage's colour and alpha operations.
    [[gnu::always_inline]] D3D_TARGET static T Stage(T theTexel, T theDiffuse, StageOp theColorOp,
                                                     StageOp theAlphaOp)
    {
        T aModulated = theTexel;
        if (theColorOp == StageOp::MODULATE || theAlphaOp == StageOp::MODULATE)
            aModulated = Modulate(theTexel, theDiffuse);
        const T aColor = theColorOp == StageOp::MODULATE
                             ? aModulated
                             : (theColorOp == StageOp::TEXTURE ? theTexel : theDiffuse);
        const T anAlpha = theAlphaOp == StageOp::MODULATE
                              ? aModulated
                              : (theAlphaOp == StageOp::TEXTURE ? theTexel : theDiffuse);
        return V::Or(V::And(aColor, V::Set(0x00FFFFFFu)), V::And(anAlpha, V::Set(0xFF000000u)));
    }

    // R5G6B5 to 0xAARRGGBB by bit replication, alpha 255.
    [[gnu::always_inline]] D3D_TARGET static T Expand565(T theValue)
    {
        const T aRed = V::And(V::template Srl<11>(theValue), V::Set(0x1F));
        const T aGreen = V::And(V::template Srl<5>(theValue), V::Set(0x3F));
        const T aBlue = V::And(theValue, V::Set(0x1F));
        const T aRed8 = V::Or(V::template Sll<3>(aRed), V::template Srl<2>(aRed));
        const T aGreen8 = V::Or(V::template Sll<2>(aGreen), V::template Srl<4>(aGreen));
        const T aBlue8 = V::Or(V::template Sll<3>(aBlue), V::template Srl<2>(aBlue));
        return V::Or(V::Or(V::Set(0xFF000000u), V::template Sll<16>(aRed8)),
                     V::Or(V::template Sll<8>(aGreen8), aBlue8));
    }

    // 0xAARRGGBB to R5G6B5, each field truncated.
    D3D_TARGET static T Narrow565(T theColor)
    {
        return V::Or(V::Or(V::And(V::template Srl<8>(theColor), V::Set(0xF800)),
                           V::And(V::template Srl<5>(theColor), V::Set(0x07E0))),
                     V::And(V::template Srl<3>(theColor), V::Set(0x001F)));
    }

    // The 32-bit product of two values below 2^16.
    D3D_TARGET static T MulSmall(T a, T b)
    {
        // A set with a 32-bit multiply uses it (it gives the same low word).
        if constexpr (V::LANES == 8)
            return V::Mul32(a, b);
        return V::Or(V::And(V::Mul16(a, b), V::Set(0xFFFF)), V::template Sll<16>(V::MulHi16(a, b)));
    }

    // A texel coordinate held to 0 .. theSize - 1 or wrapped (theSize a power of two).
    [[gnu::always_inline]] D3D_TARGET static T Address(T theIndex, int32_t theSize, bool isWrapped)
    {
        if (isWrapped)
            return V::And(theIndex, V::Set(static_cast<uint32_t>(theSize - 1)));
        const T aLast = V::Set(static_cast<uint32_t>(theSize - 1));
        const T aLow = V::AndNot(V::CmpGt(V::Set(0), theIndex), theIndex);
        return V::Select(V::CmpGt(aLow, aLast), aLast, aLow);
    }
};

template <class V, int TARGET, int TEXTURE, BlendMode BLEND, bool LINEAR> struct SpanKernel
{
    typedef typename V::T T;
    typedef SpanMath<V> M;
    static constexpr int32_t L = V::LANES;
    static constexpr int BLOCK = L == 8 ? 1 : 0;
    typedef std::conditional_t<TARGET == SPAN_TARGET_R5G6B5, uint16_t, uint32_t> Pixel;
    typedef std::conditional_t<TEXTURE == SPAN_TEXTURE_R5G6B5, uint16_t, uint32_t> Texel;

    // The exact quotients of one interpolant in every lane.
    struct Lanes
    {
        T mValue;
        T mRest;
    };

    [[gnu::always_inline]] D3D_TARGET static T Blend(T theSource, T theDest)
    {
        if constexpr (BLEND == BlendMode::REPLACE)
            return theSource;
        else if constexpr (BLEND == BlendMode::ADD)
            return V::AddSat8(theSource, theDest);
        else
        {
            const T anAlpha = V::template Srl<24>(theSource);
            const T aPair = V::Or(anAlpha, V::template Sll<16>(anAlpha));
            if constexpr (BLEND == BlendMode::ADD_ALPHA)
            {
                const T aLimit = V::Set(0x00FF00FFu);
                return M::Join(
                    V::Min16(V::Add(M::Low(theDest), M::MulDiv(M::Low(theSource), aPair)), aLimit),
                    V::Min16(V::Add(M::High(theDest), M::MulDiv(M::High(theSource), aPair)), aLimit));
            }
            else
            {
                // s * a + d * (255 - a) + 127 stays below 2^16.
                const T anInverse = V::Sub(V::Set(0x00FF00FFu), aPair);
                const T aRound = V::Set(0x007F007Fu);
                const T aLow = V::Add(
                    V::Add(V::Mul16(M::Low(theSource), aPair), V::Mul16(M::Low(theDest), anInverse)), aRound);
                const T aHigh =
                    V::Add(V::Add(V::Mul16(M::High(theSource), aPair), V::Mul16(M::High(theDest), anInverse)),
                           aRound);
                return M::Join(M::Div255(aLow), M::Div255(aHigh));
            }
        }
    }

    // The texel at the coordinates, decoded.
    [[gnu::always_inline]] D3D_TARGET static T Fetch(T theX, T theY, const SpanTriangle& theTri)
    {
        const T anIndex = V::Add(V::Mul32(theY, V::Set(static_cast<uint32_t>(theTri.mTexelPitch))), theX);
        if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
            return M::Expand565(V::Gather16(reinterpret_cast<const uint16_t*>(theTri.mTexels), anIndex));
        else
            return V::Or(V::Gather32(reinterpret_cast<const uint32_t*>(theTri.mTexels), anIndex),
                         V::Set(theTri.mTexelAlpha));
    }

    // One channel pair's half in a lane of its own.
    [[gnu::always_inline]] D3D_TARGET static T Half(T thePair, int theHalf)
    {
        return theHalf == 0 ? V::And(thePair, V::Set(0xFFFF)) : V::template Srl<16>(thePair);
    }

    // Bilinear: four texels around u - 0.5, v - 0.5 with 8-bit weights, each channel
    // (sum + 0x8000) >> 16. Along u two channels share a lane (sums below 2^16); across v each
    // channel has a lane of its own.
    [[gnu::always_inline]] D3D_TARGET static T Filtered(T theU, T theV, const SpanTriangle& theTri)
    {
        const T aU = V::Sub(theU, V::Set(0x8000));
        const T aV = V::Sub(theV, V::Set(0x8000));
        const T aFracU = V::And(V::template Srl<8>(aU), V::Set(0xFF));
        const T aFracV = V::And(V::template Srl<8>(aV), V::Set(0xFF));
        const T aColumn = V::template Sra<16>(aU);
        const T aRow = V::template Sra<16>(aV);
        const T aX0 = M::Address(aColumn, theTri.mTexelWidth, theTri.mWrapU);
        const T aX1 = M::Address(V::Add(aColumn, V::Set(1)), theTri.mTexelWidth, theTri.mWrapU);
        T aLeft[2];
        T aRight[2];
        for (int r = 0; r < 2; ++r)
        {
            const T aY = M::Address(V::Add(aRow, V::Set(static_cast<uint32_t>(r))), theTri.mTexelHeight,
                                    theTri.mWrapV);
            aLeft[r] = Fetch(aX0, aY, theTri);
            aRight[r] = Fetch(aX1, aY, theTri);
        }
        const T aRowWeight[2] = {V::Sub(V::Set(256), aFracV), aFracV};
        return Mix(aLeft, aRight, aFracU, aRowWeight);
    }

    // The texels of a row at the columns in theIndex, decoded.
    [[gnu::always_inline]] D3D_TARGET static T FetchRow(const Texel* theRow, T theIndex,
                                                        const SpanTriangle& theTri)
    {
        if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
            return M::Expand565(V::Gather16(theRow, theIndex));
        else
            return V::Or(V::Gather32(theRow, theIndex), V::Set(theTri.mTexelAlpha));
    }

    // The four texels' weighted sum, each channel (sum + 0x8000) >> 16: theLeft and theRight
    // the two rows' texels, theFracU the right column's weight.
    [[gnu::always_inline]] D3D_TARGET static T Mix(const T theLeft[2], const T theRight[2], T theFracU,
                                                   const T theRowWeight[2])
    {
        const T aLeftWeight = V::Sub(V::Set(256), theFracU);
        const T aLeftPair = V::Or(aLeftWeight, V::template Sll<16>(aLeftWeight));
        const T aRightPair = V::Or(theFracU, V::template Sll<16>(theFracU));
        T aPairs[2][2];
        for (int r = 0; r < 2; ++r)
        {
            aPairs[r][0] =
                V::Add(V::Mul16(M::Low(theLeft[r]), aLeftPair), V::Mul16(M::Low(theRight[r]), aRightPair));
            aPairs[r][1] =
                V::Add(V::Mul16(M::High(theLeft[r]), aLeftPair), V::Mul16(M::High(theRight[r]), aRightPair));
        }
        return MixRows(aPairs, theRowWeight);
    }

    // Each row's columns already mixed (blue and red, then green and alpha, a channel a
    // half), mixed across the rows.
    [[gnu::always_inline]] D3D_TARGET static T MixRows(const T thePairs[2][2], const T theRowWeight[2])
    {
        T aSums[4] = {V::Set(0x8000), V::Set(0x8000), V::Set(0x8000), V::Set(0x8000)};
        for (int r = 0; r < 2; ++r)
            // Blue, red, green, alpha.
            for (int c = 0; c < 4; ++c)
                aSums[c] = V::Add(aSums[c], M::MulSmall(Half(thePairs[r][c & 1], c >> 1), theRowWeight[r]));
        return V::Or(
            V::Or(V::template Srl<16>(aSums[0]), V::And(V::template Srl<8>(aSums[1]), V::Set(0xFF00))),
            V::Or(V::And(aSums[2], V::Set(0xFF0000)),
                  V::And(V::template Sll<8>(aSums[3]), V::Set(0xFF000000u))));
    }

    D3D_TARGET static T LoadPixels(const Pixel* thePixels)
    {
        if constexpr (TARGET == SPAN_TARGET_R5G6B5)
            return V::Load16(thePixels);
        else
            return V::Load32(thePixels);
    }

    D3D_TARGET static T LoadTexels(const Texel* theTexels)
    {
        if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
            return V::Load16(theTexels);
        else
            return V::Load32(theTexels);
    }

    // Where a block's point-sampled texels come from: L texels in a row from mRun on, or
    // the texels of mRow at the L columns from mColumns on; else from the u and v lanes.
    struct Texels
    {
        const Texel* mRun = nullptr;
        const int32_t* mColumns = nullptr;
        const Texel* mRow = nullptr;
        // Filtered: the right columns and their weights beside mColumns, the two rows and the
        // lower one's weight.
        const int32_t* mRight = nullptr;
        const int32_t* mWeights = nullptr;
        const Texel* mRows[2] = {nullptr, nullptr};
        uint32_t mFracV = 0;
        // Filtered, instead of the rows at the columns: each row's columns already mixed.
        const uint32_t* mMixed[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    };

    // One block of L pixels at thePixels. AS_IS: the stage passes the texel on unchanged;
    // OPAQUE: and every texel's alpha is 255.
    template <bool AS_IS, bool OPAQUE>
    [[gnu::always_inline]] D3D_TARGET static void Block(Pixel* thePixels, const Texels& theTexels,
                                                        Lanes* theLanes, const SpanTriangle& theTri)
    {
        T aDiffuse = V::Set(0);
        if (!AS_IS && theTri.mFlatDiffuse)
            aDiffuse = V::Set(theTri.mDiffuse);
        else if (!AS_IS)
            aDiffuse =
                V::Or(V::Or(V::template Sll<24>(theLanes[0].mValue), V::template Sll<16>(theLanes[1].mValue)),
                      V::Or(V::template Sll<8>(theLanes[2].mValue), theLanes[3].mValue));
        T aTexel;
        if constexpr (TEXTURE == SPAN_TEXTURE_NONE)
            aTexel = V::Set(0xFFFFFFFFu);
        else if constexpr (LINEAR)
        {
            if (theTexels.mMixed[0][0] != nullptr)
            {
                T aPairs[2][2];
                for (int r = 0; r < 2; ++r)
                    for (int h = 0; h < 2; ++h)
                        aPairs[r][h] = V::Load32(theTexels.mMixed[r][h]);
                const T aRowWeight[2] = {V::Set(256 - theTexels.mFracV), V::Set(theTexels.mFracV)};
                aTexel = MixRows(aPairs, aRowWeight);
            }
            else if (theTexels.mColumns != nullptr)
            {
                const T aX0 = V::Load32(reinterpret_cast<const uint32_t*>(theTexels.mColumns));
                const T aX1 = V::Load32(reinterpret_cast<const uint32_t*>(theTexels.mRight));
                const T aLeft[2] = {FetchRow(theTexels.mRows[0], aX0, theTri),
                                    FetchRow(theTexels.mRows[1], aX0, theTri)};
                const T aRight[2] = {FetchRow(theTexels.mRows[0], aX1, theTri),
                                     FetchRow(theTexels.mRows[1], aX1, theTri)};
                const T aRowWeight[2] = {V::Set(256 - theTexels.mFracV), V::Set(theTexels.mFracV)};
                aTexel = Mix(aLeft, aRight, V::Load32(reinterpret_cast<const uint32_t*>(theTexels.mWeights)),
                             aRowWeight);
            }
            else
                aTexel = Filtered(theLanes[SPAN_U].mValue, theLanes[SPAN_V].mValue, theTri);
        }
        else
        {
            T aWords;
            if (theTexels.mRun != nullptr)
                aWords = LoadTexels(theTexels.mRun);
            else if (theTexels.mColumns != nullptr)
            {
                const T anIndex = V::Load32(reinterpret_cast<const uint32_t*>(theTexels.mColumns));
                if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
                    aWords = V::Gather16(theTexels.mRow, anIndex);
                else
                    aWords = V::Gather32(theTexels.mRow, anIndex);
            }
            else
            {
                const T aX = M::Address(V::template Sra<16>(theLanes[SPAN_U].mValue), theTri.mTexelWidth,
                                        theTri.mWrapU);
                const T aY = M::Address(V::template Sra<16>(theLanes[SPAN_V].mValue), theTri.mTexelHeight,
                                        theTri.mWrapV);
                const T anIndex = V::Add(V::Mul32(aY, V::Set(static_cast<uint32_t>(theTri.mTexelPitch))), aX);
                if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
                    aWords = V::Gather16(reinterpret_cast<const uint16_t*>(theTri.mTexels), anIndex);
                else
                    aWords = V::Gather32(reinterpret_cast<const uint32_t*>(theTri.mTexels), anIndex);
            }
            if constexpr (TEXTURE == SPAN_TEXTURE_R5G6B5)
                aTexel = M::Expand565(aWords);
            else
                aTexel = V::Or(aWords, V::Set(theTri.mTexelAlpha));
        }
        const T aSource = AS_IS ? aTexel : M::Stage(aTexel, aDiffuse, theTri.mColorOp, theTri.mAlphaOp);

        bool isStored = true;
        T aResult = aSource;
        if constexpr (BLEND != BlendMode::REPLACE || TARGET == SPAN_TARGET_32)
        {
            const T anAlphaBits = V::And(aSource, V::Set(0xFF000000u));
            // Alpha 0 leaves OVER and SRCALPHA/ONE at the destination's own value; alpha 255
            // makes OVER the source.
            if constexpr ((BLEND == BlendMode::OVER || BLEND == BlendMode::ADD_ALPHA) && !OPAQUE)
                isStored = !V::All(V::CmpEq(anAlphaBits, V::Set(0)));
            const bool isOpaqueOver =
                BLEND == BlendMode::OVER && (OPAQUE || V::All(V::CmpEq(anAlphaBits, V::Set(0xFF000000u))));
            // An opaque block onto a target whose bits are all channels needs no reading.
            if constexpr (TARGET == SPAN_TARGET_32)
                if (isOpaqueOver && theTri.mUsedBits == 0xFFFFFFFFu)
                {
                    V::Store32(thePixels, aSource);
                    return;
                }
            if (isStored)
            {
                const T aStored = LoadPixels(thePixels);
                if constexpr (TARGET == SPAN_TARGET_R5G6B5)
                {
                    if (BLEND != BlendMode::REPLACE && !isOpaqueOver)
                        aResult = Blend(aSource, M::Expand565(aStored));
                }
                else
                {
                    if (BLEND != BlendMode::REPLACE && !isOpaqueOver)
                        aResult = Blend(aSource, V::Or(V::And(aStored, V::Set(theTri.mUsedBits)),
                                                       V::Set(theTri.mMissingAlpha)));
                    aResult = V::Or(V::AndNot(V::Set(theTri.mUsedBits), aStored),
                                    V::And(aResult, V::Set(theTri.mUsedBits)));
                }
            }
        }
        if (isStored)
        {
            if constexpr (TARGET == SPAN_TARGET_R5G6B5)
                V::Store16(thePixels, M::Narrow565(aResult));
            else
                V::Store32(thePixels, aResult);
        }
    }

    [[gnu::always_inline]] D3D_TARGET static void Advance(Lanes& theLanes, const SpanTriangle& theTri,
                                                          int theAttribute)
    {
        const T aDenominator = V::Set(static_cast<uint32_t>(theTri.mDenominator[theAttribute]));
        const T aValue =
            V::Add(theLanes.mValue, V::Set(static_cast<uint32_t>(theTri.mBlockValue[BLOCK][theAttribute])));
        const T aRest =
            V::Add(theLanes.mRest, V::Set(static_cast<uint32_t>(theTri.mBlockRest[BLOCK][theAttribute])));
        // Rests stay below twice the denominator, below 2^31.
        const T aCarry = V::CmpGt(aRest, V::Sub(aDenominator, V::Set(1)));
        theLanes.mRest = V::Sub(aRest, V::And(aCarry, aDenominator));
        theLanes.mValue = V::Sub(aValue, aCarry);
    }

    D3D_TARGET static void Span(uint8_t* theBytes, int32_t theCount, const SpanStart& theStart,
                                const SpanTriangle& theTri)
    {
        Pixel* aPixels = reinterpret_cast<Pixel*>(theBytes);
        const bool isTextured = TEXTURE != SPAN_TEXTURE_NONE;
        // The texels of a unit run lie in one row from aRun on, when they all lie inside it.
        Texels aTexels;
        if (isTextured && theTri.mUnitRun && !LINEAR)
        {
            const int32_t aFirst = theStart.mValue[SPAN_U] >> 16;
            const int32_t aRow = theStart.mValue[SPAN_V] >> 16;
            if (aFirst >= 0 && aFirst <= theTri.mTexelWidth - theCount && aRow >= 0 &&
                aRow < theTri.mTexelHeight)
                aTexels.mRun = reinterpret_cast<const Texel*>(theTri.mTexels) +
                               static_cast<intptr_t>(aRow) * theTri.mTexelPitch + aFirst;
        }
        // A span whose v is the same at every pixel, and whose columns the rasterizer worked
        // out once, reads one texel row.
        if (isTextured && LINEAR && theTri.mColumns != nullptr)
        {
            const int32_t aV = theStart.mValue[SPAN_V] - 0x8000;
            const int32_t aRow = aV >> 16;
            for (int r = 0; r < 2; ++r)
            {
                const int32_t aY = theTri.mWrapV ? (aRow + r) & (theTri.mTexelHeight - 1)
                                                 : std::clamp(aRow + r, 0, theTri.mTexelHeight - 1);
                aTexels.mRows[r] = reinterpret_cast<const Texel*>(theTri.mTexels) +
                                   static_cast<intptr_t>(aY) * theTri.mTexelPitch;
            }
            aTexels.mFracV = static_cast<uint32_t>(aV >> 8) & 0xFF;
            for (int r = 0; r < 2; ++r)
                for (int h = 0; h < 2; ++h)
                    aTexels.mMixed[r][h] = theTri.mMixedRows[r][h];
            aTexels.mColumns = theTri.mColumns;
            aTexels.mRight = theTri.mRightColumns;
            aTexels.mWeights = theTri.mColumnWeights;
        }
        if (isTextured && !LINEAR && theTri.mRowTexels != nullptr)
            aTexels.mRun = reinterpret_cast<const Texel*>(theTri.mRowTexels);
        if (isTextured && !LINEAR && aTexels.mRun == nullptr && theTri.mColumns != nullptr)
        {
            int32_t aRow = theStart.mValue[SPAN_V] >> 16;
            aRow = theTri.mWrapV ? aRow & (theTri.mTexelHeight - 1)
                                 : std::clamp(aRow, 0, theTri.mTexelHeight - 1);
            aTexels.mColumns = theTri.mColumns;
            aTexels.mRow = reinterpret_cast<const Texel*>(theTri.mTexels) +
                           static_cast<intptr_t>(aRow) * theTri.mTexelPitch;
        }
        const bool isStepped = aTexels.mRun == nullptr && aTexels.mColumns == nullptr;
        // Only the interpolants the blocks read are stepped.
        int aStepped[SPAN_ATTRIBUTES];
        int aStepCount = 0;
        if (!theTri.mFlatDiffuse)
            for (int k = 0; k < 4; ++k)
                aStepped[aStepCount++] = k;
        if (isTextured && isStepped)
        {
            aStepped[aStepCount++] = SPAN_U;
            aStepped[aStepCount++] = SPAN_V;
        }
        Lanes aLanes[SPAN_ATTRIBUTES];
        for (int i = 0; i < aStepCount; ++i)
        {
            const int k = aStepped[i];
            alignas(32) uint32_t aValues[L];
            alignas(32) uint32_t aRests[L];
            int64_t aValue = theStart.mValue[k];
            int64_t aRest = theStart.mRest[k];
            for (int j = 0; j < L; ++j)
            {
                aValues[j] = static_cast<uint32_t>(aValue);
                aRests[j] = static_cast<uint32_t>(aRest);
                aValue += theTri.mStepValue[k];
                aRest += theTri.mStepRest[k];
                if (aRest >= theTri.mDenominator[k])
                {
                    aRest -= theTri.mDenominator[k];
                    ++aValue;
                }
            }
            aLanes[k].mValue = V::Load32(aValues);
            aLanes[k].mRest = V::Load32(aRests);
        }

        // The stage's form is worked out once a span: a texel passed on as it is, and one
        // known to be opaque, need no per-block tests.
        const bool isAsIs = theTri.mColorOp == StageOp::TEXTURE && theTri.mAlphaOp == StageOp::TEXTURE;
        const bool isOpaque = isAsIs && (TEXTURE != SPAN_TEXTURE_32 || theTri.mTexelAlpha == 0xFF000000u);
        if (isOpaque)
            Blocks<true, true>(aPixels, theCount, aTexels, aLanes, aStepped, aStepCount, theTri);
        else if (isAsIs)
            Blocks<true, false>(aPixels, theCount, aTexels, aLanes, aStepped, aStepCount, theTri);
        else
            Blocks<false, false>(aPixels, theCount, aTexels, aLanes, aStepped, aStepCount, theTri);
    }

    template <bool AS_IS, bool OPAQUE>
    D3D_TARGET static void Blocks(Pixel* aPixels, int32_t theCount, Texels theTexels, Lanes* aLanes,
                                  const int* aStepped, int aStepCount, const SpanTriangle& theTri)
    {
        for (; theCount >= L; theCount -= L, aPixels += L)
        {
            Block<AS_IS, OPAQUE>(aPixels, theTexels, aLanes, theTri);
            if (theTexels.mRun != nullptr)
                theTexels.mRun += L;
            if (theTexels.mMixed[0][0] != nullptr)
                for (auto& aRow : theTexels.mMixed)
                    for (const uint32_t*& aHalf : aRow)
                        aHalf += L;
            if (theTexels.mColumns != nullptr)
            {
                theTexels.mColumns += L;
                if (theTexels.mRight != nullptr)
                {
                    theTexels.mRight += L;
                    theTexels.mWeights += L;
                }
            }
            for (int i = 0; i < aStepCount; ++i)
                Advance(aLanes[aStepped[i]], theTri, aStepped[i]);
        }
        if (theCount > 0)
        {
            // The last pixels (and texels or columns) through scratch words; the spare lanes
            // read column 0 and are not stored.
            Pixel aScratch[L] = {};
            Texel aRun[L] = {};
            int32_t aColumns[3][L] = {};
            uint32_t aMixed[2][2][L] = {};
            std::copy_n(aPixels, theCount, aScratch);
            if (theTexels.mRun != nullptr)
            {
                std::copy_n(theTexels.mRun, theCount, aRun);
                theTexels.mRun = aRun;
            }
            if (theTexels.mMixed[0][0] != nullptr)
                for (int r = 0; r < 2; ++r)
                    for (int h = 0; h < 2; ++h)
                    {
                        std::copy_n(theTexels.mMixed[r][h], theCount, aMixed[r][h]);
                        theTexels.mMixed[r][h] = aMixed[r][h];
                    }
            if (theTexels.mColumns != nullptr)
            {
                std::copy_n(theTexels.mColumns, theCount, aColumns[0]);
                theTexels.mColumns = aColumns[0];
            }
            if (theTexels.mRight != nullptr)
            {
                std::copy_n(theTexels.mRight, theCount, aColumns[1]);
                std::copy_n(theTexels.mWeights, theCount, aColumns[2]);
                theTexels.mRight = aColumns[1];
                theTexels.mWeights = aColumns[2];
            }
            Block<AS_IS, OPAQUE>(aScratch, theTexels, aLanes, theTri);
            std::copy_n(aScratch, theCount, aPixels);
        }
    }
};

// A texel row's columns mixed for the filtered kernels, a block of lanes at a time; the
// last columns through scratch words.
template <class V, int TEXTURE> struct RowMixer
{
    typedef typename V::T T;
    typedef SpanMath<V> M;
    typedef SpanKernel<V, SPAN_TARGET_32, TEXTURE, BlendMode::REPLACE, true> K;
    static constexpr int32_t L = V::LANES;

    [[gnu::always_inline]] D3D_TARGET static void Block(const typename K::Texel* theRow,
                                                        const int32_t* theLeft, const int32_t* theRight,
                                                        const int32_t* theWeights, const SpanTriangle& theTri,
                                                        uint32_t* theLow, uint32_t* theHigh)
    {
        const T aLeft = K::FetchRow(theRow, V::Load32(reinterpret_cast<const uint32_t*>(theLeft)), theTri);
        const T aRight = K::FetchRow(theRow, V::Load32(reinterpret_cast<const uint32_t*>(theRight)), theTri);
        const T aFracU = V::Load32(reinterpret_cast<const uint32_t*>(theWeights));
        const T aLeftWeight = V::Sub(V::Set(256), aFracU);
        const T aLeftPair = V::Or(aLeftWeight, V::template Sll<16>(aLeftWeight));
        const T aRightPair = V::Or(aFracU, V::template Sll<16>(aFracU));
        V::Store32(theLow, V::Add(V::Mul16(M::Low(aLeft), aLeftPair), V::Mul16(M::Low(aRight), aRightPair)));
        V::Store32(theHigh,
                   V::Add(V::Mul16(M::High(aLeft), aLeftPair), V::Mul16(M::High(aRight), aRightPair)));
    }

    D3D_TARGET static void Mix(const SpanTriangle& theTri, int32_t theRow, int32_t theCount, uint32_t* theLow,
                               uint32_t* theHigh)
    {
        const typename K::Texel* aRow = reinterpret_cast<const typename K::Texel*>(theTri.mTexels) +
                                        static_cast<intptr_t>(theRow) * theTri.mTexelPitch;
        int32_t i = 0;
        for (; i + L <= theCount; i += L)
            Block(aRow, theTri.mColumns + i, theTri.mRightColumns + i, theTri.mColumnWeights + i, theTri,
                  theLow + i, theHigh + i);
        if (i < theCount)
        {
            // Spare lanes read column 0 and are not kept.
            const int32_t aRest = theCount - i;
            int32_t aColumns[3][L] = {};
            uint32_t aMixed[2][L];
            std::copy_n(theTri.mColumns + i, aRest, aColumns[0]);
            std::copy_n(theTri.mRightColumns + i, aRest, aColumns[1]);
            std::copy_n(theTri.mColumnWeights + i, aRest, aColumns[2]);
            Block(aRow, aColumns[0], aColumns[1], aColumns[2], theTri, aMixed[0], aMixed[1]);
            std::copy_n(aMixed[0], aRest, theLow + i);
            std::copy_n(aMixed[1], aRest, theHigh + i);
        }
    }
};

template <class V, int TARGET, int TEXTURE, int BLEND, bool LINEAR> constexpr SpanFunc KernelOf()
{
    return &SpanKernel<V, TARGET, TEXTURE, static_cast<BlendMode>(BLEND), LINEAR>::Span;
}

template <class V> constexpr SpanKernels MakeSpanKernels()
{
    SpanKernels aKernels;
    aKernels.mLanes = V::LANES;
#define D3D_KERNEL_ROW(TARGET, TEXTURE)                                                                      \
    aKernels.mFuncs[TARGET][TEXTURE][0] = KernelOf<V, TARGET, TEXTURE, 0, false>();                          \
    aKernels.mFuncs[TARGET][TEXTURE][1] = KernelOf<V, TARGET, TEXTURE, 1, false>();                          \
    aKernels.mFuncs[TARGET][TEXTURE][2] = KernelOf<V, TARGET, TEXTURE, 2, false>();                          \
    aKernels.mFuncs[TARGET][TEXTURE][3] = KernelOf<V, TARGET, TEXTURE, 3, false>();                          \
    aKernels.mLinear[TARGET][TEXTURE][0] = KernelOf<V, TARGET, TEXTURE, 0, true>();                          \
    aKernels.mLinear[TARGET][TEXTURE][1] = KernelOf<V, TARGET, TEXTURE, 1, true>();                          \
    aKernels.mLinear[TARGET][TEXTURE][2] = KernelOf<V, TARGET, TEXTURE, 2, true>();                          \
    aKernels.mLinear[TARGET][TEXTURE][3] = KernelOf<V, TARGET, TEXTURE, 3, true>();
    D3D_KERNEL_ROW(SPAN_TARGET_32, SPAN_TEXTURE_NONE)
    D3D_KERNEL_ROW(SPAN_TARGET_32, SPAN_TEXTURE_32)
    D3D_KERNEL_ROW(SPAN_TARGET_32, SPAN_TEXTURE_R5G6B5)
    D3D_KERNEL_ROW(SPAN_TARGET_R5G6B5, SPAN_TEXTURE_NONE)
    D3D_KERNEL_ROW(SPAN_TARGET_R5G6B5, SPAN_TEXTURE_32)
    D3D_KERNEL_ROW(SPAN_TARGET_R5G6B5, SPAN_TEXTURE_R5G6B5)
#undef D3D_KERNEL_ROW
    aKernels.mMixRow[SPAN_TEXTURE_32] = &RowMixer<V, SPAN_TEXTURE_32>::Mix;
    aKernels.mMixRow[SPAN_TEXTURE_R5G6B5] = &RowMixer<V, SPAN_TEXTURE_R5G6B5>::Mix;
    return aKernels;
}
