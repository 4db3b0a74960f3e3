// An application whose GetImage makes images in memory: 4 x 3, every pixel a colour of
// its own per load, "missing*" names failing. A name set as the slow one blocks its load
// until the test opens the gate. Every load is recorded with the name as spelled.
#pragma once

#include "TestApp.h"

#include "ovraappframework/display/DDImage.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace ovratest
{
class ImageTestApp : public TestApp
{
public:
    std::mutex mLoadMutex;
    std::condition_variable mLoadChanged;
    std::vector<std::string> mLoads;
    std::string mSlowName;
    bool mSlowLoadEntered = false;
    bool mSlowGateOpen = false;
    uint32_t mNextColor = 0xFF000001;

    Ovra::DDImage* GetImage(const std::string& theFileName, bool commitBits) override
    {
        std::unique_lock<std::mutex> aLock(mLoadMutex);
        mLoads.push_back(theFileName);
        if (!mSlowName.empty() && theFileName == mSlowName)
        {
            mSlowLoadEntered = true;
            mLoadChanged.notify_all();
            mLoadChanged.wait(aLock, [this] { return mSlowGateOpen; });
        }
        if (theFileName.rfind("missing", 0) == 0)
            return nullptr;
        std::vector<uint32_t> aBits(12, mNextColor++);
        auto* anImage = new Ovra::DDImage(mDDInterface);
        anImage->mFilePath = theFileName;
        anImage->SetBits(aBits.data(), 4, 3, commitBits);
        return anImage;
    }

    std::vector<std::string> Loads()
    {
        std::lock_guard<std::mutex> aLock(mLoadMutex);
        return mLoads;
    }

    void WaitForSlowLoad()
    {
        std::unique_lock<std::mutex> aLock(mLoadMutex);
        mLoadChanged.wait(aLock, [this] { return mSlowLoadEntered; });
    }

    void OpenSlowGate()
    {
        {
            std::lock_guard<std::mutex> aLock(mLoadMutex);
            mSlowGateOpen = true;
        }
        mLoadChanged.notify_all();
    }

    // The entry of a key as the cache stores it; null when there is none.
    Ovra::SharedImage* Entry(const std::string& theFileName, const std::string& theVariant = "")
    {
        auto anItr = mSharedImageMap.find({theFileName, theVariant});
        return anItr != mSharedImageMap.end() ? &anItr->second : nullptr;
    }
};
} // namespace ovratest
