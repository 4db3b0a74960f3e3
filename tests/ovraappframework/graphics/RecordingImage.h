// An image that draws nothing and records what a drawing context asks of it.
#pragma once

#include "ovraappframework/foundation/OvraMatrix.h"
#include "ovraappframework/graphics/Image.h"

#include <array>
#include <string>
#include <vector>

namespace ovratest
{
// One record per drawing call. Each recording method fills only the fields its call supplies, so
// every other field keeps the default given here, and a test can read any field of any record
// without checking which method wrote it.
struct ImageCall
{
    // The name of the overriding method that made the record. CallsOf matches on it exactly.
    std::string mOp;
    // Set by FillRect, DrawRect and ClearRect, and used as the destination rectangle by StretchBlt
    // and StretchBltMirror.
    Ovra::TRectangle<int> mRect;
    // Endpoints, written only by DrawLine and DrawLineAA through RecordLine.
    double mStartX = 0, mStartY = 0, mEndX = 0, mEndY = 0;
    Ovra::Color mColor;
    // Stored as the caller passed it. ClearRect takes no mode and always records 0.
    int mDrawMode = 0;
    // A copy of FillScanLines' span array, so the record stays valid after the caller reuses or
    // frees its buffer.
    std::vector<Ovra::Span> mSpans;
    // A copy of FillPolygon3D's points, theNumPoints long.
    std::vector<Ovra::TPoint<int>> mPoints;
    // Written by every method that takes a clip rectangle: FillPolygon3D, BltF, BltRotated,
    // BltMatrix, both stretch forms and BltTexturedTriangles.
    Ovra::TRectangle<int> mClipRect;
    // The integer translation of FillPolygon3D. BltTexturedTriangles writes its float translation
    // to mFloatTransX and mFloatTransY instead.
    int mTransX = 0, mTransY = 0;
    // Blits: mRect is the destination rectangle of the stretching forms, (mX, mY) the
    // position of the others.
    Ovra::Image* mSrcImage = nullptr;
    // The source rectangle of every blit form except BltTexturedTriangles.
    Ovra::TRectangle<int> mSrcRect;
    // A double holds both the int positions of Blt and BltMirror and the float positions of BltF,
    // BltRotated and BltMatrix without loss.
    double mX = 0, mY = 0;
    // Rotation and its centre, written only by BltRotated.
    double mRot = 0;
    float mRotCenterX = 0, mRotCenterY = 0;
    // Value-initialised. BltMatrix is the only method that overwrites it.
    Ovra::OvraMatrix3 mMatrix{};
    bool mFastStretch = false;
    bool mLinearFilter = false;
    // Each element is one triangle's three vertices, copied row by row from the caller's
    // two-dimensional array.
    std::vector<std::array<Ovra::TexturedVertex, 3>> mTriangles;
    float mFloatTransX = 0, mFloatTransY = 0;
};

// Overrides drawing entry points of Ovra::Image to append an ImageCall instead of touching pixels.
// mCalls keeps the calls in the order they arrived, and CallsOf filters them by name.
class RecordingImage : public Ovra::Image
{
public:
    std::vector<ImageCall> mCalls;
    // Set by the test before drawing. FillPolygon3D returns it unchanged, so a test can choose
    // either outcome of that call.
    bool mPolygon3DResult = false;

    // Sets only the base class's size fields. No pixel storage is made.
    RecordingImage(int theWidth, int theHeight)
    {
        mWidth = theWidth;
        mHeight = theHeight;
    }

    // Returns copies of the matching records in recorded order, or an empty vector if none match.
    // Later drawing does not change a vector already returned.
    std::vector<ImageCall> CallsOf(const std::string& theOp) const
    {
        std::vector<ImageCall> aCalls;
        for (const ImageCall& aCall : mCalls)
            if (aCall.mOp == theOp)
                aCalls.push_back(aCall);
        return aCalls;
    }

    // theClipRect is dereferenced, so callers reach this with a non-null clip. The last bool
    // argument is unnamed and not recorded.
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

    // The record's color is a default-constructed Color and its draw mode is 0, since ClearRect
    // takes neither.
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

    // The spans are copied from theSpans up to theSpans + theSpanCount. A count of 0 records an
    // empty vector.
    void FillScanLines(Ovra::Span* theSpans, int theSpanCount, const Ovra::Color& theColor, int theDrawMode) override
    {
        ImageCall aCall;
        aCall.mOp = "FillScanLines";
        aCall.mSpans.assign(theSpans, theSpans + theSpanCount);
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        mCalls.push_back(aCall);
    }

    void Blt(Ovra::Image* theImage, int theX, int theY, const Ovra::TRectangle<int>& theSrcRect,
             const Ovra::Color& theColor, int theDrawMode) override
    {
        RecordBlt("Blt", theImage, theX, theY, theSrcRect, theColor, theDrawMode);
    }

    void BltMirror(Ovra::Image* theImage, int theX, int theY, const Ovra::TRectangle<int>& theSrcRect,
                   const Ovra::Color& theColor, int theDrawMode) override
    {
        RecordBlt("BltMirror", theImage, theX, theY, theSrcRect, theColor, theDrawMode);
    }

    void BltF(Ovra::Image* theImage, float theX, float theY, const Ovra::TRectangle<int>& theSrcRect,
              const Ovra::TRectangle<int>& theClipRect, const Ovra::Color& theColor, int theDrawMode) override
    {
        // RecordBlt returns a reference to the record already stored in mCalls. The clip rectangle
        // is added through that reference before any other push could reallocate the vector.
        ImageCall& aCall = RecordBlt("BltF", theImage, theX, theY, theSrcRect, theColor, theDrawMode);
        aCall.mClipRect = theClipRect;
    }

    void BltRotated(Ovra::Image* theImage, float theX, float theY, const Ovra::TRectangle<int>& theSrcRect,
                    const Ovra::TRectangle<int>& theClipRect, const Ovra::Color& theColor, int theDrawMode,
                    double theRot, float theRotCenterX, float theRotCenterY) override
    {
        ImageCall& aCall = RecordBlt("BltRotated", theImage, theX, theY, theSrcRect, theColor, theDrawMode);
        aCall.mClipRect = theClipRect;
        aCall.mRot = theRot;
        aCall.mRotCenterX = theRotCenterX;
        aCall.mRotCenterY = theRotCenterY;
    }

    // Stretch forms record their destination in mRect, not in mX and mY.
    void StretchBlt(Ovra::Image* theImage, const Ovra::TRectangle<int>& theDestRect,
                    const Ovra::TRectangle<int>& theSrcRect, const Ovra::TRectangle<int>& theClipRect,
                    const Ovra::Color& theColor, int theDrawMode, bool fastStretch) override
    {
        RecordStretch("StretchBlt", theImage, theDestRect, theSrcRect, theClipRect, theColor, theDrawMode,
                      fastStretch);
    }

    void StretchBltMirror(Ovra::Image* theImage, const Ovra::TRectangle<int>& theDestRect,
                          const Ovra::TRectangle<int>& theSrcRect, const Ovra::TRectangle<int>& theClipRect,
                          const Ovra::Color& theColor, int theDrawMode, bool fastStretch) override
    {
        RecordStretch("StretchBltMirror", theImage, theDestRect, theSrcRect, theClipRect, theColor,
                      theDrawMode, fastStretch);
    }

    // The shared blit fields go through RecordBlt. Matrix, clip and filter flag are then written
    // into the stored record.
    void BltMatrix(Ovra::Image* theImage, float theX, float theY, const Ovra::OvraMatrix3& theMatrix,
                   const Ovra::TRectangle<int>& theClipRect, const Ovra::Color& theColor, int theDrawMode,
                   const Ovra::TRectangle<int>& theSrcRect, bool linearFilter) override
    {
        ImageCall& aCall = RecordBlt("BltMatrix", theImage, theX, theY, theSrcRect, theColor, theDrawMode);
        aCall.mMatrix = theMatrix;
        aCall.mClipRect = theClipRect;
        aCall.mLinearFilter = linearFilter;
    }

    void BltTexturedTriangles(Ovra::Image* theImage, const Ovra::TexturedVertex theTriangles[][3],
                              int theNumTriangles, const Ovra::TRectangle<int>& theClipRect,
                              const Ovra::Color& theColor, int theDrawMode, float theTransX, float theTransY,
                              bool linearFilter) override
    {
        ImageCall aCall;
        aCall.mOp = "BltTexturedTriangles";
        aCall.mSrcImage = theImage;
        // With theNumTriangles at 0 or less, the loop does not run and mTriangles stays empty.
        for (int i = 0; i < theNumTriangles; i++)
            aCall.mTriangles.push_back({theTriangles[i][0], theTriangles[i][1], theTriangles[i][2]});
        aCall.mClipRect = theClipRect;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        aCall.mFloatTransX = theTransX;
        aCall.mFloatTransY = theTransY;
        aCall.mLinearFilter = linearFilter;
        mCalls.push_back(aCall);
    }

private:
    // Returns mCalls.back(). The reference stays valid only until the next push_back into mCalls,
    // so callers must finish writing through it before recording again.
    ImageCall& RecordBlt(const char* theOp, Ovra::Image* theImage, double theX, double theY,
                         const Ovra::TRectangle<int>& theSrcRect, const Ovra::Color& theColor,
                         int theDrawMode)
    {
        ImageCall aCall;
        aCall.mOp = theOp;
        aCall.mSrcImage = theImage;
        aCall.mX = theX;
        aCall.mY = theY;
        aCall.mSrcRect = theSrcRect;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        mCalls.push_back(aCall);
        return mCalls.back();
    }

    void RecordStretch(const char* theOp, Ovra::Image* theImage, const Ovra::TRectangle<int>& theDestRect,
                       const Ovra::TRectangle<int>& theSrcRect, const Ovra::TRectangle<int>& theClipRect,
                       const Ovra::Color& theColor, int theDrawMode, bool fastStretch)
    {
        ImageCall aCall;
        aCall.mOp = theOp;
        aCall.mSrcImage = theImage;
        aCall.mRect = theDestRect;
        aCall.mSrcRect = theSrcRect;
        aCall.mClipRect = theClipRect;
        aCall.mColor = theColor;
        aCall.mDrawMode = theDrawMode;
        aCall.mFastStretch = fastStretch;
        mCalls.push_back(aCall);
    }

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
