// The images the application holds: the set of every software image and its walks, image
// files loaded into display images, copies, and the shared-image cache with its sweep.
// The display's lock guards the set and the cache; while no display exists only the main
// thread runs, and no lock is taken.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/D3DInterface.h"
#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/graphics/Font.h"
#include "ovraappframework/graphics/Graphics.h"
#include "ovraappframework/media/ImageLib.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>

namespace Ovra
{
namespace
{
// Holds the display's critical section for as long as it lives, or holds nothing when no display
// exists, so every method below can take the same guard whether or not the display is up yet.
class DisplayLock
{
public:
    // With a null display no lock is taken, and the caller depends on only the main thread running
    // at that point.
    explicit DisplayLock(DDInterface* theDisplay)
    {
        if (theDisplay != nullptr)
            mLock.emplace(theDisplay->mCritSect);
    }

private:
    // Left empty for a null display; once set, AutoCrit lets the section go when the DisplayLock
    // goes out of scope.
    std::optional<AutoCrit> mLock;
};
} // namespace

void OvraAppBase::AddMemoryImage(MemoryImage* theImage)
{
    DisplayLock aLock(mDDInterface);
    // The set ignores a second insert of the same image, so adding an image twice leaves one
    // entry.
    mMemoryImageSet.insert(theImage);
}

void OvraAppBase::RemoveMemoryImage(MemoryImage* theImage)
{
    DisplayLock aLock(mDDInterface);
    mMemoryImageSet.erase(theImage);
    // Remove3DData runs after the image has left the set but before the lock is released, so no
    // walk that holds the lock can see the image between the two steps.
    Remove3DData(theImage);
}

// Returns false without touching the image when there is no display or no 3D interface; otherwise
// it returns what the 3D interface answers.
bool OvraAppBase::ReadBitsFromTextures(MemoryImage* theImage)
{
    return mDDInterface != nullptr && mDDInterface->mD3DInterface != nullptr &&
           mDDInterface->mD3DInterface->ReadBitsFromTextures(theImage);
}

// The walks hold the lock: the loading thread makes and destroys images meanwhile.
void OvraAppBase::DeleteNativeImageData()
{
    DisplayLock aLock(mDDInterface);
    for (MemoryImage* anImage : mMemoryImageSet)
        anImage->DeleteNativeBuffers();
}

void OvraAppBase::DeleteExtraImageData()
{
    DisplayLock aLock(mDDInterface);
    for (MemoryImage* anImage : mMemoryImageSet)
        anImage->DeleteDerivedBuffers();
}

void OvraAppBase::ReInitImages()
{
    DisplayLock aLock(mDDInterface);
    for (MemoryImage* anImage : mMemoryImageSet)
        anImage->Reinitialize();
}

// The three Build methods call the image's matching getter only to make it build its data, and
// they drop the result; the alpha run lengths are built without the display, the other two are
// given it.
void OvraAppBase::BuildPremultipliedAlphaData(MemoryImage* theImage)
{
    theImage->GetPremultipliedAlphaData(mDDInterface);
}

void OvraAppBase::BuildAlphaRunLengths(MemoryImage* theImage)
{
    theImage->GetAlphaRunLengths();
}

void OvraAppBase::BuildAdditiveRunLengths(MemoryImage* theImage)
{
    theImage->GetAdditiveRunLengths(mDDInterface);
}

// Decodes a file ahead of time and stores it by name for GetImage. Returns false when the name is
// already stored, when the decode fails, or when another thread stores the same name first.
bool OvraAppBase::PredecodeImage(const std::string& theFileName)
{
    PredecodedImage anEntry;
    // The alpha settings in force at decode time are kept with the entry, so GetImage can tell
    // whether they still hold.
    anEntry.mAlphaComposeColor = ImageLib::gAlphaComposeColor;
    anEntry.mAutoLoadAlpha = ImageLib::gAutoLoadAlpha;
    {
        std::lock_guard<std::mutex> aGuard(mPredecodedMutex);
        // This check only saves a wasted decode. The mutex is released during the slow decode, and
        // the emplace at the end decides any race.
        if (mPredecodedImages.count(theFileName) != 0)
            return false;
    }
    anEntry.mImage.reset(ImageLib::GetImage(theFileName, true));
    if (anEntry.mImage == nullptr)
        return false;
    std::lock_guard<std::mutex> aGuard(mPredecodedMutex);
    // When another thread won the race, emplace leaves the map as it is and returns false, and
    // this decode is dropped along with anEntry.
    return mPredecodedImages.emplace(theFileName, std::move(anEntry)).second;
}

size_t OvraAppBase::GetPredecodedImageCount()
{
    std::lock_guard<std::mutex> aGuard(mPredecodedMutex);
    return mPredecodedImages.size();
}

// Returns a new DDImage that the caller owns, or null when the file cannot be decoded. A stored
// decode is used at most once.
DDImage* OvraAppBase::GetImage(const std::string& theFileName, bool commitBits)
{
    std::shared_ptr<ImageLib::Image> anImageLibImage;
    {
        std::lock_guard<std::mutex> aGuard(mPredecodedMutex);
        auto anItr = mPredecodedImages.find(theFileName);
        if (anItr != mPredecodedImages.end())
        {
            // Decoded under other alpha settings, the picture would differ: left for the file.
            if (anItr->second.mAlphaComposeColor == ImageLib::gAlphaComposeColor &&
                anItr->second.mAutoLoadAlpha == ImageLib::gAutoLoadAlpha)
                anImageLibImage = std::move(anItr->second.mImage);
            // The entry is erased even when its settings do not match, so a stale decode is never
            // tried again.
            mPredecodedImages.erase(anItr);
        }
    }
    if (anImageLibImage == nullptr)
        anImageLibImage.reset(ImageLib::GetImage(theFileName, true));
    if (anImageLibImage == nullptr)
        return nullptr;

    DDImage* aDDImage = new DDImage(mDDInterface);
    aDDImage->mFilePath = theFileName;
    // The decoded pixels become the image's own, with no copy.
    const int aWidth = anImageLibImage->GetWidth();
    const int aHeight = anImageLibImage->GetHeight();
    aDDImage->TakeBits(anImageLibImage->TakeBits(), aWidth, aHeight, commitBits);
    return aDDImage;
}

// The key is the upper-cased file name and variant, so "a.png" and "A.PNG" share one entry. The
// first requester creates and loads the entry, and later requesters block until that load ends;
// isNew tells the caller which case it was.
SharedImageHandle OvraAppBase::GetSharedImage(const std::string& theFileName, const std::string& theVariant,
                                              bool* isNew)
{
    std::pair<std::string, std::string> aKey(StringToUpper(theFileName), StringToUpper(theVariant));

    SharedImageHandle aHandle;
    bool aCreated = false;
    {
        DisplayLock aLock(mDDInterface);
        // try_emplace default-constructs an entry only when the key is new; an existing entry is
        // left untouched.
        auto [anItr, anInserted] = mSharedImageMap.try_emplace(aKey);
        aCreated = anInserted;
        SharedImage* anEntry = &anItr->second;
        if (aCreated)
        {
            // The new entry is given the flag that CleanSharedImages clears and tests. It is
            // marked as loading before the display lock is released, so a second requester waits
            // for the image rather than finding none.
            anEntry->mSweepRequest = &mCleanSharedImages;
            anEntry->mLoading = true;
        }
        aHandle = anEntry;
    }

    if (isNew != nullptr)
        *isNew = aCreated;

    SharedImage* anEntry = aHandle.mSharedImage;
    if (aCreated)
    {
        // Whatever happens, waiting requesters are let go.
        struct LoadDone
        {
            OvraAppBase* mApp;
            SharedImage* mEntry;
            // Runs on every exit from the block, including an exception thrown during the load, so
            // no waiter blocks forever. mLoading is cleared under the load mutex, so a waiter
            // cannot miss the change between its test and its wait.
            ~LoadDone()
            {
                {
                    std::lock_guard<std::mutex> aGuard(mApp->mSharedImageLoadMutex);
                    mEntry->mLoading = false;
                }
                mApp->mSharedImageLoaded.notify_all();
            }
        } aLoadDone{this, anEntry};

        DDImage* anImage = nullptr;
        // A name that starts with '!' gets an empty DDImage, and no file is read.
        if (!theFileName.empty() && theFileName[0] == '!')
            anImage = new DDImage(mDDInterface);
        else
            anImage = GetImage(theFileName, false);
        // The image is stored under the mutex that waiters hold when they test mLoading, so a
        // woken waiter sees it.
        std::lock_guard<std::mutex> aGuard(mSharedImageLoadMutex);
        anEntry->mImage = anImage;
    }
    else
    {
        // Another requester may still be loading the image: it is there once it returns.
        std::unique_lock<std::mutex> aGuard(mSharedImageLoadMutex);
        // The predicate returns at once for an entry whose load has already finished, and it also
        // covers spurious wakeups.
        mSharedImageLoaded.wait(aGuard, [anEntry] { return !anEntry->mLoading; });
    }
    return aHandle;
}

// UpdateFrames calls this on each update; it does nothing unless something has raised the sweep
// flag since the last sweep.
void OvraAppBase::CleanSharedImages()
{
    // Cleared first: a count reaching 0 during the walk asks for the next sweep.
    if (!mCleanSharedImages.exchange(false))
        return;

    DisplayLock aLock(mDDInterface);
    // Deletes every entry whose count is 0, together with its image; any entry still counted
    // stays.
    for (auto anItr = mSharedImageMap.begin(); anItr != mSharedImageMap.end();)
    {
        // Under the lock no request can count an entry up from 0, so 0 stays 0.
        if (anItr->second.mRefCount.load() == 0)
        {
            delete anItr->second.mImage;
            anItr = mSharedImageMap.erase(anItr);
        }
        else
        {
            ++anItr;
        }
    }
}

// Returns a new DDImage the size of theRect that holds that area of theImage. A software source is
// copied pixel by pixel when the new image really has the requested size; anything else is drawn
// through Graphics.
DDImage* OvraAppBase::CopyImage(Image* theImage, const TRectangle<int>& theRect)
{
    DDImage* anImage = new DDImage(mDDInterface);
    anImage->Create(theRect.mWidth, theRect.mHeight);

    // Software pixels are copied as they are: drawn over the new image's transparent black,
    // the blend would keep only 255/256 of every channel.
    MemoryImage* aSource = dynamic_cast<MemoryImage*>(theImage);
    const uint32_t* aSrcBits = aSource != nullptr ? aSource->GetBits() : nullptr;
    bool aSized = anImage->GetWidth() == theRect.mWidth && anImage->GetHeight() == theRect.mHeight;
    uint32_t* aDestBits = aSrcBits != nullptr && aSized ? anImage->GetBits() : nullptr;
    if (aDestBits != nullptr)
    {
        // Only the part of the rectangle that lies inside the source is copied. For example, rect
        // (-2,0,4,1) over a 3-wide source gives part (0,0,2,1), which is written from destination
        // column 0-(-2)=2.
        TRectangle<int> aPart =
            theRect.Intersection(TRectangle<int>(0, 0, aSource->GetWidth(), aSource->GetHeight()));
        for (int y = aPart.mY; y < aPart.mY + aPart.mHeight; ++y)
        {
            const uint32_t* aRow = aSrcBits + static_cast<size_t>(y) * aSource->GetWidth() + aPart.mX;
            std::copy(aRow, aRow + aPart.mWidth,
                      aDestBits + static_cast<size_t>(y - theRect.mY) * theRect.mWidth +
                          (aPart.mX - theRect.mX));
        }
        // The bits were written directly and not through Graphics, so the image is told that they
        // changed.
        anImage->MarkBitsChanged();
    }
    else
    {
        Graphics aGraphics(anImage);
        // Drawing at the rectangle's negated corner puts that corner at (0,0) in the copy.
        aGraphics.DrawImage(theImage, -theRect.mX, -theRect.mY);
    }
    anImage->CopyAttributes(theImage);
    return anImage;
}

DDImage* OvraAppBase::CopyImage(Image* theImage)
{
    // Copies the whole image through the rectangle overload.
    return CopyImage(theImage, TRectangle<int>(0, 0, theImage->GetWidth(), theImage->GetHeight()));
}

// Frees the overlay and demo-time images, the three fonts and every shared-image entry whatever
// its count, and nulls each pointer so that a second call deletes nothing.
void OvraAppBase::DeleteOverlayAndSharedImages()
{
    DisplayLock aLock(mDDInterface);
    delete mOverlayImage;
    mOverlayImage = nullptr;
    delete mDemoTimeImage;
    mDemoTimeImage = nullptr;
    for (Font** aFont : {&mFPSFont, &mMousePosFont, &mDemoTimeFont})
    {
        delete *aFont;
        *aFont = nullptr;
    }
    for (auto anItr = mSharedImageMap.begin(); anItr != mSharedImageMap.end();)
    {
        delete anItr->second.mImage;
        anItr = mSharedImageMap.erase(anItr);
    }
}
} // namespace Ovra
