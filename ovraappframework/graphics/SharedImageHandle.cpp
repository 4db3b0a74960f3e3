/*
 * Keeps a handle's hold on a cache entry counted, and deletes the unshared image it may own when
 * it lets go. Construction and copying add one to the entry's count. Release, called by the
 * destructor and by Assign, deletes an owned image and subtracts one, raising the owner's sweep
 * request at 0. Every assignment but self-assignment goes through Assign.
 */
#include "ovraappframework/graphics/SharedImageHandle.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/foundation/Assert.h"
#include "ovraappframework/graphics/SharedImage.h"

namespace Ovra
{
SharedImageHandle::SharedImageHandle() : mSharedImage(nullptr), mUnsharedImage(nullptr), mOwnsUnshared(false)
{
}

SharedImageHandle::SharedImageHandle(SharedImage* theSharedImage)
    : mSharedImage(theSharedImage), mUnsharedImage(nullptr), mOwnsUnshared(false)
{
    if (mSharedImage != nullptr)
        mSharedImage->mRefCount.fetch_add(1);
}

// Ownership is not copied, so only the original deletes the unshared image, and the copy's pointer
// to it dangles once that happens.
SharedImageHandle::SharedImageHandle(const SharedImageHandle& theHandle)
    : mSharedImage(theHandle.mSharedImage), mUnsharedImage(theHandle.mUnsharedImage), mOwnsUnshared(false)
{
    if (mSharedImage != nullptr)
        mSharedImage->mRefCount.fetch_add(1);
}

SharedImageHandle::~SharedImageHandle()
{
    Release();
}

void SharedImageHandle::Release()
{
    if (mOwnsUnshared && mUnsharedImage != nullptr)
        delete mUnsharedImage;
    mUnsharedImage = nullptr;
    mOwnsUnshared = false;

    if (mSharedImage != nullptr)
    {
        // Read before letting go: once the count is 0 a sweep may free the entry.
        std::atomic<bool>* aSweepRequest = mSharedImage->mSweepRequest;
        // fetch_sub returns the count before subtracting, so only the last holder sees 1: with two
        // handles, the first release sees 2 and the second raises the request.
        if (mSharedImage->mRefCount.fetch_sub(1) == 1 && aSweepRequest != nullptr)
            aSweepRequest->store(true);
        mSharedImage = nullptr;
    }
}

void SharedImageHandle::Assign(SharedImage* theSharedImage, MemoryImage* theImage)
{
    // The new reference is taken first, so an entry assigned again never drops to 0.
    if (theSharedImage != nullptr)
        theSharedImage->mRefCount.fetch_add(1);
    // The image this handle owns, assigned again, stays owned instead of being deleted
    // under its new reference.
    bool aKeepOwned = mOwnsUnshared && theImage != nullptr && theImage == mUnsharedImage;
    if (aKeepOwned)
        mUnsharedImage = nullptr;
    // Drops the old entry only after the new one was counted: reassigning an entry held once takes
    // its count from 1 to 2 and back to 1, never raising a sweep.
    Release();
    mSharedImage = theSharedImage;
    mUnsharedImage = theImage;
    mOwnsUnshared = aKeepOwned;
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& theHandle)
{
    if (&theHandle != this)
        Assign(theHandle.mSharedImage, theHandle.mUnsharedImage);
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImage* theSharedImage)
{
    OVRA_ASSERT(theSharedImage != nullptr);
    Assign(theSharedImage, nullptr);
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(MemoryImage* theImage)
{
    // Drops the entry; the image is owned afterwards only if it is the one this handle already
    // owned.
    Assign(nullptr, theImage);
    return *this;
}

MemoryImage* SharedImageHandle::GetImage() const
{
    // An unshared image hides any entry the handle also holds, as after copying a handle that has
    // both.
    if (mUnsharedImage != nullptr)
        return mUnsharedImage;
    return GetDDImage();
}

DDImage* SharedImageHandle::GetDDImage() const
{
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}
} // namespace Ovra
