// A picture that failed to load is a null image: every image form of the drawing context
// draws nothing for it, whatever the context's state.
#include "RecordingImage.h"

#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Ovra;
using namespace ovratest;

TEST(GraphicsNullImageTest, EveryImageFormDrawsNothingForANullImage)
{
    typedef TRectangle<int> Rect;
    const Rect aSrc(0, 0, 10, 10);
    const Rect aDest(5, 5, 20, 20);
    // Built outside the lambdas, which capture them by reference; the rotated and scaled
    // transforms make the transform forms take their rotating and stretching routes as well as the
    // plain one.
    Transform2D aMatrix;
    LazyTransform2D aPlain;
    LazyTransform2D aRotated;
    aRotated.RotateRad(0.5f);
    LazyTransform2D aScaled;
    aScaled.Scale(2.0f, 2.0f);
    TexturedVertex aTriangle[1][3];
    struct Case
    {
        const char* mName;
        std::function<void(Graphics&, Image*)> mDraw;
    };
    // Each entry names a form and overload, so a failing trace shows which call drew for a null
    // image.
    const Case aCases[] = {
        {"DrawImage", [](Graphics& g, Image* i) { g.DrawImage(i, 1, 2); }},
        {"DrawImage src", [&](Graphics& g, Image* i) { g.DrawImage(i, 1, 2, aSrc); }},
        {"DrawImageF", [](Graphics& g, Image* i) { g.DrawImageF(i, 1.5f, 2.5f); }},
        {"DrawImageF src", [&](Graphics& g, Image* i) { g.DrawImageF(i, 1.5f, 2.5f, aSrc); }},
        {"DrawImageMirrored", [](Graphics& g, Image* i) { g.DrawImageMirrored(i, 1, 2); }},
        {"DrawImageMirrored src", [&](Graphics& g, Image* i) { g.DrawImageMirrored(i, 1, 2, aSrc); }},
        {"DrawImageMirrored dest", [&](Graphics& g, Image* i) { g.DrawImageMirrored(i, aDest, aSrc); }},
        {"DrawImageStretched", [](Graphics& g, Image* i) { g.DrawImageStretched(i, 1, 2, 30, 40); }},
        {"DrawImageStretched dest", [&](Graphics& g, Image* i) { g.DrawImageStretched(i, aDest, aSrc); }},
        {"DrawImageRotated", [](Graphics& g, Image* i) { g.DrawImageRotated(i, 1, 2, 0.5); }},
        {"DrawImageRotatedF", [](Graphics& g, Image* i) { g.DrawImageRotatedF(i, 1, 2, 0.5); }},
        {"DrawImageRotated centre",
         [&](Graphics& g, Image* i) { g.DrawImageRotated(i, 1, 2, 0.5, 3, 4, &aSrc); }},
        {"DrawImageRotatedF centre", [](Graphics& g, Image* i) { g.DrawImageRotatedF(i, 1, 2, 0.5, 3, 4); }},
        {"DrawImageMatrix", [&](Graphics& g, Image* i) { g.DrawImageMatrix(i, aMatrix, 1, 2); }},
        {"DrawImageMatrix src", [&](Graphics& g, Image* i) { g.DrawImageMatrix(i, aMatrix, aSrc, 1, 2); }},
        {"DrawImageTransform plain", [&](Graphics& g, Image* i) { g.DrawImageTransform(i, aPlain, 1, 2); }},
        {"DrawImageTransform rotated",
         [&](Graphics& g, Image* i) { g.DrawImageTransform(i, aRotated, 1, 2); }},
        {"DrawImageTransformF scaled",
         [&](Graphics& g, Image* i) { g.DrawImageTransformF(i, aScaled, 1, 2); }},
        {"DrawImageTransform src",
         [&](Graphics& g, Image* i) { g.DrawImageTransform(i, aScaled, aSrc, 1, 2); }},
        {"DrawImageTransformF src",
         [&](Graphics& g, Image* i) { g.DrawImageTransformF(i, aPlain, aSrc, 1, 2); }},
        {"DrawTexturedTriangle", [&](Graphics& g, Image* i)
         { g.DrawTexturedTriangle(i, aTriangle[0][0], aTriangle[0][1], aTriangle[0][2]); }},
        {"DrawTexturedTriangles", [&](Graphics& g, Image* i) { g.DrawTexturedTriangles(i, aTriangle, 1); }},
        {"DrawImageTiledBox", [&](Graphics& g, Image* i) { g.DrawImageTiledBox(aDest, i); }},
        {"DrawImageTiledBox src", [&](Graphics& g, Image* i) { g.DrawImageTiledBox(aSrc, aDest, i); }},
        {"DrawImageCel", [](Graphics& g, Image* i) { g.DrawImageCel(i, 1, 2, 0); }},
        {"DrawImageCel col row", [](Graphics& g, Image* i) { g.DrawImageCel(i, 1, 2, 0, 0); }},
        {"DrawImageCel dest", [&](Graphics& g, Image* i) { g.DrawImageCel(i, aDest, 0); }},
        {"DrawImageCel dest col row", [&](Graphics& g, Image* i) { g.DrawImageCel(i, aDest, 0, 0); }},
        {"DrawImageAnimated", [](Graphics& g, Image* i) { g.DrawImageAnimated(i, 1, 2, 100); }},
    };
    // At 30 x 30 the picture holds every fixed source used here, such as the 10 x 10 aSrc and cel
    // 0, so its draws are not rejected for their source.
    RecordingImage aPicture(30, 30);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.mName);
        // Each form runs unscaled and at scale 2, since a scale changes the route some forms take,
        // such as DrawImage going to StretchBlt.
        for (float aScale : {1.0f, 2.0f})
        {
            RecordingImage aScreen(100, 100);
            Graphics g(&aScreen);
            g.SetScale(aScale, aScale, 0, 0);
            // The null draw runs first on a fresh destination, so an empty record means this call
            // alone drew nothing.
            c.mDraw(g, nullptr);
            EXPECT_TRUE(aScreen.mCalls.empty()) << "scale " << aScale;
            // The same form with a picture does draw: the case reaches the destination.
            c.mDraw(g, &aPicture);
            // The record was empty after the null draw, so any call here comes from the picture
            // draw alone.
            EXPECT_FALSE(aScreen.mCalls.empty()) << "scale " << aScale;
        }
    }
}
