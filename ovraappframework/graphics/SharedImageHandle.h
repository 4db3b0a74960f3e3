// A counted handle on a shared image, which can also stand for an image outside the cache
// (made in code), optionally owning it. Letting go of the last handle of a shared entry
// leaves the entry to the cache owner's next sweep.
#pragma once

namespace Ovra
{
class DDImage;
class MemoryImage;
class SharedImage;

class SharedImageHandle
{
public:
    SharedImage* mSharedImage;   // counted once in its mRefCount while held
    MemoryImage* mUnsharedImage; // an image held outside the cache
    bool mOwnsUnshared;          // set by the owner right after assigning the image

    SharedImageHandle();
    SharedImageHandle(SharedImage* theSharedImage);
    // Refers to the same unshared image without owning it.
    SharedImageHandle(const SharedImageHandle& theHandle);
    ~SharedImageHandle();

    // Deletes an owned unshared image and lets go of the entry.
    void Release();
    // Like copying: the same entry and the same unshared image, not owned. Assigning a
    // handle to itself, or the image a handle owns to it again, changes nothing.
    SharedImageHandle& operator=(const SharedImageHandle& theHandle);
    SharedImageHandle& operator=(SharedImage* theSharedImage);
    SharedImageHandle& operator=(MemoryImage* theImage);

    // The unshared image when there is one, else the entry's image.
    MemoryImage* GetImage() const;
    DDImage* GetDDImage() const;
    MemoryImage* operator->() const { return GetImage(); }
    operator MemoryImage*() const { return GetImage(); }

private:
    void Assign(SharedImage* theSharedImage, MemoryImage* theImage);
};
} // namespace Ovra
