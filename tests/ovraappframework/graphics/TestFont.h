// A fixed-width font for text tests: every character is mCharWidth wide unless given a
// width of its own, an optional kerning table adjusts pairs, and every DrawString is
// recorded with the context and arguments it came with.
#pragma once

#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ovratest
{
struct TextCall
{
    Ovra::Graphics* mGraphics;
    Ovra::Image* mDestImage;
    int mX, mY;
    std::string mText;
    Ovra::Color mColor;
    Ovra::TRectangle<int> mClipRect;
};

class TestFont : public Ovra::Font
{
public:
    int mCharWidth = 10;
    std::map<char, int> mWidths;
    std::map<std::pair<char, char>, int> mKerns; // (char, previous char) -> adjustment
    std::vector<TextCall> mCalls;

    // Height 20, ascent 16 (2 of it padding), descent 4, line spacing 24.
    TestFont()
    {
        mHeight = 20;
        mAscent = 16;
        mAscentPadding = 2;
        mLineSpacingOffset = 4;
    }

    int Width(char theChar) const
    {
        auto anIt = mWidths.find(theChar);
        return anIt != mWidths.end() ? anIt->second : mCharWidth;
    }

    int StringWidth(const std::string& theString) override
    {
        int aWidth = 0;
        for (char c : theString)
            aWidth += Width(c);
        return aWidth;
    }

    int CharWidthKern(char theChar, char thePrevChar) override
    {
        auto anIt = mKerns.find({theChar, thePrevChar});
        return Width(theChar) + (anIt != mKerns.end() ? anIt->second : 0);
    }

    void DrawString(Ovra::Graphics* g, int theX, int theY, const std::string& theString,
                    const Ovra::Color& theColor, const Ovra::TRectangle<int>& theClipRect) override
    {
        mCalls.push_back({g, g->mDestImage, theX, theY, theString, theColor, theClipRect});
    }

    Ovra::Font* Duplicate() override { return new TestFont(*this); }

    // The texts drawn, in order, leaving out empty ones.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> aTexts;
        for (const TextCall& aCall : mCalls)
            if (!aCall.mText.empty())
                aTexts.push_back(aCall.mText);
        return aTexts;
    }
};
} // namespace ovratest
