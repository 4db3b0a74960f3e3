// The span kernel of the textured fillers without vertex colours, written once over a
// lane set V of 32-bit lanes (one pixel per lane) and included once per instruction set,
// each time inside its own unnamed namespace. Every lane computes the per-pixel step's
// unsigned 32-bit formulas; a product is taken 16 bits wide only where its factors and
// result fit 16 bits, so each lane gives exactly the step's word.
//
// V offers: T, LANES, Set, Ramp, Add, Sub, And, Or, AndNot, Srl<N>, Sra<N>, Sll<N>,
// Srl16<N> (per 16-bit half), Mul32 (low word), MulHi32 (high word, unsigned),
// Mul16 and MulHi16 (per 16-bit half, unsigned), MulSmall (the 32-bit product of two
// values below 2^16), CmpEq, CmpGt (signed), LessU, Select, All, Any, Load32, Store32,
// Load16, Store16, Gather (the texel or 0 past the count) and Lookup (a table word).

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

    static T Point(const SWTriSpanTexels& theTexels, T theU, T theV)
    {
        const T anIndex =
            V::Add(V::Mul32(V::template Srl<16>(theV), V::Set(theTexels.mWidth)), V::template Srl<16>(theU));
        return V::Gather(theTexels.mBits, anIndex, theTexels.mCount);
    }

    // Sums of channel x weight stay below 2^16: the four alpha weights add up to 255 at
    // most, so a half-lane sum of four products cannot carry into its neighbour.
    static T Bilinear(const SWTriSpanTexels& theTexels, T theU, T theV)
    {
        const T aSampleU = V::Sub(theU, V::Set(0x8000));
        const T aSampleV = V::Sub(theV, V::Set(0x8000));
        const T aWidth = V::Set(theTexels.mWidth);
        const T aBase =
            V::Add(V::Mul32(V::template Sra<16>(aSampleV), aWidth), V::template Sra<16>(aSampleU));
        const T aOne = V::Set(1);
        const T aTaps[4] = {
            V::Gather(theTexels.mBits, aBase, theTexels.mCount),
            V::Gather(theTexels.mBits, V::Add(aBase, aOne), theTexels.mCount),
            V::Gather(theTexels.mBits, V::Add(aBase, aWidth), theTexels.mCount),
            V::Gather(theTexels.mBits, V::Add(V::Add(aBase, aWidth), aOne), theTexels.mCount)};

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

    // n * reciprocal >> 32 with the table's 33-bit entry for 1 split into its words.
    static T Divide(T theNumerator, T theLowReciprocal, T theDivisorIsOne)
    {
        return V::Add(V::MulHi32(theNumerator, theLowReciprocal), V::And(theDivisorIsOne, theNumerator));
    }
};

template <int S> using Shift = std::integral_constant<int, S>;

template <class V, int32_t FLAGS, int32_t FORMAT>
int32_t TexturedSpan(void* theDest, int32_t theCount, uint32_t* theValues, const uint32_t* theGradients,
                     const SWTriSpanTexels& theTexels)
{
    typedef typename V::T T;
    typedef SpanMath<V> M;
    constexpr int32_t L = V::LANES;
    constexpr bool ALPHA = (FLAGS & SWTRI_TEXTURE_ALPHA) != 0;
    constexpr bool LINEAR = (FLAGS & SWTRI_LINEAR_FILTER) != 0;
    constexpr bool MODULATES = (FLAGS & SWTRI_GLOBAL_COLOR) != 0;
    constexpr bool WIDE = FORMAT == SWTRI_FORMAT_A8R8G8B8 || FORMAT == SWTRI_FORMAT_X8R8G8B8;
    constexpr bool XRGB = FORMAT == SWTRI_FORMAT_X8R8G8B8;
    constexpr swtri::Format16 TABLE = swtri::Format16Of(FORMAT);
    constexpr uint32_t RED_BLUE_MASK = TABLE.mRedMask | swtri::BLUE_MASK16;
    typedef std::conditional_t<WIDE, uint32_t, uint16_t> Pixel;

    const int32_t aBlocks = theCount / L;
    if (aBlocks == 0)
        return 0;
    const uint32_t aDu = theGradients[0], aDv = theGradients[1];
    T u = V::Add(V::Set(theValues[0]), V::Mul32(V::Ramp(), V::Set(aDu)));
    T v = V::Add(V::Set(theValues[1]), V::Mul32(V::Ramp(), V::Set(aDv)));
    const T aStepU = V::Set(aDu * L), aStepV = V::Set(aDv * L);

    const uint32_t* aGlobal = theTexels.mGlobal;
    const T anAlphaFactor = V::Set(aGlobal[0]);
    const T aRedBlueFactors = V::Set(((aGlobal[1] & 0xFFFF) << 16) | (aGlobal[3] & 0xFFFF));
    const T aGreenFactor = V::Set(aGlobal[2] & 0xFFFF);
    const T anAlphaFactors = V::Set(((aGlobal[0] & 0xFFFF) << 16) | (aGlobal[0] & 0xFFFF));

    Pixel* aPixel = static_cast<Pixel*>(theDest);
    for (int32_t aBlock = 0; aBlock < aBlocks;
         ++aBlock, aPixel += L, u = V::Add(u, aStepU), v = V::Add(v, aStepV))
    {
        const T aTexel = LINEAR ? M::Bilinear(theTexels, u, v) : M::Point(theTexels, u, v);
        auto aStore = [&](T theWords) { M::Store(aPixel, theWords); };
        if constexpr (!ALPHA && !MODULATES)
        {
            aStore(WIDE ? V::Or(aTexel, V::Set(0xFF000000)) : M::template Pack<FORMAT>(aTexel));
            continue;
        }

        const T aSourceAlpha = ALPHA ? V::template Srl<24>(aTexel) : V::Set(255);
        const T aSkip = ALPHA ? V::CmpGt(V::Set(9), aSourceAlpha) : V::Set(0);
        if (ALPHA && V::All(aSkip))
            continue;
        T anAlpha = aSourceAlpha;
        T aColor = V::And(aTexel, V::Set(0x00FFFFFF));
        if constexpr (MODULATES)
        {
            anAlpha = V::template Srl<8>(V::Mul32(aSourceAlpha, anAlphaFactor));
            aColor = M::Modulate(aTexel, aRedBlueFactors, aGreenFactor);
            // The filtered colour stays multiplied by the alpha.
            if constexpr (LINEAR)
                aColor = M::Modulate(aColor, anAlphaFactors, V::Set(aGlobal[0] & 0xFFFF));
        }
        const T anOpaque = V::LessU(V::Set(239), anAlpha);
        const T anOpaqueWords = WIDE ? V::Or(aColor, V::Set(0xFF000000)) : M::template Pack<FORMAT>(aColor);
        if (!V::Any(aSkip) && V::All(anOpaque))
        {
            aStore(anOpaqueWords);
            continue;
        }

        const T aDest = M::Load(aPixel);
        // Lanes that do not blend blend as alpha 0, which keeps every table index in range.
        const T aSa = V::AndNot(anOpaque, anAlpha);
        T aBlended;
        if constexpr (WIDE && XRGB)
        {
            const T aSource = LINEAR ? aColor : M::Weighted(aColor, M::Pair(aSa));
            const T aDestPart = M::Weighted(aDest, M::Pair(V::Sub(V::Set(255), aSa)));
            aBlended = V::Or(V::Set(0xFF000000), V::Add(aSource, aDestPart));
        }
        else if constexpr (WIDE)
        {
            const T aDa = V::template Srl<24>(aDest);
            const T aWeight = V::Sub(V::Set(256), aSa);
            const T aCa =
                V::Sub(V::Set(256), V::template Srl<8>(V::MulSmall(aWeight, V::Sub(V::Set(256), aDa))));
            // Over opaque pixels every combined alpha is 256, whose reciprocal 2^24 + 1
            // divides every numerator below 2^24 as a shift by 8 does.
            const bool aBy256 = V::All(V::CmpEq(aCa, V::Set(256)));
            const T aLow = aBy256 ? V::Set(0) : V::Lookup(LOW_RECIPROCALS.data(), aCa);
            const T aCaIsOne = V::CmpEq(aCa, V::Set(1));
            const T aMax = V::Set(255);
            auto aChannel = [&](auto theShift)
            {
                constexpr int S = decltype(theShift)::value;
                const T aDestChannel =
                    V::template Srl<8>(V::Mul16(V::And(V::template Srl<S>(aDest), aMax), aDa));
                T aSource = V::And(V::template Srl<S>(aColor), aMax);
                if constexpr (!LINEAR)
                    aSource = V::template Srl<8>(V::Mul16(aSource, aSa));
                const T aNumerator = V::Add(V::Mul16(aWeight, aDestChannel), V::template Sll<8>(aSource));
                const T aQuotient =
                    aBy256 ? V::template Srl<8>(aNumerator) : M::Divide(aNumerator, aLow, aCaIsOne);
                return V::template Sll<S>(V::Select(V::CmpGt(aQuotient, aMax), aMax, aQuotient));
            };
            aBlended = V::Or(V::Or(V::template Sll<24>(V::Sub(aCa, V::Set(1))), aChannel(Shift<16>())),
                             V::Or(aChannel(Shift<8>()), aChannel(Shift<0>())));
            aBlended = V::Select(V::CmpEq(aCa, V::Set(0)), aDest, aBlended);
        }
        else
        {
            const T aSource = M::template Pack<FORMAT>(LINEAR ? aColor : M::Weighted(aColor, M::Pair(aSa)));
            const T aWeight = V::template Srl<3>(V::Sub(V::Set(255), aSa));
            const T aRedBlue =
                V::And(V::template Srl<5>(V::MulSmall(V::And(aDest, V::Set(RED_BLUE_MASK)), aWeight)),
                       V::Set(RED_BLUE_MASK));
            const T aGreen =
                V::And(V::template Srl<5>(V::MulSmall(V::And(aDest, V::Set(TABLE.mGreenMask)), aWeight)),
                       V::Set(TABLE.mGreenMask));
            aBlended = V::Add(aSource, V::Or(aRedBlue, aGreen));
        }
        T aWords = V::Select(anOpaque, anOpaqueWords, aBlended);
        if constexpr (ALPHA)
            aWords = V::Select(aSkip, aDest, aWords);
        aStore(aWords);
    }
    const uint32_t aDone = static_cast<uint32_t>(aBlocks) * L;
    theValues[0] += aDone * aDu;
    theValues[1] += aDone * aDv;
    return static_cast<int32_t>(aDone);
}

template <int32_t ENTRY, class V> constexpr SWTriSpanFunc KernelOf()
{
    constexpr int32_t FLAGS = ENTRY & 31;
    constexpr int32_t FORMATS[4] = {SWTRI_FORMAT_A8R8G8B8, SWTRI_FORMAT_X8R8G8B8, SWTRI_FORMAT_R5G6B5,
                                    SWTRI_FORMAT_X1R5G5B5};
    if constexpr ((FLAGS & SWTRI_TEXTURED) == 0 || (FLAGS & SWTRI_VERTEX_COLORS) != 0)
        return nullptr;
    else
        return &TexturedSpan<V, FLAGS, FORMATS[ENTRY >> 5]>;
}

template <class V, size_t... ENTRIES> constexpr SWTriSpanFuncs MakeSpanFuncs(std::index_sequence<ENTRIES...>)
{
    return SWTriSpanFuncs{{KernelOf<static_cast<int32_t>(ENTRIES), V>()...}};
}
