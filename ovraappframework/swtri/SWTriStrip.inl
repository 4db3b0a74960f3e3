// The strip entry, over any texture type that offers mWidth, mHeight, mHasTrans,
// mHasAlpha, ScanTransparency() and GetBits() (the software image and its kin).
#pragma once

#include "ovraappframework/graphics/Color.h"
#include "ovraappframework/graphics/Rect.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/swtri/SWTriFillers.h"

// Draws theNumVertices vertices as a strip: triangle i takes vertices i, i+1, i+2, and
// every odd one i, i+2, i+1 to keep the winding. Each triangle is clipped to
// theClipRect, which must lie inside the target, and fanned through the filler table.
// A triangle with a non-finite coordinate, or a texture that gives no pixels, draws
// nothing. theDrawMode is not read.
template <class TEXTURE>
void SWTri_DrawTriangleStrip(const Ovra::TexturedVertex* theVertices, int32_t theNumVertices,
                             TEXTURE* theTexture, const Ovra::Color& theColor, int32_t theDrawMode,
                             const Ovra::TRectangle<int>& theClipRect, void* theDestBits, int32_t thePitch,
                             int32_t thePixelFormat, bool theLinearFilter, bool theVertexColors)
{
    (void)theDrawMode;
    const SWTriClipBounds aBounds =
        SWTri_MakeClipBounds(theClipRect.mX, theClipRect.mY, theClipRect.mWidth, theClipRect.mHeight);
    const int32_t globalDiffuse[4] = {theColor.mAlpha, theColor.mRed, theColor.mGreen, theColor.mBlue};
    const bool aGlobalColor = theColor != Ovra::Color::White;
    if (theTexture != nullptr)
        theTexture->ScanTransparency();
    const bool aTextured = theTexture != nullptr;
    const bool aTextureAlpha =
        aTextured && (theTexture->mHasAlpha || theTexture->mHasTrans || theLinearFilter);
    const int32_t aTexWidth = aTextured ? theTexture->mWidth : 0;
    const int32_t aTexHeight = aTextured ? theTexture->mHeight : 0;

    // The table does not change during a strip: one look-up serves every triangle, and an
    // empty entry goes through the dispatcher, which reports it.
    const int32_t anEntry = SWTri_TableIndex(aTextured, aTextureAlpha, theVertexColors, aGlobalColor,
                                             thePixelFormat, theLinearFilter);
    const SWTriDrawTriFunc aFiller = gSWTriDrawTriFuncs[anEntry];
    const int32_t aLeftFixed = static_cast<int32_t>(static_cast<uint32_t>(theClipRect.mX) << 16);
    auto aDraw = [&](const SWTriScanVertex* theScan, const SWTriTextureInfo* theInfo)
    {
        SWTriScanVertex aGuarded[3];
        if (SWTri_GuardLeftColumn(theScan, aLeftFixed, aGuarded))
            theScan = aGuarded;
        if (aFiller != nullptr)
            aFiller(theScan, theDestBits, thePitch, theInfo, globalDiffuse);
        else
            SWTri_DrawTriangle(aTextured, aTextureAlpha, theVertexColors, aGlobalColor, theScan, theDestBits,
                               thePitch, theInfo, globalDiffuse, thePixelFormat, theLinearFilter);
    };

    const Ovra::TexturedVertex* aTriRef[64];
    const Ovra::TexturedVertex* clipped[64];
    SWTriScanVertex pVerts[64];
    SWTriTextureInfo textureInfo{};
    const uint32_t* aFilledBits = nullptr;

    // A short strip wholly inside the bounds (a sprite's or a particle's quad) clips to its
    // own triangles: each vertex is converted once, and no triangle is clipped.
    SWTriScanVertex anInside[SWTRI_INSIDE_STRIP_VERTICES];
    if (theNumVertices >= 3 && SWTri_ConvertInsideStrip(theVertices, theNumVertices, aBounds, anInside,
                                                        aTextured, aTexWidth, aTexHeight, theVertexColors))
    {
        // Triangle i with theBits, null (no triangle) only when textured.
        auto aDrawInside = [&](int32_t i, const uint32_t* theBits)
        {
            if (aTextured)
            {
                if (theBits == nullptr)
                    return;
                if (theBits != aFilledBits)
                {
                    SWTri_FillTextureInfo(&textureInfo, theBits, aTexWidth, aTexHeight);
                    aFilledBits = theBits;
                }
            }
            const int32_t anOdd = i & 1;
            pVerts[0] = anInside[i];
            pVerts[1] = anInside[i + 1 + anOdd];
            pVerts[2] = anInside[i + 2 - anOdd];
            aDraw(pVerts, &textureInfo);
        };
        // A quad's two triangles together, where the table holds the family's own filler;
        // the bits are still asked for once a triangle.
        if (theNumVertices == 4 && aFiller != nullptr && aFiller == SWTri_FamilyTable()[anEntry])
        {
            const uint32_t* aBits[2] = {nullptr, nullptr};
            if (aTextured)
            {
                aBits[0] = theTexture->GetBits();
                aBits[1] = theTexture->GetBits();
            }
            if (!aTextured || (aBits[0] != nullptr && aBits[0] == aBits[1]))
            {
                if (aTextured)
                    SWTri_FillTextureInfo(&textureInfo, aBits[0], aTexWidth, aTexHeight);
                if (SWTri_QuadFamilyTable()[anEntry](anInside, theDestBits, thePitch, &textureInfo,
                                                     globalDiffuse))
                    return;
                aFilledBits = aBits[0];
            }
            aDrawInside(0, aBits[0]);
            aDrawInside(1, aBits[1]);
            return;
        }
        for (int32_t i = 0; i + 3 <= theNumVertices; ++i)
            aDrawInside(i, aTextured ? theTexture->GetBits() : nullptr);
        return;
    }

    for (int32_t i = 0; i + 3 <= theNumVertices; ++i)
    {
        const int32_t anOdd = i & 1;
        aTriRef[0] = &theVertices[i];
        aTriRef[1] = &theVertices[i + 1 + anOdd];
        aTriRef[2] = &theVertices[i + 2 - anOdd];
        aTriRef[3] = nullptr;
        if (!SWTri_IsFiniteTriangle(aTriRef))
            continue;
        const int32_t aCount = SWTri_ClipTriangle(clipped, aTriRef, aBounds.mLeft, aBounds.mRight,
                                                  aBounds.mTop, aBounds.mBottom);
        if (aCount < 3)
            continue;
        if (aTextured)
        {
            // Asked once per triangle; the record is refilled only when the bits move.
            const uint32_t* aBits = theTexture->GetBits();
            if (aBits == nullptr)
                continue;
            if (aBits != aFilledBits)
            {
                SWTri_FillTextureInfo(&textureInfo, aBits, aTexWidth, aTexHeight);
                aFilledBits = aBits;
            }
        }
        SWTri_ConvertVertices(clipped, aCount, pVerts, aTextured, aTexWidth, aTexHeight, theVertexColors);

        // A fan around vertex 0; the fillers leave the records as they found them.
        aDraw(pVerts, &textureInfo);
        for (int32_t j = 2; j <= aCount - 2; ++j)
        {
            pVerts[1] = pVerts[j];
            pVerts[2] = pVerts[j + 1];
            aDraw(pVerts, &textureInfo);
        }
    }
}
