// The span kernel of the fillers, written once over a lane set V of 32-bit lanes (one pixel per lane) and
// included once per instruction set, each time inside its own unnamed namespace. Every lane computes the
// per-pixel step's unsigned 32-bit formulas; a product is taken 16 bits wide only where its factors and
// result fit 16 bits, so each lane gives exactly the step's word.
//
// V offers: T, LANES, MASKED (whether LoadFirst32 and StoreFirst32 exist: the first n 32-bit lanes
// read or written, nothing after them), Set, Ramp, Add, Sub, And, Or, AndNot, Srl<N>, Sra<N>, Sll<N>,
// Srl16<N> and Sll16<N> (per 16-bit half), AddSat16 and SubSat16 (unsigned, per half), Mul32 (low word),
// MulHi32 (high word, unsigned), Mul16 and MulHi16 (per 16-bit half, unsigned), MulSmall (the 32-bit product
// of two values below 2^16), CmpEq, CmpGt (signed), CmpEq16 and CmpGt16 (per half, signed), HighPair (each
// lane's high half in both halves), LessU, Select, All, Any, AllSet (every bit of a mask set in every lane),
// Load32, Store32, Load16, Store16, Gather (the texel or 0 past the count), GatherFirst (Gather's words in
// the first n lanes, 0 in the others, whose indexes are not read) and Lookup (a table word).

template <class V> struct SpanMath
{
    typedef typename V::T T;

    // Each colour channel of theColor times its factor, shifted right by 8, the alpha
    // dropped. Only the low 16 bits of a factor reach the kept bits of its product.
    static T Modulate(T theColor, T theRedBlueFactors, T theGreenFactor)
    {
        const T aRedBlue =
            V::template Srl16<8>(V::Mul16(V::And(theColor, V::Set(0x00FF00FF)), theRedBlueFactors));
        const T aGreen = V::And(V::Mul16(V::And(V::template Srl<8>(theColor), V::Set(0xFF)), theGreenFactor),
                                V::Set(0xFF00));
        return V::Or(aRedBlue, aGreen);
    }

    static T Load(const uint32_t* thePixels) { return V::Load32(thePixels); }
    static T Load(const uint16_t* thePixels) { return V::Load16(thePixels); }
    static void Store(uint32_t* thePixels, T theWords) { V::Store32(thePixels, theWords); }
    static void Store(uint16_t* thePixels, T theWords) { V::Store16(thePixels, theWords); }

    // theWeight (0 to 255) in both 16-bit halves of each lane.
    static T Pair(T theWeight) { return V::Or(theWeight, V::template Sll<16>(theWeight)); }

    // Red and blue together, then green: each channel times a weight below 256, >> 8.
    static T Weighted(T theColor, T theWeightPair)
    {
        const T aRedBlue =
            V::template Srl16<8>(V::Mul16(V::And(theColor, V::Set(0x00FF00FF)), theWeightPair));
        const T aGreen =
            V::And(V::Mul16(V::And(V::template Srl<8>(theColor), V::Set(0x00FF00FF)), theWeightPair),
                   V::Set(0x0000FF00));
        return V::Or(aRedBlue, aGreen);
    }

    // The texels at theFirst and the L - 1 indexes after it, 0 past the count: one load
    // of exactly those texels when all lie within the texture.
    [[gnu::always_inline]] static T Run(const SWTriSpanTexels& theTexels, uint32_t theFirst)
    {
        if (theFirst < theTexels.mCount && theTexels.mCount - theFirst >= uint32_t(V::LANES))
            return V::Load32(theTexels.mBits + theFirst);
        return V::Gather(theTexels.mBits, V::Add(V::Set(theFirst), V::Ramp()), theTexels.mCount);
    }

    // The texels at theIndex, read only for the first theLanes lanes of a partial block.
    [[gnu::always_inline]] static T Fetch(const SWTriSpanTexels& theTexels, T theIndex, int32_t theLanes)
    {
        if (theLanes == V::LANES)
            return V::Gather(theTexels.mBits, theIndex, theTexels.mCount);
        return V::GatherFirst(theTexels.mBits, theIndex, theTexels.mCount, theLanes);
    }

    [[gnu::always_inline]] static T Point(const SWTriSpanTexels& theTexels, T theU, T theV, int32_t theLanes)
    {
        const T anIndex =
            V::Add(V::Mul32(V::template Srl<16>(theV), V::Set(theTexels.mWidth)), V::template Srl<16>(theU));
        return Fetch(theTexels, anIndex, theLanes);
    }

    // Sums of channel x weight stay below 2^16: the four alpha weights add up to 255 at
    // most, so a half-lane sum of four products cannot carry into its neighbour.
    [[gnu::always_inline]] static T Bilinear(const SWTriSpanTexels& theTexels, T theU, T theV,
                                             int32_t theLanes)
    {
        const T aSampleU = V::Sub(theU, V::Set(0x8000));
        const T aSampleV = V::Sub(theV, V::Set(0x8000));
        const T aWidth = V::Set(theTexels.mWidth);
        const T aBase =
            V::Add(V::Mul32(V::template Sra<16>(aSampleV), aWidth), V::template Sra<16>(aSampleU));
        const T aOne = V::Set(1);
        const T aTaps[4] = {Fetch(theTexels, aBase, theLanes),
                            Fetch(theTexels, V::Add(aBase, aOne), theLanes),
                            Fetch(theTexels, V::Add(aBase, aWidth), theLanes),
                            Fetch(theTexels, V::Add(V::Add(aBase, aWidth), aOne), theLanes)};

        const T aWu = V::Add(V::And(aSampleU, V::Set(0xFFFE)), aOne);
        const T aWv = V::Add(V::And(aSampleV, V::Set(0xFFFE)), aOne);
        const T anIu = V::Sub(V::Set(0x10000), aWu);
        const T anIv = V::Sub(V::Set(0x10000), aWv);
        const T aCorners[4] = {V::MulHi16(anIu, anIv), V::MulHi16(anIv, aWu), V::MulHi16(anIu, aWv),
                               V::MulHi16(aWu, aWv)};

        T anAlpha = V::Set(0), aRedBlue = V::Set(0), aGreen = V::Set(0);
        for (int k = 0; k < 4; ++k)
        {
            const T aWeight = V::MulHi16(V::template Srl<24>(aTaps[k]), aCorners[k]);
            const T aPair = Pair(aWeight);
            anAlpha = V::Add(anAlpha, aWeight);
            aRedBlue = V::Add(aRedBlue, V::Mul16(V::And(aTaps[k], V::Set(0x00FF00FF)), aPair));
            aGreen =
                V::Add(aGreen, V::Mul16(V::And(V::template Srl<8>(aTaps[k]), V::Set(0x00FF00FF)), aPair));
        }
        return V::Or(V::Or(V::template Sll<24>(anAlpha), V::template Srl16<8>(aRedBlue)),
                     V::And(aGreen, V::Set(0x0000FF00)));
    }

    // A colour word's channels packed into a 16-bit format's fields.
    template <int32_t FORMAT> static T Pack(T theColor)
    {
        constexpr swtri::Format16 TABLE = swtri::Format16Of(FORMAT);
        return V::Or(V::Or(V::And(V::template Srl<TABLE.mRedShift>(theColor), V::Set(TABLE.mRedMask)),
                           V::And(V::template Srl<TABLE.mGreenShift>(theColor), V::Set(TABLE.mGreenMask))),
                     V::And(V::template Srl<swtri::BLUE_SHIFT16>(theColor), V::Set(swtri::BLUE_MASK16)));
    }

    // A colour interpolant held to 0 .. 0x00FFFFFF.
    static T Clamp(T theValue)
    {
        const T aLimit = V::Set(0x00FFFFFF);
        const T aHeld = V::Select(V::CmpGt(theValue, aLimit), aLimit, theValue);
        return V::AndNot(V::CmpGt(V::Set(0), theValue), aHeld);
    }

    // Two factors in the 16-bit halves of each lane; only the low 16 bits of a factor
    // reach the kept bits of its products.
    static T FactorPair(T theHigh, T theLow)
    {
        return V::Or(V::template Sll<16>(theHigh), V::And(theLow, V::Set(0xFFFF)));
    }

    // n * reciprocal >> 32 with the table's 33-bit entry for 1 split into its words.
    static T Divide(T theNumerator, T theLowReciprocal, T theDivisorIsOne)
    {
        return V::Add(V::MulHi32(theNumerator, theLowReciprocal), V::And(theDivisorIsOne, theNumerator));
    }
};

template <int S> using Shift = std::integral_constant<int, S>;

// The blends of the alpha step. theSa is below 240, and 0 in lanes that do not blend,
// which keeps every reciprocal index in range.
template <class V, int32_t FORMAT> struct SpanBlend
{
    typedef typename V::T T;
    typedef SpanMath<V> M;
    static constexpr swtri::Format16 TABLE = swtri::Format16Of(FORMAT);
    static constexpr uint32_t RED_BLUE_MASK = TABLE.mRedMask | swtri::BLUE_MASK16;

    // A8R8G8B8 with source channels 0 to 255, weighted by their alpha or premultiplied:
    // red and blue in the low bytes of the two 16-bit halves of theRedBlue, green in the low
    // byte of theGreen. The caller discards the lanes set in theIgnored.
    [[gnu::always_inline]] static T ARGB(T theDest, T theSa, T theRedBlue, T theGreen, T theIgnored)
    {
        const T aMax = V::Set(255);
        const T aDa = V::template Srl<24>(theDest);
        // Over opaque pixels a source alpha above 0 makes the combined alpha 256, whose
        // reciprocal 2^24 + 1 divides every numerator below 2^24 as a shift by 8 does. Two
        // channels then go in the halves of a lane: each product fits 16 bits, and a
        // numerator past them has a quotient past 255, which the saturating add holds to
        // 255 as the clamp does.
        if (V::All(V::Or(V::AndNot(V::CmpEq(theSa, V::Set(0)), V::CmpEq(aDa, aMax)), theIgnored)))
        {
            const T aWeightPair = M::Pair(V::Sub(V::Set(256), theSa));
            auto aBlendPair = [&](T theDestPair, T theSourcePair)
            {
                // c x 255 >> 8 is c - 1, and 0 for 0.
                const T aDestChannels = V::SubSat16(theDestPair, V::Set(0x00010001));
                return V::template Srl16<8>(
                    V::AddSat16(V::Mul16(aWeightPair, aDestChannels), V::template Sll16<8>(theSourcePair)));
            };
            const T aRedBlue = aBlendPair(V::And(theDest, V::Set(0x00FF00FF)), theRedBlue);
            const T aGreen = aBlendPair(V::And(V::template Srl<8>(theDest), aMax), theGreen);
            return V::Or(V::Or(V::Set(0xFF000000), aRedBlue), V::template Sll<8>(aGreen));
        }
        const T aWeight = V::Sub(V::Set(256), theSa);
        const T aCa = V::Sub(V::Set(256), V::template Srl<8>(V::MulSmall(aWeight, V::Sub(V::Set(256), aDa))));
        const T aLow = V::Lookup(LOW_RECIPROCALS.data(), aCa);
        const T aCaIsOne = V::CmpEq(aCa, V::Set(1));
        auto aChannel = [&](auto theShift, T theSource)
        {
            constexpr int S = decltype(theShift)::value;
            const T aDestChannel =
                V::template Srl<8>(V::Mul16(V::And(V::template Srl<S>(theDest), aMax), aDa));
            const T aNumerator = V::Add(V::Mul16(aWeight, aDestChannel), V::template Sll<8>(theSource));
            const T aQuotient = M::Divide(aNumerator, aLow, aCaIsOne);
            return V::template Sll<S>(V::Select(V::CmpGt(aQuotient, aMax), aMax, aQuotient));
        };
        const T aBlended =
            V::Or(V::Or(V::template Sll<24>(V::Sub(aCa, V::Set(1))),
                        aChannel(Shift<16>(), V::template Srl<16>(theRedBlue))),
                  V::Or(aChannel(Shift<8>(), theGreen), aChannel(Shift<0>(), V::And(theRedBlue, aMax))));
        return V::Select(V::CmpEq(aCa, V::Set(0)), theDest, aBlended);
    }

    // X8R8G8B8: the weighted source plus the destination weighted by 255 - alpha.
    [[gnu::always_inline]] static T XRGB(T theDest, T theWeightedSource, T theSa)
    {
        const T aDestPart = M::Weighted(theDest, M::Pair(V::Sub(V::Set(255), theSa)));
        return V::Or(V::Set(0xFF000000), V::Add(theWeightedSource, aDestPart));
    }

    // 16-bit: the packed weighted source plus the destination's fields scaled by
    // ((255 - alpha) >> 3) / 32.
    [[gnu::always_inline]] static T Packed(T theDest, T thePackedSource, T theSa)
    {
        const T aWeight = V::template Srl<3>(V::Sub(V::Set(255), theSa));
        const T aRedBlue =
            V::And(V::template Srl<5>(V::MulSmall(V::And(theDest, V::Set(RED_BLUE_MASK)), aWeight)),
                   V::Set(RED_BLUE_MASK));
        const T aGreen =
            V::And(V::template Srl<5>(V::MulSmall(V::And(theDest, V::Set(TABLE.mGreenMask)), aWeight)),
                   V::Set(TABLE.mGreenMask));
        return V::Add(thePackedSource, V::Or(aRedBlue, aGreen));
    }
};

template <class V, int32_t FLAGS, int32_t FORMAT> struct SpanDrawer
{
    typedef typename V::T T;
    typedef SpanMath<V> M;
    typedef SpanBlend<V, FORMAT> B;
    static constexpr int32_t L = V::LANES;
    static constexpr bool TEXTURED = (FLAGS & SWTRI_TEXTURED) != 0;
    static constexpr bool VERTEX_COLORS = (FLAGS & SWTRI_VERTEX_COLORS) != 0;
    static constexpr bool ALPHA = TEXTURED && (FLAGS & SWTRI_TEXTURE_ALPHA) != 0;
    static constexpr bool LINEAR = TEXTURED && (FLAGS & SWTRI_LINEAR_FILTER) != 0;
    static constexpr bool GLOBAL = (FLAGS & SWTRI_GLOBAL_COLOR) != 0;
    static constexpr bool MODULATES = TEXTURED && (VERTEX_COLORS || GLOBAL);
    static constexpr bool WIDE = FORMAT == SWTRI_FORMAT_A8R8G8B8 || FORMAT == SWTRI_FORMAT_X8R8G8B8;
    static constexpr bool XRGB = FORMAT == SWTRI_FORMAT_X8R8G8B8;
    // The textured 16-bit entries with both colours take global x interpolant >> 24 as
    // their factors; everywhere else the global colour is in the vertex colours already.
    static constexpr bool TINT_PER_PIXEL = !WIDE && TEXTURED && VERTEX_COLORS && GLOBAL;
    static constexpr int N = (TEXTURED ? 2 : 0) + (VERTEX_COLORS ? 4 : 0);
    static constexpr int COLOR = TEXTURED ? 2 : 0;
    static constexpr swtri::Format16 TABLE = swtri::Format16Of(FORMAT);
    typedef std::conditional_t<WIDE, uint32_t, uint16_t> Pixel;

    // The pixels of a whole block.
    struct Whole
    {
        Pixel* mPixels;
        static constexpr int32_t Lanes() { return L; }
        T Load() const { return M::Load(mPixels); }
        void Store(T theWords) const { M::Store(mPixels, theWords); }
    };

    // The first pixels of a block, the rest neither read nor written: the spare lanes hold
    // opaque words, which keep the blend's shortcut over opaque pixels.
    struct Part
    {
        Pixel* mPixels;
        int32_t mCount;
        int32_t Lanes() const { return mCount; }
        T Load() const
        {
            if constexpr (WIDE && V::MASKED)
                return V::LoadFirst32(mPixels, mCount, 0xFFFFFFFFu);
            else
            {
                Pixel aScratch[L];
                std::fill_n(aScratch, L, static_cast<Pixel>(0xFFFFFFFFu));
                std::copy_n(mPixels, mCount, aScratch);
                return M::Load(aScratch);
            }
        }
        void Store(T theWords) const
        {
            if constexpr (WIDE && V::MASKED)
                V::StoreFirst32(mPixels, theWords, mCount);
            else
            {
                Pixel aScratch[L];
                M::Store(aScratch, theWords);
                std::copy_n(aScratch, mCount, mPixels);
            }
        }
    };

    // Copies of the texture, global colour and gradients, which stores to the pixels cannot change.
    SWTriSpanTexels mTexels;
    // What a block adds to each interpolant, and each lane's offset from the block's first pixel.
    T mSteps[N], mLaneOffsets[N];
    // The global colour's factors: alpha, red, green, blue; red and blue paired; alpha paired.
    T mFactors[4], mRedBlueFactors, mAlphaFactors;
    // Whether the spans step one texel a pixel along a texture row (point-sampled entries).
    bool mUnitRun = false;
    // How a block finds its texels: at u and v, or running on from an index, checked against
    // the texture's end or known to lie within it.
    static constexpr int NO_RUN = 0, RUN_CHECKED = 1, RUN_INSIDE = 2;
    // The global alpha and green factors paired, and whether a texel's alpha times the global
    // one fits 16 bits, so that the pair modulates alpha and green at once.
    T mAlphaGreenFactors;
    bool mPairedAlpha = false;
    // Constants of the blocks (the short blend's and the skip threshold), read from here:
    // otherwise the compiler builds several of them again in every block. Set only for the
    // entries that read them: a drawer is made for every span.
    T mLowBytes, mOnePair, mFullPair, mOpaquePair, mAlphaByte, mGreenByte, mSkipBelow;
    // The point-sampled A8R8G8B8 entries modulated by the global colour alone, which take the
    // short blend where a whole block can.
    static constexpr bool SHORT_BLEND = TEXTURED && ALPHA && !LINEAR && GLOBAL && !VERTEX_COLORS && WIDE && !XRGB;

    SpanDrawer(const SWTriSpanTexels& theTexels, const uint32_t* theGradients) : mTexels(theTexels)
    {
        for (int k = 0; k < N; ++k)
        {
            mSteps[k] = V::Set(theGradients[k] * L);
            mLaneOffsets[k] = V::Mul32(V::Ramp(), V::Set(theGradients[k]));
        }
        for (int i = 0; i < 4; ++i)
            mFactors[i] = V::Set(mTexels.mGlobal[i]);
        mRedBlueFactors = M::FactorPair(mFactors[1], mFactors[3]);
        mAlphaFactors = M::FactorPair(mFactors[0], mFactors[0]);
        mAlphaGreenFactors = M::FactorPair(mFactors[0], mFactors[2]);
        mPairedAlpha = mTexels.mGlobal[0] <= 257;
        if constexpr (SHORT_BLEND)
        {
            mLowBytes = V::Set(0x00FF00FF);
            mOnePair = V::Set(0x00010001);
            mFullPair = V::Set(0x01000100);
            mOpaquePair = V::Set(0x00EF00EF);
            mAlphaByte = V::Set(0xFF000000);
            mGreenByte = V::Set(0xFF00);
        }
        if constexpr (ALPHA)
            mSkipBelow = V::Set(9);
        if constexpr (TEXTURED && !LINEAR)
            mUnitRun = theGradients[0] == 0x10000 && theGradients[1] == 0;
    }

    // One block of L pixels, theValues advanced past it; a unit run reads the texels from
    // theIndex on instead of at u and v, and advances theIndex.
    template <int RUN, class ACCESS>
    [[gnu::always_inline]] void Block(const ACCESS& theAccess, T* theValues, uint32_t& theIndex) const
    {
        T aColors[4];
        if constexpr (VERTEX_COLORS)
        {
            for (int i = 0; i < 4; ++i)
                aColors[i] = M::Clamp(theValues[COLOR + i]);
        }
        [[maybe_unused]] const T aU = RUN ? V::Set(0) : theValues[0];
        [[maybe_unused]] const T aV = RUN ? V::Set(0) : theValues[N > 1 ? 1 : 0];
        for (int k = RUN ? 2 : 0; k < N; ++k)
            theValues[k] = V::Add(theValues[k], mSteps[k]);

        if constexpr (!TEXTURED)
        {
            const T anAlpha = aColors[0], aRed = aColors[1], aGreen = aColors[2], aBlue = aColors[3];
            const T anOpaque = V::CmpGt(anAlpha, V::Set(0x00F00000));
            const T aSkip = V::CmpGt(V::Set(0x00080001), anAlpha);
            if (V::All(aSkip))
                return;
            T anOpaqueWords;
            if constexpr (WIDE)
                anOpaqueWords = V::Or(
                    V::Or(V::Set(0xFF000000), V::And(aRed, V::Set(0xFF0000))),
                    V::Or(V::And(V::template Srl<8>(aGreen), V::Set(0xFF00)), V::template Srl<16>(aBlue)));
            else
                anOpaqueWords = V::Or(
                    V::Or(V::And(V::template Srl<TABLE.mRedShift>(aRed), V::Set(TABLE.mRedMask)),
                          V::And(V::template Srl<TABLE.mGreenShift + 8>(aGreen), V::Set(TABLE.mGreenMask))),
                    V::And(V::template Srl<swtri::BLUE_SHIFT16 + 16>(aBlue), V::Set(swtri::BLUE_MASK16)));
            if (!V::Any(aSkip) && V::All(anOpaque))
            {
                theAccess.Store(anOpaqueWords);
                return;
            }
            const T aDest = theAccess.Load();
            const T aSa = V::template Srl<16>(V::AndNot(anOpaque, anAlpha));
            T aBlended;
            if constexpr (WIDE && !XRGB)
                aBlended = B::ARGB(aDest, aSa,
                                   V::Or(V::template Sll<16>(V::template Srl<24>(V::Mul32(aRed, aSa))),
                                         V::template Srl<8>(V::Mul16(V::template Srl<16>(aBlue), aSa))),
                                   V::MulHi16(V::template Srl<8>(aGreen), aSa), V::Or(aSkip, anOpaque));
            else
            {
                const T aRedBlue = V::Or(V::And(aRed, V::Set(0xFF0000)), V::template Srl<16>(aBlue));
                const T aSource = V::Or(V::template Srl16<8>(V::Mul16(aRedBlue, M::Pair(aSa))),
                                        V::And(V::Mul16(V::template Srl<16>(aGreen), aSa), V::Set(0xFF00)));
                if constexpr (WIDE)
                    aBlended = B::XRGB(aDest, aSource, aSa);
                else
                    aBlended = B::Packed(aDest, M::template Pack<FORMAT>(aSource), aSa);
            }
            theAccess.Store(V::Select(aSkip, aDest, V::Select(anOpaque, anOpaqueWords, aBlended)));
            return;
        }
        else
        {
            T aTexel;
            if constexpr (LINEAR)
                aTexel = M::Bilinear(mTexels, aU, aV, theAccess.Lanes());
            else if constexpr (RUN == RUN_INSIDE)
            {
                aTexel = V::Load32(mTexels.mBits + theIndex);
                theIndex += L;
            }
            else if constexpr (RUN == RUN_CHECKED)
            {
                aTexel = M::Run(mTexels, theIndex);
                theIndex += L;
            }
            else
                aTexel = M::Point(mTexels, aU, aV, theAccess.Lanes());
            if constexpr (!ALPHA && !MODULATES)
            {
                theAccess.Store(WIDE ? V::Or(aTexel, V::Set(0xFF000000)) : M::template Pack<FORMAT>(aTexel));
                return;
            }

            const T aSourceAlpha = ALPHA ? V::template Srl<24>(aTexel) : V::Set(255);
            const T aSkip = ALPHA ? V::CmpGt(mSkipBelow, aSourceAlpha) : V::Set(0);
            if (ALPHA && V::All(aSkip))
                return;
            // The short blend takes a block's mix of skipped, translucent and opaque lanes
            // without a branch on it, which would follow the picture and be hard to predict.
            if constexpr (SHORT_BLEND)
            {
                if (mPairedAlpha && ShortBlend(theAccess, aTexel, aSkip))
                    return;
            }
            T anAlpha = aSourceAlpha;
            T aColor = V::And(aTexel, V::Set(0x00FFFFFF));
            if constexpr (MODULATES)
            {
                T aFactors[4];
                for (int i = 0; i < 4; ++i)
                {
                    if constexpr (!VERTEX_COLORS)
                        aFactors[i] = mFactors[i];
                    else if constexpr (TINT_PER_PIXEL)
                        aFactors[i] = V::template Srl<24>(V::Mul32(V::Set(mTexels.mGlobal[i]), aColors[i]));
                    else
                        aFactors[i] = V::template Srl<16>(aColors[i]);
                }
                anAlpha = V::template Srl<8>(V::Mul32(aSourceAlpha, aFactors[0]));
                aColor = M::Modulate(
                    aTexel, VERTEX_COLORS ? M::FactorPair(aFactors[1], aFactors[3]) : mRedBlueFactors,
                    aFactors[2]);
                // The filtered colour stays multiplied by the alpha.
                if constexpr (LINEAR)
                    aColor = M::Modulate(
                        aColor, VERTEX_COLORS ? M::FactorPair(aFactors[0], aFactors[0]) : mAlphaFactors,
                        aFactors[0]);
            }
            const T anOpaque = V::LessU(V::Set(239), anAlpha);
            const T anOpaqueWords =
                WIDE ? V::Or(aColor, V::Set(0xFF000000)) : M::template Pack<FORMAT>(aColor);
            if (!V::Any(aSkip) && V::All(anOpaque))
            {
                theAccess.Store(anOpaqueWords);
                return;
            }

            const T aDest = theAccess.Load();
            const T aSa = V::AndNot(anOpaque, anAlpha);
            T aBlended;
            if constexpr (WIDE && !XRGB)
            {
                T aRedBlue = V::And(aColor, V::Set(0x00FF00FF));
                T aGreen = V::And(V::template Srl<8>(aColor), V::Set(0xFF));
                if constexpr (!LINEAR)
                {
                    aRedBlue = V::template Srl16<8>(V::Mul16(aRedBlue, M::Pair(aSa)));
                    aGreen = V::template Srl<8>(V::Mul16(aGreen, aSa));
                }
                aBlended = B::ARGB(aDest, aSa, aRedBlue, aGreen, V::Or(aSkip, anOpaque));
            }
            else
            {
                const T aSource = LINEAR ? aColor : M::Weighted(aColor, M::Pair(aSa));
                if constexpr (WIDE)
                    aBlended = B::XRGB(aDest, aSource, aSa);
                else
                    aBlended = B::Packed(aDest, M::template Pack<FORMAT>(aSource), aSa);
            }
            T aWords = V::Select(anOpaque, anOpaqueWords, aBlended);
            if constexpr (ALPHA)
                aWords = V::Select(aSkip, aDest, aWords);
            theAccess.Store(aWords);
        }
    }

    // A block over opaque pixels: the modulation, the weighting by alpha and the blend over
    // opaque pixels (see B::ARGB) with the channels in the 16-bit halves of each lane, red
    // with blue and alpha with green, products taken in their half where they fit it; the
    // skipped and opaque lanes are chosen without a branch. Returns false, having stored
    // nothing, where a lane would blend with no alpha or over a pixel that is not opaque.
    template <class ACCESS>
    [[gnu::always_inline]] bool ShortBlend(const ACCESS& theAccess, T theTexel, T theSkip) const
    {
        const T anAlphaGreen = V::template Srl16<8>(
            V::Mul16(V::And(V::template Srl<8>(theTexel), mLowBytes), mAlphaGreenFactors));
        const T aRedBlue = V::template Srl16<8>(V::Mul16(V::And(theTexel, mLowBytes), mRedBlueFactors));
        const T aDest = theAccess.Load();
        // The alpha in both halves of each lane.
        const T anAlphaPair = V::HighPair(anAlphaGreen);
        const T aNoAlpha = V::AndNot(theSkip, V::CmpEq16(anAlphaPair, V::Set(0)));
        if (!V::AllSet(V::AndNot(aNoAlpha, aDest), mAlphaByte))
            return false;
        // An opaque lane blends with alpha 256: no part of the pixel, its colour whole.
        const T aSaPair = V::Select(V::CmpGt16(anAlphaPair, mOpaquePair), mFullPair, anAlphaPair);
        const T aWeightPair = V::Sub(mFullPair, aSaPair);
        // Each source channel x alpha >> 8, left in the high byte of its half.
        const T aRedBlueOut = V::template Srl16<8>(
            V::AddSat16(V::Mul16(aWeightPair, V::SubSat16(V::And(aDest, mLowBytes), mOnePair)),
                        V::AndNot(mLowBytes, V::Mul16(aRedBlue, aSaPair))));
        const T anAlphaGreenOut = V::AddSat16(
            V::Mul16(aWeightPair, V::SubSat16(V::And(V::template Srl<8>(aDest), mLowBytes), mOnePair)),
            V::AndNot(mLowBytes, V::Mul16(anAlphaGreen, aSaPair)));
        const T aWords = V::Or(V::Or(mAlphaByte, aRedBlueOut), V::And(anAlphaGreenOut, mGreenByte));
        theAccess.Store(V::Select(theSkip, aDest, aWords));
        return true;
    }

    // theCount pixels from thePixels, theFirst the interpolants at the first: the whole
    // blocks, then the last pixels as a part of one. A unit run needs no u and v.
    template <int RUN>
    [[gnu::always_inline]] void DrawBlocks(Pixel* thePixels, int32_t theCount, const uint32_t* theFirst,
                                           uint32_t theIndex) const
    {
        T aValues[N];
        for (int k = RUN ? 2 : 0; k < N; ++k)
            aValues[k] = V::Add(V::Set(theFirst[k]), mLaneOffsets[k]);
        for (; theCount >= L; theCount -= L, thePixels += L)
            Block<RUN>(Whole{thePixels}, aValues, theIndex);
        if (theCount > 0)
            Block<RUN>(Part{thePixels, theCount}, aValues, theIndex);
    }

    [[gnu::always_inline]] void Draw(Pixel* thePixels, int32_t theCount, const uint32_t* theFirst) const
    {
        if constexpr (TEXTURED && !LINEAR)
        {
            // Every pixel's u >> 16 is the first's plus its place while no sum passes 16 bits,
            // so the texel indexes run on one by one from the first pixel's.
            if (mUnitRun && (theFirst[0] >> 16) + static_cast<uint32_t>(theCount) <= 0x10000)
            {
                const uint32_t anIndex = (theFirst[1] >> 16) * mTexels.mWidth + (theFirst[0] >> 16);
                // Whole blocks' texels, the last block's included, all in the texture: no block
                // need check its own.
                const uint64_t aBlocksEnd = uint64_t(anIndex) + uint64_t((theCount + L - 1) / L) * L;
                if (aBlocksEnd <= mTexels.mCount)
                    DrawBlocks<RUN_INSIDE>(thePixels, theCount, theFirst, anIndex);
                else
                    DrawBlocks<RUN_CHECKED>(thePixels, theCount, theFirst, anIndex);
                return;
            }
        }
        DrawBlocks<NO_RUN>(thePixels, theCount, theFirst, 0);
    }
};

template <class V, int32_t FLAGS, int32_t FORMAT>
int32_t KernelSpan(void* theDest, int32_t theCount, uint32_t* theValues, const uint32_t* theGradients,
                   const SWTriSpanTexels& theTexels)
{
    typedef SpanDrawer<V, FLAGS, FORMAT> D;
    constexpr int32_t L = D::L;
    // A last partial block of at least 5/8 of the lanes is drawn as a part; fewer pixels
    // are cheaper left to the per-pixel step.
    const int32_t aRest = theCount % L;
    const int32_t aDone = aRest * 8 >= L * 5 ? theCount : theCount - aRest;
    if (aDone <= 0)
        return 0;
    const D aDrawer(theTexels, theGradients);
    aDrawer.Draw(static_cast<typename D::Pixel*>(theDest), aDone, theValues);
    for (int k = 0; k < D::N; ++k)
        theValues[k] += static_cast<uint32_t>(aDone) * theGradients[k];
    return aDone;
}

// Every span of theCount rows, whole.
template <class V, int32_t FLAGS, int32_t FORMAT>
void KernelRows(SWTriRows& theRows, int32_t theCount, int32_t theShortX, int32_t theShortSlope,
                const SWTriSpanTexels& theTexels)
{
    typedef SpanDrawer<V, FLAGS, FORMAT> D;
    const D aDrawer(theTexels, theRows.mGradients);
    WalkRows<typename D::Pixel, D::N>(
        theRows, theCount, theShortX, theShortSlope,
        [&](typename D::Pixel* thePixels, int32_t theSpan, const uint32_t* theValues)
        { aDrawer.Draw(thePixels, theSpan, theValues); });
}

// Every span of theCount rows of a quad's two triangles, whole; one drawer serves both
// where their gradients are the same.
template <class V, int32_t FLAGS, int32_t FORMAT>
void KernelQuad(SWTriRows& theLeft, SWTriRows& theRight, bool theSameGradients, int32_t theCount,
                int32_t theLeftShortX, int32_t theLeftShortSlope, int32_t theRightShortX,
                int32_t theRightShortSlope, const SWTriSpanTexels& theTexels)
{
    typedef SpanDrawer<V, FLAGS, FORMAT> D;
    const D aLeft(theTexels, theLeft.mGradients);
    auto aWalk = [&](const D& theRightDrawer)
    {
        WalkQuadRows<typename D::Pixel, D::N>(
            theLeft, theRight, theSameGradients, theCount, theLeftShortX, theLeftShortSlope, theRightShortX,
            theRightShortSlope,
            [&](typename D::Pixel* thePixels, int32_t theSpan, const uint32_t* theValues, bool theRightSpan) __attribute__((always_inline))
            { (theRightSpan ? theRightDrawer : aLeft).Draw(thePixels, theSpan, theValues); });
    };
    if (theSameGradients)
        aWalk(aLeft);
    else
        aWalk(D(theTexels, theRight.mGradients));
}

constexpr int32_t FORMAT_OF_ENTRY[4] = {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5,
                                        SWTRI_FORMAT_X1R5G5B5};

template <int32_t ENTRY> constexpr bool HasKernel()
{
    return ((ENTRY & 31) & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) != 0;
}

template <int32_t ENTRY, class V> constexpr SWTriSpanFunc KernelOf()
{
    if constexpr (!HasKernel<ENTRY>())
        return nullptr;
    else
        return &KernelSpan<V, ENTRY & 31, FORMAT_OF_ENTRY[ENTRY >> 5]>;
}

// Whole triangles on the 32-bit formats, whose last pixels of a span a part block draws
// cheaply; the 16-bit ones leave a few last pixels to the per-pixel step.
template <int32_t ENTRY, class V> constexpr SWTriRowsFunc RowsKernelOf()
{
    if constexpr (!HasKernel<ENTRY>() || (ENTRY >> 5) >= 2)
        return nullptr;
    else
        return &KernelRows<V, ENTRY & 31, FORMAT_OF_ENTRY[ENTRY >> 5]>;
}

template <int32_t ENTRY, class V> constexpr SWTriQuadFunc QuadKernelOf()
{
    if constexpr (!HasKernel<ENTRY>() || (ENTRY >> 5) >= 2)
        return nullptr;
    else
        return &KernelQuad<V, ENTRY & 31, FORMAT_OF_ENTRY[ENTRY >> 5]>;
}

template <class V, size_t... ENTRIES> constexpr SWTriSpanFuncs MakeSpanFuncs(std::index_sequence<ENTRIES...>)
{
    return SWTriSpanFuncs{{KernelOf<static_cast<int32_t>(ENTRIES), V>()...},
                          {RowsKernelOf<static_cast<int32_t>(ENTRIES), V>()...},
                          {QuadKernelOf<static_cast<int32_t>(ENTRIES), V>()...}};
}
