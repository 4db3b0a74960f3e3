// A fixed shop-floor scene drawn by the real game on the sample data, on a 16-bit R5G6B5 and a
// 32-bit X8R8G8B8 screen, against checked-in crops of the top panel and of the floor with the
// keeper, pets, customers and bubbles. The shelf's stock texts stay outside the crops: glyphs
// depend on the machine's fonts. OVRA_UPDATE_GOLDEN=1 writes the crops.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/media/ImageLib.h"
#include "ovraappframework/swtri/SWTri.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <cstdlib>

using namespace ovratest;

namespace
{
struct Crop
{
    const char* mName;
    int mX, mY, mWidth, mHeight;
};
constexpr Crop CROPS[] = {{"panel", 0, 0, 800, 90}, {"floor", 0, 90, 500, 510}};

// Copies the crop's pixels into a fresh ImageLib::Image and returns whether the PNG write
// succeeded. The caller must pass a width and height whose product equals the number of pixels,
// because the image buffer is sized from the vector while the writer is given the dimensions.
bool WriteCrop(const std::string& thePath, const std::vector<uint32_t>& thePixels, int theWidth,
               int theHeight)
{
    ImageLib::Image anImage;
    anImage.mWidth = theWidth;
    anImage.mHeight = theHeight;
    anImage.mBits = new uint32_t[thePixels.size()];
    std::copy(thePixels.begin(), thePixels.end(), anImage.mBits);
    return ImageLib::WritePNGImage(thePath, &anImage);
}

// Builds one customer at frame 1 with the given type, look and state, positioned by PlaceAround
// from the point (x, y); callers set any state-specific fields on the returned copy.
NPC Customer(int theType, int theLook, int theState, int x, int y)
{
    NPC aCustomer;
    aCustomer.mType = theType;
    aCustomer.mLook = theLook;
    aCustomer.mState = theState;
    aCustomer.mFrame = 1;
    aCustomer.PlaceAround(x, y);
    return aCustomer;
}

// The scene, set through the model on England's first mission; the simulation stays frozen.
void SetScene(StageManagement::Stage* theStage)
{
    // The view takes the effect records and the grid supplies bed and storage cell centres.
    // Everything below writes model fields directly, so only the drawing reads them.
    ViewManagement::StageView* aView = theStage->GetCountryView();
    const FloorGrid* aGrid = theStage->GetFloorGrid();
    auto Centre = [&](int theCell)
    { return std::make_pair(aGrid->mCells[theCell].mCenterX, aGrid->mCells[theCell].mCenterY); };

    Keeper* k = theStage->mKeeper;
    k->mState = Keeper::STATE_WALKING;
    k->mFacing = 3;
    k->mHand1 = 2;
    k->mHand2 = 7;
    k->mFrame = 2;
    k->mX = 300;
    k->mY = 420;
    // The keeper's box is derived from its centre: with a width of 80, mLeft is 300 - 40 = 260,
    // and mTop is lifted a further 40 above half the height.
    k->mLeft = k->mX - k->mWidth / 2;
    k->mTop = k->mY - k->mHeight / 2 - 40;
    // No target cell and no queued targets, so the walking pose leads nowhere.
    k->mTargetCell = -1;
    k->mTargets.clear();

    // Pets on the first beds, by growth and need, one with a mess; a caged pet.
    const int aPets[][6] = {
        {1, 1, 40, 4, 0, 2}, {2, 2, 70, 0, 1, 1}, {3, 3, 100, 9, 0, 0}, {4, 4, 20, 10, 1, 3}};
    // At most four beds are filled, and fewer when the mission has fewer beds; row i of aPets goes
    // to bed i.
    for (int i = 0; i < 4 && i < theStage->mBedList.Count(); ++i)
    {
        const int aCell = theStage->mBedList.GetBed(i)->mCell;
        auto [x, y] = Centre(aCell);
        // Columns of a row: 0 and 1 go to AddPet (the second less one), 2 is growth, 3 is state, 4
        // is AddPet's second argument and 5 is the frame.
        Pet* aPet =
            theStage->mPetList.AddPet(aCell, aPets[i][4], aPets[i][0], aPets[i][1] - 1, x, y, 80, 75, 0, 34);
        aPet->mGrowth = aPets[i][2];
        // Growth stages from the rows: 40 gives 1, 70 gives 2, 100 gives 3 and 20 gives 0
        // (thresholds 34, 66, 100).
        aPet->mGrowthStage = aPet->mGrowth >= 100 ? 3 : aPet->mGrowth >= 66 ? 2 : aPet->mGrowth >= 34 ? 1 : 0;
        aPet->mState = aPets[i][3];
        aPet->mFrame = aPets[i][5];
        // Happiness 250, 500, 750 and 1000 for the four beds.
        aPet->mHappiness = 250 * (i + 1);
    }
    // The caged pet only exists when the mission has a storage cell; mOnBed false marks it as not
    // on a bed.
    if (theStage->mPetStorageList.Count() > 0)
    {
        const int aCell = theStage->mPetStorageList.GetStorage(0).mCell;
        auto [x, y] = Centre(aCell);
        Pet* aCaged = theStage->mPetList.AddPet(aCell, 0, 1, 2, x, y, 80, 75, 0, 34);
        aCaged->mOnBed = false;
    }

    // Customers of mixed types and states.
    std::vector<NPC>& aCustomers = theStage->mSpawner.mCustomers;
    // Cleared first so the floor shows exactly these five customers.
    aCustomers.clear();
    aCustomers.push_back(Customer(0, 1, 0, 120, 300));
    aCustomers.back().mWantedSupply = 3;
    aCustomers.back().mPatience = 12000;
    aCustomers.push_back(Customer(1, 21, 0, 220, 330));
    aCustomers.back().mWantedPetKind = 2;
    aCustomers.back().mWantedBreed = 2;
    // State 5 customers carry the bar, target and needle positions or the click counts they draw
    // with; the last customer, in state 6, carries a wheel angle.
    aCustomers.push_back(Customer(2, 1, 5, 400, 300));
    aCustomers.back().mBarLeft = 330;
    aCustomers.back().mBarTop = 200;
    aCustomers.back().mTargets = {20, 70};
    aCustomers.back().mNeedleLeft = 370;
    aCustomers.back().mNeedleTop = 200;
    aCustomers.push_back(Customer(4, 1, 5, 100, 480));
    aCustomers.back().mBarLeft = 40;
    aCustomers.back().mBarTop = 380;
    aCustomers.back().mClicks = 7;
    aCustomers.back().mClicksNeeded = 20;
    aCustomers.push_back(Customer(5, 9, 6, 420, 520));
    aCustomers.back().mWheelAngle = 0.7;

    // One record in each effect list.
    aView->AddFX(60, 60, 200, 160, 100, 8, 6, true, true, 30, 1);
    aView->AddCarFX(100, 100, 50, 560, 900, 0, 0, 200);
    aView->AddPetFX(nullptr, 60, 60, 260, 250, 100, 6, 4, 1, true);

    // The mission's draw of species follows the wall clock: fixed here.
    theStage->mSpeciesChoices[0].mSpecies = 6;
    theStage->mSpeciesChoices[1].mSpecies = 9;
    theStage->mSpeciesChoices[2].mSpecies = -1;
    // A third of the way into the day, with money at half the pass line.
    theStage->mDayTick = theStage->GetDayLength() / 3;
    theStage->mMoney = theStage->GetPassLine() / 2;
    theStage->mDayOver = 1;
}

// Fixture whose MakePlayer saves player "abc" through a throwaway game that quits after its first
// script call, so the tested game starts with a saved player.
class ShopFloorGoldenTest : public GameDriverTest
{
protected:
    void MakePlayer(const std::string& theName)
    {
        auto aGame = std::make_unique<StartedGame>();
        aGame->mScript = [&](StartedGame& theGame)
        {
            theGame.mUser->mName = theName;
            theGame.mPlayerNames[0] = theName;
            theGame.mCurPlayer = 0;
            EXPECT_TRUE(theGame.SaveUser(0));
            EXPECT_TRUE(theGame.SavePlayerList());
            theGame.Quit();
        };
        aGame->Init();
        aGame->Start();
    }

    void TearDown() override
    {
        // Undoes ForceDesktopFormat, so a later test gets the unforced desktop format even if this
        // one stopped on a failed assertion.
        platform::ClearForcedDesktopFormat();
        GameDriverTest::TearDown();
    }
};

TEST_F(ShopFloorGoldenTest, AFixedSceneMatchesItsCropsInBothScreenFormats)
{
    SWTri_AddAllDrawTriFuncs();
    MakePlayer("abc");
    struct Format
    {
        const char* mName;
        platform::DesktopFormat mFormat;
        DWORD mBits;
    };
    // Each format runs a whole game of its own, from the title screen to the capture, and checks
    // both crops.
    for (const Format& aFormat : {Format{"r5g6b5", platform::DesktopFormat::R5G6B5, 16},
                                  Format{"x8r8g8b8", platform::DesktopFormat::X8R8G8B8, 32}})
    {
        SCOPED_TRACE(aFormat.mName);
        // Windowed, so the screen takes the desktop's format.
        platform::ForceDesktopFormat(aFormat.mFormat);
        // ScreenMode 0 (windowed) is written under the game's registry key before Init, so the new
        // game starts windowed in the forced format.
        HKEY aKey = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\OvraAppFramework\\Brisklet", 0,
                                  nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &aKey, nullptr),
                  ERROR_SUCCESS);
        const DWORD aWindowed = 0;
        RegSetValueExA(aKey, "ScreenMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&aWindowed),
                       sizeof(aWindowed));
        RegCloseKey(aKey);
        auto aGame = std::make_unique<FramedGame>();
        // aFramesAfterScene stays -1 until the scene is set, which keeps the frame hook idle
        // before then.
        int aStep = 0;
        int aFramesAfterScene = -1;
        DWORD aScreenBits = 0;
        std::vector<uint32_t> aScreen;
        aGame->mScript = [&](StartedGame& g)
        {
            // First script call clicks through the title; later calls wait for the Board, then set
            // the scene once and start counting frames.
            if (aStep == 0)
            {
                g.ClickTitleLink();
                aStep = 1;
                return;
            }
            if (aStep == 1 && g.mBoard != nullptr)
            {
                g.mUser->mMissionNumber = 0;
                SetScene(g.PutStageInPlay(0, 1, 6));
                aFramesAfterScene = 0;
                aStep = 2;
            }
        };
        aGame->mOnFrame = [&](FramedGame& g)
        {
            // The layers' animations run on the frame count: the third frame is always the same.
            if (aFramesAfterScene < 0 || ++aFramesAfterScene != 3)
                return;
            Ovra::DDImage* aScreenImage = g.mDDInterface->GetScreenImage();
            DDSURFACEDESC aDesc = {};
            aDesc.dwSize = sizeof(aDesc);
            // The depth comes from the draw surface; if GetSurfaceDesc fails it stays 0 and the
            // depth check below fails.
            if (g.mDDInterface->mDrawSurface->GetSurfaceDesc(&aDesc) == DD_OK)
                aScreenBits = aDesc.ddpfPixelFormat.dwRGBBitCount;
            const uint32_t* aBits = aScreenImage->GetBits();
            // The screen image is read as 32-bit values in both formats: 800 * 600 of them, row by
            // row.
            aScreen.assign(aBits, aBits + 800 * 600);
            g.Quit();
        };
        aGame->Init();
        aGame->Start();
        EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
        ASSERT_EQ(aScreen.size(), 800u * 600u);
        EXPECT_EQ(aScreenBits, aFormat.mBits);

        for (const Crop& aCrop : CROPS)
        {
            SCOPED_TRACE(aCrop.mName);
            std::vector<uint32_t> aPixels;
            // Alpha is forced to 0xFF on both sides of the comparison, so only the colour channels
            // decide a match.
            for (int y = aCrop.mY; y < aCrop.mY + aCrop.mHeight; ++y)
                for (int x = aCrop.mX; x < aCrop.mX + aCrop.mWidth; ++x)
                    aPixels.push_back(aScreen[y * 800 + x] | 0xFF000000u);
            const std::string aFile = std::string("shop-") + aCrop.mName + "-" + aFormat.mName + ".png";
            const std::string aGolden = std::string(OVRA_TEST_FIXTURES) + "/views/" + aFile;
            // With OVRA_UPDATE_GOLDEN set, the crop is written and then compared like any other,
            // against the file just written.
            if (std::getenv("OVRA_UPDATE_GOLDEN") != nullptr)
            {
                ASSERT_TRUE(WriteCrop(aGolden, aPixels, aCrop.mWidth, aCrop.mHeight));
            }
            std::unique_ptr<ImageLib::Image> anExpected(ImageLib::GetPNGImage(aGolden));
            ASSERT_NE(anExpected, nullptr) << aGolden << " (OVRA_UPDATE_GOLDEN=1 writes it)";
            ASSERT_EQ(anExpected->mWidth, aCrop.mWidth);
            ASSERT_EQ(anExpected->mHeight, aCrop.mHeight);
            // Only the first differing pixel is reported. Index 801 in the floor crop maps to (0 +
            // 801 % 500, 90 + 801 / 500) = (301, 91).
            for (int i = 0; i < aCrop.mWidth * aCrop.mHeight; ++i)
            {
                if ((anExpected->mBits[i] | 0xFF000000u) == aPixels[i])
                    continue;
                const std::string aGot = ::testing::TempDir() + "got-" + aFile;
                const std::string aWanted = ::testing::TempDir() + "expected-" + aFile;
                // Both the captured crop and the expected one are written to the temporary
                // directory for side-by-side inspection.
                WriteCrop(aGot, aPixels, aCrop.mWidth, aCrop.mHeight);
                WriteCrop(aWanted,
                          std::vector<uint32_t>(anExpected->mBits,
                                                anExpected->mBits + aCrop.mWidth * aCrop.mHeight),
                          aCrop.mWidth, aCrop.mHeight);
                ADD_FAILURE() << "first difference at (" << aCrop.mX + i % aCrop.mWidth << ", "
                              << aCrop.mY + i / aCrop.mWidth << "): got " << std::hex << aPixels[i]
                              << ", expected " << anExpected->mBits[i] << "; written: " << aGot << " and "
                              << aWanted;
                break;
            }
        }
    }
}
} // namespace
