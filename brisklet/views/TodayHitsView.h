// The day's hits, shown before a shop day: for each of the three species on offer, the three
// supplies it needs most often, ranked with badges that arrive with a burst. A profile's first
// showing lays three hint pages over it. Go leads to the pet-supplies shop, or back to the blog
// that opened it; back leads to the world map.
#pragma once

#include "brisklet/views/StageView.h"

#include <cstdint>

namespace ViewManagement
{
class TodayHitsView : public StageView
{
public:
    static constexpr int GO_BUTTON_ID = 501;
    static constexpr int BACK_BUTTON_ID = 11;
    static constexpr int NUM_COLUMNS = 6;
    static constexpr int NUM_ROWS = 3;
    static constexpr int NUM_PARTICLES = 9;

    TutorialWindow mHintWindows[2];
    Ovra::Image* mGoImage = nullptr; // the image cache's, as are the badges
    Ovra::Image* mGoOverImage = nullptr;
    Ovra::Image* mFirstImage = nullptr;
    Ovra::Image* mThirdImage = nullptr;
    Ovra::Image* mSecondImage = nullptr;
    Ovra::Image* mNo3Image = nullptr;
    Ovra::Image* mBackButtonImage = nullptr;     // owned
    Ovra::Image* mBackButtonOverImage = nullptr; // owned
    Ovra::ButtonWidget* mGoButton = nullptr;
    Ovra::ButtonWidget* mBackButton = nullptr;
    uint32_t mLastTick = 0; // 0: not drawn since Activate
    int mElapsed = 0;
    Ovra::Image* mParticleImage = nullptr;          // owned
    ParticleSystem* mParticles[NUM_PARTICLES] = {}; // owned, from Activate to Deactivate
    float mRevealStep = 0.0f;
    int mTutorialStep = 0; // 0 not started, 1..3 the page shown, 4 done
    int mTutorialAdvance = 0;
    int mTutorialAlpha = 0;

    TodayHitsView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard);
    ~TodayHitsView() override;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackgroundImage; }
    void MouseUp(int theBtnNum, int x, int y) override;
    void ButtonClicked(int theId) override;

    // The columns ranked 1st, 2nd and 3rd from the six columns' need chances: an exchange sort
    // by chance, ascending, whose last three places win.
    static void RankColumns(const int theChances[NUM_COLUMNS], int theRanked[3]);
    // The need chances of a species by column (supply items 1..6).
    static void ColumnChances(int theKind, int theBreed, int theChances[NUM_COLUMNS]);
    // Top-left corner of the cell of column c in row r.
    static int CellX(int c, int r) { return 300 + 65 * c + 20 * r; }
    static int CellY(int c, int r) { return 240 + 100 * r - 15 * c; }

private:
    void DrawRow(Ovra::Graphics* g, int theRow, int* theParticle);
    void DrawHints(Ovra::Graphics* g);
    void DeleteParticles();
};
} // namespace ViewManagement
