/*
 * Builds and draws the high-score table. The default rows go in first, then each named slot's
 * score read from its profile file, each inserted at its rank so the list stays sorted best first.
 * Activate fetches the screen's images from the image cache, adds the two buttons and rebuilds the
 * list; Deactivate removes the board widgets and forgets the buttons. Single play sets the tab and
 * OK returns the board to the main menu.
 */
#include "brisklet/shell/ScoreView.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ProfileStore.h"
#include "brisklet/shell/ScreenLayout.h"
#include "ovraappframework/foundation/Buffer.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonWidget.h"

namespace ViewManagement
{
namespace
{
// The cache ids handed out one per SCREEN_IMAGE entry, in the order ScoreImages.def lists them.
constexpr int SCORE_IMAGE_IDS[] = {ScoreView::BACK_IMAGE_ID, 21, 22, 23, 24, 0, 1};
const Ovra::Color TEXT_COLOR(96, 58, 22, 255);
constexpr int NAME_X = 200;
constexpr int SCORE_X = 530;
constexpr int FIRST_ROW_Y = 300;
constexpr int SCORE_ROW_PITCH = 30;
} // namespace

const std::vector<PointData>& ScoreView::DefaultPoints()
{
    static const std::vector<PointData> POINTS = {
        {"Pet Palace", 15000},    {"Happy Paws", 12000},      {"Tails & Scales", 10000},
        {"Whisker Corner", 8000}, {"The Feather Shop", 6000}, {"Burrow Market", 4000},
    };
    return POINTS;
}

void ScoreView::Activate()
{
    int anIndex = 0;
// anIndex advances once per entry, so the first entry gets BACK_IMAGE_ID, the second 21, and so
// on.
#define SCREEN_IMAGE(FIELD, PATH, WIDTH, HEIGHT)                                                             \
    FIELD = mApp->mImageCache.GetImage(SCORE_IMAGE_IDS[anIndex++], PATH);
#include "brisklet/shell/ScoreImages.def"
    // Buttons are stored at id - FIRST_BUTTON: single play (40) at 0, OK (52) at 12.
    mButtons[BUTTON_SINGLE_PLAY - FIRST_BUTTON] = AddImageButton(
        BUTTON_SINGLE_PLAY, mSinglePlayImage, mSinglePlayOverImage, mSinglePlayOverImage, 75, 65);
    mButtons[BUTTON_OK - FIRST_BUTTON] =
        AddImageButton(BUTTON_OK, mOkImage, mOkOverImage, mOkOverImage, 372, 480);
    BuildScoreList();
}

void ScoreView::Deactivate()
{
    RemoveBoardWidgets();
    for (Ovra::ButtonWidget*& aButton : mButtons)
        aButton = nullptr;
}

void ScoreView::BuildScoreList()
{
    // Cleared first, so each activation rebuilds the list from the files rather than adding to it.
    mPoints.clear();
    for (const PointData& aPoint : DefaultPoints())
        AddPoint(aPoint);
    for (int s = 0; s < Ovra::NUM_PLAYER_SLOTS; ++s)
    {
        // Empty names are free slots and get no row.
        if (mApp->mPlayerNames[s].empty())
            continue;
        Ovra::Buffer aBuffer;
        // A missing file leaves the score at 0; ReadScore also gives 0 for a profile too short to
        // read, so every named slot still gets a row.
        int aScore = 0;
        if (mApp->ReadBufferFromFile(ProfileStore::GetUserPath(s), &aBuffer))
            aScore = ProfileStore::ReadScore(&aBuffer);
        AddPoint(PointData(mApp->mPlayerNames[s], aScore));
    }
}

void ScoreView::AddPoint(PointData thePoint)
{
    InsertAt(FindRank(thePoint.mScore), std::move(thePoint));
}

int ScoreView::FindRank(int theScore) const
{
    // Example: with rows 15000 and 12000, a score of 12000 finds no lower row and goes to index 2,
    // behind the earlier 12000.
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].mScore < theScore)
            return static_cast<int>(i);
    return static_cast<int>(mPoints.size());
}

void ScoreView::InsertAt(int theIndex, PointData thePoint)
{
    mPoints.insert(mPoints.begin() + theIndex, std::move(thePoint));
}

void ScoreView::Draw(Ovra::Graphics* g)
{
    g->DrawImage(mBackImage, 0, 0);
    g->DrawImage(mTab == 1 ? mPanelImage : mPanelImage2, 22, 140);
    g->SetFont(Ovra::FONT_DEFAULT);
    g->SetColor(TEXT_COLOR);
    // Only the first SHOWN_ROWS rows are drawn; the printed rank is the index plus one.
    for (size_t i = 0; i < mPoints.size() && i < SHOWN_ROWS; ++i)
    {
        const int y = FIRST_ROW_Y + SCORE_ROW_PITCH * static_cast<int>(i);
        g->DrawString(Ovra::StrFormat("%d. %s", static_cast<int>(i) + 1, mPoints[i].mName.c_str()), NAME_X,
                      y);
        g->DrawString(Ovra::StrFormat("$%d", mPoints[i].mScore), SCORE_X, y);
    }
}

void ScoreView::ButtonClicked(int theId)
{
    if (theId == BUTTON_SINGLE_PLAY)
        mTab = 1;
    else if (theId == BUTTON_OK)
        mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
}

void ScoreView::ButtonMouseEnter(int)
{
    mApp->PlaySample(SOUND_BUTTON_ENTER);
}
} // namespace ViewManagement
