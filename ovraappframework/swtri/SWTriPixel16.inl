// The pixel step of the fillers for 16-bit targets, one instance per combination of
// feature bits and format. Every decision on the feature bits is taken at compile time;
// the format enters only through the packing of SWTriBlend16.inl.
#pragma once

#include "ovraappframework/swtri/SWTriBlend16.inl"
#include "ovraappframework/swtri/SWTriFeatures.inl"

// The textured entries with both colours form their factors per pixel; the untextured
// ones tint the vertex colours once per triangle, as on 32-bit targets.
template <int32_t FLAGS, int32_t FORMAT>
class SWTriPixelStep16 : public SWTriFeatures<FLAGS, (FLAGS & SWTRI_TEXTURED) != 0>
{
    typedef SWTriFeatures<FLAGS, (FLAGS & SWTRI_TEXTURED) != 0> Base;
    typedef swtri::Pack16<FORMAT> Pack;

public:
    using Base::Base;

    // Draws the first pixels of a span at once where a span kernel serves this entry;
    // returns how many, theValues advanced past them.
    int32_t Span(uint16_t* theDest, uint32_t* theValues, const uint32_t* theGradients, int32_t theCount) const
    {
        return Base::RunSpanKernel((FORMAT == SWTRI_FORMAT_X1R5G5B5 ? 96 : 64) + FLAGS, theDest, theValues,
                                   theGradients, theCount);
    }

    void operator()(uint16_t* theDest, const uint32_t* theValues) const
    {
        if constexpr (Base::TEXTURED)
            TexturedPixel(theDest, theValues);
        else if constexpr (Base::VERTEX_COLORS)
            VertexColorPixel(theDest, theValues);
        else
            (void)theDest, (void)theValues;
    }

private:
    void VertexColorPixel(uint16_t* theDest, const uint32_t* theValues) const
    {
        using namespace swtri;
        const uint32_t* aColor = theValues + Base::COLOR;
        const uint32_t anAlpha = ClampColor(aColor[0]);
        const uint32_t aRed = ClampColor(aColor[1]);
        const uint32_t aGreen = ClampColor(aColor[2]);
        const uint32_t aBlue = ClampColor(aColor[3]);
        if (anAlpha > 0x00F00000)
        {
            *theDest = static_cast<uint16_t>(Pack::Channels(aRed, aGreen, aBlue));
            return;
        }
        if (anAlpha <= 0x00080000)
            return;
        const uint32_t aSa = anAlpha >> 16;
        const uint32_t aRedBlue = ((((aRed & 0xFF0000) | (aBlue >> 16)) * aSa) >> 8) & 0xFF00FF;
        const uint32_t aWeightedGreen = (((aGreen & 0xFF0000) * aSa) >> 16) & 0xFF00;
        *theDest = Pack::Blend(*theDest, Pack::Color(aRedBlue | aWeightedGreen), aSa);
    }

    void TexturedPixel(uint16_t* theDest, const uint32_t* theValues) const
    {
        using namespace swtri;
        const uint32_t aTexel = Base::Sample(theValues);
        if constexpr (!Base::TEXTURE_ALPHA && !Base::MODULATES)
        {
            *theDest = static_cast<uint16_t>(Pack::Color(aTexel));
            return;
        }
        const uint32_t aSourceAlpha = Base::TEXTURE_ALPHA ? aTexel >> 24 : 255;
        if constexpr (Base::TEXTURE_ALPHA)
        {
            if (aSourceAlpha <= 8)
                return;
        }
        uint32_t anAlpha = aSourceAlpha;
        uint32_t aColor = aTexel;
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
            *theDest = static_cast<uint16_t>(Pack::Color(aColor));
            return;
        }
        const uint32_t aSource = Base::LINEAR ? aColor : Pack::Weighted(aColor, anAlpha);
        *theDest = Pack::Blend(*theDest, Pack::Color(aSource), anAlpha);
    }
};
