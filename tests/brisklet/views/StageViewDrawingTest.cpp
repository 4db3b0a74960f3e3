// The shop floor's moving parts drawn into a recording screen: the keeper with what he carries,
// pets with their growth effects, bubbles and bed menus, customers with their events and
// wishes, the top panel and bars, and the three effect lists.
#include "tests/brisklet/views/ViewTestSupport.h"

#include "brisklet/shell/GameApp.h"
#include "brisklet/shell/LoadingList.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace ovratest
{
namespace
{
using ViewManagement::StageView;
// Used for the expected rotation angles, in radians, of the dial and the turned effect.
constexpr double PI = std::numbers::pi;

// Records the sounds asked for.
class SoundApp : public TestGameApp
{
public:
    // Sample ids in the order PlaySample received them.
    std::vector<int> mSounds;
    void PlaySample(int theSoundId) override { mSounds.push_back(theSoundId); }
};

// One blit as the drawing asked for it: which picture, where, which cel (-1 the whole picture).
struct Drawn
{
    // The test's name for the picture, or its file path when the test never named it.
    std::string mName;
    int mX = 0;
    int mY = 0;
    int mCel = -1;
    bool operator==(const Drawn&) const = default;
};

// Lets gtest print a Drawn, so a failed comparison of Blits shows each blit's name, position and
// cel.
std::ostream& operator<<(std::ostream& theStream, const Drawn& theDrawn)
{
    return theStream << "{" << theDrawn.mName << " " << theDrawn.mX << "," << theDrawn.mY << " cel "
                     << theDrawn.mCel << "}";
}

// Draws the shop view of an England stage whose loading-list and customer pictures are all named,
// sized pictures the fixture owns, so each blit recorded by mScreen can be read back as a name, a
// position and a cel.
class StageViewDrawingTest : public ViewTest
{
protected:
    // The base fixture builds its application through this override, which is why Sounds may cast
    // mApp to SoundApp.
    std::unique_ptr<TestGameApp> MakeApp() override { return std::make_unique<SoundApp>(); }
    SoundApp* Sounds() { return static_cast<SoundApp*>(mApp.get()); }

    std::unique_ptr<StageManagement::EnglandStage> mStage;
    // A mission owned by the fixture; SetUp points the stage at it and TearDown clears that
    // pointer before the stage is reset.
    StageManagement::Mission mMission{nullptr};
    StageView* mView = nullptr;
    // mPictures owns every picture made by Picture; mNames maps a picture's address to the name
    // Blits reports.
    std::vector<std::unique_ptr<SizedImage>> mPictures;
    std::map<const Ovra::Image*, std::string> mNames;

    void SetUp() override
    {
        // The base fixture first, as it provides the mApp and mBoard the stage is built on.
        ViewTest::SetUp();
        mStage = std::make_unique<StageManagement::EnglandStage>();
        mStage->Init(mApp.get(), mBoard.get());
        // The shop view belongs to the stage; the fixture only keeps a pointer to it.
        mView = mStage->mShopView;
        mStage->mMission = &mMission;
        // No pet storages, so cages appear only where a test adds them.
        mStage->mPetStorageList.Clear();
        // Every picture of the loading list, named by its file, with a few cels where it matters.
        for (int i = 0; i < Ovra::LOADING_IMAGE_COUNT; ++i)
        {
            const Ovra::LoadingImageEntry& anEntry = Ovra::gLoadingImages[i];
            // A column count of 0 or less counts as one; each column is 40 x 30, so a four-column
            // entry is 160 x 30 with 40-pixel cels.
            const int aCols = anEntry.mColumns > 0 ? anEntry.mColumns : 1;
            // The second fish toilet picture is named with '#2', so it reads 'Image/toilet_fish#2'
            // in Blits.
            SizedImage* anImage = Picture(
                std::string(anEntry.mPath) + (i == Ovra::IMG_TOILET_FISH_2 ? "#2" : ""), 40 * aCols, 30);
            anImage->mNumCols = aCols;
            // The application's table points into mPictures; ownership stays with the fixture.
            mApp->mImages[i] = anImage;
        }
        for (int r = 0; r < Ovra::CUSTOMER_ROWS; ++r)
            for (int s = 0; s < Ovra::CUSTOMER_STRIPS; ++s)
            {
                // Each customer strip is 400 wide with 10 cels of 40, named 'set<row>/<strip>', so
                // row 5, strip 1 reads 'set5/1'.
                SizedImage* anImage = Picture("set" + std::to_string(r) + "/" + std::to_string(s), 400, 30);
                anImage->mNumCols = 10;
                mApp->mCustomerImages[r][s] = anImage;
            }
        // Drops any calls made while setting up, so each test starts from an empty record.
        mScreen.mCalls.clear();
    }

    void TearDown() override
    {
        // The application's tables point at pictures mPictures owns; they are emptied before the
        // stage and the base fixture are torn down.
        for (Ovra::Image*& anImage : mApp->mImages)
            anImage = nullptr;
        for (auto& aRow : mApp->mCustomerImages)
            for (Ovra::Image*& anImage : aRow)
                anImage = nullptr;
        // mMission is a fixture member, so the stage's pointer to it is cleared before the stage
        // goes.
        mStage->mMission = nullptr;
        mBoard->mCurrentView = nullptr;
        mStage.reset();
        ViewTest::TearDown();
    }

    // The picture is owned by the fixture and registered under theName for Blits and NameOf.
    SizedImage* Picture(const std::string& theName, int theWidth, int theHeight)
    {
        mPictures.push_back(std::make_unique<SizedImage>(theWidth, theHeight));
        mNames[mPictures.back().get()] = theName;
        return mPictures.back().get();
    }

    Ovra::Image* App(int theId) const { return mApp->mImages[theId]; }

    // A pet strip the image cache holds (and deletes), theCels cels 80 wide.
    Ovra::Image* CachePetStrip(const std::string& thePath, int theCels)
    {
        // The strip goes into the cache's path map under a key equal to the map's size, with cels
        // 80 wide and 75 high; it is also named, so Blits reports its path.
        auto* anImage = new SizedImage(80 * theCels, 75);
        anImage->mNumCols = theCels;
        anImage->mFilePath = thePath;
        ImageCache& aCache = mApp->mImageCache;
        aCache.mPathMap[static_cast<int>(aCache.mPathMap.size())] = anImage;
        mNames[anImage] = thePath;
        return anImage;
    }

    // The test's own name wins; otherwise the picture's file path, and 'null' for a null pointer.
    std::string NameOf(const Ovra::Image* theImage) const
    {
        auto anItr = mNames.find(theImage);
        if (anItr != mNames.end())
            return anItr->second;
        return theImage ? theImage->mFilePath : "null";
    }

    bool Known(const Ovra::Image* theImage) const
    {
        // A picture counts as alive if the test named it, it is a digit picture, the image cache
        // holds it, one of the view's animation templates uses it, or it is one of the three panel
        // pictures.
        if (mNames.count(theImage) != 0 || DigitOf(theImage) >= 0)
            return true;
        for (const auto& anEntry : mApp->mImageCache.mPathMap)
            if (anEntry.second == theImage)
                return true;
        for (const DCapAnim& aTemplate : mView->mAnimTemplates)
            if (aTemplate.mImage == theImage)
                return true;
        return theImage == mView->mPanelImage2 || theImage == mView->mPanelImage3 ||
               theImage == mView->mClockImage;
    }

    // The blits of the test's and the application's pictures since the last clear, in order.
    std::vector<Drawn> Blits() const
    {
        std::vector<Drawn> aDrawn;
        for (const ImageCall& aCall : mScreen.mCalls)
        {
            // Only pictures known to be alive: text glyphs come from images gone by now.
            if (aCall.mSrcImage == nullptr || !Known(aCall.mSrcImage))
                continue;
            const Ovra::Image* anImage = aCall.mSrcImage;
            // A blit is whole when its source starts at x 0 and spans the picture's full width.
            const bool aWhole = aCall.mSrcRect.mX == 0 && aCall.mSrcRect.mWidth == anImage->mWidth;
            const int aCelWidth = anImage->GetCelWidth();
            // The cel is -1 for a whole blit of a one-column picture, else source x over cel
            // width: a 400-wide, 10-cel customer strip blitted from x 80 gives cel 2, and a
            // 30-column part of a 60-wide single-column bar gives 0 / 60 = 0.
            aDrawn.push_back(
                {NameOf(anImage), static_cast<int>(aCall.mX), static_cast<int>(aCall.mY),
                 (aWhole && anImage->mNumCols <= 1) || aCelWidth == 0 ? -1 : aCall.mSrcRect.mX / aCelWidth});
        }
        return aDrawn;
    }

    // Every call that used theImage, whatever its op, for checks on source rectangles, colours and
    // rotation.
    std::vector<ImageCall> CallsOfImage(const Ovra::Image* theImage) const
    {
        std::vector<ImageCall> aCalls;
        for (const ImageCall& aCall : mScreen.mCalls)
            if (aCall.mSrcImage == theImage)
                aCalls.push_back(aCall);
        return aCalls;
    }

    const RectangleCell& Cell(int theCell) const { return mView->mFloorGrid->mCells[theCell]; }

    // theBreed is 1-based and is passed on minus one; the pet is then moved so its sprite's
    // top-left is (360, 260), on cell 44 unless theCell says otherwise.
    Pet* AddPet(int theKind, int theBreed, int theGrowth, int theCell = 44)
    {
        Pet* aPet = mStage->mPetList.AddPet(theCell, 0, theKind, theBreed - 1, 400, 300, 80, 75, 0, 34);
        aPet->mGrowth = theGrowth;
        aPet->mLeft = 360;
        aPet->mTop = 260;
        return aPet;
    }

    // The customer is copied into the spawner's vector; the returned reference can be invalidated
    // by a later AddCustomer or ClearCustomers.
    NPC& AddCustomer(int theType, int theLook, int theState)
    {
        NPC aCustomer;
        aCustomer.mType = theType;
        aCustomer.mLook = theLook;
        aCustomer.mState = theState;
        aCustomer.mLeft = 300;
        aCustomer.mTop = 200;
        // Frame 2, so a customer drawn from a strip shows cel 2.
        aCustomer.mFrame = 2;
        mStage->mSpawner.mCustomers.push_back(aCustomer);
        return mStage->mSpawner.mCustomers.back();
    }
};

// --- Keeper ---

struct KeeperRow
{
    const char* mCase;
    // mRight goes to mHand1, mLeft to mHand2, and mIdle to the idle animation.
    int mState, mFacing, mRight, mLeft, mIdle;
    std::vector<Drawn> mExpected; // positions relative to (mX, mY) for icons, to the sprite for the body
};

TEST_F(StageViewDrawingTest, KeeperBodyAndIconsFollowDirectionHandsAndOrder)
{
    // Sprite at (300, 200), keeper position (365, 331), frame 4.
    Keeper* k = mStage->mKeeper;
    k->mLeft = 300;
    k->mTop = 200;
    k->mX = 365;
    k->mY = 331;
    k->mFrame = 4;
    const std::string W = "Image/cha/char_0001_walk_";
    const std::string I34 = "Image/Item_0034", I35 = "Image/Item_0035", MESS = "Artwork/gamming/Item_0081";
    // Body at the sprite (B), icons at the keeper's position plus an offset.
    auto B = [&](const std::string& theName, int theCel) { return Drawn{theName, 300, 200, theCel}; };
    auto At = [&](const std::string& theName, int dx, int dy) {
        return Drawn{theName, 365 + dx, 331 + dy, -1};
    };
    // Rows list the blits in draw order. Facing 1 to 8 picks the 180, 135, 90, 45, 0, 315, 270 and
    // 225 strips, facing 0 the 270 one, and the prefix is R, L or LR by which hands hold
    // something. Right hand 2 shows Item_0034, left 3 Item_0035, left 7 the mess picture, and 8 no
    // icon. Holding something while standing or while facing 0 draws cel 0; otherwise the body
    // shows cel 4 from mFrame.
    const std::vector<KeeperRow> aRows = {
        {"walking 3, right kind 2", 1, 3, 2, 0, 1, {At(I34, 16, -88), B(W + "R_90", 4)}},
        {"standing, mess left", 0, 0, 0, 7, 1, {B(W + "L_270", 0), At(MESS, 20, -80)}},
        {"standing empty, idle 2", 0, 0, 0, 0, 2, {B("Image/cha/char_0001_wait2", 4)}},
        {"standing empty, idle 1", 0, 5, 0, 0, 1, {B("Image/cha/char_0001_wait", 4)}},
        {"hand value 8: held, no icon", 1, 5, 8, 0, 1, {B(W + "R_0", 4)}},
        {"walking 0, left full", 1, 0, 0, 3, 1, {B(W + "L_270", 0), At(I35, 8, -20)}},
        {"walking 0, right full", 1, 0, 2, 0, 1, {B(W + "R_270", 0), At(I34, -52, -80)}},
        {"walking 0, both", 1, 0, 2, 3, 1, {B(W + "LR_270", 0), At(I34, -52, -80), At(I35, 20, -80)}},
        {"walking 0, empty", 1, 0, 0, 0, 2, {B(W + "270", 4)}},
        {"standing, both", 0, 3, 2, 3, 1, {B(W + "LR_270", 0), At(I34, -52, -80), At(I35, 20, -80)}},
        // One hand per direction: the icon before (under) or after (over) the body.
        {"1 right", 1, 1, 2, 0, 1, {B(W + "R_180", 4), At(I34, 14, -80)}},
        {"1 left", 1, 1, 0, 3, 1, {At(I35, 8, -90), B(W + "L_180", 4)}},
        {"2 right", 1, 2, 2, 0, 1, {At(I34, 24, -88), B(W + "R_135", 4)}},
        {"2 left", 1, 2, 0, 3, 1, {At(I35, -40, -90), B(W + "L_135", 4)}},
        {"3 left", 1, 3, 0, 3, 1, {At(I35, -56, -88), B(W + "L_90", 4)}},
        {"4 right", 1, 4, 2, 0, 1, {At(I34, -40, -88), B(W + "R_45", 4)}},
        {"4 left", 1, 4, 0, 3, 1, {At(I35, -56, -88), B(W + "L_45", 4)}},
        {"5 right", 1, 5, 2, 0, 1, {At(I34, -44, -88), B(W + "R_0", 4)}},
        {"5 left", 1, 5, 0, 3, 1, {B(W + "L_0", 4), At(I35, -50, -80)}},
        {"6 right", 1, 6, 2, 0, 1, {B(W + "R_315", 4), At(I34, -50, -70)}},
        {"6 left", 1, 6, 0, 3, 1, {B(W + "L_315", 4), At(I35, -2, -60)}},
        {"7 right", 1, 7, 2, 0, 1, {B(W + "R_270", 4), At(I34, -52, -80)}},
        {"7 left", 1, 7, 0, 3, 1, {B(W + "L_270", 4), At(I35, 20, -80)}},
        {"8 right", 1, 8, 2, 0, 1, {B(W + "R_225", 4), At(I34, -30, -60)}},
        {"8 left", 1, 8, 0, 3, 1, {B(W + "L_225", 4), At(I35, 24, -70)}},
        {"8 empty", 1, 8, 0, 0, 1, {B(W + "225", 4)}},
        // Both hands per direction.
        {"1 both", 1, 1, 2, 3, 1, {At(I35, 8, -90), B(W + "LR_180", 4), At(I34, 14, -80)}},
        {"2 both", 1, 2, 2, 3, 1, {At(I35, -40, -90), At(I34, 24, -88), B(W + "LR_135", 4)}},
        {"3 both", 1, 3, 2, 3, 1, {At(I34, 16, -88), At(I35, -56, -88), B(W + "LR_90", 4)}},
        {"4 both", 1, 4, 2, 3, 1, {At(I34, -40, -88), At(I35, -56, -88), B(W + "LR_45", 4)}},
        {"5 both", 1, 5, 2, 3, 1, {At(I34, -44, -88), B(W + "LR_0", 4), At(I35, -50, -80)}},
        {"6 both", 1, 6, 2, 3, 1, {B(W + "LR_315", 4), At(I34, -50, -70), At(I35, -2, -60)}},
        {"7 both", 1, 7, 2, 3, 1, {B(W + "LR_270", 4), At(I34, -52, -80), At(I35, 20, -80)}},
        {"8 both", 1, 8, 2, 3, 1, {B(W + "LR_225", 4), At(I35, 24, -70), At(I34, -30, -60)}},
    };
    // Standing empty-handed uses the wait strip, or wait2 for idle animation 2, at cel 4.
    for (const KeeperRow& aRow : aRows)
    {
        SCOPED_TRACE(aRow.mCase);
        k->mState = aRow.mState;
        k->mFacing = aRow.mFacing;
        k->mHand1 = aRow.mRight;
        k->mHand2 = aRow.mLeft;
        k->mIdleAnim = aRow.mIdle;
        mScreen.mCalls.clear();
        mView->DrawKeeper(mGraphics.get());
        // The whole list is compared, so an extra, missing or reordered blit fails the row.
        EXPECT_EQ(Blits(), aRow.mExpected);
    }
}

TEST_F(StageViewDrawingTest, TheKeeperBehindTheCounterIsDrawnBeforeIt)
{
    SizedImage* aTable = Picture("table", 200, 100); // bottom edge at 421 + 100
    mView->mTableImage = aTable;
    Keeper* k = mStage->mKeeper;
    k->mState = 0;
    k->mIdleAnim = 1;
    k->mHeight = 182;
    struct Row
    {
        int mTop;
        bool mKeeperFirst;
    };
    // The keeper's bottom is mTop + 182: at 338 it is 520, above the table's bottom at 521, so the
    // keeper is drawn first; at 339 it reaches 521 and the table comes first.
    for (const Row& aRow : {Row{338, true}, Row{339, false}, Row{400, false}})
    {
        SCOPED_TRACE(aRow.mTop);
        k->mTop = aRow.mTop;
        mScreen.mCalls.clear();
        mView->Draw(mGraphics.get());
        // Draw blits the whole shop, so only the table and the waiting keeper are kept, in order.
        std::vector<std::string> anOrder;
        for (const Drawn& aDrawn : Blits())
            if (aDrawn.mName == "table" || aDrawn.mName == "Image/cha/char_0001_wait")
                anOrder.push_back(aDrawn.mName);
        const std::vector<std::string> aKeeperFirst = {"Image/cha/char_0001_wait", "table"};
        const std::vector<std::string> aTableFirst = {"table", "Image/cha/char_0001_wait"};
        EXPECT_EQ(anOrder, aRow.mKeeperFirst ? aKeeperFirst : aTableFirst);
    }
}

// --- Pets ---

TEST_F(StageViewDrawingTest, PetStripsBySizeActionAndFallbackNeverLoad)
{
    // Seven strips in the cache, six 80-wide cels each; every other strip name is absent.
    for (const char* aPath :
         {"Image/cha/char_0013_wait_S", "Image/cha/char_0013_wait_M", "Image/cha/char_0013_wait_L",
          "Image/cha/char_0013_eat_M", "Image/cha/char_0013_bark_M", "Image/cha/char_0018_wait_M",
          "Image/cha/char_0013_play_L"})
        CachePetStrip(aPath, 6);
    struct Row
    {
        int mKind, mBreed, mGrowth, mState, mIdle;
        const char* mExpected;
    };
    // Growth below 50 picks S, 50 to 99 M and 100 L; idle 3 picks bark, state 10 eat and state 12
    // play, while state 5 keeps wait. Kind 2, breed 1 uses strip 18.
    const Row aRows[] = {
        {1, 1, 49, 0, 1, "Image/cha/char_0013_wait_S"},  {1, 1, 50, 0, 1, "Image/cha/char_0013_wait_M"},
        {1, 1, 100, 0, 1, "Image/cha/char_0013_wait_L"}, {1, 1, 60, 0, 3, "Image/cha/char_0013_bark_M"},
        {1, 1, 60, 10, 1, "Image/cha/char_0013_eat_M"},  {1, 1, 100, 12, 1, "Image/cha/char_0013_play_L"},
        {1, 1, 60, 5, 3, "Image/cha/char_0013_wait_M"},  // a need shows the wait strip
        {1, 1, 60, 12, 1, "Image/cha/char_0013_wait_M"}, // no "_play_M": falls back
        {2, 1, 60, 0, 2, "Image/cha/char_0018_wait_M"},  // kind 2 breed 1 is strip 18; no "_stand_"
    };
    // The load count is taken before drawing; it is unchanged at the end, so no absent strip was
    // loaded, even where a row falls back to another name.
    const size_t aLoads = mApp->mLoads.size();
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(aRow.mExpected);
        // Each row adds a new pet, and DrawPetSprite is given only that one.
        Pet* aPet = AddPet(aRow.mKind, aRow.mBreed, aRow.mGrowth);
        aPet->mState = aRow.mState;
        aPet->mAnimMode = aRow.mIdle;
        aPet->mFrame = 3;
        mScreen.mCalls.clear();
        mView->DrawPetSprite(mGraphics.get(), aPet, aPet->mGrowth);
        // Cel 3 comes from mFrame, and the sprite sits at the pet's (360, 260).
        EXPECT_EQ(Blits(), (std::vector<Drawn>{{aRow.mExpected, 360, 260, 3}}));
        EXPECT_EQ(aPet->mFrame, 3);
    }
    EXPECT_EQ(mApp->mLoads.size(), aLoads);
}

TEST_F(StageViewDrawingTest, PetFrameRewindsPastItsStripAndAMissingStripDrawsNothing)
{
    CachePetStrip("Image/cha/char_0013_wait_S", 6); // 480 wide
    Pet* aPet = AddPet(1, 1, 10);
    struct Row
    {
        int mFrame;
        int mDrawnCel;
    };
    // Frame 5 is the last of six cels and is drawn; 6 and 40 both rewind to cel 0 (40 is not taken
    // modulo 6, which would give 4).
    for (const Row& aRow : {Row{5, 5}, Row{6, 0}, Row{40, 0}})
    {
        SCOPED_TRACE(aRow.mFrame);
        aPet->mFrame = aRow.mFrame;
        mScreen.mCalls.clear();
        mView->DrawPetSprite(mGraphics.get(), aPet, 10);
        EXPECT_EQ(Blits(), (std::vector<Drawn>{{"Image/cha/char_0013_wait_S", 360, 260, aRow.mDrawnCel}}));
        // The frame written back to the pet is the cel that was drawn.
        EXPECT_EQ(aPet->mFrame, aRow.mDrawnCel);
    }

    // Mirrored: the same cel, flipped.
    aPet->mSide = 1;
    aPet->mFrame = 2;
    mScreen.mCalls.clear();
    mView->DrawPetSprite(mGraphics.get(), aPet, 10);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_EQ(mScreen.mCalls[0].mOp, "BltMirror");
    // Cel 2 of the 80-wide strip starts at x 160.
    EXPECT_EQ(mScreen.mCalls[0].mSrcRect, Ovra::TRectangle<int>(160, 0, 80, 75));

    // No strip under either name: nothing, the frame back to 0.
    Pet* aLost = AddPet(3, 2, 10);
    aLost->mFrame = 4;
    mScreen.mCalls.clear();
    // Kind 3, breed 2 has no strip in the cache under either name.
    mView->DrawPetSprite(mGraphics.get(), aLost, 10);
    EXPECT_TRUE(mScreen.mCalls.empty());
    EXPECT_EQ(aLost->mFrame, 0);
}

TEST_F(StageViewDrawingTest, GrowthEffectsPlayOncePerThresholdRange)
{
    // Template 0 is the growth effect and template 1 the sold effect.
    const Ovra::Image* aGrowth = mView->mAnimTemplates[0].mImage;
    const Ovra::Image* aSold = mView->mAnimTemplates[1].mImage;
    ASSERT_NE(aGrowth, aSold);
    struct Row
    {
        int mStageBefore, mGrowth;
        std::vector<int> mSounds;
        int mGrowthEffects, mSoldEffects, mStageAfter;
    };
    // Growth 34 to 65 is stage 1, 66 to 99 stage 2 and 100 stage 3. A pet behind its range jumps
    // to it with one effect and one sound, even from stage 0 to 2; stages 1 and 2 play sound 4,
    // and stage 3 plays sound 23 and adds a sold effect as well.
    const Row aRows[] = {
        {0, 33, {}, 0, 0, 0},    {0, 34, {4}, 1, 0, 1},   {0, 40, {4}, 1, 0, 1}, {1, 40, {}, 0, 0, 1},
        {1, 65, {}, 0, 0, 1},    {0, 70, {4}, 1, 0, 2},   {1, 66, {4}, 1, 0, 2}, {2, 99, {}, 0, 0, 2},
        {2, 100, {23}, 1, 1, 3}, {0, 100, {23}, 1, 1, 3}, {3, 100, {}, 0, 0, 3},
    };
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(::testing::Message() << "stage " << aRow.mStageBefore << " growth " << aRow.mGrowth);
        // Each row starts with no pets, no top-layer animations and no recorded sounds.
        mStage->mPetList.DeleteAll();
        mView->ClearTopLayer();
        Sounds()->mSounds.clear();
        Pet* aPet = AddPet(1, 1, aRow.mGrowth);
        aPet->mGrowthStage = aRow.mStageBefore;
        mView->DrawPets(mGraphics.get());
        // A second frame adds nothing.
        mView->DrawPets(mGraphics.get());
        EXPECT_EQ(Sounds()->mSounds, aRow.mSounds);
        EXPECT_EQ(aPet->mGrowthStage, aRow.mStageAfter);
        int aGrowthCount = 0;
        int aSoldCount = 0;
        // Effects are found by their picture in the top layer's animation list.
        for (const DCapAnim* anAnim : mView->mTopAnims.mAnims)
        {
            if (anAnim->mImage == aGrowth)
            {
                ++aGrowthCount;
                // The pet was added at (400, 300); the growth effect sits 8 above that and the
                // sold effect 10 above.
                EXPECT_EQ(anAnim->mX, 400);
                EXPECT_EQ(anAnim->mY, 292);
            }
            if (anAnim->mImage == aSold)
            {
                ++aSoldCount;
                EXPECT_EQ(anAnim->mX, 400);
                EXPECT_EQ(anAnim->mY, 290);
                // The pet keeps a pointer to its sold effect.
                EXPECT_EQ(aPet->mGrownAnim, anAnim);
            }
        }
        EXPECT_EQ(aGrowthCount, aRow.mGrowthEffects);
        EXPECT_EQ(aSoldCount, aRow.mSoldEffects);
    }
    mStage->mPetList.DeleteAll();
}

TEST_F(StageViewDrawingTest, CagedPetsShowTheirSpeciesPictureCentredAndShifted)
{
    struct Row
    {
        const char* mCase;
        int mKind, mBreed;
        bool mCage;
        int mCageType, mSpot;
        int mShift; // -1 not drawn
    };
    // A 40 x 30 species picture is centred on the cage point (400, 300) and moved down by mShift:
    // 13 for kind 1 in cages 0 and 1 and at tall-cage spot 0, 11 at spot 1, not drawn at spot 2 or
    // in cage 5; other kinds get 0. Breed 5 has no species picture, as the species table below
    // shows for index 4.
    const Row aRows[] = {
        {"kind 1, no cage", 1, 1, false, 0, 0, 13},
        {"kind 1, cage 0", 1, 2, true, 0, 0, 13},
        {"kind 1, cage 1", 1, 3, true, 1, 2, 13},
        {"kind 1, tall spot 0", 1, 4, true, 2, 0, 13},
        {"kind 1, tall spot 1", 1, 1, true, 2, 1, 11},
        {"kind 1, tall spot 2", 1, 1, true, 2, 2, -1},
        {"kind 1, cage 5", 1, 1, true, 5, 0, -1},
        {"kind 2, tall spot 2", 2, 1, true, 2, 2, 0},
        {"kind 4", 4, 3, false, 0, 0, 0},
        {"breed 5", 3, 5, false, 0, 0, -1},
    };
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(aRow.mCase);
        mStage->mPetList.DeleteAll();
        mStage->mPetStorageList.Clear();
        if (aRow.mCage)
        {
            mStage->mPetStorageList.Add(PetStorage(44, 45, 400, 300, 0, 0)); // an earlier match
            mStage->mPetStorageList.Add(PetStorage(44, 45, 400, 300, aRow.mCageType, 0));
        }
        Pet* aPet = AddPet(aRow.mKind, aRow.mBreed, 100);
        // Every row draws the pet off its bed, at cage spot mSpot.
        aPet->mOnBed = false;
        aPet->mCageSpot = aRow.mSpot;
        mScreen.mCalls.clear();
        mView->DrawPets(mGraphics.get());
        if (aRow.mShift < 0)
        {
            EXPECT_TRUE(Blits().empty());
            continue;
        }
        Ovra::Image* anImage = mView->GetSpeciesImage(aRow.mKind, aRow.mBreed - 1);
        // 400 - 20 and 300 - 15 centre the 40 x 30 picture; mShift then moves it down.
        EXPECT_EQ(Blits(), (std::vector<Drawn>{{NameOf(anImage), 400 - 20, 300 - 15 + aRow.mShift, -1}}));
    }
    mStage->mPetList.DeleteAll();
}

TEST_F(StageViewDrawingTest, MessesBubblesAndNeedIcons)
{
    // A mess, by the pet's side, whatever its bed.
    Pet* aPet = AddPet(2, 1, 10);
    // State 9 leaves a mess, drawn after the pet.
    aPet->mOnBed = false;
    aPet->mState = 9;
    for (int aSide : {0, 1})
    {
        aPet->mSide = aSide;
        mScreen.mCalls.clear();
        mView->DrawPets(mGraphics.get());
        const std::vector<Drawn> aDrawn = Blits();
        ASSERT_FALSE(aDrawn.empty());
        // The mess sits at (360, 303), or 48 further right for a pet with side 1.
        EXPECT_EQ(aDrawn.back(), (Drawn{"Artwork/gamming/Item_0081", aSide ? 408 : 360, 303, -1}));
    }
    mStage->mPetList.DeleteAll();

    struct Row
    {
        int mNeed;
        const char* mIcon; // null: no bubble
    };
    // Needs 3 to 8 each have an icon; 2 and 9 draw no bubble at all.
    const Row aRows[] = {
        {2, nullptr},           {3, "Image/Item_0033"}, {4, "Image/Item_0034"}, {5, "Image/Item_0035"},
        {6, "Image/Item_0037"}, {7, "Image/Item_0038"}, {8, "Image/Item_0036"}, {9, nullptr}};
    Pet* aNeedy = AddPet(1, 1, 10);
    // Bubble and icon are drawn at these stored coordinates, not relative to the sprite.
    aNeedy->mBubbleX = 420;
    aNeedy->mBubbleY = 200;
    aNeedy->mBubbleIconX = 430;
    aNeedy->mBubbleIconY = 210;
    for (const Row& aRow : aRows)
    {
        for (int aSide : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "need " << aRow.mNeed << " side " << aSide);
            aNeedy->mState = aRow.mNeed;
            aNeedy->mSide = aSide;
            mScreen.mCalls.clear();
            mView->DrawPetNeedBubbles(mGraphics.get());
            if (aRow.mIcon == nullptr)
            {
                EXPECT_TRUE(mScreen.mCalls.empty());
                continue;
            }
            EXPECT_EQ(Blits(), (std::vector<Drawn>{{"Artwork/gamming/think_pet", 420, 200, -1},
                                                   {aRow.mIcon, 430, 210, -1}}));
            ASSERT_EQ(mScreen.mCalls.size(), 2u);
            // The bubble faces away from the pet: plain for a mirrored pet.
            EXPECT_EQ(mScreen.mCalls[0].mOp, aSide ? "Blt" : "BltMirror");
        }
    }
    // Off the bed: no bubble.
    aNeedy->mState = 3;
    // With need 3 still set, only mOnBed changes, and the bubble is gone.
    aNeedy->mOnBed = false;
    mScreen.mCalls.clear();
    mView->DrawPetNeedBubbles(mGraphics.get());
    EXPECT_TRUE(mScreen.mCalls.empty());
    mStage->mPetList.DeleteAll();
}

TEST_F(StageViewDrawingTest, SpeciesPicturesAndBedMenus)
{
    struct SpeciesRow
    {
        int mKind, mBreed;
        const char* mExpected;
    };
    // Kinds 1 to 4 with 0-based breeds 0 to 3 each map to one picture; kind 0 or 5 and breed -1 or
    // 4 give null.
    const SpeciesRow aSpecies[] = {
        {1, 0, "Image/Item_0135"}, {1, 1, "Image/Item_0136"}, {1, 2, "Image/Item_0134"},
        {1, 3, "Image/Item_0133"}, {2, 0, "Image/Item_0144"}, {2, 1, "Image/Item_0143"},
        {2, 2, "Image/Item_0142"}, {2, 3, "Image/Item_0141"}, {3, 0, "Image/Item_0137"},
        {3, 1, "Image/Item_0139"}, {3, 2, "Image/Item_0140"}, {3, 3, "Image/Item_0138"},
        {4, 0, "Image/Item_0146"}, {4, 1, "Image/Item_0145"}, {4, 2, "Image/Item_0147"},
        {4, 3, "Image/Item_0148"}, {5, 0, nullptr},           {1, 4, nullptr},
        {0, 0, nullptr},           {2, -1, nullptr},
    };
    for (const SpeciesRow& aRow : aSpecies)
    {
        SCOPED_TRACE(::testing::Message() << aRow.mKind << ", " << aRow.mBreed);
        Ovra::Image* anImage = mView->GetSpeciesImage(aRow.mKind, aRow.mBreed);
        if (aRow.mExpected == nullptr)
            EXPECT_EQ(anImage, nullptr);
        else
            EXPECT_EQ(NameOf(anImage), aRow.mExpected);
    }

    const int aCell = mStage->mBedSlots[0].mCell;
    // A bed on the first bed slot's cell; its species button 2 is disabled below.
    Bed* aBed = mView->mFloorGrid->mCells[aCell].PlaceBed(aCell, -1, 0, 0);
    mStage->mBedList.AddBed(aBed);
    // The rest of the test indexes four species buttons.
    ASSERT_EQ(aBed->mSpeciesButtons.size(), 4u);
    aBed->mSpeciesButtons[2].mDisabled = true;
    aBed->mMenuState = 1;
    mScreen.mCalls.clear();
    mView->DrawBedMenus(mGraphics.get());
    const char* aMenuPictures[4] = {"Image/Item_0129", "Image/Item_0132", "Image/Item_0131",
                                    "Image/Item_0130"};
    // Each picture centred on its button's point: the square that answers the click.
    const int aMenuIds[4] = {Ovra::IMG_ITEM_0129, Ovra::IMG_ITEM_0132, Ovra::IMG_ITEM_0131, Ovra::IMG_ITEM_0130};
    // Each expected position subtracts half the picture's size from its button's point.
    std::vector<Drawn> anExpected;
    for (int i = 0; i < 4; ++i)
        anExpected.push_back({aMenuPictures[i], aBed->mSpeciesButtons[i].mX - App(aMenuIds[i])->mWidth / 2,
                              aBed->mSpeciesButtons[i].mY - App(aMenuIds[i])->mHeight / 2, -1});
    EXPECT_EQ(Blits(), anExpected);
    ASSERT_EQ(mScreen.mCalls.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mScreen.mCalls[i].mColor, i == 2 ? Ovra::Color(102, 102, 102) : Ovra::Color(255, 255, 255));
    // Tinting is off and the colour white once the menus are drawn.
    EXPECT_FALSE(mGraphics->GetTintImages());
    EXPECT_EQ(mGraphics->GetColor(), Ovra::Color(255, 255, 255));

    // Animal menus: the breeds of the button's kind, disabled ones left out.
    const int aKinds[4] = {1, 4, 2, 3};
    // Menu states 2 to 5 open the animal list of species buttons 0 to 3, of kinds 1, 4, 2 and 3;
    // animal button 1 is disabled and skipped, so breeds 0, 2 and 3 are drawn.
    for (int aState = 2; aState <= 5; ++aState)
    {
        SCOPED_TRACE(aState);
        aBed->mMenuState = aState;
        // A reference, so the disabled flag is set on the bed's own button.
        std::vector<SelectAnimalButton>& anAnimals = aBed->mSpeciesButtons[aState - 2].mAnimalButtons;
        anAnimals[1].mDisabled = true;
        mScreen.mCalls.clear();
        mView->DrawBedMenus(mGraphics.get());
        anExpected.clear();
        for (int b : {0, 2, 3})
        {
            Ovra::Image* aPicture = mView->GetSpeciesImage(aKinds[aState - 2], b);
            anExpected.push_back({NameOf(aPicture), anAnimals[b].mX - aPicture->mWidth / 2,
                                  anAnimals[b].mY - aPicture->mHeight / 2, -1});
        }
        EXPECT_EQ(Blits(), anExpected);
    }
    // States 0, 6 and 7 have no menu to draw.
    for (int aState : {0, 6, 7})
    {
        aBed->mMenuState = aState;
        mScreen.mCalls.clear();
        mView->DrawBedMenus(mGraphics.get());
        EXPECT_TRUE(mScreen.mCalls.empty()) << aState;
    }
}

// --- Customers ---

struct CustomerRow
{
    int mType, mLook, mState;
    const char* mExpected; // null: not drawn
    bool mWhole = false;   // a still picture, not a cel
    // mNextState 4 marks a customer walking out and mHover 2 a dragged one, as the rows' notes
    // say.
    int mNextState = 0;
    int mHover = 0;
    int mPatience = 25000;
};

TEST_F(StageViewDrawingTest, CustomersByTypeStateAndLook)
{
    // Looks 20 to 31 use customer strip set look - 20, with the state as the strip, except that
    // patience 2999 shows strip 3 (set0/3); look 32 draws nothing. Other customers use named
    // pictures: types 0 and 1 by look (1 char_0002, 9 char_0011, 0 the still char_0007), types 2
    // to 5 one per type, type 6 nothing.
    const CustomerRow aRows[] = {
        // Look sets, any type.
        {0, 20, 0, "set0/0"},
        {0, 20, 0, "set0/0", false, 0, 0, 3000},
        {0, 20, 0, "set0/3", false, 0, 0, 2999},
        {3, 25, 1, "set5/1"},
        {1, 31, 1, "set11/1", false, 4}, // a look set walks out visibly
        {2, 21, 2, "set1/2"},
        {4, 22, 3, "set2/3"},
        {5, 22, 5, nullptr},
        {0, 32, 0, nullptr},
        // Type 0.
        {0, 1, 0, "Image/cha/char_0002_stand"},
        {0, 1, 0, "Image/cha/char_0002_angry", false, 0, 0, 3000},
        {0, 0, 0, "Image/cha/char_0007", true, 0, 0, 10},
        {0, 9, 0, "Image/cha/char_0011_stand"},
        {0, 9, 1, nullptr},
        {0, 9, 3, nullptr},
        {0, 9, 7, nullptr},
        {0, 1, 1, "Image/cha/char_0002_walk"},
        {0, 1, 1, nullptr, false, 4},
        {0, 0, 1, "Image/cha/char_0007", true},
        {0, 1, 3, "Image/cha/char_0002_angry"},
        {0, 1, 7, "Image/cha/char_0002_happy"},
        {0, 1, 2, nullptr},
        {0, 1, 4, nullptr},
        {0, 1, 5, nullptr},
        {0, 1, 8, nullptr},
        {0, 2, 0, nullptr},
        // Type 1.
        {1, 9, 7, "Image/cha/char_0011_happy"},
        {1, 0, 4, "Image/cha/char_0007", true},
        {1, 1, 4, nullptr},
        {1, 1, 6, nullptr},
        {1, 1, 5, "Image/cha/char_0002_stand", false, 0, 2},      // dragged: the waiting rule
        {1, 1, 1, "Image/cha/char_0002_angry", false, 4, 2, 100}, // dragged beats walking out
        {0, 1, 5, nullptr, false, 0, 2},
        // Types 2 to 5, whatever the look.
        {2, 1, 0, "Image/cha/char_0010_stand"},
        {2, 5, 0, "Image/cha/char_0010_angry", false, 0, 0, 3000},
        {2, 1, 1, "Image/cha/char_0010_walk"},
        {2, 1, 3, "Image/cha/char_0010_angry"},
        {2, 1, 5, "Image/cha/char_0010_stand"},
        {2, 1, 7, "Image/cha/char_0010_stand"},
        {2, 1, 6, nullptr},
        {3, 1, 5, "Image/cha/char_0008_stand"},
        {3, 1, 1, nullptr, false, 4},
        {4, 1, 5, "Image/cha/char_0009", true},
        {4, 1, 7, "Image/cha/char_0009_stand"},
        {4, 1, 8, "Image/cha/char_0009_spec"},
        {4, 1, 6, nullptr},
        {5, 9, 0, "Image/cha/char_0011_stand"},
        {5, 9, 5, "Image/cha/char_0011_spec"},
        {5, 9, 6, "Image/cha/char_0011_spec"},
        {5, 9, 7, "Image/cha/char_0011", true},
        {5, 9, 8, nullptr},
        {5, 9, 9, nullptr},
        {6, 1, 0, nullptr},
    };
    for (const CustomerRow& aRow : aRows)
    {
        SCOPED_TRACE(::testing::Message() << "type " << aRow.mType << " look " << aRow.mLook << " state "
                                          << aRow.mState << " next " << aRow.mNextState << " hover "
                                          << aRow.mHover << " patience " << aRow.mPatience);
        // One customer per row, drawn at (300, 200) with cel 2.
        mStage->mSpawner.ClearCustomers();
        NPC& c = AddCustomer(aRow.mType, aRow.mLook, aRow.mState);
        c.mNextState = aRow.mNextState;
        c.mHover = aRow.mHover;
        c.mPatience = aRow.mPatience;
        mScreen.mCalls.clear();
        mView->DrawCustomers(mGraphics.get());
        if (aRow.mExpected == nullptr)
            EXPECT_TRUE(Blits().empty()) << (Blits().empty() ? "" : Blits()[0].mName);
        else
            EXPECT_EQ(Blits(), (std::vector<Drawn>{{aRow.mExpected, 300, 200, aRow.mWhole ? -1 : 2}}));
    }
}

TEST_F(StageViewDrawingTest, ACustomerActingOnAPetStandsInTheCellItFaces)
{
    // A pet on another cell and a later pet on the chosen cell, turned the other way, check that
    // only the first pet on cell 23 decides.
    Pet* anOther = AddPet(1, 1, 10, 40);
    anOther->mSide = 0;
    Pet* aPet = AddPet(1, 1, 10, 23);
    Pet* aLater = AddPet(1, 1, 10, 23); // the first pet on the cell counts
    aLater->mSide = 0;
    // A type 2 customer in state 8 acts on the pet in mChosenPetCell with the char_0010_spec
    // strip.
    NPC& c = AddCustomer(2, 1, 8);
    c.mChosenPetCell = 23;
    c.mWidth = 130;
    c.mHeight = 182;
    c.mFrame = 3;
    struct Row
    {
        int mSide;
        int mCell;
        const char* mOp;
    };
    // A pet with side 1 puts the customer on cell 24, drawn mirrored; side 0 puts it on cell 22,
    // drawn plain.
    for (const Row& aRow : {Row{1, 24, "BltMirror"}, Row{0, 22, "Blt"}})
    {
        SCOPED_TRACE(aRow.mSide);
        aPet->mSide = aRow.mSide;
        aLater->mSide = 1 - aRow.mSide;
        mScreen.mCalls.clear();
        mView->DrawCustomers(mGraphics.get());
        ASSERT_EQ(mScreen.mCalls.size(), 1u);
        const ImageCall& aCall = mScreen.mCalls[0];
        EXPECT_EQ(aCall.mOp, aRow.mOp);
        EXPECT_EQ(NameOf(aCall.mSrcImage), "Image/cha/char_0010_spec");
        // Cel 3, from the customer's frame.
        EXPECT_EQ(aCall.mSrcRect.mX, 3 * aCall.mSrcImage->GetCelWidth());
        // Centred on the cell: half the 130 width to the left, half the 182 height plus 40 upward.
        EXPECT_EQ(static_cast<int>(aCall.mX), Cell(aRow.mCell).mCenterX - 65);
        EXPECT_EQ(static_cast<int>(aCall.mY), Cell(aRow.mCell).mCenterY - 91 - 40);
    }

    // No pet on the cell, or a neighbour off the grid: not drawn.
    struct Missing
    {
        int mTarget;
        int mSide;
    };
    // Cell 41 has no pet; a pet at 89 with side 1 or at 0 with side 0 points to neighbours 90 and
    // -1, which the grid does not have.
    for (const Missing& aRow : {Missing{41, 1}, Missing{89, 1}, Missing{0, 0}})
    {
        SCOPED_TRACE(aRow.mTarget);
        mStage->mPetList.DeleteAll();
        if (aRow.mTarget != 41)
            AddPet(1, 1, 10, aRow.mTarget)->mSide = aRow.mSide;
        c.mChosenPetCell = aRow.mTarget;
        mScreen.mCalls.clear();
        mView->DrawCustomers(mGraphics.get());
        EXPECT_TRUE(mScreen.mCalls.empty());
    }
    mStage->mPetList.DeleteAll();
}

TEST_F(StageViewDrawingTest, CounterEventsDrawBarMarksFillAndWheel)
{
    // The fill picture is made 100 x 20, so its column counts read as percentages.
    SizedImage* aFill = static_cast<SizedImage*>(App(Ovra::IMG_EVENTBARFILL));
    aFill->mWidth = 100;
    aFill->mHeight = 20;
    NPC& aBar = AddCustomer(2, 1, 5);
    // Target marks are drawn at bar left + target - half the 30 target width, 500 + 10 - 15 = 495
    // and 500 + 60 - 15 = 545; the slider sits at the needle.
    aBar.mBarLeft = 500;
    aBar.mBarTop = 300;
    // Targets at 10 and 60 along the bar, each 30 wide.
    aBar.mTargets = {10, 60};
    aBar.mTargetWidth = 30;
    aBar.mNeedleLeft = 530;
    aBar.mNeedleTop = 301;
    mScreen.mCalls.clear();
    mView->DrawCustomerEvents(mGraphics.get());
    EXPECT_EQ(Blits(), (std::vector<Drawn>{{"Image/EventBar", 500, 300, -1},
                                           {"Image/EventClick", 495, 300, -1},
                                           {"Image/EventClick", 545, 300, -1},
                                           {"Image/EventSlider", 530, 301, -1}}));

    struct FillRow
    {
        int mClicks, mGoal;
        int mColumns; // 0: no fill drawn
    };
    // The fill is clicks * 100 / goal columns wide: 3 of 4 gives 75 and 1 of 3 gives 33; no
    // clicks, or a goal of zero or below, draws no fill.
    const FillRow aFills[] = {{3, 4, 75}, {0, 4, 0}, {4, 4, 100}, {1, 3, 33}, {3, 0, 0}, {3, -2, 0}};
    for (const FillRow& aRow : aFills)
    {
        SCOPED_TRACE(::testing::Message() << aRow.mClicks << " of " << aRow.mGoal);
        mStage->mSpawner.ClearCustomers();
        NPC& c = AddCustomer(4, 1, 5);
        c.mBarLeft = 500;
        c.mBarTop = 300;
        c.mClicks = aRow.mClicks;
        c.mClicksNeeded = aRow.mGoal;
        mScreen.mCalls.clear();
        mView->DrawCustomerEvents(mGraphics.get());
        const std::vector<ImageCall> aFillCalls = CallsOfImage(aFill);
        // The bar itself is drawn once, whatever the fill.
        EXPECT_EQ(CallsOfImage(App(Ovra::IMG_EVENTBAR)).size(), 1u);
        if (aRow.mColumns == 0)
        {
            EXPECT_TRUE(aFillCalls.empty());
            continue;
        }
        ASSERT_EQ(aFillCalls.size(), 1u);
        // Only the first mColumns of the 100 x 20 fill picture are drawn, from x 0, at the bar's
        // left.
        EXPECT_EQ(aFillCalls[0].mSrcRect, Ovra::TRectangle<int>(0, 0, aRow.mColumns, 20));
        EXPECT_EQ(aFillCalls[0].mX, 500);
    }

    // The wheel turns about its centre; types and states without an event draw nothing.
    SizedImage* aSpin = static_cast<SizedImage*>(App(Ovra::IMG_SPIN));
    aSpin->mWidth = 128;
    aSpin->mHeight = 128;
    // States 5 and 6 of a type 5 customer draw the 128 x 128 wheel centred on (400, 350), at 400 -
    // 64 = 336 and 350 - 64 = 286, turned by mWheelAngle about (64, 64).
    for (int aState : {5, 6})
    {
        mStage->mSpawner.ClearCustomers();
        NPC& c = AddCustomer(5, 9, aState);
        c.mX = 400;
        c.mY = 350;
        c.mWheelAngle = 1.25;
        c.mSpinAngle = 3.0; // where it stops: not drawn
        mScreen.mCalls.clear();
        mView->DrawCustomerEvents(mGraphics.get());
        ASSERT_EQ(mScreen.mCalls.size(), 1u);
        const ImageCall& aCall = mScreen.mCalls[0];
        EXPECT_EQ(aCall.mOp, "BltRotated");
        EXPECT_EQ(aCall.mSrcImage, aSpin);
        EXPECT_FLOAT_EQ(aCall.mX, 336);
        EXPECT_FLOAT_EQ(aCall.mY, 286);
        EXPECT_DOUBLE_EQ(aCall.mRot, 1.25);
        EXPECT_FLOAT_EQ(aCall.mRotCenterX, 64);
        EXPECT_FLOAT_EQ(aCall.mRotCenterY, 64);
    }
    mStage->mSpawner.ClearCustomers();
    // Type and state pairs that have no counter event; together they add no call.
    for (const auto& [aType, aState] :
         std::vector<std::pair<int, int>>{{2, 6}, {3, 0}, {4, 6}, {5, 7}, {0, 5}, {1, 5}})
        AddCustomer(aType, 1, aState);
    mScreen.mCalls.clear();
    mView->DrawCustomerEvents(mGraphics.get());
    EXPECT_TRUE(mScreen.mCalls.empty());
}

TEST_F(StageViewDrawingTest, AFrameDrawsTheCounterEventsTwiceTheSecondTimeOverThePetEffects)
{
    mView->mTableImage = Picture("table", 200, 100);
    NPC& c = AddCustomer(3, 1, 5);
    c.mBarLeft = 500;
    c.mBarTop = 300;
    // A default pet effect draws Image/food_dog, the first picture in the pet effect list.
    PetFX aPetFX;
    aPetFX.mLeft = 480;
    aPetFX.mTop = 290;
    mView->mPetFXList.push_back(aPetFX);
    mScreen.mCalls.clear();
    mView->Draw(mGraphics.get());
    std::vector<std::string> anOrder;
    // Only the event bar and the pet effect are kept; the bar appears on both sides of the effect.
    for (const Drawn& aDrawn : Blits())
        if (aDrawn.mName == "Image/EventBar" || aDrawn.mName == "Image/food_dog")
            anOrder.push_back(aDrawn.mName);
    EXPECT_EQ(anOrder, (std::vector<std::string>{"Image/EventBar", "Image/food_dog", "Image/EventBar"}));
    mView->mPetFXList.clear();
}

TEST_F(StageViewDrawingTest, WishBubblesShowTheSupplyOrPetAndFadeUnderThePanel)
{
    struct Row
    {
        const char* mCase;
        int mType, mState, mSupply, mKind, mBreed, mBubbleY;
        const char* mBubble; // null: nothing
        const char* mIcon;
    };
    // Supply 3 shows Item_0035 and 6 Item_0038; the wanted breed is 1-based, so kind 2, breed 2
    // shows the species picture of kind 2, index 1 (Item_0143). Walking customers and type 2 show
    // no wish.
    const Row aRows[] = {
        {"supply", 0, 0, 3, 0, 0, 100, "Artwork/gamming/think_custom1", "Image/Item_0035"},
        {"pet kind 2 breed 2", 1, 0, 0, 2, 2, 100, "Artwork/gamming/think_custom2", "Image/Item_0143"},
        {"pet kind 4 breed 3", 1, 0, 0, 4, 3, 39, "Artwork/gamming/think_custom2", "Image/Item_0147"},
        {"supply, faded", 0, 0, 6, 0, 0, 39, "Artwork/gamming/think_custom1", "Image/Item_0038"},
        {"walking", 0, 1, 3, 0, 0, 100, nullptr, nullptr},
        {"special", 2, 0, 3, 2, 2, 100, nullptr, nullptr},
    };
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(aRow.mCase);
        mStage->mSpawner.ClearCustomers();
        NPC& c = AddCustomer(aRow.mType, 1, aRow.mState);
        c.mWantedSupply = aRow.mSupply;
        c.mWantedPetKind = aRow.mKind;
        c.mWantedBreed = aRow.mBreed;
        c.mBubbleX = 300;
        c.mBubbleY = aRow.mBubbleY;
        c.mIconX = 320;
        c.mIconY = aRow.mBubbleY + 5;
        // Colour and tint are set to other values first, so the checks below show that
        // DrawCustomerRequests resets them.
        mGraphics->SetColor(Ovra::Color(1, 2, 3));
        mGraphics->SetTintImages(false);
        mScreen.mCalls.clear();
        mView->DrawCustomerRequests(mGraphics.get());
        // Tinting is off and the colour white afterwards, whatever was drawn.
        EXPECT_FALSE(mGraphics->GetTintImages());
        EXPECT_EQ(mGraphics->GetColor(), Ovra::Color(255, 255, 255, 255));
        if (aRow.mBubble == nullptr)
        {
            EXPECT_TRUE(mScreen.mCalls.empty());
            continue;
        }
        // The bubble is drawn 10 below mBubbleY and the icon 10 below mIconY.
        EXPECT_EQ(Blits(), (std::vector<Drawn>{{aRow.mBubble, 300, aRow.mBubbleY + 10, -1},
                                               {aRow.mIcon, 320, aRow.mBubbleY + 15, -1}}));
        // With the bubble above y 40 both pictures are drawn at alpha 175, else in plain white.
        const Ovra::Color aTint =
            aRow.mBubbleY < 40 ? Ovra::Color(255, 255, 255, 175) : Ovra::Color(255, 255, 255);
        for (const ImageCall& aCall : mScreen.mCalls)
            EXPECT_EQ(aCall.mColor, aTint);
    }
}

// --- Top panel ---

TEST_F(StageViewDrawingTest, TheDialTurnsWithTheDayAndFreezesWhenItIsOver)
{
    // Named pictures for the two dial halves and the hand, so their calls can be picked out.
    mView->mPanelImage2 = Picture("half", 33, 66);
    mView->mPanelImage3 = Picture("moving", 33, 66);
    mView->mClockImage = Picture("hand", 40, 40);
    struct Dial
    {
        const char* mOp;
        std::string mName;
        int mX, mY;
        double mRot; // rotated draws only
    };
    struct Row
    {
        int mTick, mDays; // the day lasts mDays x 100 ticks
        std::vector<Dial> mDial;
        double mHand;
    };
    // The hand turns by -2π × tick / (days × 100): 250 of 1000 gives -π/2, and the moving half is
    // drawn rotated by the hand's angle minus π. From half the day on, the mirrored half comes
    // before the moving one; at the end, or with a day of length 0, the hand stops at -2π and the
    // moving half is drawn rotated by 0 and then mirrored.
    const Row aRows[] = {
        {0,
         10,
         {{"Blt", "half", 43, 15, 0},
          {"BltRotated", "moving", 10, 16, -PI},
          {"BltMirror", "half", 10, 15, 0}},
         0},
        {250,
         10,
         {{"Blt", "half", 43, 15, 0},
          {"BltRotated", "moving", 10, 16, -0.5 * PI - PI},
          {"BltMirror", "half", 10, 15, 0}},
         -0.5 * PI},
        {500,
         10,
         {{"Blt", "half", 43, 15, 0},
          {"BltMirror", "half", 10, 15, 0},
          {"BltRotated", "moving", 9, 15, -2 * PI},
          {"Blt", "moving", 10, 15, 0}},
         -PI},
        {1000,
         10,
         {{"Blt", "half", 43, 15, 0},
          {"BltMirror", "half", 10, 15, 0},
          {"BltRotated", "moving", 10, 16, 0},
          {"BltMirror", "moving", 10, 16, 0}},
         -2 * PI},
        {0,
         0,
         {{"Blt", "half", 43, 15, 0},
          {"BltMirror", "half", 10, 15, 0},
          {"BltRotated", "moving", 10, 16, 0},
          {"BltMirror", "moving", 10, 16, 0}},
         -2 * PI},
    };
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(::testing::Message() << "t " << aRow.mTick << " L " << aRow.mDays * 100);
        mMission.TotalTimeInDay = aRow.mDays;
        mStage->mDayTick = aRow.mTick;
        mScreen.mCalls.clear();
        mView->DrawHud(mGraphics.get());
        std::vector<ImageCall> aDial;
        const ImageCall* aHand = nullptr;
        for (const ImageCall& aCall : mScreen.mCalls)
        {
            const std::string aName = NameOf(aCall.mSrcImage);
            if (aName == "half" || aName == "moving")
                aDial.push_back(aCall);
            if (aName == "hand")
                aHand = &aCall;
        }
        // Dial calls are compared in order: op, picture, position and, for rotated ones, angle.
        ASSERT_EQ(aDial.size(), aRow.mDial.size());
        for (size_t i = 0; i < aDial.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(aDial[i].mOp, aRow.mDial[i].mOp);
            EXPECT_EQ(NameOf(aDial[i].mSrcImage), aRow.mDial[i].mName);
            EXPECT_EQ(static_cast<int>(aDial[i].mX), aRow.mDial[i].mX);
            EXPECT_EQ(static_cast<int>(aDial[i].mY), aRow.mDial[i].mY);
            if (aDial[i].mOp == "BltRotated")
            {
                // The angle is checked to be finite, which covers the day of length 0.
                EXPECT_TRUE(std::isfinite(aDial[i].mRot));
                EXPECT_NEAR(aDial[i].mRot, aRow.mDial[i].mRot, 1e-9);
            }
        }
        ASSERT_NE(aHand, nullptr);
        EXPECT_EQ(aHand->mOp, "BltRotated");
        // The hand is drawn rotated at (17, 20).
        EXPECT_EQ(static_cast<int>(aHand->mX), 17);
        EXPECT_EQ(static_cast<int>(aHand->mY), 20);
        EXPECT_NEAR(aHand->mRot, aRow.mHand, 1e-9);
    }
}

TEST_F(StageViewDrawingTest, TheWarningBlinksInTheSecondHalfOfEachSecond)
{
    // A day of 10000 ticks, so every tick checked below lies inside it.
    mMission.TotalTimeInDay = 100;
    Ovra::Image* aWarning = App(Ovra::IMG_BG_T3);
    struct Row
    {
        int mWarning, mTick;
        bool mShown;
    };
    // With the warning given, the picture shows on ticks 51 to 99 of each 100: 51 and 1151 show
    // it, 50, 100 and 1150 do not; without the warning, 1175 shows nothing.
    const Row aRows[] = {{1, 50, false},   {1, 51, true},   {1, 99, true},   {1, 100, false},
                         {1, 1150, false}, {1, 1151, true}, {0, 1175, false}};
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(::testing::Message() << aRow.mWarning << " at " << aRow.mTick);
        mStage->mTimeWarningGiven = aRow.mWarning;
        mStage->mDayTick = aRow.mTick;
        mScreen.mCalls.clear();
        mView->DrawHud(mGraphics.get());
        const std::vector<ImageCall> aCalls = CallsOfImage(aWarning);
        EXPECT_EQ(aCalls.size(), aRow.mShown ? 1u : 0u);
        if (!aCalls.empty())
        {
            // Drawn at x 32.
            EXPECT_EQ(aCalls[0].mX, 32);
        }
    }
}

TEST_F(StageViewDrawingTest, MoneyBarMarkersStarSpeciesAndDays)
{
    SizedImage* aBar = static_cast<SizedImage*>(App(Ovra::IMG_BG_B));
    aBar->mWidth = 262;
    aBar->mHeight = 20;
    mMission.TotalTimeInDay = 100;
    mMission.NumberOfDay = 7;
    // Day 3 of a seven-day mission, for the counter checked at the end.
    mStage->mDay = 3;
    struct Row
    {
        int mMoney, mPass, mBonus;
        int mBarColumns; // -1 the whole bar, 0 none
        int mPassX;
    };
    // The 262-wide bar starts at x 255 and fills money × 262 / bonus columns: 500 gives 65 and
    // 1999 gives 261. Money at or above the bonus line draws it whole, even 0 against 0; money
    // that gives no column draws none. The pass marker sits at 255 + 1000 × 262 / 2000 = 386, or
    // at 255 when the bonus line is 0.
    const Row aRows[] = {
        {0, 1000, 2000, 0, 386},     {500, 1000, 2000, 65, 386},  {1999, 1000, 2000, 261, 386},
        {2000, 1000, 2000, -1, 386}, {5000, 1000, 2000, -1, 386}, {-300, 1000, 2000, 0, 386},
        {0, 0, 0, -1, 255},          {-1, 100, 0, 0, 255},        {10, 100, -5, -1, 255},
    };
    for (const Row& aRow : aRows)
    {
        SCOPED_TRACE(::testing::Message() << aRow.mMoney << " " << aRow.mPass << " " << aRow.mBonus);
        mStage->mMoney = aRow.mMoney;
        mMission.PassLine = aRow.mPass;
        mMission.BonusLine = aRow.mBonus;
        mScreen.mCalls.clear();
        mView->DrawHud(mGraphics.get());
        const std::vector<ImageCall> aBarCalls = CallsOfImage(aBar);
        if (aRow.mBarColumns == 0)
            EXPECT_TRUE(aBarCalls.empty());
        else
        {
            ASSERT_EQ(aBarCalls.size(), 1u);
            EXPECT_EQ(aBarCalls[0].mX, 255);
            // A partial bar draws only its first columns.
            EXPECT_EQ(aBarCalls[0].mSrcRect.mWidth, aRow.mBarColumns < 0 ? 262 : aRow.mBarColumns);
        }
        const std::vector<ImageCall> aPass = CallsOfImage(App(Ovra::IMG_BG_S1));
        ASSERT_EQ(aPass.size(), 1u);
        EXPECT_EQ(aPass[0].mX, aRow.mPassX);
        EXPECT_EQ(aPass[0].mY, 5);
        const std::vector<ImageCall> aBonus = CallsOfImage(App(Ovra::IMG_BG_S3));
        ASSERT_EQ(aBonus.size(), 1u);
        // The bonus marker sits at the bar's end, 255 + 262 = 517.
        EXPECT_EQ(aBonus[0].mX, 517);
    }

    // The star: once a day, when the money first reaches the pass line.
    const Ovra::Image* aStar = mView->mAnimTemplates[7].mImage;
    auto Stars = [&]()
    {
        std::vector<std::pair<int, int>> aStars;
        for (const DCapAnim* anAnim : mView->mTopAnims.mAnims)
            if (anAnim->mImage == aStar)
                aStars.emplace_back(anAnim->mX, anAnim->mY);
        return aStars;
    };
    // Template 7 is the star; the top layer and the shown flag are reset so the sequence below
    // starts fresh.
    mView->ClearTopLayer();
    mView->mBarStarShown = 0;
    mMission.PassLine = 1000;
    mMission.BonusLine = 2000;
    // Money below the pass line, reaching it, staying above, dropping to 200 and rising again.
    for (int aMoney : {999, 1000, 1500, 200, 1200})
    {
        mStage->mMoney = aMoney;
        mView->DrawHud(mGraphics.get());
        // The expected count is 0 only before any star was added, and 1 from the moment money
        // first reaches 1000, with no second star afterward.
        EXPECT_EQ(Stars().size(), aMoney < 1000 && Stars().empty() ? 0u : 1u) << aMoney;
    }
    EXPECT_EQ(Stars(), (std::vector<std::pair<int, int>>{{381, 50}}));
    EXPECT_EQ(mView->mBarStarShown, 1);

    // Species on offer and the day counter.
    mStage->mSpeciesChoices[0].mSpecies = 6;
    // Choice 6 maps to kind 6 / 4 + 1 = 2, breed 6 % 4 = 2 (Item_0142) and 15 to kind 4, breed 3
    // (Item_0148); -1 shows nothing. They are drawn 45 apart from x 660.
    mStage->mSpeciesChoices[1].mSpecies = 15;
    mStage->mSpeciesChoices[2].mSpecies = -1;
    mScreen.mCalls.clear();
    mView->DrawHud(mGraphics.get());
    std::vector<Drawn> aSpecies;
    for (const Drawn& aDrawn : Blits())
        if (aDrawn.mName.rfind("Image/Item_01", 0) == 0)
            aSpecies.push_back(aDrawn);
    EXPECT_EQ(aSpecies,
              (std::vector<Drawn>{{"Image/Item_0142", 660, 12, -1}, {"Image/Item_0148", 705, 12, -1}}));
    // Day 3 of 7 is drawn as the digits 3 and 7 at x 149 and 174, y 20, each 34 × 0.6 = 20 high.
    std::vector<std::pair<int, int>> aDigits; // digit, x
    for (const ImageCall& aCall : mScreen.mCalls)
        if (DigitOf(aCall.mSrcImage) >= 0)
        {
            aDigits.emplace_back(DigitOf(aCall.mSrcImage), aCall.mRect.mX);
            EXPECT_EQ(aCall.mRect.mY, 20);
            EXPECT_EQ(aCall.mRect.mHeight, static_cast<int>(34 * 0.6f));
        }
    EXPECT_EQ(aDigits, (std::vector<std::pair<int, int>>{{3, 149}, {7, 174}}));
}

TEST_F(StageViewDrawingTest, WaitBarsForCustomersCagesAndPets)
{
    // The full bar is 60 x 10, so the fills below count in columns of 60.
    SizedImage* aFull = static_cast<SizedImage*>(App(Ovra::IMG_WAITBAR_FULL));
    aFull->mWidth = 60;
    aFull->mHeight = 10;
    Ovra::Image* anEmpty = App(Ovra::IMG_WAITBAR_EMPTY);
    Ovra::Image* aFace = App(Ovra::IMG_WAITBAR_HAPPY);
    Ovra::Image* aHeart = App(Ovra::IMG_WAITBAR_HEART);

    struct CustomerBar
    {
        int mLeft, mTop, mPatience, mMax, mState, mNext;
        int mFill; // -1 no bar at all, 0 no fill
        bool mFaded;
    };
    // The fill is patience × 60 / max: 100 of 100 gives 60, 50 gives 30, 1 of 3 gives 20; no
    // patience or a max of 0 draws no fill, and state 8 or a customer walking out draws nothing.
    // The bar at (150, 30) is drawn at alpha 170, those at (250, 30) and (150, 45) plain.
    const CustomerBar aCustomers[] = {
        {150, 30, 100, 100, 0, 0, 60, true}, {250, 30, 50, 100, 0, 0, 30, false},
        {150, 45, 1, 3, 0, 0, 20, false},    {100, 100, 0, 100, 0, 0, 0, false},
        {100, 100, 5, 0, 0, 0, 0, false},    {100, 100, 5, 10, 8, 0, -1, false},
        {100, 100, 5, 10, 1, 4, -1, false},
    };
    for (const CustomerBar& aRow : aCustomers)
    {
        SCOPED_TRACE(::testing::Message()
                     << aRow.mLeft << "," << aRow.mTop << " " << aRow.mPatience << "/" << aRow.mMax);
        mStage->mSpawner.ClearCustomers();
        NPC& c = AddCustomer(0, 1, aRow.mState);
        c.mLeft = aRow.mLeft;
        c.mTop = aRow.mTop;
        c.mPatience = aRow.mPatience;
        c.mMaxPatience = aRow.mMax;
        c.mNextState = aRow.mNext;
        mScreen.mCalls.clear();
        mView->DrawWaitBars(mGraphics.get());
        if (aRow.mFill < 0)
        {
            EXPECT_TRUE(mScreen.mCalls.empty());
            continue;
        }
        // Empty bar at left + 45, fill at + 52 and face at + 30, in that order.
        std::vector<Drawn> anExpected = {{NameOf(anEmpty), aRow.mLeft + 45, aRow.mTop, -1}};
        if (aRow.mFill > 0)
            anExpected.push_back({NameOf(aFull), aRow.mLeft + 52, aRow.mTop, aRow.mFill == 60 ? -1 : 0});
        anExpected.push_back({NameOf(aFace), aRow.mLeft + 30, aRow.mTop, -1});
        EXPECT_EQ(Blits(), anExpected);
        for (const ImageCall& aCall : mScreen.mCalls)
        {
            // Every picture of the bar shares one colour.
            EXPECT_EQ(aCall.mColor,
                      aRow.mFaded ? Ovra::Color(255, 255, 255, 170) : Ovra::Color(255, 255, 255));
            if (aCall.mSrcImage == aFull)
            {
                EXPECT_EQ(aCall.mSrcRect.mWidth, aRow.mFill);
            }
        }
        // Tinting is off again once the bars are drawn.
        EXPECT_FALSE(mGraphics->GetTintImages());
    }
    mStage->mSpawner.ClearCustomers();

    // Cages holding pets: the share of time left; out of range shows the whole bar.
    Pet aHeld;
    struct SlotRow
    {
        float mPercent;
        int mFill;
    };
    // The fill is percent × 60 / 100 columns: 50 gives 30, and 1 gives 0, so no fill is drawn; 0,
    // -5 and 101 lie outside the range and show the whole bar.
    const SlotRow aSlots[] = {{50, 30}, {100, 60}, {0, 60}, {-5, 60}, {101, 60}, {1, 0}};
    for (const SlotRow& aRow : aSlots)
    {
        SCOPED_TRACE(aRow.mPercent);
        // Only the middle slot holds a pet; the other two are emptied.
        PetHoldSlot& aSlot = mStage->mHoldSlots[1];
        aSlot.mCell = 33;
        // aHeld is default-built; the slot only points to it.
        aSlot.mPets = {&aHeld};
        aSlot.mPercentLeft = aRow.mPercent;
        mStage->mHoldSlots[0].mPets.clear();
        mStage->mHoldSlots[2].mPets.clear();
        mScreen.mCalls.clear();
        mView->DrawWaitBars(mGraphics.get());
        int x = 0;
        int y = 0;
        mStage->GetCellPosition(33, &x, &y);
        // The bar sits 60 below the cell's position, the empty part at + 12 and the fill at + 19,
        // with no face.
        std::vector<Drawn> anExpected = {{NameOf(anEmpty), x + 12, y + 60, -1}};
        if (aRow.mFill > 0)
            anExpected.push_back({NameOf(aFull), x + 19, y + 60, aRow.mFill == 60 ? -1 : 0});
        EXPECT_EQ(Blits(), anExpected);
        for (const ImageCall& aCall : CallsOfImage(aFull))
            EXPECT_EQ(aCall.mSrcRect.mWidth, aRow.mFill);
    }
    mStage->mHoldSlots[1].mPets.clear();

    // Pets on beds: happiness; a leaving or caged pet has none.
    struct PetRow
    {
        int mHappiness, mState;
        bool mOnBed;
        int mFill; // -1 nothing drawn
    };
    // Happiness 1000 fills 60 and 500 fills 30; 0 and 1200 show the whole bar. State 16 or a pet
    // off its bed draws nothing.
    const PetRow aPets[] = {{1000, 0, true, 60}, {500, 3, true, 30}, {0, 0, true, 60},
                            {1200, 0, true, 60}, {10, 16, true, -1}, {500, 0, false, -1}};
    for (const PetRow& aRow : aPets)
    {
        SCOPED_TRACE(::testing::Message() << aRow.mHappiness << " state " << aRow.mState);
        mStage->mPetList.DeleteAll();
        Pet* aPet = AddPet(1, 1, 10);
        aPet->mHappiness = aRow.mHappiness;
        aPet->mState = aRow.mState;
        aPet->mOnBed = aRow.mOnBed;
        mScreen.mCalls.clear();
        mView->DrawWaitBars(mGraphics.get());
        if (aRow.mFill < 0)
        {
            EXPECT_TRUE(mScreen.mCalls.empty());
            continue;
        }
        // Drawn 20 above the pet's top of 260: empty bar at its left of 360, fill at 367 and heart
        // at 350.
        EXPECT_EQ(Blits(), (std::vector<Drawn>{{NameOf(anEmpty), 360, 240, -1},
                                               {NameOf(aFull), 367, 240, aRow.mFill == 60 ? -1 : 0},
                                               {NameOf(aHeart), 350, 240, -1}}));
        for (const ImageCall& aCall : CallsOfImage(aFull))
            EXPECT_EQ(aCall.mSrcRect.mWidth, aRow.mFill);
    }
    mStage->mPetList.DeleteAll();
}

// --- Effect lists ---

TEST_F(StageViewDrawingTest, EffectRecordsDrawTheirKindsCel)
{
    // The pictures of kinds 0 to 9, in order.
    const char* aFXNames[10] = {"Image/fx/FX_PetType",      "Image/fx/FX_PetKind_Dog",
                                "Image/fx/FX_PetKind_Wild", "Image/fx/FX_PetKind_Fish",
                                "Image/fx/FX_PetKind_Bird", "Image/cha/char_0011_fx",
                                "Artwork/fx/FX_EarnMoney",  "Image/fx/FX_EventClick",
                                "Image/cha/char_0009_fx",   "Artwork/tutor/tut_click_a"};
    std::vector<Drawn> anExpected;
    // Twelve records, kinds -1 to 10, are in the list at once; -1 and 10 draw nothing.
    for (int aKind = -1; aKind <= 10; ++aKind)
    {
        FX anFX;
        anFX.mKind = aKind;
        anFX.mFrame = 1;
        // Each record's x is 100 + kind, so a blit shows which record drew it.
        anFX.mLeft = 100 + aKind;
        anFX.mTop = 50;
        mView->mFXList.push_back(anFX);
        if (aKind >= 0 && aKind < 10)
            anExpected.push_back({aFXNames[aKind], 100 + aKind, 50, 1});
    }
    mScreen.mCalls.clear();
    mView->DrawFX(mGraphics.get());
    EXPECT_EQ(Blits(), anExpected);

    // Turned by whole degrees about the cel's centre.
    mView->mFXList.clear();
    FX aTurned;
    aTurned.mKind = 6;
    aTurned.mFrame = 2;
    aTurned.mLeft = 300;
    aTurned.mTop = 200;
    // mFlag turns the cel by mValue degrees: 90 becomes π/2 radians about the centre of the 40 x
    // 30 cel, (20, 15); frame 2 starts the source at x 80.
    aTurned.mFlag = true;
    aTurned.mValue = 90;
    mView->mFXList.push_back(aTurned);
    mScreen.mCalls.clear();
    mView->DrawFX(mGraphics.get());
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    const ImageCall& aCall = mScreen.mCalls[0];
    EXPECT_EQ(aCall.mOp, "BltRotated");
    EXPECT_EQ(NameOf(aCall.mSrcImage), "Artwork/fx/FX_EarnMoney");
    EXPECT_EQ(aCall.mSrcRect, Ovra::TRectangle<int>(80, 0, 40, 30));
    EXPECT_NEAR(aCall.mRot, PI / 2, 1e-9);
    EXPECT_FLOAT_EQ(aCall.mRotCenterX, 20);
    EXPECT_FLOAT_EQ(aCall.mRotCenterY, 15);
    mView->mFXList.clear();

    // Car kind 0 draws char_0029 and 1 char_0012; kind 2 draws nothing. Records are drawn in list
    // order, so the one at x 0 comes before the one at x 10.
    for (int aKind : {2, 0, 1})
    {
        CarFX aCar;
        aCar.mKind = aKind;
        aCar.mFrame = 3;
        aCar.mLeft = 10 * aKind;
        aCar.mTop = 400;
        mView->mCarFXList.push_back(aCar);
    }
    mScreen.mCalls.clear();
    mView->DrawCarFX(mGraphics.get());
    EXPECT_EQ(Blits(),
              (std::vector<Drawn>{{"Image/cha/char_0029", 0, 400, 3}, {"Image/cha/char_0012", 10, 400, 3}}));
    mView->mCarFXList.clear();
}

TEST_F(StageViewDrawingTest, PetEffectsMirrorOnlyTheKindsThatMayTurn)
{
    const char* aNames[21] = {"Image/food_dog",       "Image/food_wild",     "Image/food_fish",
                              "Image/food_bird",      "Image/toy_dog",       "Image/toy_wild",
                              "Image/toy_fish",       "Image/toy_bird",      "Image/shower",
                              "Image/medication",     "Image/toilet_dog",    "Image/toilet_fish",
                              "Image/toilet_bird",    "Image/toilet_snake",  "Image/toilet_climb",
                              "Image/toilet_torties", "Image/toilet_fish#2", "Image/outlook_dog",
                              "Image/outlook_wild",   "Image/outlook_fish",  "Image/outlook_bird"};
    // Kinds -1 to 21, each plain and mirrored, each followed by a kind 0 record at x 10.
    for (int aKind = -1; aKind <= 21; ++aKind)
    {
        for (int aValue : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "kind " << aKind << " mirrored " << aValue);
            mView->mPetFXList.clear();
            PetFX aPetFX;
            aPetFX.mKind = aKind;
            aPetFX.mValue = aValue;
            aPetFX.mFrame = 1;
            aPetFX.mLeft = 200;
            aPetFX.mTop = 100;
            mView->mPetFXList.push_back(aPetFX);
            // A later record still draws.
            PetFX aLater = aPetFX;
            aLater.mKind = 0;
            aLater.mValue = 0;
            aLater.mLeft = 10;
            mView->mPetFXList.push_back(aLater);
            mScreen.mCalls.clear();
            mView->DrawPetFX(mGraphics.get());
            // Plain, kinds 0 to 20 are all drawn; mirrored, only 0 to 7 and 17 to 20 are; kinds
            // outside 0 to 20 never are.
            const bool aDrawn = aKind >= 0 && aKind <= 20 && (aValue == 0 || aKind <= 7 || aKind >= 17);
            std::vector<Drawn> anExpected;
            if (aDrawn)
                anExpected.push_back({aNames[aKind], 200, 100, 1});
            // The later kind 0 record is drawn whatever happened to the first.
            anExpected.push_back({"Image/food_dog", 10, 100, 1});
            EXPECT_EQ(Blits(), anExpected);
            if (aDrawn)
            {
                // A mirrored record is drawn with BltMirror.
                EXPECT_EQ(mScreen.mCalls[0].mOp, aValue ? "BltMirror" : "Blt");
            }
        }
    }
    mView->mPetFXList.clear();
}
} // namespace
} // namespace ovratest
