// The four surface blits against a plain per-pixel reference written from the formulas,
// over seeded random sources, rectangles and destinations on every pixel-format class.
#include "DisplayFixture.h"
#include "ovraappframework/display/SurfaceRowSpans.h"
#include "tests/ovraappframework/graphics/SpanIsaTestUtil.h"

#include <random>

namespace displaytest
{
namespace
{
using Ovra::Color;
using Ovra::DDImage;
using Ovra::TRectangle;
using platform::DesktopFormat;

// Leaves the fastest row kernels in force after a test that forced others.
struct RowIsaGuard
{
    // Runs on every exit from the test, including the early return on failure, and puts back the
    // AVX2 row kernels.
    ~RowIsaGuard() { Ovra::UseSurfaceRowSpanIsa(Ovra::BLIT_ISA_AVX2); }
};

// Normal and Additive use random colours and may be mirrored. Copy is a white NormalBlt from a
// source with no partial alpha. Volatile is a white NormalBlt from a source marked volatile,
// checked against the raw ARGB pixel.
enum class Path
{
    Normal,
    Copy,
    Volatile,
    Additive,
};

// Destination origin, source rectangle, and whether the blit is mirrored.
struct Geometry
{
    int mX, mY;
    TRectangle<int> mSrc;
    bool mMirror;
};

// Puts the 16-bit pixel into both halves of a word and keeps the fields K selects, so neighbouring
// channels sit apart with spare bits above each, and one multiply can scale all three. For R5G6B5,
// K = 0x07E0F81F moves green to bits 21-26 and leaves red and blue in the low half; 0xFFFF spreads
// to 0x07E0F81F.
uint32_t Spread(uint32_t p, uint32_t K)
{
    p &= 0xFFFF;
    return (p | (p << 16)) & K;
}

// Undoes Spread by ORing the high half onto the low one. The high half stays, so the result must
// be cut to 16 bits; Check does this through aStoreMask.
uint32_t Fold(uint32_t q)
{
    return (q >> 16) | q;
}

// Per-pixel formulas the blits are checked against. mR, mG and mB are the destination's channel
// masks, mBits is its depth, and mDisplay supplies the channel shifts and widths for Additive.
class BltReference
{
public:
    const Ovra::DDInterface* mDisplay;
    uint32_t mR, mG, mB;
    int mBits;
    uint32_t mK; // spread constant, 0 for the mask form

    // The masks do not overlap and each term is masked with its own mask, so the sum equals an OR
    // of the three channels; theValue is not used.
    uint32_t SumMasks(uint32_t theValue, const std::function<uint32_t(uint32_t)>& theTerm) const
    {
        (void)theValue;
        return theTerm(mR) + theTerm(mG) + theTerm(mB);
    }

    // A source alpha of 0 leaves the destination as it is. A white colour either copies an opaque
    // source or adds s to the destination scaled by 256 - a. Any other colour first scales its
    // channels by its own alpha.
    uint32_t Normal(uint32_t d, uint32_t s, const Color& theColor) const
    {
        const uint32_t a = s >> 24;
        if (a == 0)
            return d;
        const bool isWhite =
            theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
        if (isWhite)
        {
            if (a == 255)
                return s;
            // In the spread form the weight drops to 5 bits: a = 128 gives (256 - 128) >> 3 = 16,
            // and the product >> 5 halves every channel of d.
            if (mK != 0)
                return Fold((Spread(d, mK) * ((256 - a) >> 3)) >> 5 & mK) + s;
            if (mBits == 16)
                return SumMasks(0, [&](uint32_t M) { return ((d & M) * (256 - a)) >> 8 & M; }) + s;
            // On 32-bit formats red and blue share one multiply, with 8 spare bits above each, and
            // green is multiplied alone.
            return (((d & 0x00FF00FF) * (256 - a)) >> 8 & 0x00FF00FF) + s +
                   (((d & 0x0000FF00) * (256 - a)) >> 8 & 0x0000FF00);
        }
        const uint32_t ca = theColor.mAlpha;
        // For example, Color(200, 100, 50, 128) gives kR = 200 * 128 / 255 = 100.
        const uint32_t kR = theColor.mRed * ca / 255, kG = theColor.mGreen * ca / 255,
                       kB = theColor.mBlue * ca / 255;
        const bool isGrey = kR == kG && kG == kB;
        // The destination weight comes from both alphas: a = 255 with ca = 128 gives 256 - 128 =
        // 128.
        const uint32_t ia = 256 - a * ca / 255;
        const bool isOpaque = a == 255 && ca == 255;
        // Matches a mask to its colour channel by comparing it with mR and mG.
        auto kOf = [&](uint32_t M) { return M == mR ? kR : M == mG ? kG : kB; };
        // A grey colour scales every channel by one factor, so the spread and 32-bit forms use a
        // single multiplier. In the spread form the weights are cut to 5 bits, as in the white
        // case.
        if (isGrey && mK != 0)
            return isOpaque ? Fold((Spread(s, mK) * (kR >> 3)) >> 5 & mK)
                            : Fold((Spread(d, mK) * (ia >> 3) + Spread(s, mK) * (kR >> 3)) >> 5 & mK);
        if (isGrey && mBits == 32)
            return isOpaque
                       ? ((s & 0x00FF00FF) * kR >> 8 & 0x00FF00FF) + ((s & 0x0000FF00) * kR >> 8 & 0x0000FF00)
                       : (((d & 0x00FF00FF) * ia + (s & 0x00FF00FF) * kR) >> 8 & 0x00FF00FF) +
                             (((d & 0x0000FF00) * ia + (s & 0x0000FF00) * kR) >> 8 & 0x0000FF00);
        // Other colours go channel by channel; when both source and colour are opaque, the
        // destination term drops out.
        if (isOpaque)
            return SumMasks(0, [&](uint32_t M) { return (s & M) * kOf(M) >> 8 & M; });
        return SumMasks(0, [&](uint32_t M) { return ((d & M) * ia + (s & M) * kOf(M)) >> 8 & M; });
    }

    // Blends the unconverted ARGB source c over d by its own alpha; no colour argument takes part.
    uint32_t Volatile(uint32_t d, uint32_t c) const
    {
        const uint32_t a = c >> 24;
        auto cOf = [&](uint32_t M) {
            return M == mR ? (c >> 16) & 0xFF : M == mG ? (c >> 8) & 0xFF : c & 0xFF;
        };
        // The spread 565 case, used only when Ovra::gRGBOrder is set. t gathers the top 6 green
        // bits into bits 21-26, the top 5 red bits into 11-15 and the top 5 blue bits into 0-4.
        // The alpha is cut to 5 bits (a5), so u moves toward t by a5/32.
        if (mBits == 16 && Ovra::gRGBOrder && mK == 0x07E0F81F)
        {
            const uint32_t a5 = c >> 27;
            const uint32_t t = ((c & 0xFC00) << 11) + ((c >> 8) & 0xF800) + ((c >> 3) & 0x1F);
            const uint32_t u = Spread(d, mK);
            return Fold(((((t - u) * a5) >> 5) + u) & mK);
        }
        // The same for X1R5G5B5: green's top 5 bits go to bits 21-25 and red's to bits 10-14.
        if (mBits == 16 && Ovra::gRGBOrder && mK == 0x03E07C1F)
        {
            const uint32_t a5 = c >> 27;
            const uint32_t t = ((c & 0xF800) << 10) + ((c >> 9) & 0x7C00) + ((c >> 3) & 0x1F);
            const uint32_t u = Spread(d, mK);
            return Fold(((((t - u) * a5) >> 5) + u) & mK);
        }
        // Other 16-bit cases scale each 8-bit channel into its mask, with M >> 1 rounding.
        if (mBits == 16)
            return SumMasks(0,
                            [&](uint32_t M) {
                                return ((((cOf(M) * a * M) >> 8) + (d & M) * (256 - a) + (M >> 1)) >> 8) & M;
                            });
        // 32-bit with gRGBOrder computes d + (c - d) * a / 256 on the red-blue pair and on green,
        // which sit where the ARGB pixel has them.
        if (Ovra::gRGBOrder)
        {
            const uint32_t rb =
                (((((c & 0x00FF00FF) - (d & 0x00FF00FF)) * a) >> 8) + (d & 0x00FF00FF)) & 0x00FF00FF;
            const uint32_t g =
                (((((c & 0x0000FF00) - (d & 0x0000FF00)) * a) >> 8) + (d & 0x0000FF00)) & 0x0000FF00;
            return rb | g;
        }
        // Otherwise each channel goes through its mask, with the colour term rounded down before
        // it is scaled.
        return SumMasks(0, [&](uint32_t M)
                        { return (((((cOf(M) * a) >> 8) * M) + (d & M) * (256 - a) + (M >> 1)) >> 8) & M; });
    }

    // Skips a source whose RGB is 0. Otherwise adds channel by channel at channel width and clamps
    // at the channel maximum; a 5-bit red of 20 plus 20 gives 31. A non-white colour first scales
    // the source field by its alpha-weighted channel / 256.
    uint32_t Additive(uint32_t d, uint32_t s, const Color& theColor) const
    {
        if ((s & 0xFFFFFF) == 0)
            return d;
        const bool isWhite =
            theColor.mRed == 255 && theColor.mGreen == 255 && theColor.mBlue == 255 && theColor.mAlpha == 255;
        const uint32_t ca = theColor.mAlpha;
        uint32_t aResult = 0;
        const uint32_t MASKS[3] = {mR, mG, mB};
        const int SHIFTS[3] = {mDisplay->mRedShift, mDisplay->mGreenShift, mDisplay->mBlueShift};
        const int BITS[3] = {mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits};
        const uint32_t KS[3] = {theColor.mRed * ca / 255, theColor.mGreen * ca / 255,
                                theColor.mBlue * ca / 255};
        for (int c = 0; c < 3; c++)
        {
            const uint32_t M = MASKS[c];
            const int S = SHIFTS[c];
            const uint32_t aMax = (1u << BITS[c]) - 1;
            const uint32_t aSum =
                isWhite ? ((d & M) + (s & M)) >> S : ((d & M) >> S) + ((((s & M) >> S) * KS[c]) >> 8);
            aResult |= std::min(aSum, aMax) << S;
        }
        return aResult;
    }
};

struct FormatCase
{
    DesktopFormat mFormat;
    int mBits;
    uint32_t mK;
};

const FormatCase FORMATS[] = {
    {DesktopFormat::R5G6B5, 16, 0x07E0F81F}, {DesktopFormat::X1R5G5B5, 16, 0x03E07C1F},
    {DesktopFormat::B5G6R5, 16, 0x07E0F81F}, // the green mask makes it a spread form
    {DesktopFormat::X8R8G8B8, 32, 0},        {DesktopFormat::X8B8G8R8, 32, 0},
};

class DDImageBltTest : public DisplayTest
{
protected:
    // Wide enough for the 600-pixel sources, and high enough for any source height, which is at
    // most 5.
    static constexpr int DEST_WIDTH = 640;
    static constexpr int DEST_HEIGHT = 6;

    // Rows of runs of one class each (transparent, opaque, partial), of 1 to 300 pixels.
    static std::vector<uint32_t> RandomSource(std::mt19937& theRandom, int theWidth, int theHeight,
                                              bool allowPartial, bool allowTransparent)
    {
        std::vector<uint32_t> aPixels;
        for (int y = 0; y < theHeight; y++)
        {
            int x = 0;
            while (x < theWidth)
            {
                // Class 0 is transparent, 1 opaque and 2 partial; a class that is not allowed
                // becomes opaque.
                int aClass = static_cast<int>(theRandom() % 3);
                if ((aClass == 2 && !allowPartial) || (aClass == 0 && !allowTransparent))
                    aClass = 1;
                // A run never passes the end of its row.
                const int aLength = std::min(1 + static_cast<int>(theRandom() % 300), theWidth - x);
                for (int i = 0; i < aLength; i++, x++)
                {
                    // Partial alpha lies in 1..254, never 0 or 255.
                    const uint32_t anAlpha = aClass == 0 ? 0 : aClass == 1 ? 255 : 1 + theRandom() % 254;
                    // Black pixels now and then exercise the additive skip.
                    const uint32_t aRGB = theRandom() % 5 == 0 ? 0 : theRandom() & 0xFFFFFF;
                    aPixels.push_back((anAlpha << 24) | aRGB);
                }
            }
        }
        return aPixels;
    }

    static Geometry RandomGeometry(std::mt19937& theRandom, int theSrcWidth, int theSrcHeight, bool mirror)
    {
        // w and h are at least 1, and sx, sy, x and y are picked so that both rectangles fit.
        // DEST_WIDTH - w + 1 stays positive because sources are at most 600 wide.
        const int w = 1 + static_cast<int>(theRandom() % theSrcWidth);
        const int h = 1 + static_cast<int>(theRandom() % std::min(theSrcHeight, DEST_HEIGHT));
        const int sx = static_cast<int>(theRandom() % (theSrcWidth - w + 1));
        const int sy = static_cast<int>(theRandom() % (theSrcHeight - h + 1));
        const int x = static_cast<int>(theRandom() % (DEST_WIDTH - w + 1));
        const int y = static_cast<int>(theRandom() % (DEST_HEIGHT - h + 1));
        return {x, y, TRectangle<int>(sx, sy, w, h), mirror};
    }

    static Color RandomColor(std::mt19937& theRandom)
    {
        // A quarter of colours are white, a quarter grey (opaque half the time), and the rest
        // arbitrary, so the white, grey and general branches of Normal are all reached.
        switch (theRandom() % 4)
        {
        case 0:
            return Color(255, 255, 255, 255);
        case 1:
        {
            const int k = static_cast<int>(theRandom() % 256);
            return Color(k, k, k, theRandom() % 2 == 0 ? 255 : static_cast<int>(theRandom() % 256));
        }
        default:
            return Color(static_cast<int>(theRandom() % 256), static_cast<int>(theRandom() % 256),
                         static_cast<int>(theRandom() % 256), static_cast<int>(theRandom() % 256));
        }
    }

    // Runs one blit and compares every destination pixel with the reference.
    void Check(const FormatCase& theFormat, Path thePath, uint32_t theSeed)
    {
        std::mt19937 aRandom(theSeed);
        // The same seed always yields the same source, geometry, colour and destination.
        const bool isLong = aRandom() % 2 == 0;
        const int aSrcWidth = isLong ? 600 : 1 + static_cast<int>(aRandom() % 40);
        const int aSrcHeight = 1 + static_cast<int>(aRandom() % 5);
        // Only Normal and Additive are mirrored. hasTrans matters only for Copy, whose source may
        // then hold alpha-0 pixels but never partial ones.
        const bool isMirror = (thePath == Path::Normal || thePath == Path::Additive) && aRandom() % 2 == 0;
        const bool hasTrans = aRandom() % 2 == 0;
        std::vector<uint32_t> aPixels = RandomSource(aRandom, aSrcWidth, aSrcHeight, thePath != Path::Copy,
                                                     thePath != Path::Copy || hasTrans);
        Ovra::MemoryImage aSource(&mHost);
        aSource.SetBits(aPixels.data(), aSrcWidth, aSrcHeight, true);
        // A small volatile source now and then blends through its colour table.
        if (thePath == Path::Volatile && theSeed % 3 == 0 && !isLong)
        {
            EXPECT_TRUE(aSource.ConvertToPalette());
        }
        if (thePath == Path::Volatile)
            aSource.SetVolatile(true);
        const Geometry g = RandomGeometry(aRandom, aSrcWidth, aSrcHeight, isMirror);
        const Color aColor = (thePath == Path::Copy || thePath == Path::Volatile) ? Color(255, 255, 255, 255)
                                                                                  : RandomColor(aRandom);

        DDImage aDest(mDisplay.get());
        aDest.Create(DEST_WIDTH, DEST_HEIGHT);
        aDest.ForceTransparencyMode(false, false);
        ASSERT_NE(aDest.GetSurface(), nullptr);
        // Random starting pixels, kept to 16 bits on 16-bit formats, so that every untouched pixel
        // is checked too.
        std::vector<uint32_t> aBefore(DEST_WIDTH * DEST_HEIGHT);
        for (uint32_t& aPixel : aBefore)
            aPixel = theFormat.mBits == 16 ? aRandom() & 0xFFFF : aRandom();
        WriteSurface(aDest.mSurface, aBefore);

        switch (thePath)
        {
        case Path::Normal:
        case Path::Copy:
        case Path::Volatile:
            if (g.mMirror)
                aDest.NormalBltMirror(&aSource, g.mX, g.mY, g.mSrc, aColor);
            else
                aDest.NormalBlt(&aSource, g.mX, g.mY, g.mSrc, aColor);
            break;
        case Path::Additive:
            if (g.mMirror)
                aDest.AdditiveBltMirror(&aSource, g.mX, g.mY, g.mSrc, aColor);
            else
                aDest.AdditiveBlt(&aSource, g.mX, g.mY, g.mSrc, aColor);
            break;
        }
        // The blit must release every lock it took and mark the source drawn. A volatile source
        // must also end with mNativeAlphaData and mRLAlphaData null.
        EXPECT_EQ(aDest.mLockCount, 0);
        EXPECT_TRUE(aSource.mDrawn);
        if (thePath == Path::Volatile)
        {
            EXPECT_EQ(aSource.mNativeAlphaData, nullptr);
            EXPECT_EQ(aSource.mRLAlphaData, nullptr);
        }

        DDSURFACEDESC aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        aDest.mSurface->GetSurfaceDesc(&aDesc);
        // The masks come from the surface itself, so the reference follows whatever format the
        // display set up.
        const BltReference aRef = {mDisplay.get(),
                                   aDesc.ddpfPixelFormat.dwRBitMask,
                                   aDesc.ddpfPixelFormat.dwGBitMask,
                                   aDesc.ddpfPixelFormat.dwBBitMask,
                                   theFormat.mBits,
                                   theFormat.mK};
        std::vector<uint32_t> anExpected = aBefore;
        const uint32_t aStoreMask = theFormat.mBits == 16 ? 0xFFFF : 0xFFFFFFFF;
        for (int j = 0; j < g.mSrc.mHeight; j++)
            for (int i = 0; i < g.mSrc.mWidth; i++)
            {
                const int aSrcIndex = (g.mSrc.mY + j) * aSrcWidth + g.mSrc.mX + i;
                const uint32_t c = aPixels[aSrcIndex];
                // Normal, Copy and Additive compare against the native form of the source pixel;
                // Volatile takes the raw c.
                const uint32_t s = Ovra::MemoryImage::PixelToNative(c, *mDisplay);
                // Mirroring reverses columns: with x = 10 and width 3, i = 0 lands at 12.
                const int dx = g.mMirror ? g.mX + g.mSrc.mWidth - 1 - i : g.mX + i;
                uint32_t& d = anExpected[(g.mY + j) * DEST_WIDTH + dx];
                uint32_t aValue = d;
                switch (thePath)
                {
                case Path::Normal:
                    aValue = aRef.Normal(d, s, aColor);
                    break;
                case Path::Copy:
                    // Copy keeps the destination only where the source has transparency and the
                    // native pixel's top byte is 0.
                    aValue = (!aSource.mHasTrans || (s >> 24) != 0) ? s : d;
                    break;
                case Path::Volatile:
                    aValue = aRef.Volatile(d, c);
                    break;
                case Path::Additive:
                    aValue = aRef.Additive(d, s, aColor);
                    break;
                }
                // Truncated to the stored width, which also drops the high half that Fold leaves
                // on 16-bit formats.
                d = aValue & aStoreMask;
            }
        const std::vector<uint32_t> anActual = ReadSurface(aDest.mSurface);
        int aMismatches = 0;
        // Reports at most three mismatching pixels per blit.
        for (size_t i = 0; i < anExpected.size() && aMismatches < 3; i++)
            if (anActual[i] != anExpected[i])
            {
                ADD_FAILURE() << "seed " << theSeed << " pixel " << i << ": " << std::hex << anActual[i]
                              << " != " << anExpected[i];
                aMismatches++;
            }
    }
};

// With each instruction set's row kernels forced in turn.
TEST_F(DDImageBltTest, EveryPathMatchesThePerPixelReferenceOnEveryFormat)
{
    const RowIsaGuard aGuard;
    // Runs every supported instruction set, format and path with seeds 1 to 60; the first failure
    // ends the test.
    for (Ovra::BlitIsa anIsa : ovratest::SupportedIsas())
    {
        Ovra::UseSurfaceRowSpanIsa(anIsa);
        for (const FormatCase& aFormat : FORMATS)
        {
            InitWindowed(aFormat.mFormat);
            for (Path aPath : {Path::Normal, Path::Copy, Path::Volatile, Path::Additive})
                for (uint32_t aSeed = 1; aSeed <= 60; aSeed++)
                {
                    SCOPED_TRACE(testing::Message()
                                 << ovratest::IsaName(anIsa) << ", format "
                                 << static_cast<int>(aFormat.mFormat) << " path " << static_cast<int>(aPath));
                    Check(aFormat, aPath, aSeed);
                    if (HasFailure())
                        return;
                }
        }
    }
}
} // namespace
} // namespace displaytest
