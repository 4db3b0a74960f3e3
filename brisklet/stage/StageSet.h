// The nine stages of the game (eight countries and the tutorial), the one being played, and
// the arithmetic between a global mission number (0-based, five per country) and a country
// number (1..9) with a mission within it (1..5).
#pragma once

#include "brisklet/shell/User.h"
#include "brisklet/stage/TutorStage.h"

#include <memory>

namespace StageManagement
{
class StageSet
{
public:
    Ovra::GameApp* mApp;
    Ovra::Board* mBoard;
    Stage* mCurrentStage = nullptr;
    std::unique_ptr<EnglandStage> mEnglandStage;
    std::unique_ptr<Tutor_stage> mTutorStage;
    std::unique_ptr<SpainStage> mSpainStage;
    std::unique_ptr<FranceStage> mFranceStage;
    std::unique_ptr<ItalyStage> mItalyStage;
    std::unique_ptr<GermanyStage> mGermanyStage;
    std::unique_ptr<RussiaStage> mRussiaStage;
    std::unique_ptr<FinlandStage> mFinlandStage;
    std::unique_ptr<GreeceStage> mGreeceStage;

    // Creates the nine stages and initialises each (views, level file, floor).
    StageSet(Ovra::GameApp* theApp, Ovra::Board* theBoard);
    StageSet(const StageSet&) = delete;
    StageSet& operator=(const StageSet&) = delete;

    void Init() {}
    void Update();
    Stage* GetCurrentStage() const { return mCurrentStage; }
    // Makes the country's stage current with its track, starts and loads the mission around
    // entering the first phase, and gives the player the mission's budget.
    void SelectCountry(int theCountry, int theMission);
    // Starts a mission of a stage; no track, the player's cash untouched.
    void StartStage(Stage* theStage, int theMission);
    // StartStage's first step: any stage becomes the current one.
    void SetCurrentStage(Stage* theStage) { mCurrentStage = theStage; }
    // Country number 1..9; null for any other.
    Stage* GetStageByNumber(int theNumber) const;
    Stage* GetStageForLevel(int theGlobalMission) const
    {
        return GetStageByNumber(CountryOfLevel(theGlobalMission));
    }
    static int CountryOfLevel(int theGlobalMission) { return theGlobalMission / ::User::MISSIONS_PER_COUNTRY + 1; }
    static int LevelInCountry(int theGlobalMission) { return theGlobalMission % ::User::MISSIONS_PER_COUNTRY + 1; }
    // The music track of a country index 0..8; -1 for none.
    static int TrackOfCountry(int theCountry);
};
} // namespace StageManagement
