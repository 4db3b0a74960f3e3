// The tutorial's shop: four scripted lessons (missions 100..103 of its level file) that place
// pets and customers themselves, slide instruction panels into the tutorial view, point at things
// with hand pointers and let through only the clicks the current step expects. The step counter
// is the stage's mTutorialStep; lessons 2..4 end by raising the money over the pass line.
#pragma once

#include "brisklet/stage/CountryStage.h"

class DCapAnim;

namespace ViewManagement
{
class Tutor_View;
}

namespace StageManagement
{
class Tutor_stage : public CountryStage
{
public:
    bool mStationTaken = false;
    int mClicked = 0;
    bool mClickAllowed = true;
    DCapAnim* mPointer = nullptr; // owned by the tutorial view's own animations
    DCapAnim* mPointer2 = nullptr;
    int mStepTick = 0;

    Tutor_stage() : CountryStage(TUTORIAL_COUNTRY) {}

    // The lesson's step logic in every phase, then the play update while the day runs.
    void Update() override;
    void MouseDown(int x, int y, int theClickCount) override;
    void ButtonPress(int theButton) override;
    // The tutorial view first, then the eight phase views.
    void CreateViews(Ovra::GameApp* theApp, Ovra::Board* theBoard) override;
    void MissionStartHook() override {}

    // The view deleted the pointers: the steps skip them until a lesson makes new ones.
    void ForgetPointers()
    {
        mPointer = nullptr;
        mPointer2 = nullptr;
    }
    ViewManagement::Tutor_View* GetTutorView() const;
    int LessonNumber() const;

private:
    void LessonOne();
    void LessonTwo();
    void LessonThree();
    void LessonFour();
    void LessonOneClick();
    void LessonTwoClick();
    void LessonThreeClick();
    void LessonFourClick();

    // A day of play with the lesson's differences from the country stages' day.
    void PlayUpdate();
    // A lesson's day ends quietly and keeps no stock; its bin opens for the waste lesson only.
    int TimeWarningSound() const override;
    void AnnounceDayEnd() override {}
    void KeepStationStock(User*) override {}
    bool TrashBinOpen() const override;

    // The tutorial's input operations.
    bool StationClick();
    void StationElseFloorClick();
    void BedMenuClick();
    void WalkingClick();
    void CounterClick();
    void DropLessonCustomer();
    void PickPet();

    // Shows the panels a step's table row names.
    void ShowPanels(int theStep, int theCue);
    void ShowPanel(const char* theImage, int x, int y, int theTargetX, int theSlot);
    // A new pointer in theField, replacing the one it held.
    void MakePointer(DCapAnim*& theField, int x, int y);
    static void PlacePointer(DCapAnim* thePointer, int x, int y);
    static void PointerX(DCapAnim* thePointer, int x);
    static void PointerY(DCapAnim* thePointer, int y);
    static void TurnPointer(DCapAnim* thePointer, float theRadians);

    // A scripted customer on the chair numbered by the customers present; none with all chairs
    // taken. A kind of 0 wishes for no pet.
    void SpawnLessonCustomer(int theType, int theKind = 0, int theBreed = 0);
    // The pet on bed theBed; null when the bed has none or the mission placed no such bed.
    Pet* BedPet(int theBed) const;
    Bed* BedAt(int theBed) const;
    Pet* GiveBedPet(Bed* theBed, int theKind, int theBreed);
    void SetPatienceDropRate(int theRate);
    void SetMenuStateOfAllBeds(int theState);
    void SetTutorialShown(int theFlag);
};
} // namespace StageManagement
