// The shared-image cache: one entry per upper-cased name and variant, program-made '!'
// images, the sweep after the last release, counting on two threads and a second
// requester while the first is still loading.
#include "ImageTestApp.h"

#include "ovraappframework/display/DDInterface.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace Ovra;
using namespace ovratest;

namespace
{
// Fixture that owns the application under test. TearDown destroys the app, and with it the image
// cache, before AppTest::TearDown runs.
class SharedImageAppTest : public AppTest
{
protected:
    std::unique_ptr<ImageTestApp> mApp;

    // Replaces any app already held. The display flag only decides whether CreateDDInterface is
    // called.
    void MakeApp(bool withDisplay)
    {
        mApp = std::make_unique<ImageTestApp>();
        // With a display the cache is guarded by its lock; without one it takes none.
        if (withDisplay)
            mApp->CreateDDInterface();
    }

    void TearDown() override
    {
        mApp.reset();
        AppTest::TearDown();
    }
};

// Parameterised on the display flag, so each TEST_P runs twice, as NoDisplay and as WithDisplay,
// under the names given at the instantiation at the end.
class SharedImageTest : public SharedImageAppTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SharedImageAppTest::SetUp();
        MakeApp(GetParam());
    }
};

// Other threads ask for images only once the display exists.
class SharedImageThreadTest : public SharedImageAppTest
{
protected:
    void SetUp() override
    {
        SharedImageAppTest::SetUp();
        MakeApp(true);
    }
};

// The key is the upper-cased name plus the variant, so "Images/Pet.png" and "IMAGES/pet.PNG" both
// land on "IMAGES/PET.PNG". The first call creates and loads the entry; the second only raises its
// count from 1 to 2.
TEST_P(SharedImageTest, SameNameInAnyCaseIsOneEntryLoadedOnce)
{
    bool aFirstNew = false;
    bool aSecondNew = true;
    SharedImageHandle aFirst = mApp->GetSharedImage("Images/Pet.png", "", &aFirstNew);
    SharedImageHandle aSecond = mApp->GetSharedImage("IMAGES/pet.PNG", "", &aSecondNew);

    EXPECT_TRUE(aFirstNew);
    EXPECT_FALSE(aSecondNew);
    ASSERT_NE(aFirst.GetDDImage(), nullptr);
    EXPECT_EQ(aFirst.GetDDImage(), aSecond.GetDDImage());
    EXPECT_EQ(mApp->mSharedImageMap.size(), 1u);
    ASSERT_NE(mApp->Entry("IMAGES/PET.PNG"), nullptr);
    EXPECT_EQ(mApp->Entry("IMAGES/PET.PNG")->mRefCount.load(), 2);
    // Loaded under the name as the first caller spelled it.
    EXPECT_EQ(mApp->Loads(), std::vector<std::string>{"Images/Pet.png"});
    EXPECT_EQ(aFirst.GetDDImage()->mFilePath, "Images/Pet.png");
}

// A name starting with '!' gets a new entry holding a 0x0 image, and no load is recorded for it.
TEST_P(SharedImageTest, ProgramImageIsEmptyAndNotLoaded)
{
    bool aNew = false;
    SharedImageHandle aHandle = mApp->GetSharedImage("!program_glow", "", &aNew);

    EXPECT_TRUE(aNew);
    ASSERT_NE(aHandle.GetDDImage(), nullptr);
    EXPECT_EQ(aHandle->GetWidth(), 0);
    EXPECT_EQ(aHandle->GetHeight(), 0);
    EXPECT_TRUE(mApp->Loads().empty());
}

// The variant is part of the key, so "" and "tinted" give two entries, and the file is loaded once
// for each, hence "pet.png" twice in Loads.
TEST_P(SharedImageTest, TwoVariantsAreTwoImages)
{
    SharedImageHandle aPlain = mApp->GetSharedImage("pet.png", "", nullptr);
    SharedImageHandle aTinted = mApp->GetSharedImage("pet.png", "tinted", nullptr);

    ASSERT_NE(aPlain.GetDDImage(), nullptr);
    ASSERT_NE(aTinted.GetDDImage(), nullptr);
    EXPECT_NE(aPlain.GetDDImage(), aTinted.GetDDImage());
    EXPECT_EQ(mApp->mSharedImageMap.size(), 2u);
    // Separate pixels: changing one leaves the other.
    aTinted->GetBits()[0] = 0xFFABCDEF;
    EXPECT_NE(aPlain->GetBits()[0], 0xFFABCDEFu);
    EXPECT_EQ(mApp->Loads(), (std::vector<std::string>{"pet.png", "pet.png"}));
}

// The failed entry stays in the cache with a null image. The second request finds it, so aNew is
// false and Loads still holds one name: the failure is cached rather than retried.
TEST_P(SharedImageTest, FailedLoadGivesNullAndIsNotRetried)
{
    bool aNew = false;
    SharedImageHandle aFirst = mApp->GetSharedImage("missing.png", "", nullptr);
    SharedImageHandle aSecond = mApp->GetSharedImage("missing.png", "", &aNew);

    EXPECT_EQ(aFirst.GetImage(), nullptr);
    EXPECT_EQ(aSecond.GetImage(), nullptr);
    EXPECT_FALSE(aNew);
    EXPECT_EQ(mApp->Loads().size(), 1u);
}

// The count falls 2, 1, 0. Only the drop to 0 raises mCleanSharedImages, and the image stays in
// mMemoryImageSet until an UpdateFrames sweep.
TEST_P(SharedImageTest, ReleasedEntryLivesUntilTheNextSweep)
{
    SharedImageHandle aFirst = mApp->GetSharedImage("pet.png", "", nullptr);
    SharedImageHandle aSecond = aFirst;
    DDImage* anImage = aFirst.GetDDImage();
    SharedImage* anEntry = mApp->Entry("PET.PNG");
    ASSERT_NE(anEntry, nullptr);

    aFirst.Release();
    EXPECT_EQ(anEntry->mRefCount.load(), 1);
    EXPECT_FALSE(mApp->mCleanSharedImages.load());

    aSecond.Release();
    EXPECT_EQ(anEntry->mRefCount.load(), 0);
    EXPECT_TRUE(mApp->mCleanSharedImages.load());
    EXPECT_EQ(mApp->mMemoryImageSet.count(anImage), 1u);

    // Asked for again before the sweep: the same image, counted once more, kept.
    bool aNew = true;
    SharedImageHandle anAgain = mApp->GetSharedImage("pet.png", "", &aNew);
    EXPECT_FALSE(aNew);
    EXPECT_EQ(anAgain.GetDDImage(), anImage);
    EXPECT_EQ(anEntry->mRefCount.load(), 1);
    // The count is back at 1, so this sweep keeps the entry (same pointer) and lowers the flag
    // without a second load.
    mApp->UpdateFrames();
    EXPECT_EQ(mApp->Entry("PET.PNG"), anEntry);
    EXPECT_FALSE(mApp->mCleanSharedImages.load());
    EXPECT_EQ(mApp->Loads().size(), 1u);

    // Released for good: the next update's sweep deletes it.
    anAgain.Release();
    EXPECT_EQ(mApp->mMemoryImageSet.count(anImage), 1u);
    mApp->UpdateFrames();
    EXPECT_EQ(mApp->Entry("PET.PNG"), nullptr);
    EXPECT_EQ(mApp->mMemoryImageSet.count(anImage), 0u);
    EXPECT_FALSE(mApp->mCleanSharedImages.load());
}

// The handles for b.png and c.png are temporaries released at the end of their statements, so
// their counts are 0 when the sweep runs. Only a.png, held by aKept, has count 1.
TEST_P(SharedImageTest, SweepKeepsHeldEntriesAndDropsTheRest)
{
    SharedImageHandle aKept = mApp->GetSharedImage("a.png", "", nullptr);
    mApp->GetSharedImage("b.png", "", nullptr);
    mApp->GetSharedImage("c.png", "", nullptr);

    mApp->CleanSharedImages();

    EXPECT_EQ(mApp->mSharedImageMap.size(), 1u);
    EXPECT_NE(mApp->Entry("A.PNG"), nullptr);
    EXPECT_NE(aKept.GetDDImage(), nullptr);
}

// Only aHandle holds a reference when the threads finish, so any lost or doubled increment would
// leave the count away from 1.
TEST_F(SharedImageThreadTest, CopiesAndReleasesOnTwoThreadsKeepTheCountExact)
{
    SharedImageHandle aHandle = mApp->GetSharedImage("pet.png", "", nullptr);
    SharedImage* anEntry = mApp->Entry("PET.PNG");
    ASSERT_NE(anEntry, nullptr);

    // Each pass copy-constructs and copy-assigns, raising the count twice, and both destructors
    // lower it at the end of the pass: a net change of zero per iteration.
    auto aWork = [&aHandle]
    {
        for (int i = 0; i < 100000; ++i)
        {
            SharedImageHandle aCopy = aHandle;
            SharedImageHandle anAssigned;
            anAssigned = aCopy;
        }
    };
    std::atomic<bool> aDone{false};
    std::thread aFirst(aWork);
    std::thread aSecond(aWork);
    // The main thread sweeps meanwhile; the held entry must never go.
    std::thread aSweeper(
        [this, &aDone]
        {
            while (!aDone.load())
            {
                // The flag is raised before every call, as a release to zero would raise it. The
                // entry survives only if the sweep sees the count of at least 1.
                mApp->mCleanSharedImages = true;
                mApp->CleanSharedImages();
            }
        });
    aFirst.join();
    aSecond.join();
    aDone = true;
    aSweeper.join();

    EXPECT_EQ(anEntry->mRefCount.load(), 1);
    EXPECT_EQ(mApp->Entry("PET.PNG"), anEntry);
    EXPECT_NE(aHandle.GetDDImage(), nullptr);
}

// mSlowName makes the load of that one name wait until OpenSlowGate. The test expects the entry to
// be in the map once WaitForSlowLoad returns.
TEST_F(SharedImageThreadTest, SecondRequesterDuringASlowLoadGetsTheLoadedImage)
{
    mApp->mSlowName = "slow.png";
    SharedImageHandle aFirstHandle;
    std::thread aLoader([this, &aFirstHandle]
                        { aFirstHandle = mApp->GetSharedImage("slow.png", "", nullptr); });
    mApp->WaitForSlowLoad();

    bool aSecondNew = true;
    SharedImageHandle aSecondHandle;
    DDImage* aSecondSaw = nullptr;
    std::thread aSecond(
        [this, &aSecondHandle, &aSecondNew, &aSecondSaw]
        {
            aSecondHandle = mApp->GetSharedImage("SLOW.PNG", "", &aSecondNew);
            aSecondSaw = aSecondHandle.GetDDImage(); // what it finds on return
        });
    // The second requester has counted its reference, so it met the entry while loading.
    SharedImage* anEntry = mApp->Entry("SLOW.PNG");
    ASSERT_NE(anEntry, nullptr);
    // A count of 2 is the loader's reference plus the second requester's. Only after that is the
    // gate opened, so the second caller is known to have arrived mid-load.
    while (anEntry->mRefCount.load() < 2)
        std::this_thread::yield();

    mApp->OpenSlowGate();
    aLoader.join();
    aSecond.join();

    EXPECT_FALSE(aSecondNew);
    ASSERT_NE(aFirstHandle.GetDDImage(), nullptr);
    // aSecondSaw was read inside the thread right after GetSharedImage returned, so equality shows
    // the image was already there at that moment, not filled in afterwards.
    EXPECT_EQ(aSecondSaw, aFirstHandle.GetDDImage());
    EXPECT_EQ(mApp->Loads().size(), 1u);
}

// aHeld still has count 1, yet DeleteOverlayAndSharedImages removes both entries and their images
// from mMemoryImageSet.
TEST_P(SharedImageTest, DestructionDeletesEveryEntryWhateverItsCount)
{
    size_t anImagesBefore = mApp->mMemoryImageSet.size();
    SharedImageHandle aHeld = mApp->GetSharedImage("a.png", "", nullptr);
    mApp->GetSharedImage("b.png", "", nullptr);
    EXPECT_EQ(mApp->mMemoryImageSet.size(), anImagesBefore + 2);

    mApp->DeleteOverlayAndSharedImages();

    EXPECT_TRUE(mApp->mSharedImageMap.empty());
    EXPECT_EQ(mApp->mMemoryImageSet.size(), anImagesBefore);
    // Cleared by hand so the handle's destructor has no entry to release.
    aHeld.mSharedImage = nullptr; // its entry is gone with the cache
}

INSTANTIATE_TEST_SUITE_P(Display, SharedImageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theInfo)
                         { return theInfo.param ? "WithDisplay" : "NoDisplay"; });
} // namespace
