/*
 * Runs the travel blog page shown between shop days. The constructor reads every blog text from a
 * loose file. Activate adds the buttons, picks two texts and builds a fresh text particle system,
 * which Deactivate stops and deletes; a new profile gets fixed texts, while others get random
 * draws from the candidates the current mission allows. Each Draw paints the current country's
 * page, pulses its decorations and tilts the entry picture. It fades in a hint until go is clicked
 * once, and types the two texts out one more character per frame, as far as the global counter
 * gBlogTypedChars says. Buttons switch the stage to another phase and mark the view of that phase
 * as opened from the blog.
 */
#include "brisklet/views/StageBlogView.h"

#include "brisklet/resources/Resources.h"
#include "brisklet/shell/Board.h"
#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/ScreenLayout.h"
#include "brisklet/shell/User.h"
#include "brisklet/stage/Keeper.h"
#include "brisklet/stage/Mission.h"
#include "brisklet/stage/Stage.h"
#include "brisklet/views/ParticleSystem.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Transform2D.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/swtri/SWTri.h"
#include "platform/win32/CrtRand.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <cstdio>

namespace ViewManagement
{
// Reset by Activate and raised after each DrawEntries call, so the first Draw after Activate types
// no characters.
int gBlogTypedChars = 0;

namespace
{
namespace paths
{
// Each image entry of the included lists becomes a path constant named by its first field.
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/BlogImages.def"
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) constexpr const char* FIELD = FILE;
#include "brisklet/views/HintImages.def"
constexpr const char* GO = "Artwork/btn_go.png";
constexpr const char* GO_OVER = "Artwork/btn_goa.png";
} // namespace paths

// Paths of the decoration pictures, in the order in which COUNTRY_PAGES refers to them by index.
constexpr const char* DECOR_PATHS[StageBlogView::NUM_DECORATIONS] = {
#define SCREEN_IMAGE(INDEX, FILE, WIDTH, HEIGHT) FILE,
#include "brisklet/views/BlogDecorImages.def"
};

constexpr const char* BLOG_TEXT_FILE = "properties/blog_txt.txt";
constexpr const char* TEXT_PARTICLE_IMAGE = "particle/stageunlock.png";
constexpr const char* TEXT_PARTICLE_FILE = "particle/textout.psi";
// Country i's blog background is held in the image cache under id 65 + i, which is how GetBackdrop
// finds it once Draw has loaded it.
constexpr int BLOG_BACKGROUND_ID = 65;
// A page lists at most five decorations. A shorter list ends with an entry whose image is -1; a
// full list, such as Russia's, needs no such entry because Draw stops at the array's end.
constexpr int MAX_DECORATIONS_PER_PAGE = 5;
const Ovra::Color TEXT_COLOR(172, 65, 62, 255);

struct Decoration
{
    int mX;
    int mY;
    int mImage; // into mDecorImages; -1 ends the list
};

// One country's blog page: its background, two entry pictures (the first for mission sections up
// to 3, the second for later ones) and its decorations.
struct CountryPage
{
    const char* mBackground;
    const char* mTexts[2];
    Decoration mDecorations[MAX_DECORATIONS_PER_PAGE];
};

// Indexed by the stage's country index, from 0 to NUM_COUNTRIES - 1.
constexpr CountryPage COUNTRY_PAGES[User::NUM_COUNTRIES] = {
    {"Artwork/Travel Blog UI/England/blog-bg(England)",
     {"Artwork/Travel Blog UI/text7", "Artwork/Travel Blog UI/text8"},
     {{577, 211, 0}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/Spain/blog-bg(Spain)",
     {"Artwork/Travel Blog UI/text13", "Artwork/Travel Blog UI/text14"},
     {{119, 291, 1}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/France/blog-bg(France)",
     {"Artwork/Travel Blog UI/text9", "Artwork/Travel Blog UI/text10"},
     {{399, 210, 2}, {105, 278, 3}, {529, 223, 4}, {324, 285, 5}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/Italy/blog-bg(Italy)",
     {"Artwork/Travel Blog UI/text5", "Artwork/Travel Blog UI/text6"},
     {{353, 419, 6}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/Germany/blog-bg(Germany)",
     {"Artwork/Travel Blog UI/text1", "Artwork/Travel Blog UI/text2"},
     {{350, 186, 7}, {133, 263, 8}, {337, 348, 9}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/Finland/blog-bg(Finland)",
     {"Artwork/Travel Blog UI/text15", "Artwork/Travel Blog UI/text16"},
     {{343, 309, 10}, {0, 0, -1}}},
    {"Artwork/Travel Blog UI/Russia/blog-bg(Russia)",
     {"Artwork/Travel Blog UI/text11", "Artwork/Travel Blog UI/text12"},
     {{698, 386, 11}, {174, 266, 11}, {611, 375, 12}, {58, 270, 12}, {251, 187, 13}}},
    {"Artwork/Travel Blog UI/Greece/blog-bg(Greece)",
     {"Artwork/Travel Blog UI/text3", "Artwork/Travel Blog UI/text4"},
     {{187, 316, 14}, {0, 0, -1}}},
};

// Extra texts unlocked from a mission number: up to two indexes into the blog texts.
struct CandidateRule
{
    int mFromMission;
    int mTexts[2]; // -1 for none
};

// Appended in this order for every rule the mission has reached.
constexpr CandidateRule CANDIDATE_RULES[] = {
    {3, {22, -1}},  {4, {6, -1}},   {5, {7, 18}},   {6, {23, -1}},  {7, {12, -1}},  {8, {8, 20}},
    {9, {24, -1}},  {10, {9, -1}},  {11, {25, -1}}, {13, {10, 19}}, {14, {26, -1}}, {16, {13, -1}},
    {17, {27, -1}}, {18, {21, -1}}, {19, {11, -1}}, {20, {17, -1}}, {21, {28, -1}}, {23, {14, -1}},
    {24, {29, -1}}, {26, {30, -1}}, {28, {31, -1}}, {30, {32, -1}}, {29, {15, -1}}, {33, {33, -1}},
    {35, {34, -1}}, {36, {16, -1}},
};
// Texts 0 to 5 are candidates on every mission.
constexpr int ALWAYS_CANDIDATES = 6;

// Line i of entry t is drawn at x 145 + 370 t and y 55 + 22 i, at 0.9 scale, so the second entry
// starts at x 515.
constexpr int ENTRY_X = 145;
constexpr int ENTRY_PITCH_X = 370;
constexpr int ENTRY_Y = 55;
constexpr int LINE_PITCH = 22;
constexpr int SPARKLE_LEFT = 125;
constexpr int SPARKLE_PITCH_X = 320;
constexpr int SPARKLE_TOP = 60;
constexpr int CHAR_PITCH = 10;
constexpr float TEXT_SCALE = 0.9f;
} // namespace

// The particle image and system stay null until Activate, so the destructor's deletes do nothing
// on a view that was never activated.
StageBlogView::StageBlogView(StageManagement::Stage* theStage, Ovra::GameApp* theApp, Ovra::Board* theBoard)
    : StageView(theStage, theApp, theBoard)
{
    mBlogTexts.clear();
    mBlogTexts = ReadBlogTexts(BLOG_TEXT_FILE);

    mBackButtonImage = theApp->GetImage(paths::BACK_BUTTON, true);
    mBackButtonOverImage = theApp->GetImage(paths::BACK_BUTTON_OVER, true);
    mHitsImage = theApp->GetImage(paths::mHitsImage, true);
    mHitsOverImage = theApp->GetImage(paths::mHitsOverImage, true);
    mSuppliesImage = theApp->GetImage(paths::mSuppliesImage, true);
    mSuppliesOverImage = theApp->GetImage(paths::mSuppliesOverImage, true);
    mInteriorGreyImage = theApp->mImageCache.GetImageByPath(paths::mInteriorGreyImage);
    mInteriorImage = theApp->GetImage(paths::mInteriorImage, true);
    mInteriorOverImage = theApp->GetImage(paths::mInteriorOverImage, true);
    mGoImage = theApp->GetImage(paths::GO, true);
    mGoOverImage = theApp->GetImage(paths::GO_OVER, true);
    mMessageBoardImage = theApp->GetImage(paths::mMessageBoardImage, true);
    for (int i = 0; i < NUM_DECORATIONS; ++i)
        mDecorImages[i] = theApp->GetImage(DECOR_PATHS[i], true);
    mBlogBarImage = theApp->mImageCache.GetImageByPath(paths::mBlogBarImage);

    mTextParticleImage = nullptr;
    mTextParticles = nullptr;
    ::SWTri_AddAllDrawTriFuncs();
}

// Deletes the particle system before the image it draws, then every owned picture; the cache's
// images are left alone.
StageBlogView::~StageBlogView()
{
    DeleteTextParticles();
    delete mTextParticleImage;
    for (Ovra::Image* anImage :
         {mBackButtonImage, mBackButtonOverImage, mHitsImage, mHitsOverImage, mSuppliesImage,
          mSuppliesOverImage, mInteriorImage, mInteriorOverImage, mGoImage, mGoOverImage, mMessageBoardImage})
        delete anImage;
    for (Ovra::Image* anImage : mDecorImages)
        delete anImage;
}

// Characters are read one at a time, and a line is handed on at each LF and once more at end of
// file, so a last line without an LF still counts. For example, "ab#cd#ef" gives "ab" and "cd",
// "#x#" gives an empty text and "x", and a line with no '#' gives nothing.
std::vector<std::string> StageBlogView::ReadBlogTexts(const std::string& thePath)
{
    std::vector<std::string> aTexts;
    FILE* aFile = platform::OpenFile(thePath, "r");
    if (aFile == nullptr)
        return aTexts;
    std::string aLine;
    auto aTakeLine = [&]()
    {
        if (!aLine.empty() && aLine.back() == '\r')
            aLine.pop_back();
        size_t aStart = 0;
        // aStart moves past each '#', so the next search begins after it and no '#' ends up in a
        // text.
        for (size_t aHash = aLine.find('#'); aHash != std::string::npos; aHash = aLine.find('#', aStart))
        {
            aTexts.push_back(aLine.substr(aStart, aHash - aStart));
            aStart = aHash + 1;
        }
        aLine.clear();
    };
    for (int c = std::fgetc(aFile); c != EOF; c = std::fgetc(aFile))
    {
        if (c == '\n')
            aTakeLine();
        else
            aLine.push_back(static_cast<char>(c));
    }
    aTakeLine();
    std::fclose(aFile);
    return aTexts;
}

// Mission 5 gives texts 0 to 5, then 22, 6, 7 and 18, which makes ten candidates. Missions from
// FIRST_TUTORIAL_MISSION on take every rule, whatever the rule's mission number.
std::vector<int> StageBlogView::Candidates(int theMission, size_t theTextCount)
{
    std::vector<int> aCandidates;
    // Fewer texts than candidates: none, rather than indexes past the list.
    if (theTextCount < static_cast<size_t>(NUM_CANDIDATES))
        return aCandidates;
    for (int i = 0; i < ALWAYS_CANDIDATES; ++i)
        aCandidates.push_back(i);
    const bool aTutorial = theMission >= StageManagement::FIRST_TUTORIAL_MISSION;
    for (const CandidateRule& aRule : CANDIDATE_RULES)
        if (aTutorial || theMission >= aRule.mFromMission)
            for (int aText : aRule.mTexts)
                if (aText >= 0)
                    aCandidates.push_back(aText);
    return aCandidates;
}

// The last line is cut again and again, so a long text becomes several lines. A 30-character text
// whose first blank at index 23 or later sits at index 25 becomes its first 25 characters plus the
// 4 after the blank. A line with no such blank stays long.
std::vector<std::string> StageBlogView::WrapEntry(const std::string& theText)
{
    std::vector<std::string> aLines{theText};
    for (;;)
    {
        // The reference is taken afresh on each pass, because push_back may move the strings and
        // leave an older reference dangling.
        std::string& aLast = aLines.back();
        const size_t aBlank =
            aLast.size() > static_cast<size_t>(WRAP_FROM) ? aLast.find(' ', WRAP_FROM) : std::string::npos;
        if (aBlank == std::string::npos)
            return aLines;
        std::string aRest = aLast.substr(aBlank + 1);
        aLast.resize(aBlank);
        aLines.push_back(std::move(aRest));
    }
}

std::string StageBlogView::TextAt(int theIndex) const
{
    // A short file gives an empty entry.
    if (theIndex < 0 || static_cast<size_t>(theIndex) >= mBlogTexts.size())
        return std::string();
    return mBlogTexts[theIndex];
}

std::string StageBlogView::PickEntry(std::vector<int>& theCandidates) const
{
    if (theCandidates.empty())
        return std::string();
    // The index is drawn with CrtRand modulo the list size and then removed, so the two entries of
    // one Activate come from different candidates.
    const size_t r = static_cast<size_t>(platform::CrtRand()) % theCandidates.size();
    const int aText = theCandidates[r];
    theCandidates.erase(theCandidates.begin() + static_cast<std::ptrdiff_t>(r));
    return TextAt(aText);
}

void StageBlogView::DeleteTextParticles()
{
    delete mTextParticles;
    mTextParticles = nullptr;
}

void StageBlogView::Activate()
{
    // mBackgroundImage is the country view's blog background, which is drawn only when the country
    // index falls outside the page table.
    if (StageView* aCountryView = mStage->GetCountryView())
        mBackgroundImage = aCountryView->mBlogBackgroundImage;
    mHintAlpha = 0;
    mHintSetUp = 0;

    User* aUser = mApp->mUser;
    AddImageButton(HITS_BUTTON_ID, mHitsImage, mHitsOverImage, mHitsOverImage, 162, 528);
    AddImageButton(SUPPLIES_BUTTON_ID, mSuppliesImage, mSuppliesOverImage, mSuppliesOverImage, 332, 528);
    // The interior button exists only once mission state 1 is set; otherwise Draw covers its spot
    // at 502, 528 with the grey picture.
    if (aUser->mMissionStates[1] != 0)
        AddImageButton(INTERIOR_BUTTON_ID, mInteriorImage, mInteriorOverImage, mInteriorOverImage, 502, 528);
    AddImageButton(BACK_BUTTON_ID, mBackButtonImage, mBackButtonOverImage, mBackButtonOverImage, 25, 538);
    AddButton(GO_BUTTON_ID, mGoImage, mGoOverImage, mGoOverImage, 665, 543, 245, 60);

    // A stage with no mission counts as mission 0 when picking candidates.
    const int aMission = mStage->mMission ? mStage->mMission->GlobalMissionNumber : 0;
    std::vector<int> aCandidates = Candidates(aMission, mBlogTexts.size());
    // A new profile sees texts 35 and 36, which TextAt turns into empty strings if the file had
    // fewer texts. The flag is cleared below, so this happens only once.
    if (aUser->mIsNewUser)
    {
        mEntryTexts[0] = TextAt(FIRST_BLOG_TEXT);
        mEntryTexts[1] = TextAt(FIRST_BLOG_TEXT + 1);
    }
    else
    {
        mEntryTexts[0] = PickEntry(aCandidates);
        mEntryTexts[1] = PickEntry(aCandidates);
    }
    // The decorations start fully opaque and first fade down, and the typing starts again from
    // nothing.
    mDecorFadeIn = false;
    mDecorAlpha = 1.0f;
    gBlogTypedChars = 0;

    // The system that draws the previous image goes before it.
    DeleteTextParticles();
    delete mTextParticleImage;
    // Every Activate makes a fresh particle image and a fresh particle system.
    mTextParticleImage = mApp->GetImage(TEXT_PARTICLE_IMAGE, true);
    mTextParticles = new ParticleSystem(TEXT_PARTICLE_FILE, mTextParticleImage, 0.0f, true);
    aUser->mIsNewUser = 0;
    // Hint windows start empty; DrawHint sets up the first window on its first call.
    for (TutorialWindow& aWindow : mHintWindows)
        aWindow.mImage = nullptr;
}

void StageBlogView::Deactivate()
{
    RemoveBoardWidgets();
    // Emission is stopped before the system is deleted; the particle image is kept until the next
    // Activate or the destructor.
    if (mTextParticles)
    {
        mTextParticles->Stop(true);
        DeleteTextParticles();
    }
}

Ovra::Image* StageBlogView::GetBackdrop() const
{
    const int aCountry = mStage->mCountryIndex;
    if (aCountry < 0 || aCountry >= User::NUM_COUNTRIES)
        return mBackgroundImage;
    // Loaded by the page's first Draw; until then there is none.
    return mApp->mImageCache.FindImage(BLOG_BACKGROUND_ID + aCountry);
}

void StageBlogView::Draw(Ovra::Graphics* g)
{
    const int aCountry = mStage->mCountryIndex;
    if (aCountry < 0 || aCountry >= User::NUM_COUNTRIES)
    {
        // Only the eight countries have a page.
        g->DrawImage(mBackgroundImage, 0, 0);
        return;
    }
    const CountryPage& aPage = COUNTRY_PAGES[aCountry];
    ImageCache& aCache = mApp->mImageCache;
    // Loads the background under id 65 + country if the cache lacks it, which is what GetBackdrop
    // later finds.
    Ovra::Image* aBackground = aCache.GetImage(BLOG_BACKGROUND_ID + aCountry, aPage.mBackground);
    Ovra::Image* aTextImages[2] = {aCache.GetImageByPath(aPage.mTexts[0]),
                                   aCache.GetImageByPath(aPage.mTexts[1])};
    std::vector<PlaceObject> aPlaced;
    // Collects decorations up to the -1 entry, or all five if there is none.
    for (const Decoration& aDecoration : aPage.mDecorations)
    {
        if (aDecoration.mImage < 0)
            break;
        aPlaced.push_back({aDecoration.mX, aDecoration.mY, mDecorImages[aDecoration.mImage]});
    }

    g->DrawImage(aBackground, 0, 0);

    // Decorations are tinted by mDecorAlpha, which then moves 0.005 per Draw between 1.0 and 0.5:
    // 100 Draws down, then 100 back up.
    g->SetColor(Ovra::Color(255, 255, 255, static_cast<int>(mDecorAlpha * 255.0f)));
    g->SetTintImages(true);
    for (const PlaceObject& anObject : aPlaced)
        g->DrawImage(anObject.mImage, anObject.mX, anObject.mY);
    g->SetTintImages(false);

    if (mDecorFadeIn)
    {
        mDecorAlpha += 0.005f;
        if (mDecorAlpha > 1.0f)
        {
            mDecorAlpha = 1.0f;
            mDecorFadeIn = false;
        }
    }
    else
    {
        mDecorAlpha -= 0.005f;
        if (mDecorAlpha < 0.5f)
        {
            mDecorAlpha = 0.5f;
            mDecorFadeIn = true;
        }
    }

    // The entry picture is shrunk to 0.78, turned 0.38 radians and placed at 490, 215, or at 190,
    // 260 for countries 5 and 7 (Finland and Greece).
    Ovra::Transform2D aTransform;
    aTransform.Scale(0.78f, 0.78f);
    aTransform.RotateRad(0.38f);
    if (aCountry == 5 || aCountry == 7)
        aTransform.Translate(190.0f, 260.0f);
    else
        aTransform.Translate(490.0f, 215.0f);
    // Sections up to 3 use the page's first entry picture and later sections the second; a null
    // picture is skipped.
    const int aSection = mStage->mMission ? mStage->mMission->mSection : 0;
    if (Ovra::Image* anEntryImage = aTextImages[aSection <= 3 ? 0 : 1])
        g->DrawImageMatrix(anEntryImage, aTransform, 0.0f, 0.0f);

    g->DrawImage(mBlogBarImage, 0, 513);
    if (mApp->mUser->mMissionStates[1] == 0)
        g->DrawImage(mInteriorGreyImage, 502, 528);
    g->DrawImage(mMessageBoardImage, 0, 0);

    // The hint shows until go sets the profile's blog hint flag.
    if (mApp->mUser->mTutorialShown[User::BLOG_HINT_FLAG] == 0)
        DrawHint(g);

    DrawEntries(g);

    g->SetTintImages(true);
    // The counter is raised after the entries are drawn, so each frame types using the value from
    // before.
    ++gBlogTypedChars;
    if (mTextParticles)
    {
        // Particles advance a fixed 0.01 per Draw, not by elapsed time.
        mTextParticles->Update(0.01f);
        mTextParticles->Render(g);
    }
    g->SetTintImages(false);
    // The text's scale must not reach whatever draws next.
    g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
}

void StageBlogView::DrawHint(Ovra::Graphics* g)
{
    // The first call after Activate sets the hint window at 0, 340 and the alpha to 0. Each call
    // then raises the alpha by 4, up to 255, so the hint is fully shown after 64 Draws; afterwards
    // the colour is put back to opaque white.
    if (mHintSetUp == 0)
    {
        TutorialWindow& aWindow = mHintWindows[0];
        aWindow.mImage = mApp->mImageCache.GetImageByPath(paths::BLOG_HINT);
        aWindow.mX = 0;
        aWindow.mY = 340;
        aWindow.mTargetX = 0;
        mHintAlpha = 0;
        mHintSetUp = 1;
    }
    g->SetColor(Ovra::Color(255, 255, 255, mHintAlpha));
    g->SetTintImages(true);
    mHintAlpha = std::min(mHintAlpha + 4, 255);
    DrawSlidingWindows(g, mHintWindows, 4, false);
    g->SetColor(Ovra::Color(255, 255, 255, 255));
    g->SetTintImages(false);
}

void StageBlogView::DrawEntries(Ovra::Graphics* g)
{
    g->SetFont(Ovra::FONT_RESULT_16);
    g->SetColor(TEXT_COLOR);
    // Walks the lines of both entries with c, the number of characters typed so far. A line is
    // drawn whole while c exceeds its length, and c drops by that length. The line where c falls
    // shows its first c characters and the sparkle, and nothing after it is drawn. With lines of
    // 23 and 10 characters and c = 30, the first line is drawn whole, c becomes 7, and the second
    // line shows 7 characters.
    int c = gBlogTypedChars;
    for (int t = 0; t < 2; ++t)
    {
        const std::vector<std::string> aLines = WrapEntry(mEntryTexts[t]);
        g->SetScale(TEXT_SCALE, TEXT_SCALE, 0.0f, 0.0f);
        for (size_t i = 0; i < aLines.size(); ++i)
        {
            const int n = static_cast<int>(aLines[i].size());
            const int x = ENTRY_X + ENTRY_PITCH_X * t;
            const int y = ENTRY_Y + LINE_PITCH * static_cast<int>(i);
            if (c >= 0 && c <= n)
            {
                g->DrawString(aLines[i].substr(0, static_cast<size_t>(c)), x, y);
                if (mTextParticles)
                    mTextParticles->FireAt(
                        static_cast<float>(SPARKLE_LEFT + SPARKLE_PITCH_X * t + CHAR_PITCH * c),
                        static_cast<float>(SPARKLE_TOP + LINE_PITCH * static_cast<int>(i)));
                // The particles that follow are drawn at the text's scale.
                return;
            }
            g->DrawString(aLines[i], x, y);
            if (mTextParticles)
                mTextParticles->Stop(false);
            c -= n;
        }
        g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

void StageBlogView::ButtonClicked(int theId)
{
    // Switches the phase and marks the view that is now current as opened from the blog; for the
    // shop, this hides the back button and makes go return here.
    auto anOpen = [&](int thePhase)
    {
        mStage->SetState(thePhase);
        if (StageView* aView = mStage->GetCurrentView())
            aView->mOpenedFromBlog = 1;
    };
    switch (theId)
    {
    case BACK_BUTTON_ID:
        mBoard->SetState(Ovra::Board::STATE_WORLD_MAP);
        break;
    case HITS_BUTTON_ID:
        anOpen(PHASE_TODAY_HITS);
        break;
    case SUPPLIES_BUTTON_ID:
        anOpen(PHASE_PET_SHOP);
        break;
    case INTERIOR_BUTTON_ID:
        anOpen(PHASE_ITEM_SETUP);
        break;
    case GO_BUTTON_ID:
    {
        User* aUser = mApp->mUser;
        // Go hands the profile's money to the stage, clears the keeper's targets, sets its target
        // cell to -1 and starts play. It also marks the blog hint as seen, so the hint is not
        // drawn again.
        mStage->mMoney = aUser->mMoney;
        if (Keeper* aKeeper = mStage->GetKeeper())
        {
            aKeeper->ClearTargets();
            aKeeper->mTargetCell = -1;
        }
        mStage->SetState(PHASE_PLAYING);
        aUser->mTutorialShown[User::BLOG_HINT_FLAG] = 1;
        break;
    }
    default:
        break;
    }
}

void StageBlogView::ButtonMouseEnter(int)
{
    // Every button the cursor enters plays the same sample.
    mApp->PlaySample(SOUND_BUTTON_ENTER);
}
} // namespace ViewManagement
