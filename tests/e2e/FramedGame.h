// The game driver with a hook after each frame it shows and reads of the screen's pixels,
// and a widget that counts its destructions.
#pragma once

#include "tests/e2e/GameDriver.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/MainMenuView.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/widgets/WidgetManager.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace ovratest
{
// Counts its destructions; a child of a dialog dies with it.
struct Tracer : public Ovra::Widget
{
    int* mCount;
    explicit Tracer(int* theCount) : mCount(theCount) {}
    ~Tracer() override { ++*mCount; }
};

// The game with a hook after each frame it shows, and the screen's pixels.
class FramedGame : public StartedGame
{
public:
    std::function<void(FramedGame&)> mOnFrame;

    void PresentFrame(Ovra::TRectangle<int>* theClipRect) override
    {
        StartedGame::PresentFrame(theClipRect);
        if (mOnFrame)
            mOnFrame(*this);
    }

    uint32_t Pixel(int x, int y)
    {
        Ovra::DDImage* aScreen = mDDInterface->GetScreenImage();
        return aScreen->GetBits()[y * aScreen->GetWidth() + x] & 0xFFFFFF;
    }

    // The screen keeps fewer bits per channel than the colours drawn.
    bool Near(int x, int y, uint32_t theRgb)
    {
        const uint32_t aPixel = Pixel(x, y);
        for (int aShift = 0; aShift < 24; aShift += 8)
            if (std::abs(static_cast<int>((aPixel >> aShift) & 0xFF) -
                         static_cast<int>((theRgb >> aShift) & 0xFF)) > 16)
                return false;
        return true;
    }

    int CountColour(int theX, int theY, int theWidth, int theHeight, uint32_t theRgb)
    {
        int aCount = 0;
        for (int y = theY; y < theY + theHeight; ++y)
            for (int x = theX; x < theX + theWidth; ++x)
                aCount += Near(x, y, theRgb);
        return aCount;
    }

    // The screen at (x, y) shows theImage's pixel (theImageX, theImageY), darkened to theShade.
    bool Shows(int x, int y, Ovra::Image* theImage, int theImageX, int theImageY, double theShade = 1.0)
    {
        auto* anImage = dynamic_cast<Ovra::DDImage*>(theImage);
        if (anImage == nullptr)
            return false;
        uint32_t aColour = anImage->GetBits()[theImageY * anImage->GetWidth() + theImageX];
        uint32_t anRgb = 0;
        for (int aShift = 0; aShift < 24; aShift += 8)
            anRgb |= static_cast<uint32_t>(((aColour >> aShift) & 0xFF) * theShade) << aShift;
        return Near(x, y, anRgb);
    }

    bool InManager(Ovra::Widget* theWidget)
    {
        return theWidget != nullptr && theWidget->mParent == mWidgetManager;
    }

    ViewManagement::MainMenuView* Menu()
    {
        return dynamic_cast<ViewManagement::MainMenuView*>(mBoard->mCurrentView);
    }
    template <class T> T* Current() { return dynamic_cast<T*>(mBoard->mCurrentView); }
};
} // namespace ovratest
