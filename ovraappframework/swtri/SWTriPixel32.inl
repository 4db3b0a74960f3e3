// The pixel step of the fillers for 32-bit targets, one instance per combination of
// feature bits and format. Every decision on the feature bits is taken at compile time.
#pragma once

#include "ovraappframework/swtri/SWTriBlend32.inl"
#include "ovraappframework/swtri/SWTriFeatures.inl"

template <int32_t FLAGS, int32_t FORMAT> class SWTriPixelStep32 : public SWTriFeatures<FLAGS>
{
    typedef SWTriFeatures<FLAGS> Base;

public:
    static constexpr bool XRGB = FORMAT == SWTRI_FORMAT_X8R8G8B8;

    using Base::Base;

    // Draws the first pixels of a span at once where a span kernel serves this entry;
    // returns how many, theValues advanced past them.
    int32_t Span(uint32_t* theDest, uint32_t* theValues, const uint32_t* theGradients, int32_t theCount) const
    {
        return Base::RunSpanKernel((FORMAT == SWTRI_FORMAT_X8R8G8B8 ? 32 : 0) + FLAGS, theDest, theValues,
                                   theGradients, theCount);
    }

    // Draws theCount rows of the triangle at once where a whole-triangle kernel serves this
    // entry; returns whether it did.
    bool Rows(SWTriRows& theRows, int32_t theCount, int32_t theShortX, int32_t theShortSlope) const
    {
        return Base::template RunRowsKernel<uint32_t>((FORMAT == SWTRI_FORMAT_X8R8G8B8 ? 32 : 0) + FLAGS,
                                                      theRows, theCount, theShortX, theShortSlope);
    }

    // Draws theCount rows of a quad's two triangles at once where a quad kernel serves this
    // entry; returns whether it did.
    bool Quad(SWTriRows& theLeft, SWTriRows& theRight, bool theSameGradients, int32_t theCount,
              int32_t theLeftShortX, int32_t theLeftShortSlope, int32_t theRightShortX,
              int32_t theRightShortSlope) const
    {
        return Base::RunQuadKernel((FORMAT == SWTRI_FORMAT_X8R8G8B8 ? 32 : 0) + FLAGS, theLeft, theRight,
                                   theSameGradients, theCount, theLeftShortX, theLeftShortSlope,
                                   theRightShortX, theRightShortSlope);
    }

    void operator()(uint32_t* theDest, const uint32_t* theValues) const
    {
        if constexpr (Base::TEXTURED)
            TexturedPixel(theDest, theValues);
        else if constexpr (Base::VERTEX_COLORS)
            VertexColorPixel(theDest, theValues);
        else
            (void)theDest, (void)theValues;
    }

private:
    void VertexColorPixel(uint32_t* theDest, const uint32_t* theValues) const
    {
        using namespace swtri;
        const uint32_t* aColor = theValues + Base::COLOR;
        const uint32_t anAlpha = ClampColor(aColor[0]);
        const uint32_t aRed = ClampColor(aColor[1]);
        const uint32_t aGreen = ClampColor(aColor[2]);
        const uint32_t aBlue = ClampColor(aColor[3]);
        if (anAlpha > 0x00F00000)
        {
            *theDest = 0xFF000000 | (aRed & 0xFF0000) | ((aGreen >> 8) & 0xFF00) | (aBlue >> 16);
            return;
        }
        if (anAlpha <= 0x00080000)
            return;
        const uint32_t aSa = anAlpha >> 16;
        if constexpr (XRGB)
        {
            const uint32_t aSource = (((((aRed & 0xFF0000) | (aBlue >> 16)) * aSa) >> 8) & 0xFF00FF) |
                                     ((((aGreen & 0xFF0000) * aSa) >> 16) & 0xFF00);
            *theDest = BlendXRGB(*theDest, aSource, 255 - aSa);
        }
        else
        {
            // Fraction bits of red (16) and green (8) take part in their products.
            *theDest = BlendARGB(*theDest, aSa, (aRed * aSa) >> 24, ((aGreen >> 8) * aSa) >> 16,
                                 ((aBlue >> 16) * aSa) >> 8);
        }
    }

    void TexturedPixel(uint32_t* theDest, const uint32_t* theValues) const
    {
        using namespace swtri;
        const uint32_t aTexel = Base::Sample(theValues);
        if constexpr (!Base::TEXTURE_ALPHA && !Base::MODULATES)
        {
            *theDest = aTexel | 0xFF000000;
            return;
        }
        const uint32_t aSourceAlpha = Base::TEXTURE_ALPHA ? aTexel >> 24 : 255;
        if constexpr (Base::TEXTURE_ALPHA)
        {
            if (aSourceAlpha <= 8)
                return;
        }
        uint32_t anAlpha = aSourceAlpha;
        uint32_t aColor = aTexel & 0xFFFFFF;
        if constexpr (Base::MODULATES)
        {
            uint32_t aFactors[4];
            Base::Factors(theValues, aFactors);
            anAlpha = (aSourceAlpha * aFactors[0]) >> 8;
            aColor = Modulate(aTexel, aFactors[1], aFactors[2], aFactors[3]);
            // The filtered colour stays multiplied by the alpha.
            if constexpr (Base::LINEAR)
                aColor = Modulate(aColor, aFactors[0], aFactors[0], aFactors[0]);
        }
        if (anAlpha >= 240)
        {
            *theDest = aColor | 0xFF000000;
            return;
        }
        if constexpr (XRGB)
            *theDest = Base::LINEAR ? BlendXRGBPremultiplied(*theDest, aColor, anAlpha)
                                    : BlendXRGBColor(*theDest, aColor, anAlpha);
        else
            *theDest = Base::LINEAR ? BlendARGBPremultiplied(*theDest, aColor, anAlpha)
                                    : BlendARGBColor(*theDest, aColor, anAlpha);
    }
};
