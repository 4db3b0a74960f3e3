// One entry of the application's shared-image cache: the image loaded for one file name
// and variant, and the number of handles that hold it. The cache owns the image; handles
// only count. A count reaching 0 asks the cache's owner to sweep, nothing more.
#pragma once

#include <atomic>

namespace Ovra
{
class DDImage;

class SharedImage
{
public:
    DDImage* mImage;            // owned by the cache; null when loading failed
    std::atomic<int> mRefCount; // changed by handles on any thread
    // Raised when the count reaches 0; the owner's sweep request. May be null.
    std::atomic<bool>* mSweepRequest;
    // True while the requester that made the entry is still loading its image; guarded by
    // the cache owner's load lock.
    bool mLoading;

    SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};
} // namespace Ovra
