// The images the application holds: the set of every software image, loading image files, the shared-image
// cache and its sweep. The display's lock guards the cache; while no display exists only the main thread
// runs, and no lock is taken.
#include "ovraappframework/app/OvraAppBase.h"

#include "ovraappframework/display/DDImage.h"
#include "ovraappframework/display/DDInterface.h"
#include "ovraappframework/foundation/Common.h"
#include "ovraappframework/foundation/CritSect.h"
#include "ovraappframework/media/ImageLib.h"

#include <memory>
#include <optional>

namespace Ovra
{
namespace
{
class DisplayLock
{
public:
    explicit DisplayLock(DDInterface* theDisplay)
    {
        if (theDisplay != nullptr)
            mLock.emplace(theDisplay->mCritSect);
    }

private:
    std::optional<AutoCrit> mLock;
};
} // namespace

void OvraAppBase::AddMemoryImage(MemoryImage* theImage)
{
    DisplayLock aLock(mDDInterface);
    mMemoryImageSet.insert(theImage);
}

void OvraAppBase::RemoveMemoryImage(MemoryImage* theImage)
{
    DisplayLock aLock(mDDInterface);
    mMemoryImageSet.erase(theImage);
    Remove3DData(theImage);
}

DDImage* OvraAppBase::GetImage(const std::string& theFileName, bool commitBits)
{
    std::unique_ptr<ImageLib::Image> anImageLibImage(ImageLib::GetImage(theFileName, true));
    if (anImageLibImage == nullptr)
        return nullptr;

    DDImage* aDDImage = new DDImage(mDDInterface);
    aDDImage->mFilePath = theFileName;
    aDDImage->SetBits(anImageLibImage->GetBits(), anImageLibImage->GetWidth(), anImageLibImage->GetHeight(),
                      commitBits);
    return aDDImage;
}

SharedImageHandle OvraAppBase::GetSharedImage(const std::string& theFileName, const std::string& theVariant,
                                              bool* isNew)
{
    std::pair<std::string, std::string> aKey(StringToUpper(theFileName), StringToUpper(theVariant));

    SharedImageHandle aHandle;
    bool aCreated = false;
    {
        DisplayLock aLock(mDDInterface);
        auto [anItr, anInserted] = mSharedImageMap.try_emplace(aKey);
        aCreated = anInserted;
        SharedImage* anEntry = &anItr->second;
        if (aCreated)
        {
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
        if (!theFileName.empty() && theFileName[0] == '!')
            anImage = new DDImage(mDDInterface);
        else
            anImage = GetImage(theFileName, false);
        std::lock_guard<std::mutex> aGuard(mSharedImageLoadMutex);
        anEntry->mImage = anImage;
    }
    else
    {
        // Another requester may still be loading the image: it is there once it returns.
        std::unique_lock<std::mutex> aGuard(mSharedImageLoadMutex);
        mSharedImageLoaded.wait(aGuard, [anEntry] { return !anEntry->mLoading; });
    }
    return aHandle;
}

void OvraAppBase::CleanSharedImages()
{
    // Cleared first: a count reaching 0 during the walk asks for the next sweep.
    if (!mCleanSharedImages.exchange(false))
        return;

    DisplayLock aLock(mDDInterface);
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

void OvraAppBase::DeleteOverlayAndSharedImages()
{
    // The developer overlay image comes with the developer tools.
    DisplayLock aLock(mDDInterface);
    for (auto anItr = mSharedImageMap.begin(); anItr != mSharedImageMap.end();)
    {
        delete anItr->second.mImage;
        anItr = mSharedImageMap.erase(anItr);
    }
}
} // namespace Ovra
