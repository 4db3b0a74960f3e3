// Pets on beds and in cages, their messes, need bubbles, growth effects and the beds' menus.
#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "brisklet/views/StageViewTables.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

namespace ViewManagement
{
namespace
{
constexpr int GROWTH_TEMPLATE = 0;
constexpr int SOLD_TEMPLATE = 1;
constexpr int GROWTH_SOUND = 4;
constexpr int GROWN_SOUND = 23;
constexpr int GROWTH_EFFECT_RISE = 8;
constexpr int SOLD_EFFECT_RISE = 10;
constexpr int MESS_MIRRORED_X = 48;
constexpr int MESS_Y = 43;
constexpr int TALL_CAGE = 2;
constexpr int CAGE_SHIFT = 13;
constexpr int TALL_CAGE_SECOND_SHIFT = 11;

bool Mirrored(const Pet& thePet)
{
    // Side 1 means the pet is drawn mirrored.
    return thePet.mSide == 1;
}

int ActionOf(const Pet& thePet)
{
    switch (thePet.mState)
    {
    case PET_IDLE:
        // Idle pets use their animation mode minus one as the action, and eating and playing pass
        // their state value. Every other state uses action 0.
        return thePet.mAnimMode - 1;
    case PET_EATING:
        return PET_EATING;
    case PET_PLAYING:
        return PET_PLAYING;
    default:
        return 0;
    }
}

// A bed menu's button answers a square centred on its point, so its picture is centred there too.
void DrawCentred(Ovra::Graphics* g, Ovra::Image* theImage, int theX, int theY)
{
    if (theImage != nullptr)
        g->DrawImage(theImage, theX - theImage->mWidth / 2, theY - theImage->mHeight / 2);
}
} // namespace

Ovra::Image* StageView::GetSpeciesImage(int theKind, int theBreedIndex) const
{
    // Accepts kinds 1 to 4 and breed indexes 0 to 3 only. Anything else gives null, which callers
    // skip.
    if (theKind < 1 || theKind > 4 || theBreedIndex < 0 || theBreedIndex > 3)
        return nullptr;
    return AppImage(SPECIES_IMAGES[theKind - 1][theBreedIndex]);
}

void StageView::DrawPets(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    PetList* aPets = mStage->GetPetList();
    for (int i = 0; i < aPets->Count(); ++i)
    {
        Pet* aPet = aPets->GetPet(i);
        if (aPet == nullptr)
            continue;
        // Pets on a bed animate by growth, and others show a still species picture.
        if (aPet->mOnBed)
        {
            // Only the range the pet is in: a pet passing two thresholds shows one effect.
            for (const GrowthRange& aRange : GROWTH_RANGES)
            {
                // A range is taken only if growth lies within it and the pet has not yet had that
                // stage's effect, so each stage fires once.
                if (aPet->mGrowth < aRange.mFrom || aPet->mGrowth > aRange.mTo ||
                    aPet->mGrowthStage == aRange.mStage)
                    continue;
                const int x = aPet->mCenterX;
                const int y = aPet->mCenterY;
                // Stage 3 plays the grown sound and adds a second effect, whose handle is stored
                // on the pet in mGrownAnim.
                if (aRange.mStage == 3)
                {
                    mApp->PlaySample(GROWN_SOUND);
                    mTopAnims.AddAnim(&mAnimTemplates[GROWTH_TEMPLATE], x, y - GROWTH_EFFECT_RISE);
                    aPet->mGrownAnim =
                        mTopAnims.AddAnim(&mAnimTemplates[SOLD_TEMPLATE], x, y - SOLD_EFFECT_RISE);
                }
                else
                {
                    mTopAnims.AddAnim(&mAnimTemplates[GROWTH_TEMPLATE], x, y - GROWTH_EFFECT_RISE);
                    mApp->PlaySample(GROWTH_SOUND);
                }
                // Recording the stage and breaking out prevent a repeat on later frames.
                aPet->mGrowthStage = aRange.mStage;
                break;
            }
            DrawPetSprite(g, aPet, aPet->mGrowth);
        }
        else
        {
            // Breed is one-based here and is converted to the zero-based index.
            Ovra::Image* anImage = GetSpeciesImage(aPet->mKind, aPet->mBreed - 1);
            int aShift = 0;
            bool aShown = anImage != nullptr;
            if (aPet->mKind == 1)
            {
                // The last cage on the pet's cell; none counts as a small cage.
                int aType = 0;
                // When several cages share the pet's cell, the last one's type wins.
                PetStorageList* aCages = mStage->GetPetStorageList();
                for (int c = 0; c < aCages->Count(); ++c)
                    if (aCages->GetStorage(c).mCell == aPet->mCell)
                        aType = aCages->GetStorage(c).mType;
                // Types 0 and 1 shift the picture 13 px down. A tall cage shifts it 13 px for spot
                // 0 and 11 px for spot 1, and any other type or spot hides the pet.
                if (aType == 0 || aType == 1)
                    aShift = CAGE_SHIFT;
                else if (aType == TALL_CAGE && aPet->mCageSpot == 0)
                    aShift = CAGE_SHIFT;
                else if (aType == TALL_CAGE && aPet->mCageSpot == 1)
                    aShift = TALL_CAGE_SECOND_SHIFT;
                else
                    aShown = false;
            }
            if (aShown)
                g->DrawImage(anImage, aPet->mCenterX - anImage->mWidth / 2,
                             aPet->mCenterY - anImage->mHeight / 2 + aShift);
        }
        // A pet waiting for clean-up shows the mess beside it, moved 48 px right when mirrored.
        if (aPet->mState == PET_CLEAN_UP)
            g->DrawImage(AppImage(Ovra::IMG_ITEM_0081), aPet->mLeft + (Mirrored(*aPet) ? MESS_MIRRORED_X : 0),
                         aPet->mTop + MESS_Y);
    }
}

void StageView::DrawPetSprite(Ovra::Graphics* g, Pet* thePet, int theGrowth)
{
    // Size is 0 below growth 50, 1 from 50 to 99 and 2 from 100, so growth 75 gives size 1.
    const int aSize = theGrowth < 100 ? theGrowth / 50 : 2;
    char aName[100];
    Ovra::GameApp::BuildPetImageName(aName, thePet->mKind, thePet->mBreed, ActionOf(*thePet), aSize);
    // The loading procedure holds every strip there is: a miss falls back at once, never loads.
    Ovra::Image* anImage = mApp->mImageCache.FindByPath(aName);
    if (anImage == nullptr)
    {
        // Falls back to action 0 at the same size when no strip is found for the action.
        Ovra::GameApp::BuildPetImageName(aName, thePet->mKind, thePet->mBreed, 0, aSize);
        anImage = mApp->mImageCache.FindByPath(aName);
    }
    if (anImage == nullptr)
    {
        // With no strip at all nothing is drawn and the frame restarts.
        thePet->mFrame = 0;
        return;
    }
    // Wraps the frame once it passes the strip's end: a 60 px pet on a 240 px strip has cels 0 to
    // 3, and frame 4 resets to 0.
    if (thePet->mWidth * thePet->mFrame >= anImage->mWidth)
        thePet->mFrame = 0;
    if (Mirrored(*thePet))
        g->DrawImageMirrored(anImage, thePet->mLeft, thePet->mTop, anImage->GetCelRect(thePet->mFrame), true);
    else
        g->DrawImageCel(anImage, thePet->mLeft, thePet->mTop, thePet->mFrame);
}

void StageView::DrawPetNeedBubbles(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    PetList* aPets = mStage->GetPetList();
    for (int i = 0; i < aPets->Count(); ++i)
    {
        const Pet* aPet = aPets->GetPet(i);
        // Only pets on a bed in one of the need states get a bubble.
        if (aPet == nullptr || !aPet->mOnBed || aPet->mState < FIRST_PET_NEED ||
            aPet->mState > LAST_PET_NEED)
            continue;
        // The bubble's picture points the other way: a mirrored pet shows it plainly.
        g->DrawImageMirrored(AppImage(Ovra::IMG_THINK_PET), aPet->mBubbleX, aPet->mBubbleY, !Mirrored(*aPet));
        // The need's offset from FIRST_PET_NEED picks its supply, and supplies are one-based into
        // SUPPLY_ICONS.
        const int aSupply = NEED_SUPPLIES[aPet->mState - FIRST_PET_NEED];
        g->DrawImage(AppImage(SUPPLY_ICONS[aSupply - 1]), aPet->mBubbleIconX, aPet->mBubbleIconY);
    }
}

void StageView::DrawBedMenus(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    BedList* aBeds = mStage->GetBedList();
    for (int i = 0; i < aBeds->Count(); ++i)
    {
        const Bed* aBed = aBeds->GetBed(i);
        if (aBed == nullptr)
            continue;
        if (aBed->mMenuState == MENU_SPECIES)
        {
            for (const SelectSpeciesButton& aButton : aBed->mSpeciesButtons)
            {
                // Buttons outside indexes 0 to 3 have no menu picture and are skipped.
                if (aButton.mIndex < 0 || aButton.mIndex > 3)
                    continue;
                Ovra::Image* anImage = AppImage(SPECIES_MENU_IMAGES[aButton.mIndex]);
                if (aButton.mDisabled)
                {
                    // A disabled species is tinted grey, and colour and tint are put back
                    // afterwards for the other buttons.
                    g->SetColor(Ovra::Color(102, 102, 102));
                    g->SetTintImages(true);
                    DrawCentred(g, anImage, aButton.mX, aButton.mY);
                    g->SetTintImages(false);
                    g->SetColor(Ovra::Color(255, 255, 255));
                }
                else
                    DrawCentred(g, anImage, aButton.mX, aButton.mY);
            }
        }
        else if (aBed->mMenuState >= MENU_ANIMAL && aBed->mMenuState <= MENU_LAST_ANIMAL)
        {
            // Each animal menu state stands for one species button, counted from MENU_ANIMAL. A
            // state past the bed's buttons draws nothing.
            const size_t aSpecies = static_cast<size_t>(aBed->mMenuState - MENU_ANIMAL);
            if (aSpecies >= aBed->mSpeciesButtons.size())
                continue;
            // BUTTON_KIND turns the button's position into the species kind for GetSpeciesImage.
            // Disabled animals are left out.
            const int aKind = BUTTON_KIND[aSpecies];
            for (const SelectAnimalButton& anAnimal : aBed->mSpeciesButtons[aSpecies].mAnimalButtons)
                if (!anAnimal.mDisabled)
                    DrawCentred(g, GetSpeciesImage(aKind, anAnimal.mBreedIndex), anAnimal.mX, anAnimal.mY);
        }
    }
}
} // namespace ViewManagement
