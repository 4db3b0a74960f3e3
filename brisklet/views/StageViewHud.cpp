// The top panel (day dial, warning, species on offer, money bar, day counter) and the small bars
// over customers, cages and pets.
#include "brisklet/shell/GameApp.h"
#include "brisklet/stage/StageModel.h"
#include "brisklet/views/StageView.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <numbers>

namespace ViewManagement
{
namespace
{
constexpr int BAR_X = 255;
constexpr double BAR_WIDTH = 262.0;
constexpr int STAR_TEMPLATE = 7;

// theImage cut to its first theWidth columns; nothing for no width.
void DrawCut(Ovra::Graphics* g, Ovra::Image* theImage, int x, int y, int theWidth)
{
    // A null image or a width of zero or less draws nothing.
    if (theImage == nullptr || theWidth <= 0)
        return;
    // The source rectangle keeps the full height, so only the columns past theWidth are cut away.
    g->DrawImage(theImage, x, y, Ovra::TRectangle<int>(0, 0, theWidth, theImage->mHeight));
}

int WidthOf(const Ovra::Image* theImage)
{
    return theImage ? theImage->mWidth : 0;
}
} // namespace

void StageView::DrawHud(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    const int t = mStage->GetDayTick();
    const int L = mStage->GetDayLength();

    // A day without length is over: its dial needs no angle.
    if (L <= 0 || t >= L)
    {
        // The finished dial is drawn with no rotation.
        g->DrawImage(mPanelImage2, 43, 15);
        g->DrawImageMirrored(mPanelImage2, 10, 15, true);
        g->DrawImageRotated(mPanelImage3, 10, 16, 0.0);
        g->DrawImageMirrored(mPanelImage3, 10, 16, true);
    }
    else
    {
        // The angle runs from -π at the start of the day to -3π at its end, and is -2π at half the
        // day.
        const double anAngle = static_cast<double>(t) / L * -TWO_PI - std::numbers::pi;
        // In the first half the rotated piece is drawn between the two panel halves, so the
        // mirrored half covers it. In the second half it goes over both, and a mirrored copy is
        // added.
        if (t < L * 0.5)
        {
            g->DrawImage(mPanelImage2, 43, 15);
            g->DrawImageRotated(mPanelImage3, 10, 16, anAngle);
            g->DrawImageMirrored(mPanelImage2, 10, 15, true);
        }
        else
        {
            g->DrawImage(mPanelImage2, 43, 15);
            g->DrawImageMirrored(mPanelImage2, 10, 15, true);
            g->DrawImageRotated(mPanelImage3, 9, 15, anAngle);
            g->DrawImageMirrored(mPanelImage3, 10, 15, false);
        }
    }
    // The warning blinks: it shows when the tick's last two digits are 51 to 99 and is hidden
    // otherwise.
    if (mStage->mTimeWarningGiven && t % 100 > 50)
        g->DrawImage(AppImage(Ovra::IMG_BG_T3), 32, 37);
    // The hand makes one full turn backwards over the day and rests at -2π once the day is over.
    const double aHand = L > 0 && t < L ? static_cast<double>(t) / L * -TWO_PI : -TWO_PI;
    g->DrawImageRotated(mClockImage, 17, 20, aHand);
    g->DrawImage(AppImage(Ovra::IMG_BG_UI), 0, 0);

    for (int i = 0; i < 3; ++i)
    {
        // A choice code packs kind and breed: code 6 gives kind 2, breed 2. Negative codes draw
        // nothing.
        const int aCode = mStage->GetSpeciesChoice(i)->mSpecies;
        if (aCode >= 0)
            g->DrawImage(GetSpeciesImage(aCode / 4 + 1, aCode % 4), 660 + 45 * i, 12);
    }

    // Without a bonus line nothing divides: the bar is full or empty and the marker at its start.
    const int m = mStage->GetMoney();
    const int P = mStage->GetPassLine();
    const int B = mStage->GetBonusLine();
    Ovra::Image* aBar = AppImage(Ovra::IMG_BG_B);
    // When B is zero or less and money is below it, no bar is drawn.
    if (m >= B)
        g->DrawImage(aBar, BAR_X, 0);
    else if (B > 0)
        DrawCut(g, aBar, BAR_X, 0, static_cast<int>(static_cast<double>(m) / B * WidthOf(aBar)));
    // The pass marker sits at the same fraction of 262 px: a pass line of 500 out of 1000 puts it
    // 131 px in, at x 386. The end marker is always at x 517.
    const int aPassX = B > 0 ? static_cast<int>(static_cast<double>(P) / B * BAR_WIDTH) : 0;
    g->DrawImage(AppImage(Ovra::IMG_BG_S1), aPassX + BAR_X, 5);
    g->DrawImage(AppImage(Ovra::IMG_BG_S3), BAR_X + static_cast<int>(BAR_WIDTH), 5);
    // mBarStarShown limits the star to one appearance, when money first reaches the pass line.
    if (mBarStarShown == 0 && m >= P)
    {
        mTopAnims.AddAnim(&mAnimTemplates[STAR_TEMPLATE], aPassX + 250, 50);
        mBarStarShown = 1;
    }

    DrawNumber(g, mStage->mDay, 135, 20, 0.6f);
    DrawNumber(g, mStage->mMission ? mStage->mMission->NumberOfDay : 0, 160, 20, 0.6f);
}

void StageView::DrawWaitBars(Ovra::Graphics* g)
{
    if (mStage == nullptr)
        return;
    Ovra::Image* anEmpty = AppImage(Ovra::IMG_WAITBAR_EMPTY);
    Ovra::Image* aFull = AppImage(Ovra::IMG_WAITBAR_FULL);
    const int aFullWidth = WidthOf(aFull);

    NPCSpawner* aSpawner = mStage->GetNPCSpawner();
    for (int i = 0; i < aSpawner->CustomerCount(); ++i)
    {
        const NPC& c = aSpawner->GetCustomer(i);
        // Leaving and acting customers get no bar.
        if (c.mNextState == CUSTOMER_LEAVING || c.mState == CUSTOMER_ACTING)
            continue;
        // Faded under the top panel.
        if (c.mLeft < 200 && c.mTop < 45)
        {
            g->SetTintImages(true);
            g->SetColor(Ovra::Color(255, 255, 255, 170));
        }
        g->DrawImage(anEmpty, c.mLeft + 45, c.mTop);
        // Zero max patience leaves only the empty frame. For example, patience 30 of 60 on a 40 px
        // bar fills 20 columns.
        if (c.mMaxPatience > 0)
            DrawCut(g, aFull, c.mLeft + 52, c.mTop,
                    static_cast<int>(static_cast<double>(c.mPatience) / c.mMaxPatience * aFullWidth));
        g->DrawImage(AppImage(Ovra::IMG_WAITBAR_HAPPY), c.mLeft + 30, c.mTop);
        // Colour and tint are reset after every customer, faded or not.
        g->SetColor(Ovra::Color(255, 255, 255, 255));
        g->SetTintImages(false);
    }

    for (const PetHoldSlot& aSlot : mStage->mHoldSlots)
    {
        if (aSlot.mPets.empty())
            continue;
        int x = 0;
        int y = 0;
        mStage->GetCellPosition(aSlot.mCell, &x, &y);
        x += 12;
        y += 60;
        g->DrawImage(anEmpty, x, y);
        // Percentages from 1 to 100 cut the bar, and any other value, zero included, draws it
        // whole.
        if (aSlot.mPercentLeft > 0 && aSlot.mPercentLeft <= 100)
            DrawCut(g, aFull, x + 7, y, static_cast<int>(aSlot.mPercentLeft / 100.0 * aFullWidth));
        else
            g->DrawImage(aFull, x + 7, y);
    }

    PetList* aPets = mStage->GetPetList();
    for (int i = 0; i < aPets->Count(); ++i)
    {
        const Pet* aPet = aPets->GetPet(i);
        // Only pets on a bed that are not leaving get a bar. Happiness is scaled out of 1000, so
        // 500 fills half the bar.
        if (aPet == nullptr || !aPet->mOnBed || aPet->mState == PET_LEAVING)
            continue;
        const int x = aPet->mLeft;
        const int y = aPet->mTop - 20;
        g->DrawImage(anEmpty, x, y);
        if (aPet->mHappiness > 0 && aPet->mHappiness <= 1000)
            DrawCut(g, aFull, x + 7, y, static_cast<int>(aPet->mHappiness / 1000.0 * aFullWidth));
        else
            g->DrawImage(aFull, x + 7, y);
        g->DrawImage(AppImage(Ovra::IMG_WAITBAR_HEART), x - 10, y);
    }
}
} // namespace ViewManagement
