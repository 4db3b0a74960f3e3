// The high-score screen: six default rows and each named profile slot's saved score, ranked,
// the first six shown. Built again from the save files on every activation; OK returns to the
// main menu.
#pragma once

#include "brisklet/views/GameView.h"

#include <string>
#include <vector>

namespace ViewManagement
{
struct PointData
{
    std::string mName;
    int mScore;

    PointData(std::string theName, int theScore) : mName(std::move(theName)), mScore(theScore) {}
};

class ScoreView : public GameView
{
public:
    enum
    {
        BUTTON_SINGLE_PLAY = 40,
        BUTTON_OK = 52,
        FIRST_BUTTON = 40,
        NUM_BUTTONS = 13,
        SHOWN_ROWS = 6,
        // The background's cache id; the help view's 4 and 5 stay its own.
        BACK_IMAGE_ID = 25
    };

    int mTab = 1;
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT) Ovra::Image* FIELD = nullptr; // the image cache's
#include "brisklet/shell/ScoreImages.def"
    std::vector<PointData> mPoints;                 // in rank order
    Ovra::ButtonWidget* mButtons[NUM_BUTTONS] = {}; // by id - 40

    ScoreView(Ovra::GameApp* theApp, Ovra::Board* theBoard) : GameView(theApp, theBoard) {}
    ~ScoreView() override = default;

    void Activate() override;
    void Deactivate() override;
    void Draw(Ovra::Graphics* g) override;
    Ovra::Image* GetBackdrop() const override { return mBackImage; }
    void ButtonClicked(int theId) override;
    void ButtonMouseEnter(int theId) override;

    void BuildScoreList();
    void AddPoint(PointData thePoint);
    // The index of the first row scoring lower, or the row count: equal scores keep the earlier
    // row ahead.
    int FindRank(int theScore) const;
    void InsertAt(int theIndex, PointData thePoint);

    // The default rows, best first.
    static const std::vector<PointData>& DefaultPoints();
};
} // namespace ViewManagement
