/*
 * Holds one stage per country plus the tutorial stage; all are created and initialised in the
 * constructor and live as long as the set. SelectCountry or StartStage picks the current stage and
 * starts a mission on it, and Update then ticks only that stage. Countries are numbered from 0 and
 * passed to GetStageByNumber as country + 1; the same country number indexes the music tracks. The
 * set shares one app and board with every stage, and SelectCountry also copies the mission budget
 * into the user's money.
 */
#include "brisklet/stage/StageSet.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/views/StageView.h"

namespace StageManagement
{
namespace
{
// Music track by country number, the last entry for the tutorial; TrackOfCountry indexes it
// directly after its range check.
constexpr int COUNTRY_TRACKS[] = {1, 2, 3, 4, 5, 6, 7, 8, 12};
} // namespace

// Every stage is created before any is initialised, and each gets the same app and board.
StageSet::StageSet(Ovra::GameApp* theApp, Ovra::Board* theBoard) : mApp(theApp), mBoard(theBoard)
{
    mTutorStage = std::make_unique<Tutor_stage>();
    mEnglandStage = std::make_unique<EnglandStage>();
    mSpainStage = std::make_unique<SpainStage>();
    mFranceStage = std::make_unique<FranceStage>();
    mItalyStage = std::make_unique<ItalyStage>();
    mGermanyStage = std::make_unique<GermanyStage>();
    mRussiaStage = std::make_unique<RussiaStage>();
    mFinlandStage = std::make_unique<FinlandStage>();
    mGreeceStage = std::make_unique<GreeceStage>();
    for (Stage* aStage : {static_cast<Stage*>(mEnglandStage.get()), static_cast<Stage*>(mTutorStage.get()),
                          static_cast<Stage*>(mSpainStage.get()), static_cast<Stage*>(mFranceStage.get()),
                          static_cast<Stage*>(mItalyStage.get()), static_cast<Stage*>(mGermanyStage.get()),
                          static_cast<Stage*>(mRussiaStage.get()), static_cast<Stage*>(mFinlandStage.get()),
                          static_cast<Stage*>(mGreeceStage.get())})
        aStage->Init(theApp, theBoard);
}

void StageSet::Update()
{
    if (mCurrentStage)
        mCurrentStage->Update();
}

// Returns -1 for a country below 0 or above TUTORIAL_COUNTRY; otherwise country 2 plays track 3.
int StageSet::TrackOfCountry(int theCountry)
{
    if (theCountry < 0 || theCountry > TUTORIAL_COUNTRY)
        return -1;
    return COUNTRY_TRACKS[theCountry];
}

void StageSet::SelectCountry(int theCountry, int theMission)
{
    // The effects belong to the stage being left, so they are cleared before mCurrentStage
    // changes.
    if (mCurrentStage && mCurrentStage->mCurrentView)
    {
        mCurrentStage->mCurrentView->ClearFX();
        mCurrentStage->mCurrentView->ClearCarFX();
        mCurrentStage->mCurrentView->ClearPetFX();
    }
    // A number with no stage keeps the previous stage and its music playing, and the mission is
    // then started on that stage.
    if (Stage* aStage = GetStageByNumber(theCountry + 1))
    {
        mCurrentStage = aStage;
        mApp->PlayTrack(TrackOfCountry(theCountry));
    }
    if (mCurrentStage == nullptr)
        return;
    // Started and loaded both before and after the first phase's own set-up.
    mCurrentStage->StartMission(theMission);
    mCurrentStage->Load();
    mCurrentStage->SetState(PHASE_BLOG);
    mCurrentStage->StartMission(theMission);
    mCurrentStage->Load();
    // The user's money is overwritten with the budget of the mission just loaded.
    if (mApp->mUser && mCurrentStage->mMission)
        mApp->mUser->mMoney = mCurrentStage->mMission->Budget;
}

// Sets the current stage without changing music, view effects or the user's money; a null stage
// leaves no current stage, and Update then does nothing.
void StageSet::StartStage(Stage* theStage, int theMission)
{
    mCurrentStage = theStage;
    if (theStage == nullptr)
        return;
    theStage->StartMission(theMission);
    theStage->Load();
    theStage->SetState(PHASE_BLOG);
}

// Numbers 1..9; stage 6 is Finland and 7 is Russia, unlike the order the constructor creates them
// in. Any other number gives null.
Stage* StageSet::GetStageByNumber(int theNumber) const
{
    switch (theNumber)
    {
    case 1:
        return mEnglandStage.get();
    case 2:
        return mSpainStage.get();
    case 3:
        return mFranceStage.get();
    case 4:
        return mItalyStage.get();
    case 5:
        return mGermanyStage.get();
    case 6:
        return mFinlandStage.get();
    case 7:
        return mRussiaStage.get();
    case 8:
        return mGreeceStage.get();
    case 9:
        return mTutorStage.get();
    }
    return nullptr;
}
} // namespace StageManagement
