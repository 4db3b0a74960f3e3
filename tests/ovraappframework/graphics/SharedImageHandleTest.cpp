// Shared-image handles: counting, the sweep request at 0, unshared images owned or not,
// and assignments that must change nothing.
#include "RecordingImageHost.h"

#include "ovraappframework/graphics/MemoryImage.h"
#include "ovraappframework/graphics/SharedImage.h"
#include "ovraappframework/graphics/SharedImageHandle.h"

#include <gtest/gtest.h>

using namespace Ovra;
using namespace ovratest;

namespace
{
// A software image that says when it is destroyed.
class WatchedImage : public MemoryImage
{
public:
    // The constructor clears the flag, so a flag that is reused or was never set starts at false;
    // only the destructor can set it.
    explicit WatchedImage(bool* theDeleted) : MemoryImage(nullptr), mDeleted(theDeleted)
    {
        *mDeleted = false;
    }
    ~WatchedImage() override { *mDeleted = true; }

private:
    // The flag belongs to the caller and must outlive this image, because the destructor writes
    // through the pointer.
    bool* mDeleted;
};

class SharedImageHandleTest : public ::testing::Test
{
protected:
    std::atomic<bool> mSweepRequest{false};
    SharedImage mEntry;

    // The entry reports its sweep request through this pointer, so tests can read the fixture's
    // flag to see whether the last release asked for a sweep.
    void SetUp() override { mEntry.mSweepRequest = &mSweepRequest; }
};

// The entry is a fixture member that no handle can free, so only the count and the flag can
// change: 2 after the copy, 1 after the first delete, and 0 with the sweep flag set after the
// last.
TEST_F(SharedImageHandleTest, LastReleaseOnlyRequestsASweep)
{
    auto* aFirst = new SharedImageHandle(&mEntry);
    auto* aSecond = new SharedImageHandle(*aFirst);
    EXPECT_EQ(mEntry.mRefCount.load(), 2);

    delete aFirst;
    EXPECT_EQ(mEntry.mRefCount.load(), 1);
    EXPECT_FALSE(mSweepRequest.load());

    delete aSecond;
    EXPECT_EQ(mEntry.mRefCount.load(), 0);
    EXPECT_TRUE(mSweepRequest.load());
}

// A default handle and one built from a null entry both hold nothing, and Release on them must
// leave the sweep flag clear.
TEST_F(SharedImageHandleTest, EmptyHandleHoldsNothingAndReleasesNothing)
{
    SharedImageHandle anEmpty;
    EXPECT_EQ(anEmpty.GetImage(), nullptr);
    EXPECT_EQ(anEmpty.GetDDImage(), nullptr);
    anEmpty.Release();
    SharedImageHandle aNull(static_cast<SharedImage*>(nullptr));
    EXPECT_EQ(aNull.GetImage(), nullptr);
    EXPECT_FALSE(mSweepRequest.load());
}

// The image lives on the stack, so it must still exist after all three handles are destroyed:
// assigning a raw pointer, copying and assigning a handle give no ownership.
TEST_F(SharedImageHandleTest, CopyRefersToTheUnsharedImageWithoutOwningIt)
{
    bool aDeleted = false;
    WatchedImage anImage(&aDeleted);
    {
        SharedImageHandle anOwner;
        anOwner = &anImage;
        SharedImageHandle aCopy(anOwner);
        SharedImageHandle anAssigned;
        anAssigned = anOwner; // assignment shares the reference like copying
        EXPECT_EQ(aCopy.GetImage(), &anImage);
        EXPECT_EQ(anAssigned.GetImage(), &anImage);
        EXPECT_FALSE(aCopy.mOwnsUnshared);
        EXPECT_FALSE(anAssigned.mOwnsUnshared);
    }
    EXPECT_FALSE(aDeleted);
}

TEST_F(SharedImageHandleTest, OwnedImageIsDeletedWhenTheHandleLetsGo)
{
    struct Case
    {
        const char* mName;
        void (*mLetGo)(SharedImageHandle*&);
    };
    // These are the four ways a handle can let go of an owned image, and each must delete it.
    const Case aCases[] = {{"Release", [](SharedImageHandle*& theHandle) { theHandle->Release(); }},
                           {"destruction",
                            [](SharedImageHandle*& theHandle)
                            {
                                delete theHandle;
                                theHandle = nullptr;
                            }},
                           {"another image",
                            [](SharedImageHandle*& theHandle)
                            {
                                // The replacement is static so that it outlives the handle, which
                                // the loop deletes later.
                                static bool sOtherDeleted;
                                static WatchedImage sOther(&sOtherDeleted);
                                *theHandle = &sOther;
                            }},
                           {"an entry", [](SharedImageHandle*& theHandle)
                            {
                                static SharedImage sEntry;
                                *theHandle = &sEntry;
                            }}};
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.mName);
        bool aDeleted = false;
        auto* anImage = new WatchedImage(&aDeleted);
        auto* aHandle = new SharedImageHandle;
        *aHandle = anImage;
        // The handle owns the image only because this flag is set directly after the assignment.
        aHandle->mOwnsUnshared = true;
        aCase.mLetGo(aHandle);
        EXPECT_TRUE(aDeleted);
        // Only the destruction case sets the pointer to null. The other cases must have moved the
        // handle off the freed image before it is deleted.
        if (aHandle != nullptr)
        {
            EXPECT_NE(aHandle->GetImage(), anImage);
            delete aHandle;
        }
    }
}

// An unshared image set directly wins over the entry in GetImage and in the conversion to
// MemoryImage*, while GetDDImage still returns null.
TEST_F(SharedImageHandleTest, UnsharedImageComesBeforeTheEntry)
{
    bool aDeleted = false;
    WatchedImage anImage(&aDeleted);
    SharedImageHandle aHandle(&mEntry);
    aHandle.mUnsharedImage = &anImage;
    EXPECT_EQ(aHandle.GetImage(), &anImage);
    EXPECT_EQ(static_cast<MemoryImage*>(aHandle), &anImage);
    EXPECT_EQ(aHandle.GetDDImage(), nullptr);
}

TEST_F(SharedImageHandleTest, AssigningWhatTheHandleHoldsChangesNothing)
{
    bool aDeleted = false;
    auto* anImage = new WatchedImage(&aDeleted);
    SharedImageHandle anOwner;
    anOwner = anImage;
    anOwner.mOwnsUnshared = true;

    SharedImageHandle& aSelf = anOwner;
    // Assigning a handle to itself must neither free the owned image nor clear the ownership flag.
    anOwner = aSelf;
    EXPECT_FALSE(aDeleted);
    anOwner = static_cast<MemoryImage*>(anImage);
    EXPECT_FALSE(aDeleted);
    SharedImageHandle aCopy(anOwner);
    // aCopy does not own the image. Assigning it back must keep the image, the pointer and the
    // ownership flag, as the checks that follow show.
    anOwner = aCopy;
    EXPECT_FALSE(aDeleted);
    EXPECT_EQ(anOwner.GetImage(), anImage);
    EXPECT_TRUE(anOwner.mOwnsUnshared);

    SharedImageHandle aShared(&mEntry);
    SharedImageHandle& aSharedSelf = aShared;
    aShared = aSharedSelf;
    // Assigning a handle to itself or to the entry it already holds must leave the count at 1 and
    // request no sweep.
    aShared = &mEntry;
    EXPECT_EQ(mEntry.mRefCount.load(), 1);
    EXPECT_FALSE(mSweepRequest.load());

    // The owned image is freed only now, by an explicit Release.
    anOwner.Release();
    EXPECT_TRUE(aDeleted);
}
} // namespace
