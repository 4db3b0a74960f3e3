/*
 * Owns and runs copies of template sprite strips. AddAnim allocates a copy at a position.
 * UpdateAndDraw advances each unfinished copy by the elapsed milliseconds, picks its frame from
 * its place in the cycle and draws it, then deletes the finished copies that ask for removal.
 * RemoveAnim and Clear delete copies on request, and the destructor calls Clear.
 */
#include "brisklet/views/DCapAnimManager.h"

#include "brisklet/views/DCapAnim.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/graphics/Image.h"

#include <cstdint>

DCapAnimManager::~DCapAnimManager()
{
    Clear();
}

DCapAnim* DCapAnimManager::AddAnim(DCapAnim* theTemplate, int x, int y)
{
    // The copy gets a fresh frame, cycle and elapsed count, so it starts from the first frame
    // whatever state the template is in.
    auto* anAnim = new DCapAnim(theTemplate->mImage, theTemplate->mCelWidth, theTemplate->mCelHeight,
                                theTemplate->mDuration, theTemplate->mLoops, theTemplate->mRemoveWhenDone);
    anAnim->mX = x;
    anAnim->mY = y;
    mAnims.push_back(anAnim);
    return anAnim;
}

void DCapAnimManager::UpdateAndDraw(Ovra::Graphics* g, int theElapsed)
{
    for (DCapAnim* anAnim : mAnims)
    {
        if (!anAnim->IsFinished())
        {
            anAnim->mElapsed += theElapsed;
            // The remainder is dropped: a cycle never ends in the middle of a call.
            if (anAnim->mElapsed >= anAnim->mDuration)
            {
                ++anAnim->mCycles;
                anAnim->mElapsed = 0;
            }
            // The frame is the share of the cycle already run times the frame count. With an image
            // 800 wide, cels 100 wide and a 500 ms duration, 260 ms gives frame 4.
            const int aFrames = anAnim->mImage->GetWidth() / anAnim->mCelWidth;
            // Widening to 64 bits keeps elapsed × frames from overflowing int before the division.
            anAnim->mFrame = static_cast<int>(int64_t{anAnim->mElapsed} * aFrames / anAnim->mDuration);
            DrawAnim(g, anAnim);
        }
        if (!anAnim->mRemoveWhenDone)
            DrawAnim(g, anAnim);
    }

    // The index only moves on when nothing was erased, so the element that slides into slot i is
    // checked too.
    for (size_t i = 0; i < mAnims.size();)
    {
        DCapAnim* anAnim = mAnims[i];
        if (anAnim->IsFinished() && anAnim->mRemoveWhenDone)
        {
            mAnims.erase(mAnims.begin() + static_cast<std::ptrdiff_t>(i));
            delete anAnim;
        }
        else
        {
            ++i;
        }
    }
}

void DCapAnimManager::DrawAnim(Ovra::Graphics* g, DCapAnim* theAnim)
{
    if (!theAnim->CanPlay())
        return;
    if (theAnim->mUseTransform)
    {
        const Ovra::TRectangle<int> aSrc(theAnim->mFrame * theAnim->mCelWidth, 0, theAnim->mCelWidth,
                                         theAnim->mCelHeight);
        g->DrawImageMatrix(theAnim->mImage, theAnim->mTransform, aSrc, static_cast<float>(theAnim->mX),
                           static_cast<float>(theAnim->mY));
        return;
    }
    // Without a transform the cel is drawn with its top-left corner half a cel up and left of (mX,
    // mY).
    g->DrawImageCel(theAnim->mImage, static_cast<int>(theAnim->mX - theAnim->mCelWidth * 0.5),
                    static_cast<int>(theAnim->mY - theAnim->mCelHeight * 0.5), theAnim->mFrame);
}

void DCapAnimManager::RemoveAnim(DCapAnim* theAnim)
{
    bool aFound = false;
    // Every copy of the pointer is erased from the list, but it is deleted once.
    for (size_t i = 0; i < mAnims.size();)
    {
        if (mAnims[i] == theAnim)
        {
            mAnims.erase(mAnims.begin() + static_cast<std::ptrdiff_t>(i));
            aFound = true;
        }
        else
        {
            ++i;
        }
    }
    if (aFound)
        delete theAnim;
}

void DCapAnimManager::Clear()
{
    for (DCapAnim* anAnim : mAnims)
        delete anAnim;
    mAnims.clear();
}
