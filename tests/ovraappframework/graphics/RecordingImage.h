// An image that draws nothing and records what a drawing context asks of it.
#pragma once

#include "ovraappframework/graphics/Image.h"

#include <string>
#include <vector>

namespace ovratest
{
struct ImageCall
{
    std::string mOp;
    Ovra::TRectangle<int> mRect;
    double mStartX = 0, mStartY = 0, mEndX = 0, mEndY = 0;
    Ovra::Color mColor;
    int mDrawMode = 0;
    std::vector<Ovra::Span> mSpans;
    std::vector<Ovra::TPoint<int>> mPoints;
    Ovra::TRectangle<int> mClipRect;
    int mTransX = 0, mTransY = 0;
};

class RecordingImage : public Ovra::Image
{
public:
    std::vector<ImageCall> mCalls;
    bool mPolygon3DResult = false;

    RecordingImage(int theWidth, int theHeight)
    {
        mWidth = theWidth;
        mHeight = theHeight;
    }

    std::vector<ImageCall> CallsOf(const std::string& theOp) const
    {
        std::vector<ImageCall> aCalls;
        for (const ImageCall& aCall : mCalls)
            if (aCall.mOp == theOp)
                aCalls.push_back(aCall);
        return aCalls;
    }

    bool FillPolygon3D(const Ovra::TPoint<int>* thePoints, int theNumPoints, const Ovra::TRectangle<int>* theClipRect,
                       const Ovra::Color& theColor, int theDrawMode, int theTransX, int theTransY, bool) override
    {
        ImageCall aCall;
        aCall.mOp = "FillPolygon3D";
        aCall.mPoints.assign(thePoints, thePoints + theNumPoints);
        aCall.mClipRect = *theClipRect;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        aCall.mTransX = theTransX;
        aCall.mTransY = theTransY;
        mCalls.push_back(aCall);
        return mPolygon3DResult;
    }

    void FillRect(const Ovra::TRectangle<int>& theRect, const Ovra::Color& theColor, int theDrawMode) override
    {
        RecordRect("FillRect", theRect, theColor, theDrawMode);
    }

    void DrawRect(const Ovra::TRectangle<int>& theRect, const Ovra::Color& theColor, int theDrawMode) override
    {
        RecordRect("DrawRect", theRect, theColor, theDrawMode);
    }

    void ClearRect(const Ovra::TRectangle<int>& theRect) override { RecordRect("ClearRect", theRect, Ovra::Color(), 0); }

    void DrawLine(double theStartX, double theStartY, double theEndX, double theEndY, const Ovra::Color& theColor,
                  int theDrawMode) override
    {
        RecordLine("DrawLine", theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
    }

    void DrawLineAA(double theStartX, double theStartY, double theEndX, double theEndY, const Ovra::Color& theColor,
                    int theDrawMode) override
    {
        RecordLine("DrawLineAA", theStartX, theStartY, theEndX, theEndY, theColor, theDrawMode);
    }

    void FillScanLines(Ovra::Span* theSpans, int theSpanCount, const Ovra::Color& theColor, int theDrawMode) override
    {
        ImageCall aCall;
        aCall.mOp = "FillScanLines";
        aCall.mSpans.assign(theSpans, theSpans + theSpanCount);
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        mCalls.push_back(aCall);
    }

private:
    void RecordRect(const char* theOp, const Ovra::TRectangle<int>& theRect, const Ovra::Color& theColor,
                    int theDrawMode)
    {
        ImageCall aCall;
        aCall.mOp = theOp;
        aCall.mRect = theRect;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        mCalls.push_back(aCall);
    }

    void RecordLine(const char* theOp, double theStartX, double theStartY, double theEndX, double theEndY,
                    const Ovra::Color& theColor, int theDrawMode)
    {
        ImageCall aCall;
        aCall.mOp = theOp;
        aCall.mStartX = theStartX;
        aCall.mStartY = theStartY;
        aCall.mEndX = theEndX;
        aCall.mEndY = theEndY;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        mCalls.push_back(aCall);
    }
};
} // namespace ovratest
