/*
 * Shows the end-of-day summary and scores the day. Activate chooses the passed page when money has
 * reached the pass line, else the day page; it builds a particle system per slot, adds the next
 * button and adds the day score to the user's score. Draw keeps a millisecond clock from the first
 * Draw and draws each figure whose reveal step has been reached. Until REVEAL_END_MS, it lets
 * AdvanceReveal take at most one rule of REVEAL_RULES, which moves the step, fires or stops bursts
 * and plays a sound. The next button decides where play goes from the pass result and the mission
 * numbers.
 */
#include "brisklet/views/TodaySummaryView.h"

#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/ImageFont.h"
#include "platform/win32/Time.h"

#include <cstdio>

namespace ViewManagement
{
namespace
{
namespace paths
{
// Each list entry becomes a path constant; the sizes are dropped.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/SummaryImages.def"
} // namespace paths

constexpr int NEXT_IMAGE_ID = 43001;
constexpr int NEXT_OVER_IMAGE_ID = 43002;
constexpr int NEXT_X = 600;
constexpr int NEXT_Y = 475;
constexpr const char* FONT_FILE = "fonts/SimsLLHP218Bold.txt";
constexpr const char* PARTICLE_IMAGE = "particle/ball.png";
constexpr const char* PARTICLE_FILE = "particle/stageunlock.psi";
constexpr int SOUND_REVEAL = 13;
// Added to the day score when money is above the bonus line; PLAIN_BONUS is added otherwise.
constexpr int PASSED_BONUS = 2000;
constexpr int PLAIN_BONUS = 500;
constexpr float VALUE_SCALE = 1.2f;
const Ovra::Color TEXT_COLOR(253, 220, 184, 255);

enum class Burst
{
    None,
    FireAll,
    Fire,
    Stop
};

// One reveal step: after mAfterMs, and only while mRevealStep is below mBelowStep, the step
// becomes mNewStep, with the given burst at (mX, mY) and an optional sound.
struct RevealRule
{
    int mAfterMs;
    float mBelowStep;
    float mNewStep;
    Burst mBurst;
    int mX;
    int mY;
    bool mSound;
};

// Tried in order; the first that holds is the only one taken in a Draw.
constexpr RevealRule REVEAL_RULES[] = {
    {500, 1.0f, 1.0f, Burst::FireAll, 0, 0, true},     {900, 1.4f, 1.5f, Burst::Stop, 0, 0, true},
    {1000, 1.6f, 2.0f, Burst::Fire, 350, 230, true},   {1250, 2.1f, 3.0f, Burst::Fire, 350, 265, true},
    {1500, 3.1f, 4.0f, Burst::Fire, 350, 320, true},   {2000, 4.1f, 4.5f, Burst::Stop, 0, 0, false},
    {2250, 4.6f, 5.0f, Burst::Fire, 650, 230, true},   {2500, 5.1f, 6.0f, Burst::Fire, 650, 265, true},
    {2750, 6.1f, 7.0f, Burst::Fire, 650, 290, true},   {3000, 7.1f, 8.0f, Burst::Fire, 650, 320, true},
    {3500, 8.1f, 8.5f, Burst::Stop, 0, 0, false},      {3750, 8.6f, 9.0f, Burst::Fire, 540, 380, true},
    {4000, 9.1f, 10.0f, Burst::Fire, 570, 415, true},  {4250, 10.1f, 11.0f, Burst::Fire, 550, 455, true},
    {4500, 11.1f, 12.0f, Burst::Fire, 520, 500, true}, {5000, 12.1f, 12.5f, Burst::Stop, 0, 0, true},
    {5500, 12.6f, 13.0f, Burst::Fire, 490, 545, true}, {6000, 13.1f, 14.0f, Burst::Stop, 0, 0, false},
};
// Where FireAll sends each system, one point per system slot.
constexpr int FIRST_BURSTS[TodaySummaryView::NUM_PARTICLES][2] = {{277, 152}, {427, 152}, {642, 152}};
} // namespace

// The next images are looked up by id and path; Activate replaces the first background with the
// passed or day page.
TodaySummaryView::TodaySummaryView(StageManagement::Stage* theStage, Ovra::GameApp* theApp,
                                   Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard)
{
    ImageCache& aCache = theApp->mImageCache;
    mNextImage = aCache.GetImage(NEXT_IMAGE_ID, paths::mNextImage);
    mNextOverImage = aCache.GetImage(NEXT_OVER_IMAGE_ID, paths::mNextOverImage);
    mBackgroundImage = aCache.GetImageByPath(paths::mFirstBackground);
    // The application deletes it at shutdown; every summary view draws with it.
    if (theApp->mSummaryFont == nullptr)
        theApp->mSummaryFont = new Ovra::ImageFont(theApp, FONT_FILE);
}

TodaySummaryView::~TodaySummaryView()
{
    for (int i = 0; i < NUM_PARTICLES; ++i)
    {
        // A system goes before the image it draws.
        delete mParticles[i];
        delete mParticleImages[i];
    }
}

Ovra::ImageFont* TodaySummaryView::GetFont() const
{
    return mApp->mSummaryFont;
}

bool TodaySummaryView::IsPassed() const
{
    return mStage->GetMoney() >= mStage->GetPassLine();
}

void TodaySummaryView::Activate()
{
    const bool aPassed = IsPassed();
    ImageCache& aCache = mApp->mImageCache;
    mBackdropImage = aCache.GetImageByPath(paths::mBackdrop);
    mBackgroundImage = aCache.GetImageByPath(aPassed ? paths::mPassedPage : paths::mDayPage);
    mRevealStep = 0.0f;
    mElapsed = 0;
    mLastTick = 0;

    // The new image is fetched before the old system and image are deleted. Each system gets its
    // own image, so repeated activations replace systems rather than add them.
    for (int i = 0; i < NUM_PARTICLES; ++i)
    {
        Ovra::Image* anImage = mApp->GetImage(PARTICLE_IMAGE, true);
        delete mParticles[i];
        delete mParticleImages[i];
        mParticleImages[i] = anImage;
        mParticles[i] = new ParticleSystem(PARTICLE_FILE, anImage, 0.0f, true);
    }

    mNextButton = AddImageButton(NEXT_BUTTON_ID, mNextImage, mNextOverImage, mNextOverImage, NEXT_X, NEXT_Y);

    // Each showing scores the whole mission's income so far again.
    mDayScore = mStage->mDayIncome - mStage->mDaySupplyCost;
    // Example: income 3000, supply cost 800 and money above the bonus line give 3000 - 800 + 2000
    // = 4200. Money exactly on the bonus line gets only the 500.
    mDayScore += mStage->GetMoney() > mStage->GetBonusLine() ? PASSED_BONUS : PLAIN_BONUS;
    mApp->mUser->mScore += mDayScore;
}

void TodaySummaryView::Deactivate()
{
    RemoveBoardWidgets();
    mNextButton = nullptr;
    // Systems are only stopped here; they are deleted on the next Activate or in the destructor.
    for (ParticleSystem* aSystem : mParticles)
        if (aSystem)
            aSystem->Stop(true);
}

// Prints the number in a 100-pixel-wide box whose top is 25 above y; with no font, nothing is
// drawn. The scale stays set on the shared font after the call.
void TodaySummaryView::DrawValue(Ovra::Graphics* g, int theValue, int x, int y, float theScale)
{
    char aText[100] = {};
    snprintf(aText, sizeof(aText), "%d", theValue);
    Ovra::ImageFont* aFont = GetFont();
    if (aFont == nullptr)
        return;
    aFont->SetScale(theScale);
    g->SetFont(aFont);
    g->DrawWrappedText(Ovra::TRectangle<int>(x, y - 25, 100, 0), aText, 1, 1);
}

void TodaySummaryView::Draw(Ovra::Graphics* g)
{
    // mElapsed counts from the first Draw after Activate, since that Draw adds 0.
    const uint32_t aNow = GetTickCount();
    if (mLastTick == 0)
        mLastTick = aNow;
    mElapsed += static_cast<int>(aNow - mLastTick);
    mLastTick = aNow;

    g->SetFont(GetFont());
    g->SetColor(TEXT_COLOR);
    g->DrawImage(mBackdropImage, 0, 0);
    g->DrawImage(mBackgroundImage, 0, 0);
    DrawFigures(g);

    // The step moves only while the clock is below REVEAL_END_MS; figures already reached stay
    // drawn.
    if (mElapsed < REVEAL_END_MS)
        AdvanceReveal();

    for (ParticleSystem* aSystem : mParticles)
    {
        if (aSystem == nullptr)
            continue;
        // The systems advance by a fixed step per Draw, not by the elapsed time.
        aSystem->Update(0.02f);
        aSystem->Render(g);
    }
}

void TodaySummaryView::DrawFigures(Ovra::Graphics* g)
{
    const User* aUser = mApp->mUser;
    const int aMission = aUser->mMissionNumber;
    const StageManagement::Stage& aStage = *mStage;
    // The header appears at step 1.0, the first rule's step. The mission number is split by
    // MISSIONS_PER_COUNTRY into a 1-based group and a 1-based place within it. Passed shows both
    // plus the day; otherwise it shows the place, the day and the mission's number of days, or 0
    // with no mission.
    if (mRevealStep >= 1.0f)
    {
        if (IsPassed())
        {
            DrawValue(g, aMission / ::User::MISSIONS_PER_COUNTRY + 1, 187, 150, VALUE_SCALE);
            DrawValue(g, aMission % ::User::MISSIONS_PER_COUNTRY + 1, 327, 150, VALUE_SCALE);
            DrawValue(g, aStage.mDay, 572, 150, VALUE_SCALE);
        }
        else
        {
            DrawValue(g, aMission % ::User::MISSIONS_PER_COUNTRY + 1, 187, 150, VALUE_SCALE);
            DrawValue(g, aStage.mDay, 327, 150, VALUE_SCALE);
            DrawValue(g, aStage.mMission ? aStage.mMission->NumberOfDay : 0, 542, 150, VALUE_SCALE);
        }
    }
    // Each figure appears once mRevealStep reaches its step. Through step 8, the rule's burst
    // lands 100 pixels right of the figure it reveals; for example, step 2.0 fires at (350, 230)
    // and shows pets sold at (250, 230).
    const int aMoney = aStage.GetMoney();
    const struct
    {
        float mStep;
        int mValue;
        int mX;
        int mY;
    } FIGURES[] = {
        {2.0f, aStage.mDayPetsSold, 250, 230},     {3.0f, aStage.mDayCustomersServed, 250, 265},
        {4.0f, aStage.mDayIncome, 250, 320},       {5.0f, aStage.mDayPetsSold, 550, 230},
        {6.0f, aUser->mSuppliesBought, 550, 265},  {7.0f, aStage.mDaySupplyBalance, 550, 290},
        {8.0f, aStage.mDaySupplyCost, 550, 320},   {9.0f, aUser->mMoney, 475, 380},
        {10.0f, aMoney - aUser->mMoney, 470, 415}, {11.0f, aMoney, 480, 455},
        {12.0f, aStage.GetPassLine(), 450, 500},   {13.0f, mDayScore, 440, 545},
    };
    for (const auto& aFigure : FIGURES)
        if (mRevealStep >= aFigure.mStep)
            DrawValue(g, aFigure.mValue, aFigure.mX, aFigure.mY, VALUE_SCALE);
}

// Trace: at 600 ms with step 0, the first rule holds, so the step becomes 1.0, all systems fire
// and the sound plays. At 950 ms the first rule fails (1.0 is not below 1.0), and the second sets
// 1.5 and stops the bursts. Past 1000 ms the third sets 2.0 and fires at (350, 230). Each
// mBelowStep lies just above the step before, so a rule is taken at most once, and a stall catches
// up one rule per Draw.
void TodaySummaryView::AdvanceReveal()
{
    for (const RevealRule& aRule : REVEAL_RULES)
    {
        if (!(mElapsed > aRule.mAfterMs && mRevealStep < aRule.mBelowStep))
            continue;
        mRevealStep = aRule.mNewStep;
        switch (aRule.mBurst)
        {
        case Burst::FireAll:
            for (int i = 0; i < NUM_PARTICLES; ++i)
                if (mParticles[i])
                    mParticles[i]->FireAt(static_cast<float>(FIRST_BURSTS[i][0]),
                                          static_cast<float>(FIRST_BURSTS[i][1]));
            break;
        case Burst::Fire:
            // Fire uses system 0 only, moving its burst to the rule's point.
            if (mParticles[0])
                mParticles[0]->FireAt(static_cast<float>(aRule.mX), static_cast<float>(aRule.mY));
            break;
        case Burst::Stop:
            for (ParticleSystem* aSystem : mParticles)
                if (aSystem)
                    aSystem->Stop(true);
            break;
        case Burst::None:
            break;
        }
        if (aRule.mSound)
            mApp->PlaySample(SOUND_REVEAL);
        // Returns after the first matching rule, so one Draw moves one step.
        return;
    }
}

// Checks run in order. Passing the last mission goes to the comic. A stage mission at or past
// FIRST_TUTORIAL_MISSION selects a country and restarts the current stage with the user's money,
// pass or not. A failed day keeps the stage money on the user and plays the next day. A passed
// mission moves on and returns to the world map.
void TodaySummaryView::ButtonClicked(int theId)
{
    if (theId != NEXT_BUTTON_ID)
        return;
    User* aUser = mApp->mUser;
    // The supplies-bought count resets on every next click, whichever way play goes.
    aUser->mSuppliesBought = 0;
    const bool aPassed = IsPassed();
    const int aStageMission = mStage->mMission ? mStage->mMission->GlobalMissionNumber : 0;
    if (aUser->mMissionNumber >= User::LAST_MISSION && aPassed)
    {
        mBoard->SetState(Ovra::Board::STATE_COMIC);
    }
    else if (aStageMission >= StageManagement::FIRST_TUTORIAL_MISSION)
    {
        mBoard->SelectCountry(0, 1);
        if (mBoard->mStageSet)
            if (StageManagement::Stage* aStage = mBoard->mStageSet->GetCurrentStage())
            {
                aStage->mMoney = aUser->mMoney;
                aStage->SetState(PHASE_START_OF_LEVEL);
            }
    }
    else if (!aPassed)
    {
        aUser->mMoney = mStage->GetMoney();
        mStage->NextDay();
    }
    else
    {
        aUser->mMissionNumber += 1;
        // A mission whose state is 0 after the increment is recorded as newly unlocked; the bound
        // check keeps the index inside mMissionStates.
        if (aUser->mMissionNumber < User::NUM_MISSIONS && aUser->mMissionStates[aUser->mMissionNumber] == 0)
            aUser->mNewlyUnlockedMission = aUser->mMissionNumber;
        aUser->ClearEquipment();
        mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
    }
}
} // namespace ViewManagement
