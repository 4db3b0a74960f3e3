// The results page after a shop day: the day's figures revealed one by one over about six
// seconds of wall-clock time, a burst and a sound with each, and the day's score added to the
// player's once per showing. Its next button moves play on to the next day, the world map, the
// ending or, after a tutorial lesson, the tutorial selection.
#pragma once

#include "brisklet/views/StageView.h"

#include <cstdint>

namespace Ovra
{
class ImageFont;
}

namespace ViewManagement
{
class TodaySummaryView : public StageView
{
public:
    static constexpr int NEXT_BUTTON_ID = 501;
    static constexpr int NUM_PARTICLES = 3;
    // The reveal schedule is no longer consulted from here on.
    static constexpr int REVEAL_END_MS = 30000;

    Ovra::Image* mNextImage = nullptr;     // the image cache's
    Ovra::Image* mNextOverImage = nullptr; // the image cache's
    Ovra::ButtonWidget* mNextButton = nullptr;
    int mDayScore = 0;
    uint32_t mLastTick = 0; // 0: not drawn since Activate
    int mElapsed = 0;
    Ovra::Image* mParticleImages[NUM_PARTICLES] = {}; // owned
    ParticleSystem* mParticles[NUM_PARTICLES] = {};   // owned
    float mRevealStep = 0.0f;

    // The first summary view made creates the application's shared font.
    TodaySummaryView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~TodaySummaryView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackdropImage; }
    void ButtonClicked(int theId) override;

    // "%d" right-aligned in (x, y - 25, 100, 0) in the shared font at theScale, which the font
    // keeps afterwards.
    virtual void DrawValue(Ovra::Graphics* g, int theValue, int x, int y, float theScale);

    bool IsPassed() const;
    Ovra::ImageFont* GetFont() const;

private:
    void DrawFigures(Ovra::Graphics* g);
    void AdvanceReveal();
};
} // namespace ViewManagement
