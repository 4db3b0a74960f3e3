/*
 * Runs the world map. The constructor picks its pictures from the image cache by role name.
 * Activate rebuilds the buttons and markers from the user's mission states, may hand over to the
 * award album, loads the particle systems and saves the profile. Draw advances a wall-clock timer
 * that drives the new-marker reveal and the two-step header reveal, then paints the map. A marker
 * or go click picks a country and level and sends the stage to its day's hits, and Deactivate
 * drops the widgets and particles; the elapsed time and the revealed mission sit in two
 * namespace-level globals.
 */
#include "brisklet/views/WorldMapView.h"

#include "brisklet/shell/AwardView.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/stage/StageSet.h"
#include "brisklet/views/ParticleSystem.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"
#include "ovraappframework/widgets/ButtonWidget.h"
#include "platform/win32/Time.h"

#include <algorithm>
#include <cstring>

namespace ViewManagement
{
// Reset by Activate and advanced only by Draw, so it stays 0 until the first frame.
int gMapElapsed = 0;
int gMapUnlockMission = 0;

namespace
{
struct PictureEntry
{
    const char* mRole;
    const char* mPath;
};
// Expanded from the .def file: each SCREEN_IMAGE entry becomes its role name as a string plus its
// path, and the width and height are dropped.
const PictureEntry PICTURES[] = {
#define SCREEN_IMAGE(ROLE, PATH, WIDTH, HEIGHT) {#ROLE, PATH},
#include "brisklet/views/WorldMapImages.def"
};

struct Place
{
    int x, y;
};
// Mission c * 5 + l - 1 at row c, column l - 1.
const Place MARKER_PLACES[User::NUM_COUNTRIES][User::MISSIONS_PER_COUNTRY] = {
    {{193, 181}, {165, 223}, {145, 270}, {135, 319}, {138, 371}},
    {{215, 449}, {267, 439}, {298, 401}, {310, 356}, {305, 310}},
    {{348, 267}, {387, 293}, {399, 336}, {407, 375}, {432, 406}},
    {{532, 387}, {546, 346}, {530, 307}, {506, 277}, {476, 254}},
    {{422, 174}, {424, 135}, {436, 98}, {454, 63}, {487, 35}},
    {{604, 22}, {626, 34}, {644, 52}, {651, 76}, {648, 101}},
    {{644, 186}, {661, 214}, {688, 232}, {716, 255}, {721, 286}},
    {{634, 373}, {624, 410}, {639, 445}, {675, 467}, {717, 462}},
};
// Each country's first picture, dot and second picture.
const Place COUNTRY_PLACES[User::NUM_COUNTRIES][3] = {
    {{181, 35}, {232, 126}, {219, 132}},  {{86, 472}, {148, 415}, {130, 420}},
    {{202, 225}, {275, 244}, {258, 252}}, {{396, 411}, {471, 409}, {453, 417}},
    {{325, 151}, {413, 218}, {394, 221}}, {{535, 32}, {540, 12}, {524, 19}},
    {{663, 69}, {643, 123}, {630, 131}},  {{637, 345}, {674, 323}, {651, 324}},
};
// Indexed by photo in ascending mission order, so the earliest unclaimed milestone is found first;
// photo 0 needs mission 3 and photo 14 needs mission 38.
const int AWARD_MISSIONS[WorldMapView::NUM_AWARD_PHOTOS] = {3,  5,  8,  11, 13, 16, 18, 21,
                                                            23, 26, 28, 31, 33, 35, 38};

constexpr int MENU_X = 16;
constexpr int BUTTONS_Y = 518;
// Half of the 28-pixel marker, so bursts land on the marker's centre.
constexpr int MARKER_CENTRE = 13;
// A new marker's reveal runs from 500 ms to 1100 ms of map time; see Draw.
constexpr int MARKER_REVEAL_START_MS = 500;
constexpr int MARKER_REVEAL_END_MS = 1100;
// The country number appears after 200 ms and the level number after 750 ms, and the header burst
// stops after 1250 ms.
constexpr int HEADER_STEP_1_MS = 200;
constexpr int HEADER_STEP_2_MS = 750;
constexpr int HEADER_STOP_MS = 1250;
constexpr int HEADER_BURST_1_X = 131;
constexpr int HEADER_BURST_2_X = 747;
constexpr int HEADER_BURST_Y = 44;
constexpr int COUNTRY_NUMBER_X = 106;
constexpr int LEVEL_NUMBER_X = 726;
constexpr int HEADER_NUMBER_Y = 23;
// The level map picture's bottom edge sits at y 590 whatever its height.
constexpr int LEVEL_MAP_BOTTOM = 590;
constexpr int SOUND_FLOURISH = 46;
constexpr const char* RETURN_QUESTION = "Do you want to return to menu ?";
constexpr const char* STAR_IMAGE = "particle/star.png";
constexpr const char* UNLOCK_IMAGE = "particle/stageunlock.png";
constexpr const char* BALL_IMAGE = "particle/ball.png";
constexpr const char* EXPLORE_FILE = "particle/explore.psi";
constexpr const char* UNLOCK_FILE = "particle/stageunlock.psi";

// Zero for a missing picture, so a button sized from it is empty rather than dereferencing null.
int WidthOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->GetWidth() : 0;
}

int HeightOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->GetHeight() : 0;
}

// Offsets the marker's top-left corner by MARKER_CENTRE, so mission 0 at (193, 181) fires at (206,
// 194).
void FireAtMarker(ParticleSystem* theSystem, int theMission)
{
    if (theSystem)
        theSystem->FireAt(static_cast<float>(WorldMapView::MarkerX(theMission) + MARKER_CENTRE),
                          static_cast<float>(WorldMapView::MarkerY(theMission) + MARKER_CENTRE));
}

void StepAndRender(ParticleSystem* theSystem, Ovra::Graphics* g)
{
    if (theSystem == nullptr)
        return;
    // Each call advances by a fixed PARTICLE_STEP, so particles move per drawn frame rather than
    // per elapsed millisecond.
    theSystem->Update(PARTICLE_STEP);
    theSystem->Render(g);
}
} // namespace

int WorldMapView::MarkerX(int theMission)
{
    // The row is the country and the column the level, so mission 7 reads row 1, column 2, which
    // is (298, 401).
    return MARKER_PLACES[theMission / User::MISSIONS_PER_COUNTRY][theMission % User::MISSIONS_PER_COUNTRY].x;
}

int WorldMapView::MarkerY(int theMission)
{
    return MARKER_PLACES[theMission / User::MISSIONS_PER_COUNTRY][theMission % User::MISSIONS_PER_COUNTRY].y;
}

int WorldMapView::AwardMission(int theIndex)
{
    return AWARD_MISSIONS[theIndex];
}

// Only the role names in NAMED and the two country rows are picked up; any other .def entry is
// fetched and ignored.
WorldMapView::WorldMapView(Ovra::GameApp* theApp, Ovra::Board* theBoard, bool) : GameView(theApp, theBoard)
{
    struct Named
    {
        const char* mRole;
        Ovra::Image** mField;
    };
    const Named NAMED[] = {
        {"mMapImage", &mMapImage},
        {"mGoImage", &mGoImage},
        {"mGoOverImage", &mGoOverImage},
        {"mMenuImage", &mMenuImage},
        {"mMenuOverImage", &mMenuOverImage},
        {"mCountryDotImage", &mCountryDotImage},
        {"mMarkerOverImage", &mMarkerOverImage},
        {"mMarkerImage", &mMarkerImage},
        {"mLevelMapImage", &mLevelMapImage},
        {"mStageLabelImage", &mStageLabelImage},
        {"mLevelLabelImage", &mLevelLabelImage},
    };
    struct Row
    {
        const char* mRole;
        Ovra::Image** mArray;
        int mCount;
    };
    // Country pictures fill in .def order, up to eight per row, and the count check drops any
    // extra entries with those roles.
    Row aRows[] = {{"COUNTRY_1", mCountryImages1, 0}, {"COUNTRY_2", mCountryImages2, 0}};
    ImageCache& aCache = mApp->mImageCache;
    for (const PictureEntry& anEntry : PICTURES)
    {
        Ovra::Image* anImage = aCache.GetImageByPath(anEntry.mPath);
        for (const Named& aNamed : NAMED)
            if (std::strcmp(anEntry.mRole, aNamed.mRole) == 0)
                *aNamed.mField = anImage;
        for (Row& aRow : aRows)
            if (std::strcmp(anEntry.mRole, aRow.mRole) == 0 && aRow.mCount < User::NUM_COUNTRIES)
                aRow.mArray[aRow.mCount++] = anImage;
    }
}

WorldMapView::~WorldMapView()
{
    // The particle systems go before the pictures they draw with.
    DeleteParticles();
    delete mStarImage;
    delete mUnlockImage;
    delete mBallImage;
    // Deletes every album still held, including the last one OpenAwardView kept.
    for (AwardView* anAwardView : mAwardViews)
        delete anAwardView;
}

void WorldMapView::DeleteParticles()
{
    // Each pointer is reset to null, so Draw's null checks skip it and a second call deletes
    // nothing.
    for (ParticleSystem** aSystem : {&mExploreParticles, &mUnlockParticles, &mHeaderParticles})
    {
        delete *aSystem;
        *aSystem = nullptr;
    }
}

void WorldMapView::LoadParticles()
{
    // Systems still held draw the pictures about to go: they go first.
    DeleteParticles();
    // Each particle picture is deleted before its replacement is loaded, so repeated Activates do
    // not pile up pictures.
    delete mStarImage;
    mStarImage = mApp->GetImage(STAR_IMAGE, true);
    mExploreParticles = new ParticleSystem(EXPLORE_FILE, mStarImage, 0.0f, true);
    delete mUnlockImage;
    mUnlockImage = mApp->GetImage(UNLOCK_IMAGE, true);
    mUnlockParticles = new ParticleSystem(UNLOCK_FILE, mUnlockImage, 0.0f, true);
    delete mBallImage;
    mBallImage = mApp->GetImage(BALL_IMAGE, true);
    // The header system reuses the unlock definition file, but with the ball picture.
    mHeaderParticles = new ParticleSystem(UNLOCK_FILE, mBallImage, 0.0f, true);
}

int WorldMapView::NextAwardPhoto() const
{
    const User* aUser = mApp->mUser;
    if (aUser == nullptr)
        return -1;
    // Photos are checked in order, and the first with a nonzero mission state and a zero award
    // state wins; with missions 3 and 5 reached and only photo 0 given, the answer is 1.
    for (int k = 0; k < NUM_AWARD_PHOTOS; ++k)
        if (aUser->mMissionStates[AWARD_MISSIONS[k]] != 0 && aUser->mAwardStates[k] == 0)
            return k;
    return -1;
}

void WorldMapView::OpenAwardView(int thePhoto)
{
    // The last album made may be the one whose Next click brought the map back: it stays.
    if (mAwardViews.size() > 1)
    {
        // Deletes all but the last album; with three held, the first two go and one remains, so
        // after the push two are held.
        for (size_t i = 0; i + 1 < mAwardViews.size(); ++i)
            delete mAwardViews[i];
        mAwardViews.erase(mAwardViews.begin(), mAwardViews.end() - 1);
    }
    AwardView* anAwardView = new AwardView(mApp, mBoard);
    mAwardViews.push_back(anAwardView);
    // Tells the album to return to the world map and which photo it shows.
    anAwardView->mReturnToWorldMap = 1;
    anAwardView->mUnlockedPhoto = thePhoto;
    mBoard->SetCurrentView(anAwardView);
}

void WorldMapView::Activate()
{
    User* aUser = mApp->mUser;
    // Resetting the clock and the last tick makes the next Draw start the reveal timeline from 0.
    gMapElapsed = 0;
    mLastTick = 0;
    mUnlockState = 0;
    mHeaderStep = 0;
    AddButton(BUTTON_MENU, mMenuImage, mMenuOverImage, mMenuOverImage, MENU_X, BUTTONS_Y, WidthOf(mMenuImage),
              HeightOf(mMenuImage));
    // Go takes the menu picture's size as well.
    AddButton(BUTTON_GO, mGoImage, mGoOverImage, mGoOverImage, GO_X, BUTTONS_Y, WidthOf(mMenuImage),
              HeightOf(mMenuImage));
    for (int i = 0; i < User::NUM_MISSIONS; ++i)
    {
        // Every mission gets a marker button, but locked ones (state 0) are hidden and disabled;
        // Draw later unhides the one being revealed.
        mMarkers[i] = AddButton(MarkerId(i), mMarkerImage, mMarkerOverImage, mMarkerImage, MarkerX(i),
                                MarkerY(i), MARKER_SIZE, MARKER_SIZE);
        const bool aLocked = aUser->mMissionStates[i] == 0;
        mMarkers[i]->mNoAutoDraw = aLocked;
        mMarkers[i]->SetDisabled(aLocked);
    }

    // The new mission counts as reached only for the award check: its state is set to 1 for
    // NextAwardPhoto, put back to 0, and set for good once the reveal is armed below. Its marker
    // was already built locked by the loop above.
    const int n = aUser->mNewlyUnlockedMission;
    const bool aNew = n >= 0 && n < User::NUM_MISSIONS;
    if (aNew)
        aUser->mMissionStates[n] = 1;
    const int aPhoto = NextAwardPhoto();
    if (aPhoto >= 0)
    {
        aUser->mAwardStates[aPhoto] = 1;
        // Deactivates this view at once; the rest still runs.
        OpenAwardView(aPhoto);
    }
    if (aNew)
        aUser->mMissionStates[n] = 0;

    // Runs even when the album took over, after this view's Deactivate has already cleared the
    // systems.
    LoadParticles();
    if (aNew)
    {
        // Arms the reveal that Draw plays and moves the mission into the shared global; clearing
        // the user's pending value keeps it from playing on a later showing.
        mUnlockState = 1;
        aUser->mMissionStates[n] = 1;
        gMapUnlockMission = n;
        aUser->mNewlyUnlockedMission = -1;
    }
    // n was read before it was cleared, so this covers no pending mission (-1) and mission 0. The
    // current mission, capped at 39, gets an unlock burst at once.
    if (n <= 0)
    {
        const int aCurrent = std::min(aUser->mMissionNumber, User::NUM_MISSIONS - 1);
        if (aCurrent >= 0)
            FireAtMarker(mUnlockParticles, aCurrent);
    }
    // Saves on every showing, including one that handed over to the album.
    mApp->SaveUser(mApp->mCurPlayer);
}

void WorldMapView::Deactivate()
{
    RemoveBoardWidgets();
    // With the markers' pointers nulled, Draw's reveal finds no marker until the next Activate
    // builds them again.
    std::fill(std::begin(mMarkers), std::end(mMarkers), nullptr);
    for (ParticleSystem* aSystem : {mExploreParticles, mUnlockParticles, mHeaderParticles})
        if (aSystem)
            aSystem->Stop(true);
    DeleteParticles();
}

void WorldMapView::Draw(Ovra::Graphics* g)
{
    // The tick count is unsigned, so aNow - mLastTick stays right across a wrap. The first frame
    // after Activate only records the tick and adds 0 ms.
    const uint32_t aNow = GetTickCount();
    if (mLastTick == 0)
        mLastTick = aNow;
    gMapElapsed += static_cast<int>(aNow - mLastTick);
    mLastTick = aNow;

    // Each frame between 500 and 1100 ms fires an explore burst and plays the flourish. The first
    // frame at or past 1100 ms fires one unlock burst, stops the explore system and ends the
    // reveal.
    if (mUnlockState == 1 && gMapElapsed >= MARKER_REVEAL_START_MS)
    {
        // Opened here as well when no Draw fell inside the reveal's window.
        if (Ovra::ButtonWidget* aMarker = mMarkers[gMapUnlockMission])
        {
            aMarker->mNoAutoDraw = false;
            aMarker->SetDisabled(false);
        }
        if (gMapElapsed < MARKER_REVEAL_END_MS)
        {
            FireAtMarker(mExploreParticles, gMapUnlockMission);
            mApp->PlaySample(SOUND_FLOURISH);
        }
        else
        {
            FireAtMarker(mUnlockParticles, gMapUnlockMission);
            if (mExploreParticles)
                mExploreParticles->Stop(false);
            mUnlockState = 0;
        }
    }

    // The else chain moves at most one header step per frame, so a first late frame at 1300 ms
    // still takes three frames to reach step 3.
    if (gMapElapsed > HEADER_STEP_1_MS && mHeaderStep == 0)
    {
        mHeaderStep = 1;
        if (mHeaderParticles)
            mHeaderParticles->FireAt(HEADER_BURST_1_X, HEADER_BURST_Y);
    }
    else if (gMapElapsed > HEADER_STEP_2_MS && mHeaderStep == 1)
    {
        mHeaderStep = 2;
        if (mHeaderParticles)
            mHeaderParticles->FireAt(HEADER_BURST_2_X, HEADER_BURST_Y);
    }
    else if (gMapElapsed > HEADER_STOP_MS && mHeaderStep == 2)
    {
        mHeaderStep = 3;
        if (mHeaderParticles)
            mHeaderParticles->Stop(false);
    }

    // Painted back to front: the map, then the country pictures and dots, the level map and
    // labels, and finally the numbers and particles on top.
    g->DrawImage(mMapImage, 0, 0);
    for (int c = 0; c < User::NUM_COUNTRIES; ++c)
    {
        g->DrawImage(mCountryImages1[c], COUNTRY_PLACES[c][0].x, COUNTRY_PLACES[c][0].y);
        g->DrawImage(mCountryDotImage, COUNTRY_PLACES[c][1].x, COUNTRY_PLACES[c][1].y);
        g->DrawImage(mCountryImages2[c], COUNTRY_PLACES[c][2].x, COUNTRY_PLACES[c][2].y);
    }
    const int aLevelMapWidth = WidthOf(mLevelMapImage);
    const int aLevelMapHeight = HeightOf(mLevelMapImage);
    // Centred across the screen and bottom-aligned at 590, so a picture 100 pixels high starts at
    // y 490.
    g->DrawImageStretched(mLevelMapImage, (SCREEN_WIDTH - aLevelMapWidth) / 2,
                          LEVEL_MAP_BOTTOM - aLevelMapHeight, aLevelMapWidth, aLevelMapHeight);
    g->DrawImage(mStageLabelImage, 6, 13);
    g->DrawImage(mLevelLabelImage, 626, 13);

    // Mission 12 shows country 3 (12 / 5 + 1) and level 3 (12 % 5 + 1).
    const int m = mApp->mUser ? mApp->mUser->mMissionNumber : 0;
    if (mHeaderStep >= 1)
        DrawNumber(g, m / User::MISSIONS_PER_COUNTRY + 1, COUNTRY_NUMBER_X, HEADER_NUMBER_Y, 1.0f);
    if (mHeaderStep >= 2)
        DrawNumber(g, m % User::MISSIONS_PER_COUNTRY + 1, LEVEL_NUMBER_X, HEADER_NUMBER_Y, 1.0f);

    // DrawParticles steps the header system on each call, so it advances twice per frame.
    DrawParticles(g, mExploreParticles);
    DrawParticles(g, mUnlockParticles);
}

void WorldMapView::DrawParticles(Ovra::Graphics* g, ParticleSystem* theFirst)
{
    StepAndRender(theFirst, g);
    StepAndRender(mHeaderParticles, g);
}

void WorldMapView::PlayMission(int theCountry, int theLevel)
{
    mBoard->SelectCountry(theCountry, theLevel);
    StageManagement::Stage* aStage = mBoard->mStageSet ? mBoard->mStageSet->GetCurrentStage() : nullptr;
    if (aStage == nullptr)
        return;
    // Sends the stage to its day's hits and marks its view as not opened from the blog; with no
    // current stage nothing more happens.
    aStage->SetState(PHASE_TODAY_HITS);
    if (StageView* aView = aStage->GetCurrentView())
        aView->mOpenedFromBlog = 0;
}

void WorldMapView::ButtonClicked(int theId)
{
    if (theId == BUTTON_MENU)
    {
        // The opener deletes a question still open: it is not inside its own click here.
        mApp->OpenYesNoDlg(RETURN_QUESTION, &WorldMapView::ReturnToMenuCallback, false);
        return;
    }
    User* aUser = mApp->mUser;
    if (theId == BUTTON_GO)
    {
        // Go replays the user's current mission, passing its level 1-based.
        const int m = aUser->mMissionNumber;
        PlayMission(m / User::MISSIONS_PER_COUNTRY, m % User::MISSIONS_PER_COUNTRY + 1);
        return;
    }
    // Marker ids encode country and level. Mission 7 has id 200 + 10 * 2 + 3 = 223, so t is 23,
    // country 2 and level 3, and the mission is (2 - 1) * 5 + 3 - 1 = 7.
    const int t = theId - BUTTON_FIRST_MARKER;
    const int aCountry = t / 10;
    const int aLevel = t % 10;
    // A marker id never ends in 0, so such ids are ignored.
    if (aLevel == 0)
        return;
    aUser->mMissionNumber = (aCountry - 1) * User::MISSIONS_PER_COUNTRY + aLevel - 1;
    if (aCountry >= 1 && aCountry <= User::NUM_COUNTRIES)
        PlayMission(aCountry - 1, aLevel);
}

void WorldMapView::ButtonMouseEnter(int)
{
    // Every button, marker or not, plays the same hover sound.
    mApp->PlaySample(SOUND_BUTTON_ENTER);
}

void WorldMapView::ReturnToMenuCallback(Ovra::GameApp* theApp, bool theYes)
{
    // A no, or a missing board, leaves the map as it is.
    if (theYes && theApp->mBoard != nullptr)
        theApp->mBoard->SetState(Ovra::Board::STATE_MAIN_MENU);
}
} // namespace ViewManagement
