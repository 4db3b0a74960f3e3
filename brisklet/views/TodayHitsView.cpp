/*
 * Shows, before a shop day, the three species on offer, each with the three supply columns it
 * needs most, badged after a timed burst of particles. Activate adds the buttons, resets the clock
 * and the reveal, and builds nine particle systems on one shared image. Draw adds the real
 * milliseconds since the last Draw to mElapsed, and DrawRow uses that total to move mRevealStep,
 * which all three rows share within one Draw. Hint pages overlay the screen while the user's
 * day-results hint flag is 0, and Deactivate sets that flag. Clicks either turn a hint page or
 * change the stage and board state.
 */
#include "brisklet/views/TodayHitsView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <utility>

namespace ViewManagement
{
namespace
{
namespace paths
{
// Each entry of the included list becomes a path constant named by its field; the width and height
// arguments are dropped.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/HintImages.def"
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/TodayHitsImages.def"
} // namespace paths

constexpr const char* PARTICLE_IMAGE = "particle/ball.png";
constexpr const char* PARTICLE_FILE = "particle/stageunlock.psi";
// Once mElapsed reaches this, DrawRow stops moving mRevealStep, so no later burst or stop happens.
constexpr int HITS_REVEAL_END_MS = 3000;
constexpr int HINT_DONE = 4;
constexpr int HINT_OFF_SCREEN_Y = -4000;
// Where each column's need chance sits in a pet's table (needs 3..8).
constexpr int COLUMN_NEEDS[TodayHitsView::NUM_COLUMNS] = {0, 1, 2, 5, 3, 4};
// Top-left corner of each column's supply icon header, drawn by Draw.
constexpr int HEADER_POSITIONS[TodayHitsView::NUM_COLUMNS][2] = {{296, 158}, {360, 144}, {416, 126},
                                                                 {481, 111}, {549, 96},  {606, 81}};
constexpr const char* HINT_PAGES[3] = {paths::HITS_HINT_1, paths::HITS_HINT_2, paths::HITS_HINT_3};

// A null image counts as width 0, so the bursts then land on the cell's corner.
int WidthOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->mWidth : 0;
}
} // namespace

// The cache images are not deleted by this view; the two back button images come from GetImage and
// are deleted in the destructor.
TodayHitsView::TodayHitsView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard)
{
    ImageCache& aCache = theApp->mImageCache;
    mBackgroundImage = aCache.GetImageByPath(paths::mBackgroundImage);
    mGoImage = aCache.GetImageByPath(paths::mGoImage);
    mGoOverImage = aCache.GetImageByPath(paths::mGoOverImage);
    mFirstImage = aCache.GetImageByPath(paths::mFirstImage);
    mSecondImage = aCache.GetImageByPath(paths::mSecondImage);
    mThirdImage = aCache.GetImageByPath(paths::mThirdImage);
    mBackButtonImage = theApp->GetImage(paths::BACK_BUTTON, true);
    mBackButtonOverImage = theApp->GetImage(paths::BACK_BUTTON_OVER, true);
    mNo3Image = aCache.GetImageByPath(paths::mNo3Image);
    mOpenedFromBlog = 0;
}

// The systems go first because they draw with mParticleImage.
TodayHitsView::~TodayHitsView()
{
    DeleteParticles();
    delete mParticleImage;
    delete mBackButtonImage;
    delete mBackButtonOverImage;
}

void TodayHitsView::DeleteParticles()
{
    // Nulled, so a second Deactivate finds nothing to delete.
    for (ParticleSystem*& aSystem : mParticles)
    {
        delete aSystem;
        aSystem = nullptr;
    }
}

void TodayHitsView::Activate()
{
    mGoButton =
        AddButton(GO_BUTTON_ID, mGoImage, mGoOverImage, mGoOverImage, GO_X, GO_Y, GO_WIDTH, GO_HEIGHT);
    mRevealStep = 0.0f;
    mElapsed = 0;
    mLastTick = 0;
    // The systems that draw the previous image go before it.
    DeleteParticles();
    // Each activation loads a fresh particle image, and all nine systems share it.
    delete mParticleImage;
    mParticleImage = mApp->GetImage(PARTICLE_IMAGE, true);
    for (ParticleSystem*& aSystem : mParticles)
        aSystem = new ParticleSystem(PARTICLE_FILE, mParticleImage, 0.0f, true);
    // Hint windows start empty and below view; DrawHints fills window 0 when the first page shows.
    for (TutorialWindow& aWindow : mHintWindows)
    {
        aWindow.mImage = nullptr;
        aWindow.mY = 1000;
    }
    mTutorialStep = 0;
    mTutorialAdvance = 0;
    mTutorialAlpha = 0;
    mBackButton = AddImageButton(BACK_BUTTON_ID, mBackButtonImage, mBackButtonOverImage, mBackButtonOverImage,
                                 BACK_X, BACK_Y);
}

void TodayHitsView::Deactivate()
{
    RemoveBoardWidgets();
    // Button pointers are nulled because the board widgets are gone and Draw tests mBackButton.
    mGoButton = nullptr;
    mBackButton = nullptr;
    // Systems are stopped, then deleted; the next Activate makes new ones.
    for (ParticleSystem* aSystem : mParticles)
        if (aSystem)
            aSystem->Stop(true);
    DeleteParticles();
    // Only a 0 flag becomes 1, so any other stored value stays; from then on Draw no longer shows
    // the hints.
    int32_t& aShown = mApp->mUser->mTutorialShown[User::DAY_RESULTS_HINT_FLAG];
    if (aShown == 0)
        aShown = 1;
}

// A Pet is built only to read its need chances. COLUMN_NEEDS picks which chance each column shows;
// for example, column 3 reads chance 5.
void TodayHitsView::ColumnChances(int theKind, int theBreed, int theChances[NUM_COLUMNS])
{
    Pet aPet;
    aPet.SetNeedChances(theKind, theBreed);
    for (int c = 0; c < NUM_COLUMNS; ++c)
        theChances[c] = aPet.mNeedChances[COLUMN_NEEDS[c]];
}

// Example: chances {10, 40, 20, 50, 5, 30} sort to columns 4, 0, 2, 5, 1, 3, so the ranked columns
// are 3, 1, 5. With equal chances, their order follows the swaps, not the column number.
void TodayHitsView::RankColumns(const int theChances[NUM_COLUMNS], int theRanked[3])
{
    std::pair<int, int> aPairs[NUM_COLUMNS]; // (column, chance)
    for (int c = 0; c < NUM_COLUMNS; ++c)
        aPairs[c] = {c, theChances[c]};
    for (int i = 0; i < NUM_COLUMNS; ++i)
        for (int j = i + 1; j < NUM_COLUMNS; ++j)
            if (aPairs[j].second < aPairs[i].second)
                std::swap(aPairs[i], aPairs[j]);
    // The last three places hold the highest chances, highest first.
    for (int r = 0; r < 3; ++r)
        theRanked[r] = aPairs[NUM_COLUMNS - 1 - r].first;
}

void TodayHitsView::Draw(Ovra::Graphics* g)
{
    // Moved every Draw, so the back button sits at the hidden x while mOpenedFromBlog is set; its
    // y is kept.
    if (mBackButton)
        mBackButton->Move(mOpenedFromBlog ? BACK_HIDDEN_X : BACK_X, mBackButton->mY);
    g->DrawImage(mBackgroundImage, 0, 0);
    // Column c's header is the image with id IMG_ITEM_0033 + c, so the six supply icon ids must
    // run on in order.
    for (int c = 0; c < NUM_COLUMNS; ++c)
        g->DrawImage(mApp->mImages[Ovra::IMG_ITEM_0033 + c], HEADER_POSITIONS[c][0], HEADER_POSITIONS[c][1]);

    // The first Draw after Activate sets mLastTick and adds 0, so the reveal clock starts at the
    // first drawn frame rather than at Activate.
    const uint32_t aNow = GetTickCount();
    if (mLastTick == 0)
        mLastTick = aNow;
    mElapsed += static_cast<int>(aNow - mLastTick);
    mLastTick = aNow;

    // aParticle is the next free particle system; each row that fires or stops uses three of them
    // and moves it on by 3.
    int aParticle = 0;
    for (int r = 0; r < NUM_ROWS; ++r)
        DrawRow(g, r, &aParticle);

    for (ParticleSystem* aSystem : mParticles)
    {
        if (aSystem == nullptr)
            continue;
        // The systems advance by a fixed step per Draw, not by the elapsed time.
        aSystem->Update(0.01f);
        aSystem->Render(g);
    }
    if (mApp->mUser->mTutorialShown[User::DAY_RESULTS_HINT_FLAG] == 0)
        DrawHints(g);
}

void TodayHitsView::DrawRow(Ovra::Graphics* g, int theRow, int* theParticle)
{
    // A negative species leaves the row empty. Otherwise, species 6, for instance, gives kind 6 /
    // 4 + 1 = 2 and breed 6 % 4 + 1 = 3.
    const int aSpecies = mStage->GetSpeciesChoice(theRow)->mSpecies;
    if (aSpecies >= 0)
    {
        const int aKind = aSpecies / 4 + 1;
        const int aBreed = aSpecies % 4 + 1;
        char aPath[100] = {};
        Ovra::GameApp::BuildPetImageName(aPath, aKind, aBreed, 0, 2);
        int aChances[NUM_COLUMNS];
        ColumnChances(aKind, aBreed, aChances);
        int aRanked[3];
        RankColumns(aChances, aRanked);

        int& k = *theParticle;
        if (mElapsed < HITS_REVEAL_END_MS)
        {
            // Trace for three full rows: the first Draw past 500 ms sets 1.5 in each row and fires
            // systems 0..8, and row 2 then lifts the step to 2.0. The next Draw past 800 ms sets
            // 2.3 in row 0, which shows the badges. Past 2000 ms each row sets 2.5 and stops its
            // three systems, and row 2 lifts the step to 4.0.
            if (mElapsed > 500 && mRevealStep < 1.6f)
            {
                mRevealStep = 1.5f;
                // Half the badge's width, across and down alike.
                const int aHalf = WidthOf(mFirstImage) / 2;
                // Burst b goes to the centre of the cell ranked b; for example, column 2 in row 1
                // sits at (450, 310) plus aHalf on each axis.
                for (int b = 0; b < 3; ++b)
                    if (k + b < NUM_PARTICLES && mParticles[k + b])
                        mParticles[k + b]->FireAt(static_cast<float>(CellX(aRanked[b], theRow) + aHalf),
                                                  static_cast<float>(CellY(aRanked[b], theRow) + aHalf));
                k += 3;
            }
            else if (mElapsed > 800 && mRevealStep < 2.1f)
            {
                mRevealStep = 2.3f;
            }
            else if (mElapsed > 2000 && mRevealStep < 2.6f)
            {
                mRevealStep = 2.5f;
                for (int b = 0; b < 3; ++b)
                    if (k + b < NUM_PARTICLES && mParticles[k + b])
                        mParticles[k + b]->Stop(true);
                k += 3;
            }
        }
        // Badges appear for every row once mRevealStep passes 2.1, which the 800 ms step first
        // reaches.
        if (mRevealStep > 2.1f)
        {
            Ovra::Image* aBadges[3] = {mFirstImage, mSecondImage, mThirdImage};
            for (int b = 0; b < 3; ++b)
                g->DrawImage(aBadges[b], CellX(aRanked[b], theRow), CellY(aRanked[b], theRow));
        }
        Ovra::Image* aPet = mApp->mImageCache.GetImageByPath(aPath);
        // The third row's backdrop goes under the pet image drawn after it.
        if (theRow == 2)
            g->DrawImage(mNo3Image, 181, 410);
        if (aPet)
            g->DrawImageCel(aPet, 190 + 25 * theRow, 235 + 100 * theRow, 0);
    }
    // Taken even when the last row is empty.
    if (theRow == 2)
    {
        // Row 2 closes each reveal phase after all rows have had their turn. Here 1.5 becomes 2.0,
        // so the next Draw takes the 800 ms branch, and 2.5 becomes 4.0, past every branch.
        if (mRevealStep > 1.0f && mRevealStep < 2.0f)
            mRevealStep = 2.0f;
        else if (mRevealStep > 2.4f)
            mRevealStep = 4.0f;
    }
}

void TodayHitsView::DrawHints(Ovra::Graphics* g)
{
    TutorialWindow& aPage = mHintWindows[0];
    // aShowPage loads a hint page into window 0 at the origin, restarts its fade from alpha 0 and
    // sets mTutorialStep to the page's 1-based number.
    auto aShowPage = [&](int thePage)
    {
        aPage.mImage = mApp->mImageCache.GetImageByPath(HINT_PAGES[thePage]);
        aPage.mX = 0;
        aPage.mY = 0;
        aPage.mTargetX = 0;
        mTutorialAlpha = 0;
        mTutorialStep = thePage + 1;
    };
    if (mTutorialStep == 0)
        aShowPage(0);
    if (mTutorialStep == 1 && mTutorialAdvance)
    {
        mTutorialAdvance = 0;
        aShowPage(1);
    }
    if (mTutorialStep == 2 && mTutorialAdvance)
    {
        mTutorialAdvance = 0;
        aShowPage(2);
    }
    // The last advance moves the page off view and ends the hints; step 4 no longer reads
    // mTutorialAdvance.
    if (mTutorialStep == 3 && mTutorialAdvance)
    {
        aPage.mY = HINT_OFF_SCREEN_Y;
        mTutorialStep = HINT_DONE;
    }

    // The page is drawn tinted with the current alpha, which then grows by 4 per Draw up to 255,
    // so a page takes 64 Draws to reach full opacity. Color and tint are restored afterwards.
    g->SetColor(Ovra::Color(255, 255, 255, mTutorialAlpha));
    g->SetTintImages(true);
    mTutorialAlpha = std::min(mTutorialAlpha + 4, 255);
    DrawSlidingWindows(g, mHintWindows, 4, false);
    g->SetColor(Ovra::Color(255, 255, 255, 255));
    g->SetTintImages(false);
}

void TodayHitsView::MouseUp(int, int, int)
{
    // A mouse release turns the page only once it has fully faded in.
    if (mTutorialStep >= 1 && mTutorialStep <= 3 && mTutorialAlpha == 255)
        mTutorialAdvance = 1;
}

void TodayHitsView::ButtonClicked(int theId)
{
    // While a page shows, any button turns the page, even before the fade ends, and does nothing
    // else.
    if (mTutorialStep >= 1 && mTutorialStep <= 3)
    {
        mTutorialAdvance = 1;
        return;
    }
    if (theId == BACK_BUTTON_ID)
    {
        mStage->SetState(PHASE_BLOG);
        mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    }
    else if (theId == GO_BUTTON_ID)
    {
        // From the blog, Go returns to it; otherwise, it opens the shop phase and clears the blog
        // flag on the view the stage now shows.
        if (mOpenedFromBlog)
        {
            mStage->SetState(PHASE_BLOG);
        }
        else
        {
            mStage->SetState(PHASE_PET_SHOP);
            if (StageView* aShop = mStage->GetCurrentView())
                aShop->mOpenedFromBlog = 0;
        }
    }
}
} // namespace ViewManagement
