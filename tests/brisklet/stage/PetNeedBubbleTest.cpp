// A needy pet's bubble on the shop floor of the real game over the full-size sample data, where
// the keeper, the customers and the counter are as large as the game draws them: whatever
// stands beside the bed, the bubble shows the supply the pet asks for.
#include "tests/e2e/FramedGame.h"

#include "brisklet/shell/TitleScreen.h"
#include "brisklet/stage/Bed.h"
#include "brisklet/stage/Pet.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/widgets/HyperlinkWidget.h"

using namespace ovratest;

namespace
{
struct BubbleCase
{
    const char* mName;
    int mCountry;
    int mBed;        // index in the stage's bed list
    int mNeed;       // the pet's need state, 3..8
    int mBesideType; // a customer of this type taking the pet away beside it; -1 none
};

class PetNeedBubbleTest : public GameDriverTest
{
};

// Of theIcon's opaque pixels, the share the screen shows at (x, y).
double IconShown(FramedGame& theGame, Ovra::Image* theIcon, int x, int y)
{
    auto* anIcon = dynamic_cast<Ovra::DDImage*>(theIcon);
    if (anIcon == nullptr)
        return 0.0;
    int anOpaque = 0;
    int aShown = 0;
    for (int iy = 0; iy < anIcon->GetHeight(); ++iy)
        for (int ix = 0; ix < anIcon->GetWidth(); ++ix)
        {
            if ((anIcon->GetBits()[iy * anIcon->GetWidth() + ix] >> 24) != 0xFF)
                continue;
            ++anOpaque;
            aShown += theGame.Shows(x + ix, y + iy, theIcon, ix, iy);
        }
    return anOpaque > 0 ? static_cast<double>(aShown) / anOpaque : 0.0;
}

TEST_F(PetNeedBubbleTest, TheSupplyShowsOverTheKeeperTheCounterAndACustomerBesideThePet)
{
    MakePlayer("abc");
    const BubbleCase CASES[] = {
        // The keeper's place at the day's start is right of England's third bed.
        {"England's third bed by the keeper", 0, 2, PET_NEED_TOILET, -1},
        // The counter reaches over the right of Finland's fourth bed.
        {"Finland's fourth bed by the counter", 5, 3, PET_NEED_MEDICINE, -1},
        {"a customer beside the pet to take it", 0, 0, PET_NEED_FOOD, CUSTOMER_TARGET_BAR},
        {"the other such customer", 0, 1, PET_NEED_CARE, CUSTOMER_THREE_TARGETS},
    };
    for (const BubbleCase& c : CASES)
    {
        SCOPED_TRACE(c.mName);
        auto aGame = std::make_unique<FramedGame>();
        int aStep = 0;
        int aFrames = -1;
        Pet* aPet = nullptr;
        std::vector<double> aShown;
        aGame->mScript = [&](StartedGame& g)
        {
            if (aStep == 0)
            {
                g.ClickTitleLink();
                aStep = 1;
                return;
            }
            if (aStep != 1 || g.mBoard == nullptr)
                return;
            aStep = 2;
            g.mUser->mMissionNumber = 0;
            StageManagement::Stage* aStage = g.PutStageInPlay(c.mCountry, 1, 6);
            ASSERT_GT(aStage->mBedList.Count(), c.mBed);
            // As the bed's animal menu places a pet.
            Bed* aBed = aStage->mBedList.GetBed(c.mBed);
            aPet = aStage->mPetList.AddPet(aBed->mCell, aBed->mFacing, 1, 0, aBed->mX, aBed->mY, Pet::WIDTH,
                                           Pet::HEIGHT, 0, 34);
            aBed->mOccupied = true;
            aBed->mPet = aPet;
            aBed->mMenuState = MENU_PET;
            aPet->mState = c.mNeed;
            aStage->mSpawner.mCustomers.clear();
            if (c.mBesideType >= 0)
            {
                NPC aCustomer;
                aCustomer.mType = c.mBesideType;
                aCustomer.mState = CUSTOMER_ACTING;
                aCustomer.mChosenPetCell = aBed->mCell;
                aCustomer.PlaceAround(aBed->mX, aBed->mY);
                aStage->mSpawner.mCustomers.push_back(aCustomer);
            }
            // The scene holds still: no update moves the keeper, the pet or the customer.
            aStage->mDayOver = 1;
            aFrames = 0;
        };
        aGame->mOnFrame = [&](FramedGame& g)
        {
            if (aFrames < 0 || ++aFrames < 3)
                return;
            const int aSupply = ViewManagement::NEED_SUPPLIES[aPet->mState - FIRST_PET_NEED];
            aShown.push_back(IconShown(g, g.mImages[ViewManagement::SUPPLY_ICONS[aSupply - 1]],
                                       aPet->mBubbleIconX, aPet->mBubbleIconY));
            if (aShown.size() == 3)
                g.Quit();
        };
        aGame->Init();
        aGame->Start();
        EXPECT_EQ(aGame->mImageMisses, std::vector<std::string>{});
        ASSERT_EQ(aShown.size(), 3u);
        for (double aShare : aShown)
            EXPECT_EQ(aShare, 1.0);
    }
}
} // namespace
