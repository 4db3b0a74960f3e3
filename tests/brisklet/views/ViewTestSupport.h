// The stage tests' application and Board, with ten 27 x 34 digit pictures on the Board and a
// recording screen to draw on.
#pragma once

#include "tests/brisklet/stage/StageTestSupport.h"
#include "tests/ovraappframework/graphics/RecordingImage.h"

#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <memory>
#include <vector>

namespace ovratest
{
// An image with a size and no pixels: what the drawing is asked to draw is all that matters.
class SizedImage : public Ovra::Image
{
public:
    SizedImage(int theWidth, int theHeight)
    {
        mWidth = theWidth;
        mHeight = theHeight;
    }
};

class ViewTest : public StageTest
{
protected:
    std::vector<std::unique_ptr<SizedImage>> mDigits;
    RecordingImage mScreen{800, 600};
    std::unique_ptr<Ovra::Graphics> mGraphics;

    void SetUp() override
    {
        StageTest::SetUp();
        for (int i = 0; i < Ovra::NUM_DIGIT_IMAGES; ++i)
        {
            mDigits.push_back(std::make_unique<SizedImage>(27, 34));
            mBoard->mDigitImages[i] = mDigits.back().get();
        }
        mGraphics = std::make_unique<Ovra::Graphics>(&mScreen);
    }

    void TearDown() override
    {
        mGraphics.reset();
        // The digits are the test's, not the Board's to delete.
        for (Ovra::Image*& aDigit : mBoard->mDigitImages)
            aDigit = nullptr;
        StageTest::TearDown();
    }

    // Which digit picture a draw used; -1 for any other image.
    int DigitOf(const Ovra::Image* theImage) const
    {
        for (int i = 0; i < Ovra::NUM_DIGIT_IMAGES; ++i)
            if (mDigits[i].get() == theImage)
                return i;
        return -1;
    }
};
} // namespace ovratest
